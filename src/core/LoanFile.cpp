/*
 * Reads, checks and writes loan files: JSON objects with a format tag, a version, a name, a note
 * and an inputs object whose values are texts or lists of texts, one per row of the kKeys table.
 * Each row's check turns a text into a message, or into an empty string when the text is fine.
 * inputsFrom applies these checks while reading, so a file that loads holds only texts in range.
 * The same table drives three outputs: writeLoanFile writes the inputs back in table order;
 * scheduleRequestLine turns them into a one-line "schedule" request; loanScheduleInputs parses
 * them into ScheduleInputs and names the failing field in a ScheduleError. Unknown keys are left
 * out with a notice rather than refused.
 */
#include "LoanFile.h"

#include "BoundedRead.h"
#include "Frequencies.h"
#include "JsonShape.h"
#include "LoanFields.h"
#include "MessageQuote.h"
#include "NumberText.h"
#include "Schedule.h"
#include "ScheduleMoney.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {

using nlohmann::ordered_json;

// ---- The checks of each input's text ------------------------------------------------
// Each says what is wrong with a text in the words of its input, or returns "". They
// are the range a loan file may hold; whether the inputs together make a schedule is
// the schedule's own check, which a window shows beside its fields.

std::string quotedText(std::string_view text) {
    // An empty text shows as '' in a message, so the reader still sees what was given.
    return "'" + std::string(text) + "'";
}

// An amount of 0.00 or more, with a full stop.
std::string amountProblem(std::string_view text, const char* what) {
    try {
        // Any text parseMoney refuses with a CalcError lands in the catch below. A text it takes
        // but finds below 0 gets the negative message, and 0 itself passes.
        if (parseMoney(text, '.') < 0)
            return std::string(what) + " must not be negative";
        return {};
    } catch (const CalcError&) {
        return quotedText(text) + " is not an amount (digits with a full stop: 1234.56)";
    }
}

// A whole number from 1 to `most`, digits only.
std::string countProblem(std::string_view text, int most, const char* what) {
    // Digits only: a sign, a space or a full stop fails here, so stoi never sees a text it would
    // skip over or stop early on.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return quotedText(text) + " is not a whole number";
    // More than nine digits is refused before stoi runs, since ten digits could pass an int;
    // 999999999 still fits. "0" or "000" reaches stoi as 0 and fails the lower bound.
    if (text.size() > 9 || std::stoi(std::string(text)) < 1 || std::stoi(std::string(text)) > most)
        return std::string(what) + " must be from 1 to " + std::to_string(most) + ", not " +
               std::string(text);
    return {};
}

// Digits only, few enough to be an int: the texts the op may take as a whole number.
std::string checkCount(std::string_view text) {
    // Nine digits at most keeps a later stoi within an int. No range is checked here, so "0"
    // passes.
    return !text.empty() && text.size() <= 9 &&
                   std::all_of(text.begin(), text.end(),
                               [](char c) { return c >= '0' && c <= '9'; })
               ? ""
               : quotedText(text) + " is not a whole number";
}

std::string checkLoan(std::string_view text) {
    // An empty loan passes here; loanScheduleInputs later reads it as typed, and its parse decides
    // then.
    return text.empty() ? "" : amountProblem(text, "The loan");
}

std::string checkPayments(std::string_view text) {
    return text.empty() ? "" : countProblem(text, kMaxSchedulePayments, "The number of payments");
}

std::string checkRate(std::string_view text) {
    if (text.empty())
        return {};
    try {
        if (parseDecimalRate(text, '.').isNegative())
            return "The rate must be 0 or more, not " + std::string(text);
        return {};
    } catch (const CalcError& error) {
        // The rate's own message for a text of the number form it cannot hold exactly.
        if (std::string(error.what()) != conversionError(std::string(text)).what())
            return error.what();
        return quotedText(text) + " is not a number (digits with a full stop: 6.5)";
    }
}

std::string checkPayment(std::string_view text) {
    return text.empty() ? "" : amountProblem(text, "The payment");
}

std::string checkFrequency(std::string_view text) {
    // The match is on exact text against kFrequencyItems, so "012" or " 12" fails even though each
    // reads as 12.
    for (const FrequencyItem& item : kFrequencyItems)
        if (text == item.frek)
            return {};
    return quotedText(text) + " is not a number of payments a year (365, 360, 52, 26, 24, 12, 4, "
                              "2 or 1)";
}

std::string checkDate(std::string_view text) {
    try {
        // The parsed date is dropped. Only whether parseIsoDate throws matters, and its message is
        // returned as it is.
        parseIsoDate(text);
        return {};
    } catch (const CalcError& error) {
        return error.what();
    }
}

