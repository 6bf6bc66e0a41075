// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_CANCELLATION_H
#define PELMORA_REFERENCE_CANCELLATION_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>

namespace pelmora {

// Thrown out of a calculation that was asked to stop. It is not a CalcError: nothing
// that catches a calculation's errors takes it for one, and the figures and texts are
// left wherever the calculation stood, so its caller discards them.
class CalculationStopped : public std::exception {
public:
    const char* what() const noexcept override { return "Calculation cancelled"; }
};

// A stop request for one calculation: set from any thread, read by the thread that
// calculates, and/or a deadline after which the calculation stops by itself.
class StopSource {
public:
    using Clock = std::chrono::steady_clock;

    StopSource() = default;
    explicit StopSource(Clock::duration limit) : deadline_(Clock::now() + limit) {}
    StopSource(const StopSource&) = delete;
    StopSource& operator=(const StopSource&) = delete;

    void requestStop() noexcept { stop_.store(true, std::memory_order_relaxed); }
    bool stopRequested() const noexcept {
        return stop_.load(std::memory_order_relaxed) || (deadline_ && Clock::now() >= *deadline_);
    }

private:
    std::atomic<bool> stop_{false};
    std::optional<Clock::time_point> deadline_;
};

// Makes `source` the stop request of the calculations that run on this thread for the
// scope's lifetime (scopes nest; the inner one is in force).
class StopScope {
public:
    explicit StopScope(const StopSource& source) noexcept;
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    const StopSource* previous_;
};

// Throws CalculationStopped when the calculation on this thread was asked to stop or
// is past its deadline; otherwise does nothing. Costs a thread-local read and a load
// (plus a clock read with a deadline), so the long loops call it every few thousand
// steps, never in their tightest dependency chain.
void pollStop();

// How often the power loop polls: once per this many multiplications (a power of two).
inline constexpr std::int32_t kStopPollSteps = 1 << 16;
// How often the rate search's candidate walks poll: once per this many candidates.
inline constexpr std::int32_t kStopPollCandidates = 1 << 8;

// The poll of a candidate walk, at every kStopPollCandidates-th candidate.
inline void pollStopAtCandidate(std::int32_t index) {
    if ((index & (kStopPollCandidates - 1)) == 0)
        pollStop();
}

} // namespace pelmora

#endif // PELMORA_REFERENCE_CANCELLATION_H
