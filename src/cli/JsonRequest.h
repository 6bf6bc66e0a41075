#pragma once

#include "AprRequest.h"
#include "PanelModel.h"
#include "ScheduleOptions.h"

#include "core/ComputeMode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pelmora::cli {

enum class Operation { calculate, panel, table, schedule, compare, apr, payoff };

struct Pick {
    Axis axis;
    int index;
};

using Grid = std::array<std::array<std::string, 6>, 6>; // grid[row][col]

// A figure named in a table request; only the named ones replace the carried state.
struct FigureSetting {
    std::size_t field;    // position in figureFields()
    double real;          // for the doubles
    std::int32_t counter; // for PowerIndex and SearchIndex
};

struct Request {
    Operation op = Operation::calculate;
    ComputeMode mode = ComputeMode::Payment;
    bool modeChosen = false; // the request names its mode: the mode switch runs first
    bool includeTaxes = false;
    std::vector<std::pair<std::string, std::string>> fields; // name, text; in request order
    std::vector<Pick> picks;
    // Default-initialised (every text empty). An empty-brace initialiser here makes
    // clang 14 try to evaluate the 36 strings as a constant in C++20 for every local
    // Request, and it crashes doing so.
    Grid grid;
    std::vector<FigureSetting> figures;
    ScheduleTexts schedule; // ops "schedule" and "payoff" only
    // op "compare": each offer's inputs object (loan file inputs), as JSON text.
    std::vector<std::string> offers;
    AprRequest apr; // op "apr" only
};

// One request line, checked in full before anything runs: either the request or the
// reason it cannot be run (without the "bad request: " prefix).
std::variant<Request, std::string> parseRequest(std::string_view line);

} // namespace pelmora::cli