std::string checkTiming(std::string_view text) {
    // The match is exact and case-sensitive, and an empty text fails.
    return text == "end" || text == "begin" ? "" : quotedText(text) + " is not end or begin";
}

// AMOUNT[@FROM[-TO]], as --extra takes it; empty: no extra.
std::string checkExtra(std::string_view text) {
    if (text.empty())
        return {};
    // The text splits at its first @. For 100@3-7 the amount is 100 and the range is 3-7. Without
    // an @, substr(0, npos) is the whole text, all of it amount.
    const auto at = text.find('@');
    if (std::string problem = amountProblem(text.substr(0, at), "The extra"); !problem.empty())
        return problem;
    if (at == std::string_view::npos)
        return {};
    const std::string_view range = text.substr(at + 1);
    // The range splits at its first dash: 3-7 checks 3 and 7, 3 alone checks only the first, and
    // 3- fails because its empty last part is not a whole number.
    const auto dash = range.find('-');
    if (std::string problem =
            countProblem(range.substr(0, dash), kMaxSchedulePayments, "The first payment");
        !problem.empty())
        return problem;
    if (dash == std::string_view::npos)
        return {};
    return countProblem(range.substr(dash + 1), kMaxSchedulePayments, "The last payment");
}

// N=AMOUNT, as --lump takes it.
std::string checkLump(std::string_view text) {
    // The payment number is the text before the first =, and the amount is everything after it. So
    // 5=1000 is payment 5 with 1000, while 5=1=2 fails the amount check.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return quotedText(text) + " is not N=AMOUNT";
    if (std::string problem =
            countProblem(text.substr(0, equals), kMaxSchedulePayments, "The payment number");
        !problem.empty())
        return problem;
    return amountProblem(text.substr(equals + 1), "The one-off extra");
}

std::string checkFee(std::string_view text) {
    // Unlike the single-text fee checks, an empty text is refused, since each list item stands for
    // one fee.
    return amountProblem(text, "A fee");
}

std::string checkFinancedFee(std::string_view text) {
    return text.empty() ? "" : amountProblem(text, "The financed fee");
}

std::string checkPeriodicFee(std::string_view text) {
    return text.empty() ? "" : amountProblem(text, "The periodic fee");
}

// The inputs below are left at the schedule's default by an empty text or by leaving the
// key out, as an unopened part of the window leaves them.

// N=PERCENT or YYYY-MM-DD=PERCENT, as --rate-change takes it; a from part with a dash is
// a date, as there.
std::string checkRateChange(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return quotedText(text) + " is not N=PERCENT or YYYY-MM-DD=PERCENT";
    const std::string_view from = text.substr(0, equals);
    // A dash anywhere in the from part makes it a date, so -3 is checked as a date and fails
    // there, not as a number.
    if (std::string problem = from.find('-') != std::string_view::npos
                                  ? checkDate(from)
                                  : countProblem(from, kMaxSchedulePayments, "The payment number");
        !problem.empty())
        return problem;
    const std::string_view rate = text.substr(equals + 1);
    // An empty rate after = is refused here, though checkRate on its own lets an empty text pass.
    return rate.empty() ? quotedText(text) + " has no rate after =" : checkRate(rate);
}

std::string checkAfterRateChange(std::string_view text) {
    // The parser's result is only tested for presence; loanScheduleInputs calls the parser again
    // to take the value.
    return text.empty() || parseAfterRateChange(text)
               ? ""
               : quotedText(text) + " is not payment or term";
}

// Digits only, like the op's whole number; the frequencies are the engine's list, and 0
// is the engine's default (the payment frequency) as an empty text is.
std::string checkCompounding(std::string_view text) {
    // "0" passes although the op refuses it. scheduleRequestLine leaves it out of the request, and
    // loanScheduleInputs reads it as 0.
    if (text.empty() || text == "0")
        return {};
    if (std::string problem = checkCount(text); !problem.empty())
        return problem;
    const int perYear = std::stoi(std::string(text));
    if (std::find(std::begin(kCompoundingFrequencies), std::end(kCompoundingFrequencies),
                  perYear) == std::end(kCompoundingFrequencies))
        return "There is no compounding of " + std::string(text) +
               " times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)";
    return {};
}

std::string checkInterestOnly(std::string_view text) {
    // "0" means no interest-only payments; any other text must run from 1 to kMaxSchedulePayments.
    return text.empty() || text == "0"
               ? ""
               : countProblem(text, kMaxSchedulePayments, "The interest-only payments");
}

