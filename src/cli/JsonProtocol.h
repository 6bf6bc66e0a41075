#pragma once

#include "JsonRequest.h"
#include "TimeLimit.h"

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
// With a time limit, a request that runs past it is answered with the stopped message
// as its error and leaves the carried figures as they were before it.
void runJsonLines(std::istream& in, std::ostream& out, char decimalSeparator,
                  std::optional<TimeLimit> timeLimit = std::nullopt);

} // namespace pelmora::cli
