#include "Shared/PrintJob.h"

#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>

namespace pelmora {

namespace {

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// CUPS' reason for the last failed call on this thread (the scheduler's status message
// where it sent one).
std::string lastReason() {
    const char* reason = cupsLastErrorString();
    return reason && *reason ? reason : "no reason given";
}

// What the queue's keeper said about it, the reason given to cupsreject for one: the
// scheduler's refusal names only the queue.
std::string stateMessage(const std::string& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string message;
    if (ipp_attribute_t* attribute =
            ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        if (const char* text = ippGetString(attribute, 0, nullptr))
            message = text;
    ippDelete(response);
    return message;
}

// The scheduler's refusal, with the queue's own reason where it gives one:
// 'Destination "x" is not accepting jobs (Out of paper).'
std::string refusal(const std::string& queue) {
    std::string reason = lastReason();
    const std::string state = stateMessage(queue);
    if (state.empty() || reason.find(state) != std::string::npos)
        return reason;
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    return reason + " (" + state + ").";
}

} // namespace

void submitCupsJob(const std::string& queue, const std::string& title,
                   const std::vector<CupsOption>& options, const QByteArray& pdf) {
    cups_option_t* cupsOptions = nullptr;
    int optionCount = 0;
    for (const auto& [name, value] : options)
        optionCount = cupsAddOption(name.c_str(), value.c_str(), optionCount, &cupsOptions);
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), optionCount, cupsOptions);
    cupsFreeOptions(optionCount, cupsOptions);
    if (job == 0)
        throw PrintError("The printer " + quoted(queue) +
                         " refused the print job: " + refusal(queue));

    const auto failed = [&] {
        const std::string reason = lastReason(); // before the cancel sets its own
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
        return PrintError("The print job on " + quoted(queue) + " failed: " + reason);
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE)
        throw failed();
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(),
                             static_cast<std::size_t>(pdf.size())) != HTTP_STATUS_CONTINUE)
        throw failed();
    // Any of the "successful" statuses (below the client errors) is a job accepted.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) >= IPP_STATUS_ERROR_BAD_REQUEST)
        throw failed();
}

std::vector<CupsOption> printerJobOptions(QPrinter& printer) {
    std::vector<CupsOption> options;
    options.emplace_back("media", printer.pageLayout().pageSize().key().toStdString());
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", std::to_string(printer.copyCount()));
        if (printer.collateCopies())
            options.emplace_back("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", printer.pageLayout().orientation() == QPageLayout::Portrait
                                          ? "two-sided-long-edge"
                                          : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (printer.pageLayout().orientation() == QPageLayout::Landscape)
        options.emplace_back("landscape", "");
    // The print dialog's CUPS options live in the engine as name, value, name, ...
    // under the first custom key.
    const QStringList chosen =
        printer.printEngine()->property(QPrintEngine::PPK_CustomBase).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
    return options;
}

} // namespace pelmora
