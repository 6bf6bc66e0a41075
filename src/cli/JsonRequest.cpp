/*
 * Turns one JSON request line into a Request, or into the message that says why it cannot run.
 * parse first checks the line's shape (nesting depth, a repeated key). It then builds the tree
 * with the library's SAX DOM builder under a Dismantled guard, so the tree is freed item by item
 * however the build ends. Each top-level key goes to its own parser, which throws BadRequest at
 * the first fault. After the loop, rules that join keys refuse keys the op would ignore and check
 * pick indexes against the mode's lists. parseRequest catches BadRequest and returns its text.
 */
#include "JsonRequest.h"

#include "FieldNames.h"
#include "FigureNames.h"
#include "JsonQuote.h"
#include "ScheduleRequest.h"

#include "core/Axes.h"
#include "core/JsonShape.h"
#include "core/LoanFile.h"
#include "core/MessageQuote.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pelmora::cli {

namespace {

using nlohmann::json;

// The one exception parse throws on purpose. parseRequest turns it into the message; any other
// exception, such as std::bad_alloc, passes through parseRequest unchanged.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// JSON's own description of a value's type, for messages ("string", "number" ...).
std::string typeOf(const json& value) {
    return value.type_name();
}

// Every type refusal reads the same way: with what "fields.loan", wanted "a string" and a number
// given, the message is "fields.loan must be a string, not number".
void expect(bool holds, const std::string& what, const json& value, const char* wanted) {
    if (!holds)
        throw BadRequest(what + " must be " + wanted + ", not " + typeOf(value));
}

// Names are matched exactly and case-sensitively, so "Calculate" is refused, and the refusal lists
// every accepted name.
Operation parseOp(const json& value) {
    expect(value.is_string(), "op", value, "a string");
    const auto& text = value.get_ref<const std::string&>();
    if (text == "calculate")
        return Operation::calculate;
    if (text == "panel")
        return Operation::panel;
    if (text == "table")
        return Operation::table;
    if (text == "schedule")
        return Operation::schedule;
    if (text == "compare")
        return Operation::compare;
    if (text == "apr")
        return Operation::apr;
    if (text == "payoff")
        return Operation::payoff;
    throw BadRequest("unknown op " + quotedForMessage(text) +
                     " (calculate, panel, table, schedule, compare, apr or payoff)");
}

// Takes the mode as its number 0..3 or as its name. The number is cast straight to ComputeMode, so
// 0..3 mean whichever enumerators hold those values.
ComputeMode parseMode(const json& value) {
    if (value.is_number_integer()) {
        // Unsigned first: a huge positive number must not wrap into range.
        if (value.is_number_unsigned()
                ? value.get<std::uint64_t>() <= 3
                : value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 3)
            return static_cast<ComputeMode>(value.get<int>());
        // Example: -1 and 4 both end here, as does 5000000000; 2.5 is not an integer and falls
        // through to the string check below.
        throw BadRequest("mode " + valueForMessage(value) + " is not 0..3");
    }
    // A fraction or a boolean is refused here, e.g. 2.5 gives "mode must be 0..3 or a mode name,
    // not number".
    expect(value.is_string(), "mode", value, "0..3 or a mode name");
    const auto& text = value.get_ref<const std::string&>();
    if (text == "payment")
        return ComputeMode::Payment;
    if (text == "loan")
        return ComputeMode::Loan;
    if (text == "period")
        return ComputeMode::Period;
    if (text == "rates")
        return ComputeMode::Rates;
    throw BadRequest("unknown mode " + quotedForMessage(text) +
                     " (payment, loan, period or rates)");
}

// A name counts only if fieldByName finds it on a LoanFields; probe is a default instance used
// just for that lookup. Values stay as texts. The pairs follow the object's iteration order, which
// for nlohmann::json is sorted by name.
std::vector<std::pair<std::string, std::string>> parseFields(const json& value) {
    expect(value.is_object(), "fields", value, "an object");
    std::vector<std::pair<std::string, std::string>> fields;
    LoanFields probe;
    for (const auto& [name, text] : value.items()) {
        if (fieldByName(probe, name) == nullptr)
            throw BadRequest("unknown field " + quotedForMessage(name));
        expect(text.is_string(), "fields." + name, text, "a string");
        fields.emplace_back(name, text.get<std::string>());
    }
    return fields;
}

// Each item must be an object holding just "axis" and "index". Any other key, a missing one, or a
// value of the wrong type is refused with the item's place, e.g. "picks[2].axis must be a string,
// not number".
std::vector<Pick> parsePicks(const json& value) {
    expect(value.is_array(), "picks", value, "an array");
    std::vector<Pick> picks;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const json& item = value[i];
        const std::string where = "picks[" + std::to_string(i) + "]";
        expect(item.is_object(), where, item, "an object");
        Pick pick{Axis::x, -1};
        bool hasAxis = false;
        bool hasIndex = false;
        for (const auto& [key, member] : item.items()) {
            if (key == "axis") {
                expect(member.is_string(), where + ".axis", member, "a string");
                if (member == "x")
                    pick.axis = Axis::x;
                else if (member == "y")
                    pick.axis = Axis::y;
                else
                    throw BadRequest(where + ".axis must be \"x\" or \"y\"");
                hasAxis = true;
            } else if (key == "index") {
                expect(member.is_number_integer(), where + ".index", member, "an integer");
                // Range is checked against the mode's lists once the mode is known;
                // clamping here keeps a huge number from wrapping into range.
                const bool negative =
                    !member.is_number_unsigned() && member.get<std::int64_t>() < 0;
                // A negative index becomes -1 and any larger value becomes at most 1000. For any
                // list shorter than 1001 items, both fall outside 0..count-1, so the check at the
                // end of parse refuses them.
                pick.index = negative ? -1
                                      : static_cast<int>(std::min<std::uint64_t>(
                                            member.get<std::uint64_t>(), 1000));
                hasIndex = true;
            } else {
                throw BadRequest("unknown key " + quotedForMessage(key) + " in " + where);
            }
        }
        if (!hasAxis || !hasIndex)
            throw BadRequest(where + " needs both \"axis\" and \"index\"");
        picks.push_back(pick);
    }
    return picks;
}

