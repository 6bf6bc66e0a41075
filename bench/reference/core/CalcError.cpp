#include "CalcError.h"
#include "ExtendedMath.h"

namespace pelmora {

CalcError conversionError(const std::string& text) {
    return CalcError("'" + text + "' is not a valid floating point value");
}

// Out of line so that the checked arithmetic stays small where it is inlined.
void raiseInvalidOperation() {
    throw CalcError(kInvalidOperationMessage);
}
void raiseDivisionByZero() {
    throw CalcError(kDivisionByZeroMessage);
}
void raiseOverflow() {
    throw CalcError(kOverflowMessage);
}

} // namespace pelmora