std::string checkExtraEffect(std::string_view text) {
    return text.empty() || parseExtraEffect(text) ? ""
                                                  : quotedText(text) + " is not term or payment";
}

std::string checkRepayment(std::string_view text) {
    return text.empty() || parseRepayment(text)
               ? ""
               : quotedText(text) + " is not level or equal-principal";
}

std::string checkDayCount(std::string_view text) {
    return text.empty() || parseDayCount(text)
               ? ""
               : quotedText(text) +
                     " is not periodic, 30/360, actual/365, actual/360 or actual/actual";
}

std::string checkFirstPayment(std::string_view text) {
    // Shared by first_payment and payoff: an empty text passes, and any other text must be an ISO
    // date.
    return text.empty() ? "" : checkDate(text);
}

std::string checkRounding(std::string_view text) {
    return text.empty() || parseRoundingRule(text)
               ? ""
               : quotedText(text) + " is not half-away, half-even, down or up";
}

std::string checkOddInterest(std::string_view text) {
    return text.empty() || parseOddInterest(text)
               ? ""
               : quotedText(text) + " is not level, first, closing or last";
}

std::string checkOddDays(std::string_view text) {
    return text.empty() || parseOddDays(text) ? ""
                                              : quotedText(text) + " is not period, 365 or 360";
}

std::string checkPaymentMade(std::string_view text) {
    // There is no empty shortcut: every payments_made item must parse, and the parser's own
    // message is returned.
    try {
        parsePaymentMade(text);
        return "";
    } catch (const CalcError& error) {
        return error.what();
    }
}

std::string checkInterestMethod(std::string_view text) {
    return text.empty() || parseInterestMethod(text)
               ? ""
               : quotedText(text) + " is not actuarial or us-rule";
}

std::string checkAfterPayments(std::string_view text) {
    return text.empty() || parseAfterPayments(text) ? ""
                                                    : quotedText(text) + " is not term or payment";
}

// The one table of inputs. A key added to the op "schedule" is one row here: its key,
// whether it repeats, whether it is one of the op's fields, its option and its check.
constexpr LoanInputKey kKeys[] = {
    {"loan", LoanInputForm::Text, LoanInputPlace::Field, "--loan", checkLoan},
    {"per", LoanInputForm::Text, LoanInputPlace::Field, "--periods", checkPayments},
    {"rat", LoanInputForm::Text, LoanInputPlace::Field, "--rate", checkRate},
    {"pmt", LoanInputForm::Text, LoanInputPlace::Field, "--payment", checkPayment},
    {"frek", LoanInputForm::Text, LoanInputPlace::Field, "--frequency", checkFrequency},
    {"loan_date", LoanInputForm::Text, LoanInputPlace::Key, "--loan-date", checkDate},
    {"timing", LoanInputForm::Text, LoanInputPlace::Key, "--timing", checkTiming},
    {"extra", LoanInputForm::Text, LoanInputPlace::Key, "--extra", checkExtra},
    {"lumps", LoanInputForm::TextList, LoanInputPlace::Key, "--lump", checkLump},
    {"rate_changes", LoanInputForm::TextList, LoanInputPlace::Key, "--rate-change", checkRateChange,
     LoanInputRequest::RateChanges},
    {"after_rate_change", LoanInputForm::Text, LoanInputPlace::Key, "--after-rate-change",
     checkAfterRateChange},
    {"compounding", LoanInputForm::Text, LoanInputPlace::Key, "--compounding", checkCompounding,
     LoanInputRequest::Count},
    {"interest_only", LoanInputForm::Text, LoanInputPlace::Key, "--interest-only",
     checkInterestOnly, LoanInputRequest::Count},
    {"extra_effect", LoanInputForm::Text, LoanInputPlace::Key, "--extra-effect", checkExtraEffect},
    {"repayment", LoanInputForm::Text, LoanInputPlace::Key, "--repayment", checkRepayment},
    {"day_count", LoanInputForm::Text, LoanInputPlace::Key, "--day-count", checkDayCount},
    {"first_payment", LoanInputForm::Text, LoanInputPlace::Key, "--first-payment",
     checkFirstPayment},
    {"rounding", LoanInputForm::Text, LoanInputPlace::Key, "--rounding", checkRounding},
    {"odd_interest", LoanInputForm::Text, LoanInputPlace::Key, "--odd-interest", checkOddInterest},
    {"odd_days", LoanInputForm::Text, LoanInputPlace::Key, "--odd-days", checkOddDays},
    {"payoff", LoanInputForm::Text, LoanInputPlace::Key, "--payoff", checkFirstPayment},
    {"fees", LoanInputForm::TextList, LoanInputPlace::Key, "--fee", checkFee},
    {"financed_fee", LoanInputForm::Text, LoanInputPlace::Key, "--financed-fee", checkFinancedFee},
    {"periodic_fee", LoanInputForm::Text, LoanInputPlace::Key, "--periodic-fee", checkPeriodicFee},
    {"payments_made", LoanInputForm::TextList, LoanInputPlace::Key, "--payments", checkPaymentMade,
     LoanInputRequest::PaymentsMade},
    {"interest_method", LoanInputForm::Text, LoanInputPlace::Key, "--interest-method",
     checkInterestMethod},
    {"after_payments", LoanInputForm::Text, LoanInputPlace::Key, "--after-payments",
     checkAfterPayments},
};

