#include "FastRateSearch.h"
#include "RateSearch.h"

namespace pelmora {

// The program's search: the bracketed one, which answers exactly as the literal scan
// does (FastRateSearch.cpp carries the argument; the differential tests check it).
bool searchRate(LoanFigures& figures) {
    return fastRateSearch(figures);
}

} // namespace pelmora
