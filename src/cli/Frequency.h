#pragma once

#include "core/Frequencies.h"

#include <string_view>

namespace pelmora::cli {

// The frequency list item an option names: by its name ("monthly", any letter case,
// "daily365" and "daily360" for the two daily items) or by its payments per year
// ("12"); nullptr when there is none.
const FrequencyItem* findFrequency(std::string_view nameOrCount);

// The item the window starts on, "Monthly 12".
const FrequencyItem& startFrequency();

} // namespace pelmora::cli
