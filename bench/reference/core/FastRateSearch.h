// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_FASTRATESEARCH_H
#define PELMORA_REFERENCE_FASTRATESEARCH_H

#include "LoanFigures.h"

namespace pelmora {

// The Rates search without the linear walk: the same first candidate in the window,
// the same absence of one, the same error at the same candidate and the same
// LoanFigures afterwards as literalRateSearch (RateSearch.h), but it evaluates only a
// handful of candidates where the payment function has a shape it can prove. Inputs
// outside that shape go through the literal scan.
bool fastRateSearch(LoanFigures& figures);

// How one search went, for tests and benchmarks.
struct FastSearchTrace {
    enum class Route {
        Bracketed,     // the proven path: bracket, exact scan, replay
        Literal,       // the inputs lie outside the proven shape
        ProofMismatch, // an exact evaluation contradicted the bracket; literal scan instead
    };
    Route route = Route::Literal;
    long long candidatesEvaluated = 0; // exact candidate evaluations, the replay included
};

bool fastRateSearch(LoanFigures& figures, FastSearchTrace& trace);

} // namespace pelmora

#endif // PELMORA_REFERENCE_FASTRATESEARCH_H
