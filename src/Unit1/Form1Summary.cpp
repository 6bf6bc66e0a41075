// Show Summary, the grid cell summary and the quick print: the main window's side of
// the summary window. All three begin with FillSummary, which copies this window's
// field texts into the summary's thirteen fields; the summary and the printed page
// read nothing else, never the calculation state.
#include "Unit1/Unit1.h"

#include "Shared/DecimalSeparator.h"
#include "SortGrid/SortGrid.h"
#include "Unit3/QuickPrint.h"
#include "Unit3/ReportOutput.h"
#include "Unit3/SummaryFill.h"
#include "Unit3/Unit3.h"

#include <QComboBox>
#include <QLineEdit>

#include <stdexcept>

namespace {

TForm3& summaryWindow(TForm3* form) {
    if (!form)
        throw std::logic_error("The summary window has not been created");
    return *form;
}

// Runs a fill on the summary's texts and writes them to its fields also when the
// fill stops with an error: what was written before the error stays written.
template <class Fill> void updateSummary(TForm3& summary, Fill fill) {
    pelmora::SummaryTexts texts = summary.texts();
    try {
        fill(texts);
    } catch (...) {
        summary.setTexts(texts);
        throw;
    }
    summary.setTexts(texts);
}

} // namespace

void TForm1::FillSummary() {
    const pelmora::SummarySources sources{loan->text(),  ComboBox1->currentText(),
                                          per->text(),   rat->text(),
                                          pmt->text(),   tot->text(),
                                          ip->text(),    tap->text(),
                                          Edit3->text(), Edit4->text()};
    updateSummary(summaryWindow(Form3), [&](pelmora::SummaryTexts& texts) {
        pelmora::fillSummary(texts, sources, decimalSeparator());
    });
}

void TForm1::BitBtn2Click() {
    summaryWindow(Form3); // no summary window: nothing is calculated
    calculate([this] {
        FillSummary();
        summaryWindow(Form3).showSummary();
    });
}

void TForm1::Summary1Click() {
    BitBtn2Click();
}

void TForm1::SortGrid1DblClick() {
    TForm3& summary = summaryWindow(Form3);
    FillSummary();
    const pelmora::TGridRect selected = SortGrid1->Selection();
    const pelmora::CellSelection selection{
        [this](int col, int row) { return SortGrid1->Cells(col, row); }, selected.Left,
        selected.Top, selected.Right, selected.Bottom};
    updateSummary(summary, [&](pelmora::SummaryTexts& texts) {
        pelmora::summarizeCell(texts, computeMode(), selection, Edit3->text(), Edit4->text(),
                               decimalSeparator());
    });
    summary.showSummary();
}

// The page is printed from the summary's fields as FillSummary left them, so text
// typed into the summary window never reaches paper.
void TForm1::SpeedButton1Click() {
    TForm3& summary = summaryWindow(Form3);
    FillSummary();
    pelmora::printQuickPage(summary.texts());
}

// Print… and Export as PDF… put the same page through a dialog; the summary's
// fields are filled first, so a refused text stops the command before any dialog.
void TForm1::PrintDialog1Click() {
    TForm3& summary = summaryWindow(Form3);
    FillSummary();
    pelmora::printReportWithDialog(summary.texts(), this);
}

void TForm1::ExportPdf1Click() {
    TForm3& summary = summaryWindow(Form3);
    FillSummary();
    pelmora::exportReportAsPdf(summary.texts(), this);
}
