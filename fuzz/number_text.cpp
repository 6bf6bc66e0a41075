// Number texts: a read gives a finite value or the conversion error (or the overflow
// error); a finite value formats, in every form, to a text that reads back, and the
// shortest form reads back to a value that formats the same again.
#include "FuzzCheck.h"

#include "core/CalcError.h"
#include "core/NumberText.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

using namespace pelmora;

namespace {

bool reads(std::string_view text, char separator, double& value) {
    try {
        value = TextToNumber(text, separator);
        return true;
    } catch (const CalcError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the decimal separator, the rest is the text.
    const char separator = data[0] & 1 ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    double value = 0;
    if (reads(text, separator, value)) {
        FUZZ_CHECK(std::isfinite(value), "a read gave a value that is not finite");
        const std::string general = FormatGeneral(value, separator);
        double again = 0;
        FUZZ_CHECK(reads(general, separator, again), "the shortest form does not read back");
        FUZZ_CHECK(FormatGeneral(again, separator) == general,
                   "the shortest form does not read back to the same text");
        for (const FixedPattern pattern :
             {FixedPattern::TwoDecimals, FixedPattern::FourDecimals, FixedPattern::TwelveDecimals}) {
            const std::string fixed = FormatNumber(value, pattern, separator);
            FUZZ_CHECK(reads(fixed, separator, again), "a fixed-point form does not read back");
        }
    }
    try {
        const long double extended = TextToExtended(text, separator);
        FUZZ_CHECK(std::isfinite(extended), "an extended read gave a value that is not finite");
    } catch (const CalcError&) {
    }
    return 0;
}
