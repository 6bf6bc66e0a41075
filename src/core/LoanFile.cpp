#include "LoanFile.h"

#include "Frequencies.h"
#include "NumberText.h"
#include "Schedule.h"
#include "ScheduleMoney.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pelmora {

namespace {

using nlohmann::ordered_json;

// ---- The checks of each input's text ------------------------------------------------
// Each says what is wrong with a text in the words of its input, or returns "". They
// are the range a loan file may hold; whether the inputs together make a schedule is
// the schedule's own check, which a window shows beside its fields.

std::string quotedText(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// An amount of 0.00 or more, with a full stop.
std::string amountProblem(std::string_view text, const char* what) {
    try {
        if (parseMoney(text, '.') < 0)
            return std::string(what) + " must not be negative";
        return {};
    } catch (const CalcError&) {
        return quotedText(text) + " is not an amount (digits with a full stop: 1234.56)";
    }
}

// A whole number from 1 to `most`, digits only.
std::string countProblem(std::string_view text, int most, const char* what) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return quotedText(text) + " is not a whole number";
    if (text.size() > 9 || std::stoi(std::string(text)) < 1 || std::stoi(std::string(text)) > most)
        return std::string(what) + " must be from 1 to " + std::to_string(most) + ", not " +
               std::string(text);
    return {};
}

std::string checkLoan(std::string_view text) {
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
    for (const FrequencyItem& item : kFrequencyItems)
        if (text == item.frek)
            return {};
    return quotedText(text) + " is not a number of payments a year (365, 360, 52, 26, 24, 12, 4, "
                              "2 or 1)";
}

std::string checkDate(std::string_view text) {
    try {
        parseIsoDate(text);
        return {};
    } catch (const CalcError& error) {
        return error.what();
    }
}

std::string checkTiming(std::string_view text) {
    return text == "end" || text == "begin" ? "" : quotedText(text) + " is not end or begin";
}

// AMOUNT[@FROM[-TO]], as --extra takes it; empty: no extra.
std::string checkExtra(std::string_view text) {
    if (text.empty())
        return {};
    const auto at = text.find('@');
    if (std::string problem = amountProblem(text.substr(0, at), "The extra"); !problem.empty())
        return problem;
    if (at == std::string_view::npos)
        return {};
    const std::string_view range = text.substr(at + 1);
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
    return amountProblem(text, "A fee");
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
    {"fees", LoanInputForm::TextList, LoanInputPlace::Beside, "--fee", checkFee},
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
    if (!object.is_object())
        throw LoanFileError(notLoanFile("its \"inputs\" is not an object"));
    ReadLoanInputs read;
    for (const auto& [key, value] : object.items()) {
        const LoanInputKey* row = findLoanInputKey(key);
        if (row == nullptr) {
            read.notices.push_back(unknownKeyNotice(key, "input"));
            continue;
        }
        if (row->form == LoanInputForm::Text) {
            if (!value.is_string())
                throw LoanFileError(
                    inputProblem(key, std::string("it must be a text, not ") + value.type_name()));
            const auto& text = value.get_ref<const std::string&>();
            if (std::string problem = row->check(text); !problem.empty())
                throw LoanFileError(inputProblem(key, problem));
            read.inputs[key] = text;
        } else {
            if (!value.is_array())
                throw LoanFileError(inputProblem(
                    key, std::string("it must be a list of texts, not ") + value.type_name()));
            std::vector<std::string> texts;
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
    try {
        return ordered_json::parse(bytes);
    } catch (const ordered_json::exception& error) {
        // nlohmann's messages begin "[json.exception.parse_error.101] ".
        std::string message = error.what();
        if (const auto end = message.find("] "); end != std::string::npos)
            message.erase(0, end + 2);
        throw LoanFileError(std::string(what) + " (not JSON: " + message + ")");
    }
}

std::string sizeProblem(std::size_t bytes) {
    return "The loan file is " + std::to_string(bytes) +
           " bytes long; a loan file is at most 1 MiB (1048576 bytes)";
}

} // namespace

std::span<const LoanInputKey> loanInputKeys() {
    return kKeys;
}

const LoanInputKey* findLoanInputKey(std::string_view key) {
    for (const LoanInputKey& row : kKeys)
        if (row.key == key)
            return &row;
    return nullptr;
}

const LoanInputKey* loanInputKeyForOption(std::string_view option) {
    for (const LoanInputKey& row : kKeys)
        if (row.option == option)
            return &row;
    return nullptr;
}

ReadLoanFile readLoanFile(std::string_view bytes) {
    if (bytes.size() > kMaxLoanFileBytes)
        throw LoanFileError(sizeProblem(bytes.size()));
    const ordered_json document = parseJson(bytes, "This is not a Pelmora loan file");
    if (!document.is_object())
        throw LoanFileError(notLoanFile("it is not a JSON object"));
    const auto format = document.find("format");
    if (format == document.end() || *format != kLoanFileFormat)
        throw LoanFileError(notLoanFile("it has no \"format\": \"pelmora-loan\""));
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() ||
        (!version->is_number_unsigned() && version->get<std::int64_t>() < 1))
        throw LoanFileError(notLoanFile("it has no version number"));
    if (!version->is_number_unsigned() || version->get<std::uint64_t>() > kLoanFileVersion)
        throw LoanFileError("This loan file is of version " + version->dump() +
                            ", written by a newer Pelmora; this one reads version " +
                            std::to_string(kLoanFileVersion));

    ReadLoanFile read;
    for (const auto& [key, value] : document.items()) {
        if (key == "format" || key == "version")
            continue;
        if (key == "name" || key == "note") {
            if (!value.is_string())
                throw LoanFileError(notLoanFile("its \"" + key + "\" is not a text"));
            (key == "name" ? read.file.name : read.file.note) = value.get<std::string>();
        } else if (key == "inputs") {
            ReadLoanInputs inputs = inputsFrom(value);
            read.file.inputs = std::move(inputs.inputs);
            read.notices.insert(read.notices.end(), inputs.notices.begin(), inputs.notices.end());
        } else {
            read.notices.push_back(unknownKeyNotice(key, "entry"));
        }
    }
    return read;
}

ReadLoanFile readLoanFileAt(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        throw LoanFileError("The file " + path + " cannot be read (" + error.message() + ")");
    if (size > kMaxLoanFileBytes)
        throw LoanFileError(sizeProblem(size));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !in.is_open())
        throw LoanFileError("The file " + path + " cannot be read");
    return readLoanFile(bytes);
}

