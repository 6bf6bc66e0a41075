#pragma once

// The result report through a dialog: File > Print… (the standard print dialog,
// whose print to file makes a PDF with no printer at all) and File > Export as
// PDF… (a file dialog, then the page as a PDF through Qt's PDF writer). Both put
// the same page as the quick print, at the same 600 device units per inch; every
// PDF, exported or printed to file, is written whole or not at all.

#include "Unit3/SummaryTexts.h"

#include <QPageLayout>
#include <QString>

#include <memory>

class QFileDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace pelmora {

// The dialogs the two commands ask. Every one goes through reportDialogs(), so that
// tests can answer them in place of a user and never wait on a modal dialog.
class ReportDialogs {
public:
    virtual ~ReportDialogs() = default;
    // The print dialog on `printer`: the user picks a printer or a PDF file and its
    // settings, which the dialog writes into `printer`. False when cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent) = 0;
    // The file the report is exported to; empty when cancelled.
    virtual QString choosePdfFile(QWidget* parent) = 0;
};

// The dialogs in force: the standard ones, or whatever setReportDialogs installed.
ReportDialogs& reportDialogs();
// Installs a replacement (not owned); nullptr puts the standard dialogs back.
void setReportDialogs(ReportDialogs* replacement);

// The standard dialogs as the commands show them, not yet opened.
std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter& printer, QWidget* parent);
std::unique_ptr<QFileDialog> makePdfFileDialog(QWidget* parent);

// The page of a PDF of the report: A4, or Letter where the locale measures in
// inches, with the printable area a quarter inch in from the sides and half an inch
// from the top and bottom, as on CUPS' own PDF printer. On Letter paper that centres
// the long rules across the page.
QPageLayout reportPdfLayout();

// File > Print…: the print dialog, then the report on the printer or into the PDF
// file chosen there (written as writeReportPdf writes). Nothing happens when the
// dialog is cancelled. Throws PrintError when the job fails, as the quick print does,
// and FileWriteError when the file cannot be written.
void printReportWithDialog(const SummaryTexts& values, QWidget* parent);

// File > Export as PDF…: the file dialog, then writeReportPdf. Nothing happens when
// the dialog is cancelled.
void exportReportAsPdf(const SummaryTexts& values, QWidget* parent);

// The report as a one-page PDF at `path`, on the page of reportPdfLayout(), written
// whole or not at all (SafeFile): a failure leaves an old file of that name byte for
// byte. Throws FileWriteError naming the file and the system's reason.
void writeReportPdf(const SummaryTexts& values, const QString& path);

} // namespace pelmora
