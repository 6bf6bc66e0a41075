#pragma once

#include "core/Cancellation.h"

#include <optional>
#include <string>

namespace pelmora::cli {

// --time-limit: how long one calculation (the human form's, or one JSON request's)
// may run before it is stopped and answered with stoppedMessage().
struct TimeLimit {
    double seconds = 0;

    StopSource::Clock::duration duration() const;
    // "calculation stopped after N s", N the limit as given, in its shortest form.
    std::string stoppedMessage() const;
};

// A positive, finite number of seconds with "." as its separator; nothing otherwise.
std::optional<TimeLimit> parseTimeLimit(const std::string& text);

} // namespace pelmora::cli