// The grid must be exactly 6 arrays of 6 strings, and the refusal names the cell, e.g. "grid[2][5]
// must be a string, not null".
Grid parseGrid(const json& value) {
    expect(value.is_array() && value.size() == 6, "grid", value, "6 rows");
    Grid grid;
    for (std::size_t row = 0; row < 6; ++row) {
        const json& cells = value[row];
        const std::string where = "grid[" + std::to_string(row) + "]";
        expect(cells.is_array() && cells.size() == 6, where, cells, "6 texts");
        for (std::size_t col = 0; col < 6; ++col) {
            const json& text = cells[col];
            expect(text.is_string(), where + "[" + std::to_string(col) + "]", text, "a string");
            grid[row][col] = text.get<std::string>();
        }
    }
    return grid;
}

// Each name is found by a linear scan of figureFields(), and the setting keeps the position found
// rather than the name. A field whose counter pointer is set takes a 32-bit integer; every other
// field takes any number.
std::vector<FigureSetting> parseFigures(const json& value) {
    expect(value.is_object(), "figures", value, "an object");
    std::vector<FigureSetting> settings;
    const auto& fields = figureFields();
    for (const auto& [name, number] : value.items()) {
        std::size_t field = 0;
        while (field < fields.size() && name != fields[field].name)
            ++field;
        if (field == fields.size())
            throw BadRequest("unknown figure " + quotedForMessage(name));
        const std::string where = "figures." + name;
        FigureSetting setting{field, 0.0, 0};
        if (fields[field].counter != nullptr) {
            expect(number.is_number_integer(), where, number, "an integer");
            constexpr auto low = std::numeric_limits<std::int32_t>::min();
            constexpr auto high = std::numeric_limits<std::int32_t>::max();
            // The range is tested on the 64-bit value before narrowing, so 2147483648 is refused
            // here instead of turning negative in get<std::int32_t>.
            const bool fits =
                number.is_number_unsigned()
                    ? number.get<std::uint64_t>() <= std::uint64_t{high}
                    : number.get<std::int64_t>() >= low && number.get<std::int64_t>() <= high;
            if (!fits)
                throw BadRequest(where + " " + valueForMessage(number) +
                                 " is not a 32-bit integer");
            setting.counter = number.get<std::int32_t>();
        } else {
            expect(number.is_number(), where, number, "a number");
            setting.real = number.get<double>();
            if (!std::isfinite(setting.real))
                throw BadRequest(where + " " + valueForMessage(number) +
                                 " is beyond the double range");
        }
        settings.push_back(setting);
    }
    return settings;
}

