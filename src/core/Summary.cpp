/*
 * Fills the thirteen summary figures from the main window's field texts, computing only the share
 * of taxes and insurance.
 */
#include "Summary.h"

#include "NumberText.h"

namespace pelmora {

void fillSummary(SummaryFigures& figures, const LoanFields& fields,
                 const std::string& frequencyText, char decimalSeparator) {
    // Row 7, total principal paid, is the loan text again, just as row 13 repeats row 6's text.
    figures[0] = fields.loan;
    figures[1] = frequencyText;
    figures[2] = fields.per;
    figures[3] = fields.rat;
    figures[4] = fields.pmt;
    figures[5] = fields.tot;
    figures[6] = fields.loan;
    figures[7] = fields.ip;
    figures[8] = fields.tap;
    figures[9] = fields.Edit3;
    figures[10] = fields.Edit4;
    // Edit3 before Edit4, as separate statements, so a refused text is named in order.
    const double taxes = TextToNumber(fields.Edit3, decimalSeparator);
    const double insurance = TextToNumber(fields.Edit4, decimalSeparator);
    const double shares = static_cast<long double>(taxes) + insurance;
    // The sum is formatted with two decimals and the caller's separator, so 120.5 and 30.25 give
    // "150.75" with a full stop.
    figures[11] = FormatNumber(shares, FixedPattern::TwoDecimals, decimalSeparator);
    figures[12] = fields.tot;
}

} // namespace pelmora
