#include "Summary.h"

#include "core/NumberText.h"

namespace pelmora::cli {

std::array<SummaryRow, 13> fillSummary(const LoanFields& fields, const std::string& frequencyText,
                                       char decimalSeparator) {
    // Edit3 before Edit4, as separate statements: the operands of + are unsequenced,
    // and the error for a refused text must name the first one.
    const double taxesShare = TextToNumber(fields.Edit3, decimalSeparator);
    const double insuranceShare = TextToNumber(fields.Edit4, decimalSeparator);
    const double shares = taxesShare + insuranceShare;

    // Rows 10 to 13 are per-period amounts although the captions say "Total"; they are
    // shown as the window shows them.
    return {{
        {"Amount Borrowed (Loan) :", fields.loan},
        {"Payment Frequency :", frequencyText},
        {"Period :", fields.per},
        {"Annual Interest Rate :", fields.rat},
        {"Payment (P&I) :", fields.pmt},
        {"Payment (P,I,T&I) :", fields.tot},
        {"Total Principal Paid :", fields.loan},
        {"Total Interest Paid :", fields.ip},
        {"Total Principal & Interest(P&I)  :", fields.tap},
        {"Total Taxes Paid :", fields.Edit3},
        {"Total Insurance Paid :", fields.Edit4},
        {"Total Taxes & Insurance :",
         FormatNumber(shares, FixedPattern::TwoDecimals, decimalSeparator)},
        {"Total Paid over Term (P,I,T & I)  :", fields.tot},
    }};
}

} // namespace pelmora::cli
