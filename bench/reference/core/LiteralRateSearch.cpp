#include "Growth.h"
#include "RateSearch.h"

namespace pelmora {

// The plain scan, candidate after candidate, exactly as the Rates mode has always
// run it; kept as the reference the faster search must reproduce.
bool literalRateSearch(LoanFigures& figures) {
    figures.TrialRate = 0;
    figures.SearchIndex = 0;
    const RateWindow window(figures.Payment);
    do {
        pollStopAtCandidate(figures.SearchIndex + 1);
        evaluateCandidate(figures, figures.SearchIndex + 1);
        if (window.contains(figures.Result)) {
            figures.RatePercent = figures.TrialRate;
            figures.SearchIndex = kLastCandidate;
            return true;
        }
    } while (figures.SearchIndex != kLastCandidate);
    return false;
}

} // namespace pelmora