std::string inputProblem(const std::string& key, const std::string& problem) {
    return "The loan file's input \"" + key + "\" is out of range: " + problem;
}

std::string notLoanFile(const std::string& why) {
    return "This is not a Pelmora loan file (" + why + ")";
}

std::string unknownKeyNotice(const std::string& key, const char* where) {
    return std::string("The ") + where + " \"" + key +
           "\" is not known to this version of Pelmora and was left out";
}

// Reads and checks one inputs object; the key's value in the form of its row.
ReadLoanInputs inputsFrom(const ordered_json& object) {
    // An inputs value that is not an object is the whole file's fault, so the message says it is
    // no loan file.
    if (!object.is_object())
        throw LoanFileError(notLoanFile("its \"inputs\" is not an object"));
    ReadLoanInputs read;
    // items() on an ordered_json walks the keys in file order, so the first bad key in the file is
    // the one reported.
    for (const auto& [key, value] : object.items()) {
        const LoanInputKey* row = findLoanInputKey(key);
        // An unknown key is skipped with a notice, so a file with more keys than the table still
        // loads the ones this code knows.
        if (row == nullptr) {
            read.notices.push_back(unknownKeyNotice(key, "input"));
            continue;
        }
        if (row->form == LoanInputForm::Text) {
            if (!value.is_string())
                throw LoanFileError(
                    inputProblem(key, std::string("it must be a text, not ") + value.type_name()));
            // get_ref borrows the stored string; it is copied into read.inputs only after its
            // check passes.
            const auto& text = value.get_ref<const std::string&>();
            if (std::string problem = row->check(text); !problem.empty())
                throw LoanFileError(inputProblem(key, problem));
            // Both callers go through parseJson, which refuses a repeated key, so this assignment
            // never overwrites an earlier one.
            read.inputs[key] = text;
        } else {
            if (!value.is_array())
                throw LoanFileError(inputProblem(
                    key, std::string("it must be a list of texts, not ") + value.type_name()));
            std::vector<std::string> texts;
            // Any item that is not a text, or fails its check, throws for the whole list. An empty
            // array passes as an empty list.
            for (const ordered_json& item : value) {
                if (!item.is_string())
                    throw LoanFileError(inputProblem(
                        key, std::string("its items must be texts, not ") + item.type_name()));
                const auto& text = item.get_ref<const std::string&>();
                if (std::string problem = row->check(text); !problem.empty())
                    throw LoanFileError(inputProblem(key, problem));
                texts.push_back(text);
            }
            read.inputs[key] = std::move(texts);
        }
    }
    return read;
}

ordered_json parseJson(std::string_view bytes, const char* what) {
    // Before the tree is built: the parser keeps one of two equal keys without a word,
    // so a file that says two things of one input would be read as saying one.
    if (const auto problem = jsonShapeProblem(bytes)) {
        if (problem->kind == JsonShapeProblem::Kind::duplicateKey)
            throw LoanFileError(std::string(what) + " (the key " + quotedForMessage(problem->key) +
                                " is given twice)");
        throw LoanFileError(std::string(what) + " (nested deeper than " +
                            std::to_string(kMaxJsonDepth) + " levels)");
    }
    // Only text the shape check passed reaches this parse. Text that is not JSON passes that check
    // with no problem and fails here instead.
    try {
        return ordered_json::parse(bytes);
    } catch (const ordered_json::exception& error) {
        // nlohmann's messages begin "[json.exception.parse_error.101] ".
        std::string message = error.what();
        // Everything up to the first "] " is removed so that the message starts with the parser's
        // words. A message without it is kept whole.
        if (const auto end = message.find("] "); end != std::string::npos)
            message.erase(0, end + 2);
        throw LoanFileError(std::string(what) + " (not JSON: " + message + ")");
    }
}

} // namespace

std::string loanFileSizeProblem(std::uint64_t bytes) {
    return "The loan file is " + std::to_string(bytes) +
           " bytes long; a loan file is at most 1 MiB (1048576 bytes)";
}

