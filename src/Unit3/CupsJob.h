#pragma once

#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

namespace pelmora {

// A job option as CUPS takes it ("media" = "A4", "copies" = "2").
using CupsOption = std::pair<std::string, std::string>;

// Sends a finished PDF document to the CUPS queue `queue` through libcups' job calls:
// the job is created, the document sent and closed, and the scheduler's answer to each
// step is read. A queue that refuses the job (one that rejects jobs, one that does not
// exist) and a job that fails on the way throw PrintError naming the queue and CUPS'
// own reason; a job created before the failure is cancelled, so nothing half sent is
// left to print.
void submitCupsJob(const std::string& queue, const std::string& title,
                   const std::vector<CupsOption>& options, const QByteArray& pdf);

} // namespace pelmora
