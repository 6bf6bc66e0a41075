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
#include <optional>
#include <ostream>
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
std::string runLimited(const Request& request, LoanFigures& figures, char decimalSeparator,
                       const TimeLimit& limit) {
    const LoanFigures before = figures;
    const StopSource deadline(limit.duration());
    const StopScope limited(deadline);
    try {
        return runRequest(request, figures, decimalSeparator);
    } catch (const CalculationStopped&) {
        figures = before;
        return "{\"error\":" + dump(ordered_json(limit.stoppedMessage())) + "}";
    }
}

} // namespace

std::string runRequest(const Request& request, LoanFigures& figures, char decimalSeparator) {
    LoanFields fields; // every request starts from the window's start texts
    for (const auto& [name, text] : request.fields)
        *fieldByName(fields, name) = text; // verbatim: the per rule guards typing, not this
    if (request.op == Operation::apr)      // leaves the figures alone
        return aprResponse(request.apr.flows, request.apr.unitPeriod);
    if (request.op == Operation::schedule) // reads the fields, leaves the figures alone
        return scheduleResponse({fields.loan, fields.per, fields.rat, fields.pmt, fields.frek},
                                request.schedule, decimalSeparator);
    if (request.op == Operation::payoff) // the schedule's inputs and the date
        return payoffResponse({fields.loan, fields.per, fields.rat, fields.pmt, fields.frek},
                              request.schedule, decimalSeparator);
    if (request.op == Operation::compare) // loan inputs, always with a full stop
        return compareResponse(request.offers);

    RecordedNotices notices;
    PanelModel model(fields, figures, request.mode, request.includeTaxes, notices,
                     decimalSeparator);
    std::optional<std::string> error;
    try {
        // Naming the mode is choosing it in the window: its output field, the totals and
        // the grid are emptied first, so a quantity the calculation cannot find is
        // answered with an empty field (and the rate search's notice), never with the
        // start text or a request's own text standing as if it were the result.
        if (request.modeChosen)
            model.switchMode();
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

void runJsonLines(std::istream& in, std::ostream& out, char decimalSeparator,
                  std::optional<TimeLimit> timeLimit) {
    LoanFigures figures;
    std::string line;
    // Once a response cannot be written, nothing more is read: the run ends with the error.
    while (out && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string response;
        try {
            const auto parsed = parseRequest(line);
            if (const auto* problem = std::get_if<std::string>(&parsed))
                response = badRequestJson(*problem);
            else if (!timeLimit)
                response = runRequest(std::get<Request>(parsed), figures, decimalSeparator);
            else
                response =
                    runLimited(std::get<Request>(parsed), figures, decimalSeparator, *timeLimit);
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
