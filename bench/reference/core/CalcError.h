// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_CALCERROR_H
#define PELMORA_REFERENCE_CALCERROR_H

#include <stdexcept>
#include <string>

namespace pelmora {

// The error of a calculation: a refused text or an arithmetic fault. It ends the
// running operation at once; whatever was written before it stays written. The
// message is the user-facing text exactly (without the full stop the error box adds).
class CalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kOverflowMessage = "Floating point overflow";
inline constexpr const char* kInvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* kDivisionByZeroMessage = "Floating point division by zero";

// "'<text>' is not a valid floating point value"
CalcError conversionError(const std::string& text);

} // namespace pelmora

#endif // PELMORA_REFERENCE_CALCERROR_H
