/*
 * Fills the thirteen summary texts from the main window and rewrites some of them for one chosen
 * result-table cell. fillSummary copies the Qt texts into the core's LoanFields and
 * SummaryFigures, runs the core fill, then copies every figure back, also when the fill throws.
 * summarizeCell picks a routine per mode; each walks the selection with pass, so the last visited
 * cell and its headers decide, and every conversion uses one Numbers holding the decimal
 * separator.
 */
#include "Unit3/SummaryFill.h"

#include "core/NumberText.h"
#include "core/Summary.h"

namespace pelmora {

namespace {

// Edit1 to Edit13 by their own numbers.
QString& edit(SummaryTexts& fields, int number) {
    // Numbers run 1 to 13, so Edit1 is index 0; std::array's [] does not check the range.
    return fields[static_cast<size_t>(number - 1)];
}

class Numbers {
public:
    explicit Numbers(char separator) : separator_(separator) {}

    // A text that does not convert throws out of here, leaving the fields written so far as they
    // are.
    double read(const QString& text) const { return TextToNumber(text.toStdString(), separator_); }
    QString fixed2(long double value) const {
        return QString::fromStdString(FormatNumber(value, FixedPattern::TwoDecimals, separator_));
    }
    QString general(long double value) const {
        return QString::fromStdString(FormatGeneral(value, separator_));
    }

private:
    char separator_;
};

// Visits the selection row by row, calling atCell for each cell and atRowEnd after
// the last cell of each row.
template <class AtCell, class AtRowEnd>
void pass(const CellSelection& selection, AtCell atCell, AtRowEnd atRowEnd) {
    // With top above bottom or left past right, neither callback runs, not even atRowEnd.
    for (int row = selection.top; row <= selection.bottom; ++row) {
        for (int col = selection.left; col <= selection.right; ++col)
            atCell(col, row);
        atRowEnd(row);
    }
}

template <class AtCell> void pass(const CellSelection& selection, AtCell atCell) {
    pass(selection, atCell, [](int) {});
}

void summarizePayment(SummaryTexts& fields, const CellSelection& selection,
                      const QString& taxesText, const QString& insuranceText, const Numbers& n) {
    const auto& cell = selection.cell;
    // Stays 0 when the selection is empty, so Edit8 then becomes 0 less Edit7.
    double payment = 0; // P - T - I of the last row
    pass(
        selection, [&](int col, int row) { edit(fields, 6) = cell(col, row); },
        [&](int) {
            const double withShares = n.read(edit(fields, 6));
            const double taxes = n.read(taxesText);
            const double insurance = n.read(insuranceText);
            payment = static_cast<double>(static_cast<long double>(withShares) - taxes - insurance);
            edit(fields, 5) = n.general(payment);
            edit(fields, 9) = n.general(payment);
            edit(fields, 13) = n.general(withShares);
        });
    // Row 0 is the header row: each selected column's header goes to Edit4, the rightmost last.
    pass(selection, [&](int col, int) { edit(fields, 4) = cell(col, 0); });
    // Column 0 is the header column: Edit1 takes each row header per cell, Edit7 per row end, so
    // both end on the bottom row's.
    pass(
        selection, [&](int, int row) { edit(fields, 1) = cell(0, row); },
        [&](int row) { edit(fields, 7) = cell(0, row); });
    // Uses the bottom row's payment and the loan that the pass above left in Edit7.
    edit(fields, 8) = n.fixed2(static_cast<long double>(payment) - n.read(edit(fields, 7)));
}

// Edit8 as the payment less the loan; Edit6 as the payment plus the shares.
void paymentAndLoanTotals(SummaryTexts& fields, const QString& taxesText,
                          const QString& insuranceText, const Numbers& n) {
    // Reads Edit5 and Edit7, so callers set both before calling.
    const double payment = n.read(edit(fields, 5));
    const double loan = n.read(edit(fields, 7));
    edit(fields, 8) = n.fixed2(static_cast<long double>(payment) - loan);
    const double taxes = n.read(taxesText);
    const double insurance = n.read(insuranceText);
    edit(fields, 6) =
        n.general(static_cast<double>(static_cast<long double>(payment) + taxes + insurance));
}

void summarizeLoan(SummaryTexts& fields, const CellSelection& selection, const QString& taxesText,
                   const QString& insuranceText, const Numbers& n) {
    const auto& cell = selection.cell;
    pass(
        selection, [&](int col, int row) { edit(fields, 1) = cell(col, row); },
        [&](int) { edit(fields, 7) = edit(fields, 1); });
    pass(selection, [&](int col, int) { edit(fields, 4) = cell(col, 0); });
    pass(selection, [&](int, int row) { edit(fields, 5) = cell(0, row); });
    paymentAndLoanTotals(fields, taxesText, insuranceText, n);
    // Copied after the totals so that Edit9 and Edit13 take the texts just computed.
    edit(fields, 9) = edit(fields, 5);
    edit(fields, 13) = edit(fields, 6);
}

// Period and Rates differ only in where the cell goes: the number of payments to
// Edit3, the rate to Edit4.
void summarizePeriodOrRate(SummaryTexts& fields, int cellField, const CellSelection& selection,
                           const QString& taxesText, const QString& insuranceText,
                           const Numbers& n) {
    const auto& cell = selection.cell;
    // cellField is 3 for Period and 4 for Rates.
    pass(selection, [&](int col, int row) { edit(fields, cellField) = cell(col, row); });
    pass(
        selection, [&](int col, int) { edit(fields, 5) = cell(col, 0); },
        [&](int) { edit(fields, 9) = edit(fields, 5); });
    pass(
        selection, [&](int, int row) { edit(fields, 1) = cell(0, row); },
        [&](int) { edit(fields, 7) = edit(fields, 1); });
    paymentAndLoanTotals(fields, taxesText, insuranceText, n);
    edit(fields, 13) = edit(fields, 6);
}

} // namespace

void fillSummary(SummaryTexts& fields, const SummarySources& sources, char decimalSeparator) {
    LoanFields window;
    window.loan = sources.loan.toStdString();
    window.per = sources.per.toStdString();
    window.rat = sources.rat.toStdString();
    window.pmt = sources.pmt.toStdString();
    window.tot = sources.tot.toStdString();
    window.ip = sources.ip.toStdString();
    window.tap = sources.tap.toStdString();
    window.Edit3 = sources.taxesPerPeriod.toStdString();
    window.Edit4 = sources.insurancePerPeriod.toStdString();
    SummaryFigures figures;
    for (std::size_t i = 0; i < figures.size(); ++i)
        figures[i] = fields[i].toStdString();
    // What the fill wrote before an error stays written.
    auto writeBack = [&] {
        for (std::size_t i = 0; i < figures.size(); ++i)
            fields[i] = QString::fromStdString(figures[i]);
    };
    // The bare throw passes on the core's own exception, after the partial figures are written
    // back.
    try {
        pelmora::fillSummary(figures, window, sources.frequency.toStdString(), decimalSeparator);
    } catch (...) {
        writeBack();
        throw;
    }
    writeBack();
}

void summarizeCell(SummaryTexts& fields, ComputeMode mode, const CellSelection& selection,
                   const QString& taxesPerPeriod, const QString& insurancePerPeriod,
                   char decimalSeparator) {
    const Numbers n(decimalSeparator);
    // There is no default case; a mode not listed leaves the fields unchanged.
    switch (mode) {
    case ComputeMode::Payment:
        summarizePayment(fields, selection, taxesPerPeriod, insurancePerPeriod, n);
        break;
    case ComputeMode::Loan:
        summarizeLoan(fields, selection, taxesPerPeriod, insurancePerPeriod, n);
        break;
    case ComputeMode::Period:
        summarizePeriodOrRate(fields, 3, selection, taxesPerPeriod, insurancePerPeriod, n);
        break;
    case ComputeMode::Rates:
        summarizePeriodOrRate(fields, 4, selection, taxesPerPeriod, insurancePerPeriod, n);
        break;
    }
}

} // namespace pelmora
