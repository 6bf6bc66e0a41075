#pragma once

#include "CalcError.h"
#include "ScheduleMoney.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelmora {

// A loan file (.pelmora): one loan's inputs kept to be opened again, compared or
// refinanced. UTF-8 JSON:
//
//   {"format": "pelmora-loan", "version": 1, "name": "...", "note": "...",
//    "inputs": {"loan": "250000", "per": "360", "rat": "6.5", "pmt": "", "frek": "12",
//               "loan_date": "2027-01-31", "timing": "end", "extra": "100@13-120",
//               "lumps": ["24=5000"]}}
//
// `inputs` is flat: each value a text, or a list of texts for the keys that repeat,
// numbers written with a full stop whatever the locale. Its keys are the keys of the
// JSON Lines op "schedule" (its fields loan, per, rat, pmt and frek included), so a
// loan file's inputs are one schedule request and every input the op learns is one
// more row of kLoanInputKeys below.

// One input's value: a text, or a list of texts.
using LoanInputValue = std::variant<std::string, std::vector<std::string>>;
// The inputs by key; written back in the order of kLoanInputKeys.
using LoanInputs = std::map<std::string, LoanInputValue, std::less<>>;

enum class LoanInputForm {
    Text,     // a text
    TextList, // a list of texts: the op takes it as a list, the command line repeats it
};

enum class LoanInputPlace {
    Field, // one of the op's "fields"
    Key,   // a key of the op beside its fields
};

// How the op "schedule" takes the text: as it is, or in the JSON form of its key.
enum class LoanInputRequest {
    Text,
    Count,        // a whole number: "24" is 24
    RateChanges,  // "N=PERCENT" is {"from": N, "rate": "PERCENT"}, a date's "from" a text
    PaymentsMade, // "YYYY-MM-DD=AMOUNT" is {"date": "YYYY-MM-DD", "amount": "AMOUNT"}
};

struct LoanInputKey {
    std::string_view key; // in the file and in the op "schedule"
    LoanInputForm form;
    LoanInputPlace place;
    std::string_view option; // pelmora-calc --schedule's option for the same input
    // The problem of a text for this key ("" when it is in range); an empty text of a
    // field, or of an input that has a default, is accepted, as an empty field of the
    // window is: the input is then left at the schedule's default.
    std::string (*check)(std::string_view text);
    LoanInputRequest request = LoanInputRequest::Text;
};

// Every input a loan file holds, in the order it is written.
std::span<const LoanInputKey> loanInputKeys();
const LoanInputKey* findLoanInputKey(std::string_view key);
const LoanInputKey* loanInputKeyForOption(std::string_view option);

struct LoanFile {
    std::string name;
    std::string note;
    LoanInputs inputs;
};

inline constexpr int kLoanFileVersion = 1;
inline constexpr std::size_t kMaxLoanFileBytes = 1024 * 1024;
inline constexpr const char* kLoanFileFormat = "pelmora-loan";

// A file that is refused; the message says why, for a person.
class LoanFileError : public CalcError {
public:
    using CalcError::CalcError;
};

struct ReadLoanFile {
    LoanFile file;
    // One notice for each key that this version does not know and left out.
    std::vector<std::string> notices;
};

// The message for a loan file of `bytes` bytes, over kMaxLoanFileBytes.
std::string loanFileSizeProblem(std::uint64_t bytes);

// Reads a loan file's bytes. Refuses (LoanFileError) a file over kMaxLoanFileBytes, one
// that is not a loan file (a key given twice in one object among them), one of a newer
// version and one with a value out of range; an unknown key is left out with a notice.
ReadLoanFile readLoanFile(std::string_view bytes);

// Reads the regular file at `path`: anything else (a FIFO, a device, a directory) is
// refused with the reason, and the size is checked on the opened file, reading at most
// one byte past the limit.
ReadLoanFile readLoanFileAt(const std::string& path);

// The file's bytes: the keys in a fixed order, two-space indents, a final newline.
std::string writeLoanFile(const LoanFile& file);

// The inputs as one request line of the JSON Lines op "schedule"; the empty texts of
// inputs that have a default are left out.
std::string scheduleRequestLine(const LoanInputs& inputs);

// The schedule's inputs of a loan's inputs, for a window that holds them as a loan file
// does (the comparison window); pelmora-calc reads them through its op "schedule"
// instead, and both give the same inputs. Reads every key (loan_date none: `today`);
// throws ScheduleError naming the input for a text that does not read, in the words of
// the conversion the command line uses (an amount, a rate, a date) or of the key's check.
// Values that read but make no schedule are left to checkSchedule, as on the command line.
struct ScheduleInputs;
ScheduleInputs loanScheduleInputs(const LoanInputs& inputs, std::chrono::year_month_day today);

// The upfront fees of "fees", added up; 0 without them. The texts must have passed the
// key's check (readLoanFile, readLoanInputs); throws CalcError otherwise.
Money upfrontFees(const LoanInputs& inputs);

// One inputs object given as JSON text (the op "compare" takes a list of them), read
// and checked as a loan file's "inputs" are: refused with LoanFileError, unknown keys
// left out with a notice.
struct ReadLoanInputs {
    LoanInputs inputs;
    std::vector<std::string> notices;
};
ReadLoanInputs readLoanInputs(std::string_view objectJson);

} // namespace pelmora