ReadLoanInputs readLoanInputs(std::string_view objectJson) {
    return inputsFrom(parseJson(objectJson, "The inputs are not a loan's inputs"));
}

std::string writeLoanFile(const LoanFile& file) {
    ordered_json inputs = ordered_json::object();
    for (const LoanInputKey& row : kKeys) {
        const auto found = file.inputs.find(row.key);
        if (found == file.inputs.end())
            continue;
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
        if (row.place == LoanInputPlace::Beside)
            continue;
        ordered_json& target = row.place == LoanInputPlace::Field ? fields[std::string(row.key)]
                                                                  : request[std::string(row.key)];
        std::visit([&](const auto& value) { target = value; }, found->second);
    }
    request["fields"] = std::move(fields);
    return request.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ScheduleInputs loanScheduleInputs(const LoanInputs& inputs, std::chrono::year_month_day today) {
    const auto text = [&](const char* key) {
        const auto found = inputs.find(key);
        return found != inputs.end() && std::holds_alternative<std::string>(found->second)
                   ? std::get<std::string>(found->second)
                   : std::string();
    };
    // Each input read in the words of its own check, the problem named by its field.
    const auto read = [&](ScheduleField field, const char* key, auto convert) {
        try {
            return convert(text(key));
        } catch (const ScheduleError&) {
            throw;
        } catch (const CalcError& error) {
            throw ScheduleError(field, -1, error.what());
        }
    };
    const auto count = [](const std::string& t, ScheduleField field, const char* what) {
        if (std::string problem = countProblem(t, kMaxSchedulePayments, what); !problem.empty())
            throw ScheduleError(field, -1, problem);
        return std::stoi(t);
    };
    ScheduleInputs in;
    in.loan = read(ScheduleField::Loan, "loan", [](const std::string& t) { return parseMoney(t); });
    in.annualRate =
        read(ScheduleField::Rate, "rat", [](const std::string& t) { return parseDecimalRate(t); });
    in.payments = count(text("per"), ScheduleField::Payments, "The number of payments");
    const std::string frek = text("frek").empty() ? "12" : text("frek");
    if (std::string problem = checkFrequency(frek); !problem.empty())
        throw ScheduleError(ScheduleField::PaymentsPerYear, -1, problem);
    in.paymentsPerYear = std::stoi(frek);
    if (!text("pmt").empty())
        in.payment =
            read(ScheduleField::Payment, "pmt", [](const std::string& t) { return parseMoney(t); });
    in.loanDate = text("loan_date").empty()
                      ? today
                      : read(ScheduleField::LoanDate, "loan_date",
                             [](const std::string& t) { return parseIsoDate(t); });
    in.timing = text("timing") == "begin" ? PaymentTiming::Begin : PaymentTiming::End;
    if (const std::string extra = text("extra"); !extra.empty()) {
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
    return in;
}

Money upfrontFees(const LoanInputs& inputs) {
    const auto found = inputs.find("fees");
    Money total = 0;
    if (found != inputs.end())
        for (const std::string& fee : std::get<std::vector<std::string>>(found->second))
            if (__builtin_add_overflow(total, parseMoney(fee, '.'), &total))
                throw CalcError("The fees add up to more than the cents can hold");
    return total;
}

} // namespace pelmora
