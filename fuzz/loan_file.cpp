// A loan file's bytes: the reader refuses them with a message or reads a loan; a loan
// read is saved and read again to the same name, note and inputs, without a notice; and
// its inputs make the same schedule, or are refused alike, whether pelmora-calc reads them
// through its op "schedule" (--schedule --file, --compare) or the comparison window reads
// them through the core's own reading.
#include "FuzzCheck.h"

#include "LoanFileCommands.h"
#include "ScheduleCommand.h"

#include "core/LoanFile.h"
#include "core/Schedule.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The local date pelmora-calc takes for a loan without a loan date.
std::chrono::year_month_day today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// The schedule's JSON of a loan's inputs read one way, or none when they are refused.
template <typename Read> std::optional<std::string> scheduleOf(Read read) {
    try {
        const pelmora::ScheduleInputs inputs = read();
        return pelmora::cli::scheduleJson(inputs, pelmora::computeSchedule(inputs));
    } catch (const pelmora::CalcError& error) {
        FUZZ_CHECK(*error.what() != '\0', "a loan refused without a message");
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pelmora::ReadLoanFile read;
    try {
        read = pelmora::readLoanFile(bytes);
    } catch (const pelmora::LoanFileError& error) {
        FUZZ_CHECK(*error.what() != '\0', "a file refused without a message");
        return 0;
    }
    for (const std::string& notice : read.notices)
        FUZZ_CHECK(!notice.empty(), "an empty notice");

    const std::string saved = pelmora::writeLoanFile(read.file);
    pelmora::ReadLoanFile again;
    try {
        again = pelmora::readLoanFile(saved);
    } catch (const pelmora::LoanFileError&) {
        FUZZ_CHECK(false, "a loan read cannot be read again once saved");
    }
    FUZZ_CHECK(again.notices.empty(), "a saved loan has keys its reader does not know");
    FUZZ_CHECK(again.file.inputs == read.file.inputs, "a saved loan has other inputs");
    // Names and notes that are not UTF-8 are saved with the replacement character.
    FUZZ_CHECK(pelmora::writeLoanFile(again.file) == saved, "a loan saved twice differs");

    const pelmora::LoanInputs& inputs = read.file.inputs;
    const std::optional<std::string> byTheOp =
        scheduleOf([&] { return pelmora::cli::scheduleInputsOf(inputs); });
    const std::optional<std::string> byTheCore =
        scheduleOf([&] { return pelmora::loanScheduleInputs(inputs, today()); });
    FUZZ_CHECK(byTheOp.has_value() == byTheCore.has_value(),
               "a loan refused by one reading of its inputs and not by the other");
    FUZZ_CHECK(byTheOp == byTheCore, "two readings of a loan's inputs give other schedules");
    return 0;
}
