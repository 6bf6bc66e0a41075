// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_LOANFIELDS_H
#define PELMORA_REFERENCE_LOANFIELDS_H

#include <string>

namespace pelmora {

// The texts of the main window's loan fields, as the calculation reads and writes
// them. An empty text is the "empty" state the required-field checks look for.
struct LoanFields {
    std::string loan = "100000";
    std::string pmt;
    std::string per = "1";
    std::string rat = "10";
    std::string frek = "12";
    std::string tap;
    std::string ip;
    std::string tot;
    std::string Edit1 = "1000"; // annual taxes
    std::string Edit2 = "1000"; // annual insurance
    std::string Edit3 = "0";    // taxes per period
    std::string Edit4 = "0";    // insurance per period

    // Writes per through the per rule: per only ever holds a whole number.
    void setPer(const std::string& text, char decimalSeparator);
};

// The per rule on one text: empty stays empty; otherwise the number truncated toward
// zero to a 32-bit integer, as decimal text. Throws the conversion error for a text
// that does not convert, "Invalid floating point operation" outside the 32-bit range.
std::string applyPerRule(const std::string& text, char decimalSeparator);

} // namespace pelmora

#endif // PELMORA_REFERENCE_LOANFIELDS_H
