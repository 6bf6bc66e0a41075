#include "LoanFields.h"

#include "ExtendedMath.h"
#include "NumberText.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace pelmora {

std::string applyPerRule(const std::string& text, char decimalSeparator) {
    if (text.empty())
        return text;
    const double value = std::trunc(TextToNumber(text, decimalSeparator));
    // The truncation to a 32-bit integer has no answer outside its range; that is an
    // invalid operation, as the integer conversion of the arithmetic unit reports it.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        raiseInvalidOperation();
    return std::to_string(static_cast<std::int32_t>(value));
}

// Like the window's field: the text is written first, then the rule replaces it.
// When the rule fails (a refused text, a count beyond the 32-bit range) the written
// text stays and the error goes on to the caller.
void LoanFields::setPer(const std::string& text, char decimalSeparator) {
    per = text;
    per = applyPerRule(text, decimalSeparator);
}

} // namespace pelmora
