#pragma once

#include <array>
#include <string_view>

namespace pelmora::cli {

// One entry of the window's frequency list: the option name, the list text the
// summary shows ("Monthly 12") and the payments per year that go into frek.
struct FrequencyChoice {
    const char* name;
    const char* listText;
    const char* frek;
};

const std::array<FrequencyChoice, 9>& frequencyChoices();

// The entry with this name ("monthly", any letter case) or payments per year ("12");
// nullptr when there is none.
const FrequencyChoice* findFrequency(std::string_view nameOrCount);

// The window starts on "Monthly 12".
const FrequencyChoice& startFrequency();

} // namespace pelmora::cli
