#include "TimeLimit.h"

#include <charconv>
#include <chrono>
#include <cmath>

namespace pelmora::cli {

namespace {
// A day is far more than any calculation needs, and keeps the deadline's clock
// arithmetic far from overflow.
constexpr double kLongestLimit = 86400;
} // namespace

StopSource::Clock::duration TimeLimit::duration() const {
    return std::chrono::duration_cast<StopSource::Clock::duration>(
        std::chrono::duration<double>(seconds));
}

std::string TimeLimit::stoppedMessage() const {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return "calculation stopped after " + std::string(buffer, result.ptr) + " s";
}

std::optional<TimeLimit> parseTimeLimit(const std::string& text) {
    double seconds = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, seconds, std::chars_format::fixed);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    if (!(seconds > 0 && seconds <= kLongestLimit))
        return std::nullopt;
    return TimeLimit{seconds};
}

} // namespace pelmora::cli
