// The schedule report's painting as it stood before the page cache and the progress
// (kept verbatim apart from the namespace): the baseline the report benchmark measures
// the current painting against in the same run.
#pragma once

#include "Schedule/ScheduleReport.h"

namespace schedule_report_today {

int paintScheduleReport(QPagedPaintDevice& device, const ReportFigures& figures,
                        const std::vector<QChart*>& charts, const ScheduleTable& table,
                        int fromPage = 1, int toPage = 0);

} // namespace schedule_report_today