// The span views the static table, so it stays valid as long as the program runs.
std::span<const LoanInputKey> loanInputKeys() {
    return kKeys;
}

const LoanInputKey* findLoanInputKey(std::string_view key) {
    // A linear search in table order; the first row with the key wins, and none gives nullptr.
    for (const LoanInputKey& row : kKeys)
        if (row.key == key)
            return &row;
    return nullptr;
}

// Maps a command-line option such as --lump back to its row, the same way.
const LoanInputKey* loanInputKeyForOption(std::string_view option) {
    for (const LoanInputKey& row : kKeys)
        if (row.option == option)
            return &row;
    return nullptr;
}

ReadLoanFile readLoanFile(std::string_view bytes) {
    // The size is checked before parsing, so an oversized text is never parsed.
    if (bytes.size() > kMaxLoanFileBytes)
        throw LoanFileError(loanFileSizeProblem(bytes.size()));
    const ordered_json document = parseJson(bytes, "This is not a Pelmora loan file");
    if (!document.is_object())
        throw LoanFileError(notLoanFile("it is not a JSON object"));
    const auto format = document.find("format");
    // The comparison is between JSON values, so a format that is not a string, or is a different
    // string, is refused.
    if (format == document.end() || *format != kLoanFileFormat)
        throw LoanFileError(notLoanFile("it has no \"format\": \"pelmora-loan\""));
    const auto version = document.find("version");
    // A version that is missing, is not an integer, or is a signed integer under 1 counts as no
    // version number.
    if (version == document.end() || !version->is_number_integer() ||
        (!version->is_number_unsigned() && version->get<std::int64_t>() < 1))
        throw LoanFileError(notLoanFile("it has no version number"));
    // A version above kLoanFileVersion is refused and its number is shown, so a newer file is
    // never read by guess.
    if (!version->is_number_unsigned() || version->get<std::uint64_t>() > kLoanFileVersion)
        throw LoanFileError("This loan file is of version " + version->dump() +
                            ", written by a newer Pelmora; this one reads version " +
                            std::to_string(kLoanFileVersion));

    ReadLoanFile read;
    for (const auto& [key, value] : document.items()) {
        // format and version were checked above and are not stored.
        if (key == "format" || key == "version")
            continue;
        if (key == "name" || key == "note") {
            if (!value.is_string())
                throw LoanFileError(notLoanFile("its \"" + key + "\" is not a text"));
            (key == "name" ? read.file.name : read.file.note) = value.get<std::string>();
        } else if (key == "inputs") {
            // Notices for unknown input keys join those for unknown top-level entries, in the
            // order the file gives them.
            ReadLoanInputs inputs = inputsFrom(value);
            read.file.inputs = std::move(inputs.inputs);
            read.notices.insert(read.notices.end(), inputs.notices.begin(), inputs.notices.end());
        } else {
            // An unknown top-level entry is left out with a notice, as an unknown input is.
            read.notices.push_back(unknownKeyNotice(key, "entry"));
        }
    }
    return read;
}

ReadLoanFile readLoanFileAt(const std::string& path) {
    std::string bytes;
    try {
        // A too-large file gets the same size message from the bounded read as an oversized text
        // gets from readLoanFile.
        bytes = readBoundedFile(path, kMaxLoanFileBytes);
    } catch (const FileReadError& problem) {
        if (problem.kind == FileReadError::Kind::tooLarge)
            throw LoanFileError(loanFileSizeProblem(problem.size));
        throw LoanFileError("The file " + path + " cannot be read (" + problem.reason + ")");
    }
    return readLoanFile(bytes);
}

ReadLoanInputs readLoanInputs(std::string_view objectJson) {
    // Runs the same shape and parse checks as a file, then reads only the inputs object; no format
    // or version is needed.
    return inputsFrom(parseJson(objectJson, "The inputs are not a loan's inputs"));
}

