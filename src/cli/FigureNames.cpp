/*
 * Lists every LoanFigures member by name as a pointer-to-member: fourteen doubles, then the two
 * int32 counters. JsonProtocol writes figures in this order and sets them by index into this
 * array.
 */
#include "FigureNames.h"

namespace pelmora::cli {

namespace {

// Exactly one of the two pointers is non-null, and callers test real against nullptr to tell the
// kind.
constexpr FigureField real(const char* name, double LoanFigures::*member) {
    return {name, member, nullptr};
}

constexpr FigureField counter(const char* name, std::int32_t LoanFigures::*member) {
    return {name, nullptr, member};
}

// The position of an entry is the index that a FigureSetting's field uses.
const std::array<FigureField, 16> kFigures{{
    real("Loan", &LoanFigures::Loan),
    real("Payment", &LoanFigures::Payment),
    real("Periods", &LoanFigures::Periods),
    real("RatePercent", &LoanFigures::RatePercent),
    real("Frequency", &LoanFigures::Frequency),
    real("PeriodRate", &LoanFigures::PeriodRate),
    real("WorkValue", &LoanFigures::WorkValue),
    real("WorkFactor", &LoanFigures::WorkFactor),
    real("Growth", &LoanFigures::Growth),
    real("StepFactor", &LoanFigures::StepFactor),
    real("Result", &LoanFigures::Result),
    real("TotalPaid", &LoanFigures::TotalPaid),
    real("InterestPaid", &LoanFigures::InterestPaid),
    real("TrialRate", &LoanFigures::TrialRate),
    counter("PowerIndex", &LoanFigures::PowerIndex),
    counter("SearchIndex", &LoanFigures::SearchIndex),
}};

} // namespace

const std::array<FigureField, 16>& figureFields() {
    return kFigures;
}

} // namespace pelmora::cli
