/*
 * Finds a frequency list item from an option's name, compared without regard to case, or from its
 * frek text.
 */
#include "Frequency.h"

#include <algorithm>
#include <cctype>

namespace pelmora::cli {

namespace {

// Option names of the frequency list's items, in the list's order.
constexpr std::array<const char*, kFrequencyItems.size()> kOptionNames{
    "daily365", "daily360",  "weekly",     "biweekly", "bimonthly",
    "monthly",  "quarterly", "biannually", "annually",
};

// Both lengths must be equal, so a prefix such as "month" does not match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

const FrequencyItem* findFrequency(std::string_view nameOrCount) {
    for (std::size_t i = 0; i < kFrequencyItems.size(); ++i) {
        // The count is compared exactly with the item's frek text. The first item in list order
        // that matches either way is returned.
        if (equalsIgnoringCase(nameOrCount, kOptionNames[i]) ||
            nameOrCount == kFrequencyItems[i].frek)
            return &kFrequencyItems[i];
    }
    return nullptr;
}

const FrequencyItem& startFrequency() {
    return kFrequencyItems[kStartFrequencyItem];
}

} // namespace pelmora::cli
