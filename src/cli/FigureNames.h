#pragma once

#include "core/LoanFigures.h"

#include <array>
#include <cstdint>

namespace pelmora::cli {

// One field of LoanFigures by its name: either a double or one of the two counters.
struct FigureField {
    const char* name;
    double LoanFigures::*real;          // nullptr for a counter
    std::int32_t LoanFigures::*counter; // nullptr for a double
};

// The sixteen fields in declaration order.
const std::array<FigureField, 16>& figureFields();

} // namespace pelmora::cli
