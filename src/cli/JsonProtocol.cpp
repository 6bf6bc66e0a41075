#include "JsonProtocol.h"

#include "AprCommand.h"
#include "FieldNames.h"
#include "FigureNames.h"
#include "LoanFileCommands.h"
#include "PanelModel.h"
#include "ScheduleCommand.h"

#include "core/CalcError.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <istream>
#include <new>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

namespace pelmora::cli {

namespace {

using nlohmann::ordered_json;

class RecordedNotices : public NoticeSink {
public:
    void notice(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

std::string dump(const ordered_json& value) {
    // Texts come from valid JSON or from the core, but a broken byte must not end the run.
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Shortest text that reads back as the same double (std::to_chars). JSON has no
// literal for an infinity or NaN; those cannot come out of a calculation that treats
// every arithmetic fault as an error, and would be written as null.
std::string shortestNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string figuresJson(const LoanFigures& figures) {
    std::string text = "{";
    for (const FigureField& field : figureFields()) {
        if (text.size() > 1)
            text += ',';
        text += '"';
        text += field.name;
        text += "\":";
        text += field.real != nullptr ? shortestNumber(figures.*field.real)
                                      : std::to_string(figures.*field.counter);
    }
    return text + "}";
}

std::string responseJson(const LoanFields& fields, const std::vector<std::string>& notices,
                         const std::optional<std::string>& error, const MatrixCells& matrix,
                         const LoanFigures& figures) {
    ordered_json fieldTexts = ordered_json::object();
    for (std::size_t i = 0; i < fieldNames().size(); ++i)
        fieldTexts[fieldNames()[i]] = fieldAt(fields, i);

    ordered_json grid = ordered_json::array();
    for (int row = 0; row < 6; ++row) {
        ordered_json cells = ordered_json::array();
        for (int col = 0; col < 6; ++col)
            cells.push_back(matrix.cell(col, row));
        grid.push_back(std::move(cells));
    }

    return "{\"fields\":" + dump(fieldTexts) + ",\"notices\":" + dump(ordered_json(notices)) +
           ",\"error\":" + (error ? dump(ordered_json(*error)) : "null") +
           ",\"grid\":" + dump(grid) + ",\"figures\":" + figuresJson(figures) + "}";
}

std::string badRequestJson(const std::string& problem) {
    return "{\"error\":" + dump(ordered_json("bad request: " + problem)) + "}";
}

void applyFigures(const std::vector<FigureSetting>& settings, LoanFigures& figures) {
    for (const FigureSetting& setting : settings) {
        const FigureField& field = figureFields()[setting.field];
        if (field.real != nullptr)
            figures.*field.real = setting.real;
        else
            figures.*field.counter = setting.counter;
    }
}

} // namespace

namespace {

// A stopped request leaves its half-way state behind: neither its texts nor its figures
// are an answer, so only the error is.
std::string runLimited(const Request& request, char decimalSeparator, const TimeLimit& limit) {
    const StopSource deadline(limit.duration());
    const StopScope limited(deadline);
    try {
        return runRequest(request, decimalSeparator);
    } catch (const CalculationStopped&) {
        return "{\"error\":" + dump(ordered_json(limit.stoppedMessage())) + "}";
    }
}

void typeFields(const Request& request, LoanFields& fields) {
    for (const auto& [name, text] : request.fields)
        *fieldByName(fields, name) = text; // verbatim: the per rule guards typing, not this
}

} // namespace

std::string runRequest(const Request& request, char decimalSeparator) {
    // Every request is a fresh window: the start texts and zeroed figures, so that no
    // answer depends on the requests before it.
    LoanFields fields;
    LoanFigures figures;
    if (request.op == Operation::apr) // no loan fields
        return aprResponse(request.apr.flows, request.apr.unitPeriod);
    if (request.op == Operation::schedule) { // reads the fields, no mode
        typeFields(request, fields);
        return scheduleResponse({fields.loan, fields.per, fields.rat, fields.pmt, fields.frek},
                                request.schedule, decimalSeparator);
    }
    if (request.op == Operation::payoff) { // the schedule's inputs and the date
        typeFields(request, fields);
        return payoffResponse({fields.loan, fields.per, fields.rat, fields.pmt, fields.frek},
                              request.schedule, decimalSeparator);
    }
    if (request.op == Operation::compare) // loan inputs, always with a full stop
        return compareResponse(request.offers);

    RecordedNotices notices;
    PanelModel model(fields, figures, request.mode, request.includeTaxes, notices,
                     decimalSeparator);
    // The order of a user's hands: naming the mode is choosing it in the window, which
    // empties its output field, the totals and the grid; then the request's fields are
    // typed, so a text the request gives stands over the emptied one (a rate search
    // without a candidate leaves the typed rate, as the window does); then Calculate.
    if (request.modeChosen)
        model.switchMode();
    typeFields(request, fields);
    std::optional<std::string> error;
    try {
        switch (request.op) {
        case Operation::calculate:
            model.calculate();
            break;
        case Operation::panel:
            model.calculateWithPanel();
            for (const Pick& pick : request.picks)
                model.pick(pick.axis, pick.index);
            break;
        case Operation::table:
            for (int row = 0; row < 6; ++row)
                for (int col = 0; col < 6; ++col)
                    model.matrix().setCell(col, row, request.grid[row][col]);
            applyFigures(request.figures, figures);
            model.recompute();
            break;
        case Operation::schedule: // answered above
        case Operation::payoff:
        case Operation::compare:
        case Operation::apr:
            break;
        }
    } catch (const CalcError& calcError) {
        error = calcError.what(); // the state reached so far is the answer
    }
    return responseJson(fields, notices.texts, error, model.matrix(), figures);
}

namespace {

enum class LineRead { line, tooLong, end };

// The next line without its newline, at most `limit` bytes stored. A longer line is
// reported as soon as it passes the limit, before its end has arrived, so that its
// answer does not wait on an input that may never end (/dev/zero); the caller then
// skips the rest. Byte by byte from the stream's buffer, which costs no more than
// getline and stores nothing it does not keep.
LineRead readLine(std::streambuf& input, std::string& line, std::size_t limit) {
    line.clear();
    using traits = std::streambuf::traits_type;
    for (traits::int_type c = input.sbumpc();; c = input.sbumpc()) {
        if (traits::eq_int_type(c, traits::eof()))
            return line.empty() ? LineRead::end : LineRead::line;
        if (traits::to_char_type(c) == '\n')
            return LineRead::line;
        if (line.size() == limit) {
            std::string().swap(line); // nothing of it is kept
            return LineRead::tooLong;
        }
        line.push_back(traits::to_char_type(c));
    }
}

// The rest of a line that was too long, up to and with its newline.
void skipLine(std::streambuf& input) {
    using traits = std::streambuf::traits_type;
    for (traits::int_type c = input.sbumpc(); !traits::eq_int_type(c, traits::eof());
         c = input.sbumpc())
        if (traits::to_char_type(c) == '\n')
            return;
}

} // namespace

void runJsonLines(std::istream& in, std::ostream& out, char decimalSeparator,
                  std::optional<TimeLimit> timeLimit) {
    std::streambuf* input = in.rdbuf();
    if (input == nullptr)
        return;
    std::string line;
    // Once a response cannot be written, nothing more is read: the run ends with the error.
    while (out) {
        const LineRead read = readLine(*input, line, kMaxJsonLineBytes);
        if (read == LineRead::end)
            break;
        if (read == LineRead::tooLong) {
            out << badRequestJson("the line is longer than 64 MiB (" +
                                  std::to_string(kMaxJsonLineBytes) + " bytes)")
                << '\n'
                << std::flush;
            skipLine(*input);
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string response;
        try {
            const auto parsed = parseRequest(line);
            if (const auto* problem = std::get_if<std::string>(&parsed))
                response = badRequestJson(*problem);
            else if (!timeLimit)
                response = runRequest(std::get<Request>(parsed), decimalSeparator);
            else
                response = runLimited(std::get<Request>(parsed), decimalSeparator, *timeLimit);
        } catch (const std::bad_alloc&) {
            throw; // no answer can be trusted: the run ends with the error (main)
        } catch (const std::exception& failure) {
            // Not a calculation error but a fault of this program; the run goes on so
            // that a script driving it is not left waiting.
            response = "{\"error\":" +
                       dump(ordered_json(std::string("internal error: ") + failure.what())) + "}";
        }
        out << response << '\n' << std::flush;
    }
}

} // namespace pelmora::cli
