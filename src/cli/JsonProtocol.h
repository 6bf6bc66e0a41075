#pragma once

#include "JsonRequest.h"

#include "core/LoanFigures.h"

#include <iosfwd>
#include <string>

namespace pelmora::cli {

// Runs one request from the start texts and the carried figures; gives the response
// line (without the newline). Calculation errors end the run and are reported in it.
std::string runRequest(const Request& request, LoanFigures& figures, char decimalSeparator);

// The JSON Lines loop: one response line per request line, flushed after each, until
// the input ends. One loop is one run of the program: the figures start at zero and
// carry over from request to request.
void runJsonLines(std::istream& in, std::ostream& out, char decimalSeparator);

} // namespace pelmora::cli
