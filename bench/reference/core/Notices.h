// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_NOTICES_H
#define PELMORA_REFERENCE_NOTICES_H

#include <string>

namespace pelmora {

inline constexpr const char* kInvalidInputNotice = "Invalid Input, Please type input correctly";
inline constexpr const char* kRateOutOfRangeNotice = "Interest Rate value is out of range (0%-100%)";

// Where a calculation sends its notices. The window shows a modal box with one OK
// button; tests and the command-line tool record them. The calculation goes on after
// notice() returns.
class NoticeSink {
public:
    virtual ~NoticeSink() = default;
    virtual void notice(const std::string& text) = 0;
};

} // namespace pelmora

#endif // PELMORA_REFERENCE_NOTICES_H
