#pragma once

#include "JsonRequest.h"
#include "TimeLimit.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

namespace pelmora::cli {

// Runs one request in a fresh window (the start texts, zeroed figures); gives the
// response line (without the newline). Calculation errors end the run and are reported
// in it.
std::string runRequest(const Request& request, char decimalSeparator);

// The longest request line read: a longer one is answered as a bad request without
// being stored, and the run goes on with the next line.
inline constexpr std::size_t kMaxJsonLineBytes = 64 * 1024 * 1024;

// The JSON Lines loop: one response line per request line, flushed after each, until
// the input ends. No request depends on another: each starts from a fresh window.
// With a time limit, a request that runs past it is answered with the stopped message
// as its error alone. An allocation failure (std::bad_alloc) is not answered: it ends
// the loop, for the caller to report.
void runJsonLines(std::istream& in, std::ostream& out, char decimalSeparator,
                  std::optional<TimeLimit> timeLimit = std::nullopt);

} // namespace pelmora::cli
