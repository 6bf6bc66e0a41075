/*
 * Tracks each thread's current stop request in a thread-local pointer that StopScope swaps in and
 * restores, and pollStop checks it.
 */
#include "Cancellation.h"

namespace pelmora {

namespace {
thread_local const StopSource* currentStop = nullptr;
}

StopScope::StopScope(const StopSource& source) noexcept : previous_(currentStop) {
    currentStop = &source;
}

StopScope::~StopScope() {
    currentStop = previous_;
}

void pollStop() {
    const StopSource* source = currentStop;
    // With no scope open on this thread the pointer is null, so polling never throws.
    if (source && source->stopRequested())
        throw CalculationStopped();
}

} // namespace pelmora
