/*
 * Pairs the core summary's thirteen figures with their window captions by index, so row i shows
 * caption i.
 */
#include "Summary.h"

namespace pelmora::cli {

std::array<SummaryRow, 13> fillSummary(const LoanFields& fields, const std::string& frequencyText,
                                       char decimalSeparator) {
    SummaryFigures figures;
    pelmora::fillSummary(figures, fields, frequencyText, decimalSeparator);
    std::array<SummaryRow, 13> rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = {kSummaryCaptions[i], figures[i]};
    return rows;
}

} // namespace pelmora::cli
