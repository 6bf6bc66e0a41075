#include "Unit3/QuickPrint.h"

#include "Unit3/QuickPrintPage.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

namespace pelmora {

namespace {

std::string quoted(const QString& name) {
    return "\"" + name.toStdString() + "\"";
}

// The wording of the errors: a queue is a printer that runs a print job, a PDF is
// a file that is written.
struct JobWords {
    std::string cannotStart;
    std::string cannotComplete;
    std::string abandoned;
};

JobWords wordsFor(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const std::string file = quoted(printer.outputFileName());
        return {"The PDF file " + file + " could not be written",
                "The PDF file " + file + " could not be completed",
                "The PDF file " + file + " could not be drawn and was removed"};
    }
    const std::string name = quoted(printer.printerName());
    return {"The printer " + name + " could not start the print job",
            "The print job on " + name + " could not be completed",
            "The print job on " + name + " failed and was abandoned"};
}

// Qt's CUPS printing cannot abandon a job once begun: its abort() refuses, and
// ending the painter closes the spool file and hands it to the scheduler with
// cupsPrintFile(), on this thread, through libcups' default connection. For as long
// as one of these lives, that connection points at a socket that does not exist,
// so the hand-over fails, no job is created, and Qt removes the spool file as it
// does after every job. The setting is libcups' per-thread server choice, so no
// other thread's printing is affected, and it is put back at once.
class CupsSubmissionBlock {
public:
    CupsSubmissionBlock() {
        // Only the copy of libcups that Qt's print support has already loaded matters.
        m_library = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (!m_library)
            return;
        const auto server = reinterpret_cast<const char* (*)()>(dlsym(m_library, "cupsServer"));
        m_setServer = reinterpret_cast<void (*)(const char*)>(dlsym(m_library, "cupsSetServer"));
        if (!server || !m_setServer)
            return;
        m_saved = server();
        m_setServer("/nonexistent/pelmora-abandoned-print-job.sock");
        m_active = true;
    }
    ~CupsSubmissionBlock() {
        if (m_active)
            m_setServer(m_saved.c_str());
        if (m_library)
            dlclose(m_library);
    }
    CupsSubmissionBlock(const CupsSubmissionBlock&) = delete;
    CupsSubmissionBlock& operator=(const CupsSubmissionBlock&) = delete;

    bool active() const { return m_active; }

private:
    void* m_library = nullptr;
    void (*m_setServer)(const char*) = nullptr;
    std::string m_saved;
    bool m_active = false;
};

struct KeptJob {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
};

// Jobs that could be neither abandoned nor ended unsent, kept unended to the end of
// the run so that their page never comes out. Neither Qt's CUPS printing nor its
// PDF output ends up here; only a print system that refuses abort() and does not
// go through libcups would.
std::vector<KeptJob>& keptJobs() {
    static std::vector<KeptJob> jobs;
    return jobs;
}

// Stops a begun job without its page coming out, and frees it where that is possible.
void abandon(std::unique_ptr<QPrinter> printer, std::unique_ptr<QPainter> painter) {
    if (printer->abort()) {
        painter->end();
        return;
    }
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        // A file, not a queue: end it and remove the half-drawn page.
        painter->end();
        QFile::remove(printer->outputFileName());
        return;
    }
    const CupsSubmissionBlock block;
    if (block.active()) {
        painter->end();
        return;
    }
    keptJobs().push_back({std::move(printer), std::move(painter)});
}

} // namespace

void printPage(std::unique_ptr<QPrinter> printer, const std::function<void(QPainter&)>& drawPage) {
    const JobWords words = wordsFor(*printer);
    if (!printer->isValid())
        throw PrintError(words.cannotStart);
    printer->setResolution(kReportDpi);

    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get()))
        throw PrintError(words.cannotStart);

    bool drawn = false;
    try {
        drawPage(*painter);
        drawn = printer->printerState() != QPrinter::Error;
    } catch (...) {
        // Reported below as the job's failure, once the job is out of the way.
    }
    if (drawn) {
        if (!painter->end())
            throw PrintError(words.cannotComplete);
        return;
    }
    abandon(std::move(printer), std::move(painter));
    throw PrintError(words.abandoned);
}

void printOnDefaultPrinter(const std::function<void(QPainter&)>& drawPage) {
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw PrintError("There is no default printer to print the result on");
    // HighResolution keeps the painter in device units; printPage sets how many
    // make an inch.
    auto printer = std::make_unique<QPrinter>(target, QPrinter::HighResolution);
    if (!printer->isValid())
        throw PrintError("The default printer " + quoted(target.printerName()) +
                         " is not available");
    printPage(std::move(printer), drawPage);
}

void printQuickPage(const SummaryTexts& values) {
    printOnDefaultPrinter([&values](QPainter& painter) { drawQuickPrintPage(painter, values); });
}

} // namespace pelmora
