#include "Frequency.h"

#include <algorithm>
#include <cctype>

namespace pelmora::cli {

namespace {

const std::array<FrequencyChoice, 9> kChoices{{
    {"daily365", "Daily 365", "365"},
    {"daily360", "Daily 360", "360"},
    {"weekly", "Weekly 52", "52"},
    {"biweekly", "Biweekly 26", "26"},
    {"bimonthly", "Bimonthly 24", "24"},
    {"monthly", "Monthly 12", "12"},
    {"quarterly", "Quarterly 4", "4"},
    {"biannually", "Biannually 2", "2"},
    {"annually", "Annually 1", "1"},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

const std::array<FrequencyChoice, 9>& frequencyChoices() {
    return kChoices;
}

const FrequencyChoice* findFrequency(std::string_view nameOrCount) {
    for (const FrequencyChoice& choice : kChoices) {
        if (equalsIgnoringCase(nameOrCount, choice.name) || nameOrCount == choice.frek)
            return &choice;
    }
    return nullptr;
}

const FrequencyChoice& startFrequency() {
    return kChoices[5];
}

} // namespace pelmora::cli
