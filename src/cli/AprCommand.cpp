#include "AprCommand.h"

#include "Options.h"

#include "core/CalcError.h"
#include "core/CashFlowCsv.h"
#include "core/MoneySums.h"
#include "core/Schedule.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

namespace pelmora::cli {

namespace {

std::string withSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The whole file, or a CalcError saying why it cannot be read.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CalcError("cannot read the cash flows file '" + path + "': " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw CalcError("cannot read the cash flows file '" + path + "'");
    return text.str();
}

} // namespace

UnitPeriod unitPeriodOption(const std::string& name) {
    const auto unit = unitPeriodByName(name);
    if (!unit)
        throw UsageError("--unit-period is month, half-month, week, two-weeks or day, not '" +
                         name + "'");
    return *unit;
}

int runAprFlowsCommand(const AprOptions& options, char separator, std::ostream& out,
                       std::ostream& err) {
    const UnitPeriod unit = options.unitPeriod ? unitPeriodOption(*options.unitPeriod) : kMonthUnit;
    std::vector<CashFlow> flows;
    try {
        const std::string& path = *options.flowsFile;
        try {
            flows = parseCashFlowsCsv(readFile(path));
        } catch (const CalcError& problem) {
            const std::string text = problem.what();
            throw CalcError(text.rfind("cannot read", 0) == 0 ? text : path + ", " + text);
        }
    } catch (const CalcError& problem) {
        err << "pelmora-calc: " << problem.what() << '\n' << std::flush;
        return 1;
    }

    const CashFlow& first =
        *std::min_element(flows.begin(), flows.end(),
                          [](const CashFlow& a, const CashFlow& b) { return a.date < b.date; });
    // Flows of any size add up beyond the cents: refused, as a schedule that outgrows them.
    Money received = 0, paid = 0;
    try {
        for (const CashFlow& flow : flows) {
            if (flow.amount > 0)
                received = addMoney(received, flow.amount);
            else
                paid = subtractMoney(paid, flow.amount);
        }
    } catch (const CalcError& problem) {
        err << "pelmora-calc: " << problem.what() << '\n' << std::flush;
        return 1;
    }
    const AprResult eu = aprEuOfFlows(flows);
    const AprResult us = aprUsOfFlows(flows, unit);

    const auto line = [&](const std::string& caption, const std::string& value) {
        out << caption << std::string(caption.size() < 22 ? 22 - caption.size() : 1, ' ') << value
            << '\n';
    };
    line("Cash flows", std::to_string(flows.size()));
    line("Loan date", formatIsoDate(first.date));
    line("Received", withSeparator(formatMoney(received), separator));
    line("Paid", withSeparator(formatMoney(paid), separator));
    line("APR (EU)", eu.rate ? withSeparator(aprEuText(*eu.rate), separator) + " %" : "none");
    line("APR (US)", us.rate ? withSeparator(aprUsText(*us.rate), separator) + " %" : "none");
    out << std::flush;
    if (eu.rate && us.rate)
        return 0;
    err << "pelmora-calc: " << (eu.rate ? us.problem : eu.problem) << '\n' << std::flush;
    return 1;
}

std::string aprResponse(const std::vector<CashFlow>& flows, const UnitPeriod& unit) {
    const AprResult eu = aprEuOfFlows(flows);
    const AprResult us = aprUsOfFlows(flows, unit);
    const std::string* problem = !eu.rate ? &eu.problem : !us.rate ? &us.problem : nullptr;
    return "{\"apr_eu\":" + (eu.rate ? aprEuJsonText(*eu.rate) : std::string("null")) +
           ",\"apr_us\":" + (us.rate ? aprUsText(*us.rate) : std::string("null")) +
           ",\"error\":" + (problem ? quoted(*problem) : std::string("null")) + "}";
}

} // namespace pelmora::cli
