#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelmora {

// The rate that balances a credit's cash flows, for both legal methods of the annual
// percentage rate. Both equations are the one sum
//
//     Σ amount_j / ((1 + fraction_j · i) · (1 + i)^time_j) = 0
//
// over the flows (drawdowns positive, repayments and charges negative): the EU method
// (Directive 2008/48/EC, Annex I) with times in years and no fractions, the US actuarial
// method (12 CFR 1026, Appendix J, (b)(8)) with times in whole unit periods and the
// fraction f of a unit period of an odd first period.

// A time held exactly, num / den (years, or unit periods), so that equal steps between
// payments are recognised as equal.
struct FlowTime {
    std::int64_t num = 0;
    std::int64_t den = 1;
};

struct DiscountTerm {
    double amount = 0;   // in cents: + to the borrower, - from the borrower
    FlowTime time;       // >= 0, from the loan date
    double fraction = 0; // 0 <= fraction <= 1; 0 for the EU method
};

struct RateSolution {
    std::optional<double> rate; // i per time unit; none when the flows have no rate
    std::string problem;        // why not, for a person
};

// The messages of the flows that have no rate.
inline constexpr const char* kNoRepayment =
    "There is no rate: no repayment falls after the loan date";
inline constexpr const char* kOneSign = "There is no rate: every cash flow has the same sign";
inline constexpr const char* kNoBalance =
    "There is no rate: the cash flows balance at no rate of interest";
inline constexpr const char* kRateTooLarge =
    "There is no rate: it is too large to compute (more than 10^300 a year)";
inline constexpr const char* kNotComputable =
    "There is no rate that can be computed to 10^-12 for these cash flows";

// The rate i in (-1, ∞) at which the sum is zero, to 10^-12 in `annualFactor` × i (the
// annual rate the caller shows).
//
// Never Newton alone: the root is first bracketed by a change of sign (from i = 0 outwards,
// towards the side whose limit has the other sign, by Halley's steps while they head that
// way and in steps that double otherwise; the last Halley step aims a quarter of the
// tolerance past the root, so that a credit's bracket is usually narrow enough at once),
// then narrowed by a Newton step kept inside the bracket, with bisection whenever the step
// would leave it or does not shrink fast enough. For a credit of one drawdown followed by
// repayments the sum rises strictly from -∞ (i → -1) to the drawdown (i → ∞), so there is exactly
// one root and this finds it; "no rate" is answered only when no repayment follows the loan date,
// when every flow has one sign, or (for flows of several drawdowns) when no change of sign exists.
// Repayments short of the drawdown give a negative rate.
//
// The search runs on y = ln(1 + i), where (1 + i)^-t = e^(-t·y) cannot overflow: every
// term is scaled by the largest e^(-t·y) of the sum, which leaves the sign, F/F' and
// F·F''/F'^2 unchanged. Terms whose time is a fixed step after the previous term's (the periods of
// a schedule) are discounted by multiplications: in blocks of 64 terms, the first by exp, the
// others by the powers of the step's factor.
RateSolution solveDiscountRate(std::vector<DiscountTerm> terms, double annualFactor = 1);

// The sum at rate i, in cents, computed directly (for checks: a right rate gives ~0).
double discountedSum(const std::vector<DiscountTerm>& terms, double rate);

} // namespace pelmora