// Empties a tree from its leaves up without allocating. The library's own destructor
// first moves every item of a large array or object into a list of the same size, which
// under a memory limit fails inside a destructor and ends the program; this one frees
// item by item, so a request that ran out of memory half-built can still be released and
// the failure reported. The nesting is bounded before the tree is built.
void dismantle(json& value) noexcept {
    if (value.is_array()) {
        auto& items = value.get_ref<json::array_t&>();
        while (!items.empty()) {
            // The last item is emptied first and only then popped, so each pop_back destroys a
            // value that no longer holds children.
            dismantle(items.back());
            items.pop_back();
        }
    } else if (value.is_object()) {
        auto& members = value.get_ref<json::object_t&>();
        while (!members.empty()) {
            // Objects are drained from the front; each erase removes one member whose value was
            // already emptied.
            dismantle(members.begin()->second);
            members.erase(members.begin());
        }
    }
}

// Dismantles the document it guards when it goes, built in full or not.
class Dismantled {
public:
    // Holds a reference only, so the guarded document must outlive the guard. In parse, the
    // document is declared just before the guard for this reason.
    explicit Dismantled(json& document) : document_(document) {}
    // Runs whether parse returns or throws, so a request refused halfway still has its tree
    // dismantled.
    ~Dismantled() { dismantle(document_); }
    Dismantled(const Dismantled&) = delete;
    Dismantled& operator=(const Dismantled&) = delete;

private:
    json& document_;
};

// "1 was given", "5 were given".
std::string givenCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " was given" : " were given");
}

std::string withoutLibraryPrefix(const std::string& message) {
    // nlohmann's messages start with "[json.exception.parse_error.101] ".
    const auto end = message.find("] ");
    // A message without "] " is kept whole; otherwise everything up to and including its first "]
    // " is cut.
    return end == std::string::npos ? message : message.substr(end + 2);
}

