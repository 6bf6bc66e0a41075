// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_EXTENDEDMATH_H
#define PELMORA_REFERENCE_EXTENDEDMATH_H

#include "CalcError.h"

#include <cmath>
#include <cstdint>

namespace pelmora {

// Checked arithmetic in extended precision (the x87 80-bit long double).
//
// Every operation of a loan formula goes through these helpers so that an
// arithmetic fault ends the calculation with its own message instead of running on
// with an infinity or a NaN:
//   - a NaN made from operands that are not NaN (0/0, inf-inf, ln of a negative)
//     is "Invalid floating point operation";
//   - a finite, non-zero value divided by zero, and ln(0), is "Floating point
//     division by zero";
//   - a finite operation whose result is infinite, including the rounding of an
//     extended value to a double field, is "Floating point overflow".
// Underflow and inexact results are not faults.
//
// The checks look at the values after each operation rather than at the floating
// point status flags: the compiler may move or drop flag reads around arithmetic it
// considers side-effect free, but it cannot drop a branch on a value the program
// uses. The build keeps -fno-fast-math, so isnan/isinf are real tests.
//
// A faulting assignment stores nothing: the helpers throw before the caller's
// assignment happens, so the field keeps the value it held before the fault.

[[noreturn]] void raiseInvalidOperation();
[[noreturn]] void raiseDivisionByZero();
[[noreturn]] void raiseOverflow();

namespace xm {

inline long double checked(long double result, long double a, long double b) {
    if (std::isnan(result)) [[unlikely]] {
        if (!std::isnan(a) && !std::isnan(b))
            raiseInvalidOperation();
    } else if (std::isinf(result)) [[unlikely]] {
        if (std::isfinite(a) && std::isfinite(b))
            raiseOverflow();
    }
    return result;
}

inline long double add(long double a, long double b) {
    return checked(a + b, a, b);
}
inline long double sub(long double a, long double b) {
    return checked(a - b, a, b);
}
inline long double mul(long double a, long double b) {
    return checked(a * b, a, b);
}

inline long double div(long double a, long double b) {
    if (b == 0) [[unlikely]] {
        if (std::isnan(a))
            return a / b;
        if (a == 0)
            raiseInvalidOperation();
        if (std::isfinite(a))
            raiseDivisionByZero();
        return a / b; // infinity / 0 stays infinite, as the x87 does without a fault
    }
    return checked(a / b, a, b);
}

// Natural logarithm.
inline long double ln(long double x) {
    if (std::isnan(x)) [[unlikely]]
        return x;
    if (x < 0) [[unlikely]]
        raiseInvalidOperation();
    if (x == 0) [[unlikely]]
        raiseDivisionByZero();
    return std::log(x);
}

// The rounding of an extended value into a double field of LoanFigures.
inline double store(long double value) {
    const double stored = static_cast<double>(value);
    if (std::isinf(stored) && std::isfinite(value)) [[unlikely]]
        raiseOverflow();
    return stored;
}

} // namespace xm
} // namespace pelmora

#endif // PELMORA_REFERENCE_EXTENDEDMATH_H
