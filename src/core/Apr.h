#pragma once

#include "AprSolver.h"
#include "ScheduleMoney.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The annual percentage rate of a credit by the two legal methods, from dated cash flows.
// Rates are fractions (0.1296 for 12.96 %), computed in double to 10^-12 (AprSolver.h)
// and rounded only where they are shown (aprEuText, aprUsText).

// One payment between lender and borrower: positive what the borrower receives, negative
// what the borrower pays.
struct CashFlow {
    std::chrono::year_month_day date;
    Money amount = 0;
};

// ---- Times of the EU method (Directive 2008/48/EC, Annex I, remark (e); the same in
// Directive 2014/17/EU, Annex I) -------------------------------------------------------
//
// The time from the loan date to a later date, in years: whole units counted back from
// the later date towards the loan date, plus the remaining days over the days (365 or 366)
// of the year that ends where the counting stopped. A unit is a year, a month (1/12 of a
// year) or a week (1/52). Counting back clamps to a month's end, so 29 February counted
// back a year is 28 February.
enum class EuCountingUnit { Years, Months, Weeks };
FlowTime euTimeBetween(std::chrono::year_month_day loanDate, std::chrono::year_month_day date,
                       EuCountingUnit unit);

// ---- Unit periods of the US method (12 CFR 1026, Appendix J, (b)(3) to (b)(5)) -------

struct UnitPeriod {
    enum class Kind { Months, HalfMonth, Days };
    Kind kind = Kind::Months;
    int length = 1;   // months for Months (1, 3, 6, 12); days for Days (1, 7, 14)
    int perYear = 12; // unit periods in a year: the APR is the unit-period rate times this
};

inline constexpr UnitPeriod kMonthUnit{UnitPeriod::Kind::Months, 1, 12};

// "month", "half-month", "week", "two-weeks", "day" (365 a year); none for another text.
std::optional<UnitPeriod> unitPeriodByName(std::string_view name);
// The unit period of a schedule of that many payments a year: the payment period.
UnitPeriod unitPeriodOfFrequency(int paymentsPerYear);

// Whole unit periods t and the fraction f of one from the loan date to a later date,
// Appendix J (b)(4): for a month, the full months counted back from the later date and
// the remaining days / 30; for a half month or several months, 30 days for each full
// month counted back plus the remaining days, divided by 15 or 30 × the months; for a day
// or weeks, the days between the dates divided by the days of the unit.
struct UnitTime {
    std::int64_t whole = 0;
    double fraction = 0;
};
UnitTime usTimeBetween(std::chrono::year_month_day loanDate, std::chrono::year_month_day date,
                       const UnitPeriod& unit);

// ---- The rates of dated flows -----------------------------------------------------------

struct AprResult {
    std::optional<double> rate; // the annual rate as a fraction; none: no rate
    std::string problem;        // why there is none
};

// The EU annual percentage rate of charge: X with Σ C_k (1 + X)^-t_k = Σ D_l (1 + X)^-s_l,
// Annex I of Directive 2008/48/EC, the times counted in whole years from the earliest date
// (the loan date) plus remaining days, as euTimeBetween with EuCountingUnit::Years.
AprResult aprEuOfFlows(const std::vector<CashFlow>& flows);

// The US annual percentage rate by the actuarial method, 12 CFR 1026.22(a)(1) and
// Appendix J (b)(8): the unit-period rate i with Σ A_k / ((1 + f_k i)(1 + i)^t_k) =
// Σ P_j / ((1 + f_j i)(1 + i)^t_j), times from the earliest date by usTimeBetween; the APR
// is i times the unit periods in a year ((b)(9)).
AprResult aprUsOfFlows(const std::vector<CashFlow>& flows, const UnitPeriod& unit);

// ---- Shown figures ------------------------------------------------------------------

// rate × 100 with `decimals` decimals, rounded half up (away from zero for a negative
// rate) at the next decimal: "12.96". The rate is good to 10^-10 of a percent, so a figure
// within 5 × 10^-11 % of a half counts as the half.
std::string percentText(double rate, int decimals);

// The EU figure as the Annex wants it shown: one decimal, the second rounding half up
// (remark (i)): "13.0". In JSON: two decimals, "12.96".
inline std::string aprEuText(double rate) {
    return percentText(rate, 1);
}
inline std::string aprEuJsonText(double rate) {
    return percentText(rate, 2);
}
// The US figure with three decimals, Regulation Z's tolerance of 1/8 of a point made
// visible: "8.515", in JSON as well.
inline std::string aprUsText(double rate) {
    return percentText(rate, 3);
}

} // namespace pelmora