Request parse(std::string_view line) {
    // Checked before the tree is built: the tree is only ever as deep as the limit, so
    // nothing that walks it (a copy, a message, a loan's inputs) can exhaust the stack.
    if (const auto problem = jsonShapeProblem(line)) {
        // Only two kinds are told apart: a kind other than tooDeep is reported as a key given
        // twice.
        if (problem->kind == JsonShapeProblem::Kind::tooDeep)
            throw BadRequest("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        throw BadRequest("the key " + quotedForMessage(problem->key) + " is given twice");
    }
    json document;
    const Dismantled dismantled(document);
    try {
        // The builder writes straight into document, which already lives under the guard. When
        // sax_parse throws, the half-built tree is still dismantled on the way out.
        nlohmann::detail::json_sax_dom_parser<json> builder(document);
        json::sax_parse(line, &builder);
    } catch (const json::parse_error& error) {
        throw BadRequest("not valid JSON: " + withoutLibraryPrefix(error.what()));
    } catch (const json::out_of_range& error) {
        // The parser itself refuses a number a double cannot hold (1e400).
        throw BadRequest(withoutLibraryPrefix(error.what()) + " (beyond the double range)");
    }
    // A line such as [1,2] or 5 is valid JSON but is refused here: "a request must be an object,
    // not array".
    expect(document.is_object(), "a request", document, "an object");

    Request request;
    bool hasPicks = false;
    bool hasGrid = false;
    bool hasFigures = false;
    std::string scheduleKey; // the last schedule key given, if any
    std::string aprKey;      // the same for op "apr"
    // Members come in sorted key order, so "fields" is read before "mode" and "op". Every check
    // that needs another key's value waits until after the loop.
    for (const auto& [key, value] : document.items()) {
        if (key == "op") {
            request.op = parseOp(value);
        } else if (key == "mode") {
            request.mode = parseMode(value);
            request.modeChosen = true;
        } else if (key == "include_taxes") {
            expect(value.is_boolean(), key, value, "true or false");
            request.includeTaxes = value.get<bool>();
        } else if (key == "fields") {
            request.fields = parseFields(value);
        } else if (key == "picks") {
            request.picks = parsePicks(value);
            hasPicks = true;
        } else if (key == "grid") {
            request.grid = parseGrid(value);
            hasGrid = true;
        } else if (key == "figures") {
            request.figures = parseFigures(value);
            hasFigures = true;
        } else if (key == "offers") {
            expect(value.is_array(), key, value, "a list of 2 to 4 input objects");
            if (value.size() < 2 || value.size() > 4)
                throw BadRequest("offers takes 2 to 4 offers; " + givenCount(value.size()));
            for (std::size_t i = 0; i < value.size(); ++i) {
                expect(value[i].is_object(), "offers[" + std::to_string(i) + "]", value[i],
                       "an object");
                // Each offer is kept as its own dumped JSON text. The size check runs on that
                // text, not on the request line.
                request.offers.push_back(value[i].dump());
                // An offer holds what a loan file does, so it is bounded as one is.
                if (request.offers.back().size() > kMaxLoanFileBytes)
                    throw BadRequest("offers[" + std::to_string(i) +
                                     "] is longer than a loan file may be (1 MiB)");
            }
        } else if (isScheduleKey(key)) {
            if (auto problem = parseScheduleKey(key, value, request.schedule))
                throw BadRequest(*problem);
            // Remembered only so the op check below can name a key. With several schedule keys,
            // the one last in sorted order is named.
            scheduleKey = key;
        } else if (isAprKey(key)) {
            if (auto problem = parseAprKey(key, value, request.apr))
                throw BadRequest(*problem);
            aprKey = key;
        } else {
            throw BadRequest("unknown key " + quotedForMessage(key));
        }
    }

    // A key the op would ignore is refused rather than silently dropped.
    if (hasPicks && request.op != Operation::panel)
        throw BadRequest("picks belong to op \"panel\" only");
    // If a request gives both grid and figures with another op, the message names grid only.
    if ((hasGrid || hasFigures) && request.op != Operation::table)
        throw BadRequest(std::string(hasGrid ? "grid" : "figures") +
                         " belongs to op \"table\" only");
    // Compare takes op and offers alone, so any other key, even one valid for another op, is
    // refused by name.
    if (request.op == Operation::compare) {
        for (const auto& [key, value] : document.items())
            if (key != "op" && key != "offers")
                throw BadRequest(key + " does not go with op \"compare\" (offers does)");
        if (request.offers.empty())
            throw BadRequest("op \"compare\" needs offers: 2 to 4 offers; none was given");
    } else if (document.contains("offers")) {
        throw BadRequest("offers belongs to op \"compare\" only");
    }
    // Op "payoff" shares the schedule keys and the schedule field checks.
    const bool scheduleOp = request.op == Operation::schedule || request.op == Operation::payoff;
    if (!scheduleKey.empty() && !scheduleOp)
        throw BadRequest(scheduleKey + " belongs to op \"schedule\" only");
    if (!aprKey.empty() && request.op != Operation::apr)
        throw BadRequest(aprKey + " belongs to op \"apr\" only");
    // The apr op refuses mode, include_taxes and fields, and it requires "flows".
    if (request.op == Operation::apr) {
        for (const char* other : {"mode", "include_taxes", "fields"})
            if (document.contains(other))
                throw BadRequest(std::string(other) + " does not go with op \"apr\"");
        if (!document.contains("flows"))
            throw BadRequest("op \"apr\" needs flows");
    }
    if (scheduleOp) {
        if (document.contains("mode") || document.contains("include_taxes"))
            throw BadRequest("mode and include_taxes do not go with op \"schedule\"");
        if (auto problem = checkScheduleFields(request.fields))
            throw BadRequest(*problem);
    }

    // This runs last because the lists depend on the mode, which may come from any key position or
    // be left at Payment. The '.' argument matters only for the texts, not the count. With 4
    // items, index 4 is refused as "picks[0].index is not 0..3 for axis x in this mode".
    for (std::size_t i = 0; i < request.picks.size(); ++i) {
        const Pick& pick = request.picks[i];
        const auto count =
            (pick.axis == Axis::x ? varxItems(request.mode, '.') : varyItems(request.mode, '.'))
                .size();
        if (pick.index < 0 || static_cast<std::size_t>(pick.index) >= count)
            throw BadRequest("picks[" + std::to_string(i) + "].index is not 0.." +
                             std::to_string(count - 1) + " for axis " +
                             (pick.axis == Axis::x ? "x" : "y") + " in this mode");
    }
    return request;
}

} // namespace

// This is the only entry point. Each call parses on its own and shares no state with other calls.
std::variant<Request, std::string> parseRequest(std::string_view line) {
    try {
        return parse(line);
    } catch (const BadRequest& problem) {
        return std::string(problem.what());
    }
}

} // namespace pelmora::cli
