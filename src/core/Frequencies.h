#pragma once

#include <array>

namespace pelmora {

// The frequency list: the text of each item as the list shows it and the payments per
// year it puts into the hidden field frek. The window's list, its change handler and
// the command-line tool all read this one table.
struct FrequencyItem {
    const char* listText;
    const char* frek;
};

inline constexpr std::array<FrequencyItem, 9> kFrequencyItems{{
    {"Daily 365", "365"},
    {"Daily 360", "360"},
    {"Weekly 52", "52"},
    {"Biweekly 26", "26"},
    {"Bimonthly 24", "24"},
    {"Monthly 12", "12"},
    {"Quarterly 4", "4"},
    {"Biannually 2", "2"},
    {"Annually 1", "1"},
}};

// The list starts showing "Monthly 12" (with no item selected) and frek "12".
inline constexpr int kStartFrequencyItem = 5;

} // namespace pelmora
