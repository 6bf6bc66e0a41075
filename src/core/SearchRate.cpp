/*
 * Passes the rate search unchanged to literalRateSearch, on the same figures.
 */
#include "RateSearch.h"

namespace pelmora {

bool searchRate(LoanFigures& figures) { return literalRateSearch(figures); }

} // namespace pelmora
