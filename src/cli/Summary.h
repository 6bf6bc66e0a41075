#pragma once

#include "core/Summary.h"

#include <array>
#include <string>

namespace pelmora::cli {

struct SummaryRow {
    const char* caption = ""; // the summary window's label, spacing kept exactly
    std::string value;
};

// The thirteen rows of the summary window as its fill writes them: texts copied from
// the fields, the frequency as the list shows it, and only the taxes-and-insurance
// row computed. Throws CalcError when Edit3 or Edit4 does not convert.
std::array<SummaryRow, 13> fillSummary(const LoanFields& fields, const std::string& frequencyText,
                                       char decimalSeparator);

} // namespace pelmora::cli
