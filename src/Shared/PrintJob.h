#pragma once

#include <QByteArray>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QPrinter;

// Print jobs sent to a CUPS queue as finished PDF documents, so that a job is begun only
// once every page exists: nothing half drawn or cancelled midway ever reaches a printer.
namespace pelmora {

// A print job that could not be started or finished. The message names what is
// missing and is shown to the user as it stands.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// What the printer was set up with, as Qt's CUPS printing passes it to the scheduler:
// the paper, copies and collation, the sides, the orientation, and the options chosen
// in the print dialog's printer properties.
std::vector<CupsOption> printerJobOptions(QPrinter& printer);

} // namespace pelmora
