#pragma once

#include "ComputeMode.h"

#include <array>
#include <string>
#include <vector>

namespace pelmora {

// The axis vocabulary of the multiple result panel, shared by the window and the
// command-line tool.

enum class LoanField { loan, pmt, per, rat };

struct ModeAxes {
    LoanField outputField;     // read-only and yellow in this mode
    const char* corner;        // cell (0, 0)
    const char* varxCaption;
    const char* varyCaption;
    LoanField xCentre;         // field whose text centres the column headings
    LoanField yCentre;         // field whose text centres the row headings
};

const ModeAxes& axesFor(ComputeMode mode);

// The increment lists, written with the given decimal separator ("0,125" where the
// separator is a comma) so that TextToNumber reads them back in every locale.
std::vector<std::string> RateIncrements(char decimalSeparator);
std::vector<std::string> LoanIncrements(char decimalSeparator);
std::vector<std::string> PaymentIncrements(char decimalSeparator);
std::vector<std::string> varxItems(ComputeMode mode, char decimalSeparator);
std::vector<std::string> varyItems(ComputeMode mode, char decimalSeparator);

// Five headings base - 2 x increment ... base + 2 x increment, in extended precision,
// each written by FormatGeneral. Throws the conversion error for either text.
std::array<std::string, 5> headingTexts(const std::string& baseText,
                                        const std::string& incrementText, char decimalSeparator);

} // namespace pelmora
