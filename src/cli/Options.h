#pragma once

#include "AprCommand.h"
#include "Frequency.h"
#include "ScheduleOptions.h"
#include "TimeLimit.h"

#include "core/ComputeMode.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora::cli {

// What the human form takes: texts for the window's fields, set as if typed.
struct CalculationOptions {
    ComputeMode mode = ComputeMode::Payment;
    std::optional<std::string> loan;
    std::optional<std::string> periods;
    std::optional<std::string> rate;
    std::optional<std::string> payment;
    std::optional<std::string> taxes;
    std::optional<std::string> insurance;
    const FrequencyItem* frequency = &startFrequency();
};

struct Options {
    bool help = false;
    bool version = false;
    bool json = false;
    std::optional<char> decimalSeparator;
    std::optional<TimeLimit> timeLimit;
    CalculationOptions calculation;
    ScheduleOptions schedule;
    std::vector<std::string> compareFiles;   // --compare FILE...
    std::vector<std::string> breakEvenFiles; // --break-even OLD NEW
    AprOptions apr;
};

// A command line that cannot be run; the message names the problem.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options parseOptions(int argc, const char* const* argv);

// The --help text; its first lines are the short usage shown after a bad option.
std::string helpText();
std::string usageText();
// The --version text: the program, its version and its licence.
std::string versionText();

} // namespace pelmora::cli
