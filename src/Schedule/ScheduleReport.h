#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

class QChart;
class QPagedPaintDevice;
class ScheduleTable;

// What page 1 of the report says besides its charts: a title, the inputs and the
// totals, each as caption and value texts.
struct ReportFigures {
    using Lines = QList<QPair<QString, QString>>;
    QString title;
    Lines inputs;
    Lines totals;
};

// Paints the schedule report on a paged device (a PDF writer or a printer): page 1 holds
// the title, the inputs, the totals and the charts one under the other; the table follows
// on the pages after it, its column titles repeated at the top of each; every page ends in
// "Page n of m". The charts are drawn as given, not owned, and must not be in a scene.
// Returns the number of pages; 0 when the device would not take a painter.
int paintScheduleReport(QPagedPaintDevice& device, const ReportFigures& figures,
                        const std::vector<QChart*>& charts, const ScheduleTable& table);
