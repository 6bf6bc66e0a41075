/*
 * Carries out the APR command of the command-line calculator in two forms. runAprFlowsCommand
 * reads a CSV of dated cash flows within a size bound, parses it, totals what was received and
 * paid in cents, and prints both annual percentage rates as aligned lines. aprResponse computes
 * the same two rates for flows that are already parsed and renders them as one JSON object. A
 * failure to read, parse, total or rate the flows becomes one message on err and status 1, with
 * nothing written to out.
 */
#include "AprCommand.h"

#include "Options.h"

#include "core/BoundedRead.h"
#include "core/CalcError.h"
#include "core/CashFlowCsv.h"
#include "core/MoneySums.h"
#include "core/Schedule.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>
#include <string>

namespace pelmora::cli {

namespace {

// Swaps each '.' for the chosen separator, so "1234.50" with ',' gives "1234,50".
std::string withSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

std::string quoted(const std::string& text) {
    // Serializing through nlohmann::json makes the message a quoted JSON string with its escapes,
    // and invalid UTF-8 bytes are replaced instead of throwing.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The whole file, or a CalcError saying why it is not read.
std::string readFlowsFile(const std::string& path) {
    try {
        return readBoundedFile(path, kMaxCashFlowFileBytes);
    } catch (const FileReadError& problem) {
        // An oversized file gets its own message stating the byte limit; any other read failure
        // carries the system's reason.
        if (problem.kind == FileReadError::Kind::tooLarge)
            throw CalcError("the cash flows file '" + path + "' is over 64 MiB (" +
                            std::to_string(kMaxCashFlowFileBytes) + " bytes)");
        throw CalcError("cannot read the cash flows file '" + path + "': " + problem.reason);
    }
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
    // Without --unit-period the US rate is reckoned in months.
    const UnitPeriod unit = options.unitPeriod ? unitPeriodOption(*options.unitPeriod) : kMonthUnit;
    std::vector<CashFlow> flows;
    try {
        const std::string& path = *options.flowsFile;
        const std::string text = readFlowsFile(path);
        try {
            flows = parseCashFlowsCsv(text);
        } catch (const CalcError& problem) {
            // Prefixes the path so that a parse error names the file as well as its own detail.
            throw CalcError(path + ", " + problem.what());
        }
    } catch (const CalcError& problem) {
        err << "pelmora-calc: " << problem.what() << '\n' << std::flush;
        return 1;
    }

    // The earliest-dated flow, not the first one in the file, gives the loan date printed below.
    const CashFlow& first =
        *std::min_element(flows.begin(), flows.end(),
                          [](const CashFlow& a, const CashFlow& b) { return a.date < b.date; });
    // Flows of any size add up beyond the cents: refused, as a schedule that outgrows them.
    Money received = 0, paid = 0;
    try {
        for (const CashFlow& flow : flows) {
            // Positive amounts add to received; others go through subtractMoney so paid grows as a
            // positive total: flows of +1000.00 and -1050.00 give Received 1000.00 and Paid
            // 1050.00.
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
    // Only one message is shown; when both rates fail it is the EU one.
    if (!eu.rate || !us.rate) {
        // A refusal, like every other: the message alone, nothing on standard output.
        err << "pelmora-calc: " << (eu.rate ? us.problem : eu.problem) << '\n' << std::flush;
        return 1;
    }

    // Pads each caption so values start at column 22; a caption of 22 characters or more still
    // gets one space.
    const auto line = [&](const std::string& caption, const std::string& value) {
        out << caption << std::string(caption.size() < 22 ? 22 - caption.size() : 1, ' ') << value
            << '\n';
    };
    line("Cash flows", std::to_string(flows.size()));
    line("Loan date", formatIsoDate(first.date));
    line("Received", withSeparator(formatMoney(received), separator));
    line("Paid", withSeparator(formatMoney(paid), separator));
    line("APR (EU)", withSeparator(aprEuText(*eu.rate), separator) + " %");
    line("APR (US)", withSeparator(aprUsText(*us.rate), separator) + " %");
    out << std::flush;
    return 0;
}

std::string aprResponse(const std::vector<CashFlow>& flows, const UnitPeriod& unit) {
    const AprResult eu = aprEuOfFlows(flows);
    const AprResult us = aprUsOfFlows(flows, unit);
    // The error names the first rate that failed, EU before US, while a rate that succeeded is
    // still given beside the other's null.
    const std::string* problem = !eu.rate ? &eu.problem : !us.rate ? &us.problem : nullptr;
    // Neither rate goes through withSeparator here, so JSON numbers always keep '.' whatever
    // separator the command line uses.
    return "{\"apr_eu\":" + (eu.rate ? aprEuJsonText(*eu.rate) : std::string("null")) +
           ",\"apr_us\":" + (us.rate ? aprUsText(*us.rate) : std::string("null")) +
           ",\"error\":" + (problem ? quoted(*problem) : std::string("null")) + "}";
}

} // namespace pelmora::cli
