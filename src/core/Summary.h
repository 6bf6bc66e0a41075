#pragma once

#include "LoanFields.h"

#include <array>
#include <string>

namespace pelmora {

// The thirteen figures of the summary, Edit1 to Edit13 in order, and the captions
// beside them, spacing kept exactly (two blanks before the colon in rows 9 and 13).
using SummaryFigures = std::array<std::string, 13>;

inline constexpr std::array<const char*, 13> kSummaryCaptions{
    "Amount Borrowed (Loan) :",
    "Payment Frequency :",
    "Period :",
    "Annual Interest Rate :",
    "Payment (P&I) :",
    "Payment (P,I,T&I) :",
    "Total Principal Paid :",
    "Total Interest Paid :",
    "Total Principal & Interest(P&I)  :",
    "Total Taxes Paid :",
    "Total Insurance Paid :",
    "Total Taxes & Insurance :",
    "Total Paid over Term (P,I,T & I)  :",
};

// Fills the summary from the main window's texts, in order: texts copied as they
// stand (the frequency as its list shows it), only Edit12 computed, as the sum of the
// two per-period shares Edit3 and Edit4 in "0.00". Rows 10 to 13 are per-period
// amounts although their captions say "Total". A share that does not convert throws
// the conversion error after Edit11, the figures before keeping their new texts.
void fillSummary(SummaryFigures& figures, const LoanFields& fields,
                 const std::string& frequencyText, char decimalSeparator);

} // namespace pelmora
