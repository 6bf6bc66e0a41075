// A request line of the JSON Lines ops "compare", "apr" and "schedule": the first byte
// picks the op, the rest is the request after its op member ({"op":"apr", then the
// rest), so that every mutation lands in that op's own keys. Whatever the rest holds,
// the session answers exactly one line holding one JSON object, never "internal error",
// and the object has the op's shape: "schedule" its schedule or the error and the field
// it is about, where a schedule's rows end the loan at 0.00; "apr" both rates or the
// reason one is missing; "compare" two to four offers, each with its totals, or the error.
#include "FuzzCheck.h"

#include "cli/JsonProtocol.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;

void checkSchedule(const json& answer) {
    FUZZ_CHECK(answer.contains("schedule") && answer.contains("field"),
               "a schedule answer without its members");
    const json& error = answer["error"];
    const json& schedule = answer["schedule"];
    FUZZ_CHECK(error.is_null() == schedule.is_object(), "a schedule and an error, or neither");
    const json& field = answer["field"];
    FUZZ_CHECK(field.is_null() || field.is_string(), "a field that is neither null nor a name");
    FUZZ_CHECK(!error.is_null() || field.is_null(), "a schedule with a field in error");
    if (!schedule.is_object())
        return;
    const json& rows = schedule.at("rows");
    FUZZ_CHECK(rows.is_array() && !rows.empty(), "a schedule without rows");
    FUZZ_CHECK(rows.back().at("balance") == "0.00", "a schedule that does not end at 0.00");
    // A scheduled period missed among payments made is a row but no payment.
    std::size_t payments = 0;
    for (const json& row : rows)
        payments += row.value("kind", "") == "missed" ? 0 : 1;
    FUZZ_CHECK(schedule.at("totals").at("payments_made") == payments,
               "the payments made are not the rows");
}

void checkApr(const json& answer) {
    for (const char* rate : {"apr_eu", "apr_us"})
        FUZZ_CHECK(answer.contains(rate) && (answer[rate].is_null() || answer[rate].is_number()),
                   "a rate that is neither a number nor null");
    FUZZ_CHECK(answer["error"].is_string() ||
                   (answer["apr_eu"].is_number() && answer["apr_us"].is_number()),
               "a rate missing without an error");
}

void checkCompare(const json& answer) {
    if (answer["error"].is_string())
        return;
    FUZZ_CHECK(answer.contains("offers") && answer["offers"].is_array(),
               "a comparison without its offers");
    const json& offers = answer["offers"];
    FUZZ_CHECK(offers.size() >= 2 && offers.size() <= 4, "a comparison of 2 to 4 offers");
    for (const json& offer : offers)
        FUZZ_CHECK(offer.is_object() && offer.contains("name") && offer.contains("totals") &&
                       offer["totals"].is_object(),
                   "an offer without its name or totals");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    constexpr const char* kOps[] = {"schedule", "apr", "compare"};
    const int op = data[0] % 3;
    std::string line = std::string("{\"op\":\"") + kOps[op] + "\"," +
                       std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    // One line: a line break would make it several requests.
    for (char& ch : line)
        if (ch == '\n' || ch == '\r')
            ch = ' ';
    std::istringstream in(line + "\n");
    std::ostringstream out;
    pelmora::cli::runJsonLines(in, out, '.');

    const std::string text = out.str();
    FUZZ_CHECK(!text.empty() && text.back() == '\n', "no answer line");
    FUZZ_CHECK(text.find('\n') == text.size() - 1, "more than one answer line");
    const json answer = json::parse(text, nullptr, false);
    FUZZ_CHECK(answer.is_object(), "the answer is not one JSON object");
    FUZZ_CHECK(answer.contains("error"), "the answer has no error member");
    const json& error = answer["error"];
    FUZZ_CHECK(error.is_null() || error.is_string(), "the error is neither null nor a text");
    FUZZ_CHECK(!error.is_string() || error.get<std::string>().rfind("internal error", 0) != 0,
               "internal error");
    // A request that is not one (bad JSON, a key of another op) is a bad request, with
    // only the error member.
    if (error.is_string() && error.get<std::string>().rfind("bad request", 0) == 0)
        return 0;
    if (op == 0)
        checkSchedule(answer);
    else if (op == 1)
        checkApr(answer);
    else
        checkCompare(answer);
    return 0;
}
