// A flow file's text (pelmora-calc --apr-flows FILE): the reader refuses it with a
// message or reads dated flows; each rate found is a root of its method's equation (the
// sum of the discounted flows changes sign across the rate); a credit (what is received
// on the loan date, repayments after it) always has a rate, unless it is too large to
// compute; and the op "apr" answers one JSON object that says the same.
//
// The first byte picks the US method's unit period; the rest is the file's text.
#include "FuzzCheck.h"

#include "AprCommand.h"

#include "core/Apr.h"
#include "core/CalcError.h"
#include "core/CashFlowCsv.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pelmora::CashFlow;

struct Term {
    long double amount;
    long double time; // in years (EU) or unit periods (US)
    long double fraction = 0;
};

// The sum of the flows discounted at `rate` per time unit.
long double discounted(const std::vector<Term>& terms, long double rate) {
    long double sum = 0;
    for (const Term& term : terms)
        sum += term.amount / ((1 + term.fraction * rate) * std::pow(1 + rate, term.time));
    return sum;
}

// Whether the sum changes sign (or is zero) across `rate`, as a root of it must. Where
// the sums overflow or vanish in extended precision nothing can be said.
void checkRoot(const std::vector<Term>& terms, double rate, const char* what) {
    FUZZ_CHECK(std::isfinite(rate) && rate > -1, what);
    const long double step = 1e-9L * (1 + std::fabs(static_cast<long double>(rate)));
    const long double below = std::max<long double>(rate - step, (rate - 1) / 2);
    const long double low = discounted(terms, below);
    const long double high = discounted(terms, rate + step);
    if (!std::isfinite(low) || !std::isfinite(high) || (low == 0 && high == 0))
        return;
    FUZZ_CHECK(!(low > 0 && high > 0) && !(low < 0 && high < 0), what);
}

std::chrono::year_month_day earliest(const std::vector<CashFlow>& flows) {
    std::chrono::year_month_day first = flows.front().date;
    for (const CashFlow& flow : flows)
        first = std::min(first, flow.date);
    return first;
}

// Received only on the loan date, repaid only after it.
bool isCredit(const std::vector<CashFlow>& flows) {
    const auto loanDate = earliest(flows);
    bool received = false, repaid = false;
    for (const CashFlow& flow : flows) {
        if (flow.amount > 0) {
            if (flow.date != loanDate)
                return false;
            received = true;
        } else if (flow.amount < 0) {
            if (flow.date == loanDate)
                return false;
            repaid = true;
        }
    }
    return received && repaid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    constexpr const char* kUnits[] = {"month", "half-month", "week", "two-weeks", "day"};
    const pelmora::UnitPeriod unit = *pelmora::unitPeriodByName(kUnits[data[0] % 5]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<CashFlow> flows;
    try {
        flows = pelmora::parseCashFlowsCsv(text);
    } catch (const pelmora::CalcError& error) {
        FUZZ_CHECK(*error.what() != '\0', "flows refused without a message");
        return 0;
    }
    FUZZ_CHECK(!flows.empty(), "a file read without a flow");

    const auto loanDate = earliest(flows);
    std::vector<Term> eu, us;
    for (const CashFlow& flow : flows) {
        const pelmora::FlowTime years =
            pelmora::euTimeBetween(loanDate, flow.date, pelmora::EuCountingUnit::Years);
        eu.push_back({static_cast<long double>(flow.amount),
                      static_cast<long double>(years.num) / years.den});
        const pelmora::UnitTime periods = pelmora::usTimeBetween(loanDate, flow.date, unit);
        us.push_back({static_cast<long double>(flow.amount),
                      static_cast<long double>(periods.whole), periods.fraction});
    }
    const pelmora::AprResult euRate = pelmora::aprEuOfFlows(flows);
    const pelmora::AprResult usRate = pelmora::aprUsOfFlows(flows, unit);
    for (const pelmora::AprResult* result : {&euRate, &usRate})
        FUZZ_CHECK(result->rate.has_value() || !result->problem.empty(),
                   "no rate and no reason why");
    if (euRate.rate)
        checkRoot(eu, *euRate.rate, "the EU rate is not a root of its equation");
    if (usRate.rate)
        checkRoot(us, *usRate.rate / unit.perYear, "the US rate is not a root of its equation");
    if (isCredit(flows)) {
        FUZZ_CHECK(euRate.rate || euRate.problem == pelmora::kRateTooLarge,
                   "a credit without an EU rate");
        FUZZ_CHECK(usRate.rate || usRate.problem == pelmora::kRateTooLarge,
                   "a credit without a US rate");
    }

    const auto answer =
        nlohmann::json::parse(pelmora::cli::aprResponse(flows, unit), nullptr, false);
    FUZZ_CHECK(answer.is_object(), "the op's answer is not one JSON object");
    FUZZ_CHECK(answer.at("apr_eu").is_null() != euRate.rate.has_value() &&
                   answer.at("apr_us").is_null() != usRate.rate.has_value(),
               "the op's rates are not the rates found");
    FUZZ_CHECK(answer.at("error").is_null() == (euRate.rate && usRate.rate),
               "the op's error is not whether a rate is missing");
    return 0;
}
