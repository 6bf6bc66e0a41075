/*
 * Supplies the per-mode axes of the multiple result panel, the increment choices for its two axes,
 * and the five headings around a base value. axesFor indexes a fixed table by the mode's integer
 * value, so the table row at position k serves the mode whose value is k. The increment lists are
 * written as decimals with a full stop, and withSeparator swaps that stop for the caller's
 * separator before returning them. headingTexts reads its two texts with TextToNumber and writes
 * each heading with FormatGeneral, so the headings are in the same locale as the texts.
 */
#include "Axes.h"

#include "NumberText.h"

#include <algorithm>

namespace pelmora {

namespace {

// The lists are kept with a full stop and written with the caller's separator, so
// that in a comma locale they read "0,125" and TextToNumber takes them back.
std::vector<std::string> withSeparator(std::initializer_list<const char*> items,
                                       char decimalSeparator) {
    std::vector<std::string> texts;
    for (const char* item : items) {
        std::string text = item;
        // Every full stop is replaced, and each item has at most one: "0.125" with ',' becomes
        // "0,125", while whole numbers such as "100" pass through unchanged.
        std::replace(text.begin(), text.end(), '.', decimalSeparator);
        texts.push_back(std::move(text));
    }
    return texts;
}

} // namespace

const ModeAxes& axesFor(ComputeMode mode) {
    static const ModeAxes axes[] = {
        {LoanField::pmt, "Loan\\Rate", "Interest Rates Increment", "Loan Increment", LoanField::rat,
         LoanField::loan},
        {LoanField::loan, "Payments\\Rate", "Interest Rates Increment", "Payments Increment",
         LoanField::rat, LoanField::pmt},
        {LoanField::per, "Loan\\Payments", "Payments Increment", "Loan Increment", LoanField::pmt,
         LoanField::loan},
        {LoanField::rat, "Loan\\Payments", "Payments Increment", "Loan Increment", LoanField::pmt,
         LoanField::loan},
    };
    // The mode's value must lie between 0 and 3, since there is one table row for each of those
    // values.
    return axes[static_cast<int>(mode)];
}

std::vector<std::string> RateIncrements(char decimalSeparator) {
    return withSeparator({"0.125", "0.25", "0.375", "0.5", "0.625", "0.75", "0.875", "1"},
                         decimalSeparator);
}

std::vector<std::string> LoanIncrements(char decimalSeparator) {
    return withSeparator({"100", "250", "500", "1000", "2000", "2500", "3000", "4000", "5000"},
                         decimalSeparator);
}

std::vector<std::string> PaymentIncrements(char decimalSeparator) {
    return withSeparator({"10", "25", "50", "75", "100", "125", "150", "175", "200"},
                         decimalSeparator);
}

std::vector<std::string> varxItems(ComputeMode mode, char decimalSeparator) {
    // Payment and Loan vary the rate across the columns. Period and Rates leave the switch and
    // take the payment increments, as does any value that no case names.
    switch (mode) {
    case ComputeMode::Payment:
    case ComputeMode::Loan:
        return RateIncrements(decimalSeparator);
    case ComputeMode::Period:
    case ComputeMode::Rates:
        break;
    }
    return PaymentIncrements(decimalSeparator);
}

std::vector<std::string> varyItems(ComputeMode mode, char decimalSeparator) {
    // Only Loan mode varies payments down the rows; every other mode varies the loan amount.
    return mode == ComputeMode::Loan ? PaymentIncrements(decimalSeparator)
                                     : LoanIncrements(decimalSeparator);
}

std::array<std::string, 5> headingTexts(const std::string& baseText,
                                        const std::string& incrementText, char decimalSeparator) {
    const long double base = TextToNumber(baseText, decimalSeparator);
    const long double increment = TextToNumber(incrementText, decimalSeparator);
    std::array<std::string, 5> texts;
    for (int i = 0; i < 5; ++i) {
        // base - 2 x increment ... base + 2 x increment, kept in extended precision.
        const long double value = i < 2 ? base - (2 - i) * increment : base + (i - 2) * increment;
        texts[i] = FormatGeneral(value, decimalSeparator);
    }
    return texts;
}

} // namespace pelmora