std::string writeLoanFile(const LoanFile& file) {
    ordered_json inputs = ordered_json::object();
    // Keys are written in table order, not map order, and a key the table lacks is never written.
    for (const LoanInputKey& row : kKeys) {
        const auto found = file.inputs.find(row.key);
        if (found == file.inputs.end())
            continue;
        // The visit writes a string as a JSON text and a vector as a JSON array of texts.
        std::visit([&](const auto& value) { inputs[std::string(row.key)] = value; }, found->second);
    }
    ordered_json document = ordered_json::object();
    document["format"] = kLoanFileFormat;
    document["version"] = kLoanFileVersion;
    document["name"] = file.name;
    document["note"] = file.note;
    document["inputs"] = std::move(inputs);
    // A text that is not UTF-8 is written with the replacement character rather than
    // failing the save.
    return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

std::string scheduleRequestLine(const LoanInputs& inputs) {
    ordered_json request = ordered_json::object();
    request["op"] = "schedule";
    ordered_json fields = ordered_json::object();
    for (const LoanInputKey& row : kKeys) {
        const auto found = inputs.find(row.key);
        if (found == inputs.end())
            continue;
        // The Field rows go into the nested fields object as stored, empty or not; every other row
        // goes at the top of the request.
        if (row.place == LoanInputPlace::Field) {
            std::visit([&](const auto& value) { fields[std::string(row.key)] = value; },
                       found->second);
            continue;
        }
        if (const auto* text = std::get_if<std::string>(&found->second)) {
            // The schedule's default. A file's compounding of "0" is the payment frequency,
            // as it always read; the op refuses a typed 0, so it is not passed on.
            if (text->empty() || (row.key == "compounding" && *text == "0"))
                continue;
            // A Count row whose text is digits only goes as a JSON number, so interest_only "6"
            // becomes 6. Any other text stays a text for the op to refuse.
            if (row.request == LoanInputRequest::Count && checkCount(*text).empty())
                request[std::string(row.key)] = std::stoi(*text);
            else
                request[std::string(row.key)] = *text;
            continue;
        }
        // A row that is neither a field nor a plain text holds a list of texts.
        const auto& texts = std::get<std::vector<std::string>>(found->second);
        // Each payments_made item splits at its first = into date and amount. An item with no =
        // sends an empty amount.
        if (row.request == LoanInputRequest::PaymentsMade) {
            ordered_json payments = ordered_json::array();
            for (const std::string& payment : texts) {
                const auto equals = payment.find('=');
                payments.push_back(
                    {{"date", payment.substr(0, equals)},
                     {"amount",
                      equals == std::string::npos ? std::string() : payment.substr(equals + 1)}});
            }
            request[std::string(row.key)] = std::move(payments);
            continue;
        }
        // Lists other than payments and rate changes, such as lumps and fees, go as arrays of
        // texts.
        if (row.request != LoanInputRequest::RateChanges) {
            request[std::string(row.key)] = texts;
            continue;
        }
        // The rate stays a text, so that the op reads the digits as typed, not a double.
        ordered_json changes = ordered_json::array();
        for (const std::string& change : texts) {
            const auto equals = change.find('=');
            const std::string from = change.substr(0, equals);
            // A from part of digits only goes as a number, so 12=5.5 gives from 12. Anything else,
            // a date for example, goes as its text.
            const bool byNumber = checkCount(from).empty();
            changes.push_back(
                {{"from", byNumber ? ordered_json(std::stoi(from)) : ordered_json(from)},
                 {"rate",
                  equals == std::string::npos ? std::string() : change.substr(equals + 1)}});
        }
        request[std::string(row.key)] = std::move(changes);
    }
    request["fields"] = std::move(fields);
    // One line with no indentation, and any text that is not UTF-8 gets replacement characters
    // rather than an exception.
    return request.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ScheduleInputs loanScheduleInputs(const LoanInputs& inputs, std::chrono::year_month_day today) {
    // A loan, rate, number of payments or frequency the file leaves out is the start text,
    // as pelmora-calc reads such a file; one given empty is read as typed.
    const LoanFields start;
    // Only these four keys have start texts; any other missing key reads as empty.
    const std::map<std::string_view, std::string> startTexts{
        {"loan", start.loan}, {"rat", start.rat}, {"per", start.per}, {"frek", start.frek}};
    const auto text = [&](const char* key) {
        const auto found = inputs.find(key);
        if (found == inputs.end()) {
            const auto startText = startTexts.find(key);
            return startText != startTexts.end() ? startText->second : std::string();
        }
        // A key that holds a list where a text is expected reads as empty.
        return std::holds_alternative<std::string>(found->second)
                   ? std::get<std::string>(found->second)
                   : std::string();
    };
    // Each input read in the words of its own check, the problem named by its field.
    const auto read = [&](ScheduleField field, const char* key, auto convert) {
        try {
            return convert(text(key));
        } catch (const ScheduleError&) {
            // A ScheduleError from inside convert already names its field and passes straight
            // through. A CalcError is given this field, with -1 for no list item.
            throw;
        } catch (const CalcError& error) {
            throw ScheduleError(field, -1, error.what());
        }
    };
    const auto count = [](const std::string& t, ScheduleField field, const char* what) {
        if (std::string problem = countProblem(t, kMaxSchedulePayments, what); !problem.empty())
            throw ScheduleError(field, -1, problem);
        // countProblem has already refused non-digits and more than nine digits, so stoi cannot
        // throw here.
        return std::stoi(t);
    };
    ScheduleInputs in;
    in.loan = read(ScheduleField::Loan, "loan", [](const std::string& t) { return parseMoney(t); });
    in.annualRate =
        read(ScheduleField::Rate, "rat", [](const std::string& t) { return parseDecimalRate(t); });
    // An empty number of payments is refused here, because countProblem refuses an empty text.
    in.payments = count(text("per"), ScheduleField::Payments, "The number of payments");
    // An empty frequency reads as 12; a missing one has taken its start text already.
    const std::string frek = text("frek").empty() ? "12" : text("frek");
    if (std::string problem = checkFrequency(frek); !problem.empty())
        throw ScheduleError(ScheduleField::PaymentsPerYear, -1, problem);
    // checkFrequency lets only the listed texts through, so stoi reads one of them.
    in.paymentsPerYear = std::stoi(frek);
    if (!text("pmt").empty())
        in.payment =
            read(ScheduleField::Payment, "pmt", [](const std::string& t) { return parseMoney(t); });
    // An empty or missing loan date becomes the given today.
    in.loanDate = text("loan_date").empty()
                      ? today
                      : read(ScheduleField::LoanDate, "loan_date",
                             [](const std::string& t) { return parseIsoDate(t); });
    // Anything but begin, an empty text included, is End.
    in.timing = text("timing") == "begin" ? PaymentTiming::Begin : PaymentTiming::End;
    if (const std::string extra = text("extra"); !extra.empty()) {
        // The extra is checked as a whole before it is split, so the stoi calls below see only
        // digit texts within an int.
        if (std::string problem = checkExtra(extra); !problem.empty())
            throw ScheduleError(ScheduleField::ExtraAmount, -1, problem);
        const auto at = extra.find('@');
        in.extra.amount = parseMoney(extra.substr(0, at));
        if (at != std::string::npos) {
            const std::string range = extra.substr(at + 1);
            const auto dash = range.find('-');
            in.extra.from = std::stoi(range.substr(0, dash));
            if (dash != std::string::npos)
                in.extra.to = std::stoi(range.substr(dash + 1));
        }
    }
    // Lumps are read only when stored as a list. Each is checked before it is split, and its index
    // names the failing item.
    if (const auto lumps = inputs.find("lumps");
        lumps != inputs.end() && std::holds_alternative<std::vector<std::string>>(lumps->second)) {
        const auto& texts = std::get<std::vector<std::string>>(lumps->second);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (std::string problem = checkLump(texts[i]); !problem.empty())
                throw ScheduleError(ScheduleField::Lump, static_cast<int>(i), problem);
            const auto equals = texts[i].find('=');
            in.lumps.push_back(
                {std::stoi(texts[i].substr(0, equals)), parseMoney(texts[i].substr(equals + 1))});
        }
    }
    // Returns a copy of a key's texts, or an empty list when the key is missing or holds a single
    // text.
    const auto list = [&](const char* key) {
        const auto found = inputs.find(key);
        return found != inputs.end() &&
                       std::holds_alternative<std::vector<std::string>>(found->second)
                   ? std::get<std::vector<std::string>>(found->second)
                   : std::vector<std::string>();
    };
    // A named choice: its parser's value, the key's check's words otherwise.
    const auto choice = [&](ScheduleField field, const char* key, auto parse,
                            std::string (*check)(std::string_view), auto fallback) {
        const std::string t = text(key);
        if (t.empty())
            return fallback;
        const auto parsed = parse(t);
        // An unparsable text gets the key's check message, the "is not ..." wording that lists the
        // accepted names.
        if (!parsed)
            throw ScheduleError(field, -1, check(t));
        return *parsed;
    };
    // A count the engine checks for range; here only its digits.
    const auto number = [&](ScheduleField field, const char* key) {
        const std::string t = text(key);
        // An empty text reads as 0. Digits are taken as typed, and their range is left to the
        // engine.
        if (t.empty())
            return 0;
        if (std::string problem = checkCount(t); !problem.empty())
            throw ScheduleError(field, -1, problem);
        return std::stoi(t);
    };

    const std::vector<std::string> changes = list("rate_changes");
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string& change = changes[i];
        const auto equals = change.find('=');
        // A change with no = gets the whole check's message, which names both accepted forms.
        if (equals == std::string::npos)
            throw ScheduleError(ScheduleField::RateChange, index, checkRateChange(change));
        const std::string from = change.substr(0, equals);
        RateChange rateChange;
        try {
            // As in checkRateChange, a dash makes the from part a date and digits make it a
            // payment number. Anything else throws the check's message, which is caught below with
            // the item's index.
            if (from.find('-') != std::string::npos)
                rateChange.fromDate = parseIsoDate(from);
            else if (checkCount(from).empty())
                rateChange.fromPayment = std::stoi(from);
            else
                throw CalcError(checkRateChange(change));
            rateChange.rate = parseDecimalRate(change.substr(equals + 1));
        } catch (const CalcError& error) {
            throw ScheduleError(ScheduleField::RateChange, index, error.what());
        }
        // Each change sets only one of fromDate or fromPayment, and its rate is the text after the
        // first =.
        in.rateChanges.push_back(rateChange);
    }
    in.afterRateChange =
        choice(ScheduleField::AfterRateChange, "after_rate_change", parseAfterRateChange,
               checkAfterRateChange, AfterRateChange::Payment);
    in.compoundingPerYear = number(ScheduleField::Compounding, "compounding");
    in.interestOnly = number(ScheduleField::InterestOnly, "interest_only");
    in.extraEffect = choice(ScheduleField::ExtraEffect, "extra_effect", parseExtraEffect,
                            checkExtraEffect, ExtraEffect::Term);
    in.repayment = choice(ScheduleField::Repayment, "repayment", parseRepayment, checkRepayment,
                          Repayment::Level);
    in.dayCount = choice(ScheduleField::DayCount, "day_count", parseDayCount, checkDayCount,
                         DayCount::Periodic);
    if (!text("first_payment").empty())
        in.firstPayment = read(ScheduleField::FirstPayment, "first_payment",
                               [](const std::string& t) { return parseIsoDate(t); });
    // The rounding has no field of its own: its problem is the schedule's.
    in.rounding = choice(ScheduleField::Schedule, "rounding", parseRoundingRule, checkRounding,
                         RoundingRule::HalfAway);
    in.oddInterest = choice(ScheduleField::OddInterest, "odd_interest", parseOddInterest,
                            checkOddInterest, OddInterest::Level);
    in.oddDays =
        choice(ScheduleField::OddDays, "odd_days", parseOddDays, checkOddDays, OddDays::Period);
    if (!text("payoff").empty())
        in.payoffDate = read(ScheduleField::Payoff, "payoff",
                             [](const std::string& t) { return parseIsoDate(t); });

    const std::vector<std::string> payments = list("payments_made");
    for (std::size_t i = 0; i < payments.size(); ++i) {
        try {
            // Each item is parsed in full; a failure names its index in the list.
            in.paymentsMade.push_back(parsePaymentMade(payments[i]));
        } catch (const CalcError& error) {
            throw ScheduleError(ScheduleField::PaymentsMade, static_cast<int>(i), error.what());
        }
    }
    in.interestMethod = choice(ScheduleField::InterestMethod, "interest_method",
                               parseInterestMethod, checkInterestMethod, InterestMethod::Actuarial);
    in.afterPayments = choice(ScheduleField::AfterPayments, "after_payments", parseAfterPayments,
                              checkAfterPayments, AfterPayments::Term);

    const std::vector<std::string> fees = list("fees");
    // Each fee is kept separately, in list order; a failure names its index.
    for (std::size_t i = 0; i < fees.size(); ++i) {
        try {
            in.fees.push_back(parseMoney(fees[i]));
        } catch (const CalcError& error) {
            throw ScheduleError(ScheduleField::Fee, static_cast<int>(i), error.what());
        }
    }
    // An empty financed or periodic fee leaves its field at the ScheduleInputs default rather than
    // setting 0.
    if (!text("financed_fee").empty())
        in.financedFee = read(ScheduleField::FinancedFee, "financed_fee",
                              [](const std::string& t) { return parseMoney(t); });
    if (!text("periodic_fee").empty())
        in.periodicFee = read(ScheduleField::PeriodicFee, "periodic_fee",
                              [](const std::string& t) { return parseMoney(t); });
    return in;
}

Money upfrontFees(const LoanInputs& inputs) {
    const auto found = inputs.find("fees");
    Money total = 0;
    // __builtin_add_overflow returns true when the sum does not fit in Money, and that is thrown
    // as a CalcError, so the total never wraps; a missing fees key gives 0.
    if (found != inputs.end())
        for (const std::string& fee : std::get<std::vector<std::string>>(found->second))
            if (__builtin_add_overflow(total, parseMoney(fee, '.'), &total))
                throw CalcError("The fees add up to more than the cents can hold");
    return total;
}

} // namespace pelmora
