/*
 * Runs the commands that read loan files: a schedule from one file with options laid over it, a
 * comparison of several files, a break-even between an old and a new loan, and the answer to a
 * request's compare op. scheduleInputsOf turns a file's inputs into ScheduleInputs by writing them
 * as a schedule request line and sending it through parseRequest, so a file meets the same checks
 * and messages as a request. Within the commands, most failures are thrown as a FileProblem
 * carrying the path. Each command turns that into one error line and status 1. compareResponse
 * instead answers with an "error" member in its JSON.
 */
#include "LoanFileCommands.h"

#include "JsonRequest.h"
#include "ScheduleCommand.h"

#include "core/BreakEven.h"
#include "core/LoanFields.h"
#include "core/ScheduleCsv.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace pelmora::cli {

namespace {

using nlohmann::ordered_json;

// A refusal that names the file it is about.
struct FileProblem {
    std::string file;
    std::string message;
};

// The replace handler writes invalid UTF-8 in a name or message as the replacement character
// instead of throwing, so a file's odd bytes cannot stop the output.
std::string dump(const ordered_json& value) {
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Every '.' becomes the separator, not only a decimal point: "1234.50" with ',' gives "1234,50".
std::string withSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// A loan file read, its notices on err; a refusal comes back as a FileProblem.
LoanFile openLoanFile(const std::string& path, std::ostream& err) {
    try {
        ReadLoanFile read = readLoanFileAt(path);
        for (const std::string& notice : read.notices)
            err << "pelmora-calc: " << path << ": " << notice << '\n';
        return std::move(read.file);
    } catch (const CalcError& error) {
        throw FileProblem{path, error.what()};
    }
}

// The offer's name: the file's own, or the file name without its folder and extension.
std::string offerName(const LoanFile& file, const std::string& path) {
    // Example: "offers/bank-a.json" with an empty name gives "bank-a".
    return file.name.empty() ? std::filesystem::path(path).stem().string() : file.name;
}

Offer offerFromFile(const LoanFile& file, const std::string& path) {
    try {
        return offerOf(offerName(file, path), file.inputs);
    } catch (const CalcError& error) {
        throw FileProblem{path, error.what()};
    }
}

// The totals object of the schedule's JSON, so that the comparison's totals are the
// schedule's own, key for key.
ordered_json totalsJson(const ScheduleInputs& inputs) {
    // The schedule is computed and written as JSON text, then parsed again only to take its
    // "totals" member. ordered_json keeps that member's key order.
    return ordered_json::parse(scheduleJson(inputs, computeSchedule(inputs)))["totals"];
}

// Returns 1, the status each command gives on a refusal. The flush sends the line out before the
// caller goes on.
int refused(const FileProblem& problem, std::ostream& err) {
    err << "pelmora-calc: " << problem.file << ": " << problem.message << '\n' << std::flush;
    return 1;
}

// The first row holds the headers: an empty corner, one column per offer, then one "B - A" column
// for each offer after the first. Each later row gives each offer's cell, marked " *" where
// comparison.best marks it. Unmarked cells get two spaces instead, so figures stay aligned. Then
// come the differences from the first offer, with " days" added to a date row that has one.
void writeComparisonTable(std::ostream& out, const Comparison& comparison,
                          const std::vector<Offer>& offers, char separator) {
    std::vector<std::vector<std::string>> cells;
    cells.emplace_back(1, "");
    for (const Offer& offer : offers)
        cells.back().push_back(offer.name);
    for (std::size_t i = 1; i < offers.size(); ++i)
        cells.back().push_back(offers[i].name + " - " + offers[0].name);
    for (std::size_t r = 0; r < kComparisonRows.size(); ++r) {
        const ComparisonRow row = kComparisonRows[r];
        cells.emplace_back(1, comparisonRowTitle(row));
        for (std::size_t i = 0; i < offers.size(); ++i)
            cells.back().push_back(
                withSeparator(comparisonCellText(comparison.offers[i], row), separator) +
                (comparison.best[r][i] ? " *" : "  "));
        for (std::size_t i = 1; i < offers.size(); ++i)
            cells.back().push_back(
                withSeparator(comparisonDifferenceText(comparison, i, row), separator) +
                (!comparison.hasDifference(i, row)            ? ""
                 : comparisonRowKind(row) == FigureKind::Date ? " days"
                                                              : ""));
    }
    // Widths are taken over all rows. The first column is padded on the right and the rest on the
    // left, so captions align left and figures align right. With widths 5 and 7, {"Total",
    // "12.00"} becomes "Total    12.00".
    std::vector<std::size_t> width(cells.front().size());
    for (const auto& line : cells)
        for (std::size_t c = 0; c < line.size(); ++c)
            width[c] = std::max(width[c], line[c].size());
    for (const auto& line : cells) {
        std::string text = line[0] + std::string(width[0] - line[0].size(), ' ');
        for (std::size_t c = 1; c < line.size(); ++c)
            text += "  " + std::string(width[c] - line[c].size(), ' ') + line[c];
        // Trailing spaces are trimmed, such as those a left-padded blank difference cell leaves
        // behind.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << '\n';
    }
    out << "\n* the lowest of the row\n";
}

// break_even_payment is a number, or null when the result has none. Both money amounts are
// formatMoney texts with no separator applied.
std::string breakEvenJson(const BreakEven& result) {
    ordered_json json = ordered_json::object();
    json["saving_per_payment"] = formatMoney(result.savingPerPayment);
    json["break_even_payment"] =
        result.breakEvenPayment ? ordered_json(*result.breakEvenPayment) : ordered_json(nullptr);
    json["lifetime_saving"] = formatMoney(result.lifetimeSaving);
    return dump(json);
}

} // namespace

// A file's inputs go through a request line, so a refusal becomes a CalcError with the request's
// message. Only the five loan fields are taken from request.fields, and the other schedule texts
// come from request.schedule. The '.' means file numbers are read with a dot whatever the run's
// separator.
ScheduleInputs scheduleInputsOf(const LoanInputs& inputs) {
    const auto parsed = parseRequest(scheduleRequestLine(inputs));
    if (const auto* problem = std::get_if<std::string>(&parsed))
        throw CalcError(*problem);
    const Request& request = std::get<Request>(parsed);
    LoanFields fields; // the inputs a file leaves out are the op's start texts
    for (const auto& [name, text] : request.fields) {
        if (name == "loan")
            fields.loan = text;
        else if (name == "per")
            fields.per = text;
        else if (name == "rat")
            fields.rat = text;
        else if (name == "pmt")
            fields.pmt = text;
        else if (name == "frek")
            fields.frek = text;
    }
    return scheduleInputsFrom({fields.loan, fields.per, fields.rat, fields.pmt, fields.frek},
                              request.schedule, '.');
}

Offer offerOf(const std::string& name, const LoanInputs& inputs) {
    return Offer{name, scheduleInputsOf(inputs)};
}

namespace {

// The inputs of the options given beside a file, read exactly as the same options are read
// without one (the same conversions, the same separator, the same messages), and laid over
// the file's. An option's text is never rewritten into the file's form first: a separator
// such as "=" or "@" is part of an option's own syntax ("2030-01-01=7", "100@13-120").
ScheduleInputs withOptionsOver(ScheduleInputs inputs, const ScheduleOptions& options,
                               char separator) {
    // The fields start from a fresh LoanFields, so an option not given leaves its field at the
    // start text. That text is typed but never copied over, because the second loop copies only
    // the given options.
    const LoanFields start;
    ScheduleFieldTexts fields{start.loan, start.per, start.rat, start.pmt, start.frek};
    for (const auto& [option, value] : options.given) {
        if (option == "--loan")
            fields.loan = value;
        else if (option == "--periods")
            fields.per = value;
        else if (option == "--rate")
            fields.rat = value;
        else if (option == "--payment")
            fields.pmt = value;
        else if (option == "--frequency")
            fields.frek = value;
    }
    // A bad option text throws here, before any of the file's inputs are replaced.
    const ScheduleInputs typed = scheduleInputsFrom(fields, options.texts, separator);
    // Each given option overwrites one input of the file with its typed value. An option without a
    // case here is refused as not going with --file.
    for (const auto& [option, value] : options.given) {
        if (option == "--loan")
            inputs.loan = typed.loan;
        else if (option == "--periods")
            inputs.payments = typed.payments;
        else if (option == "--rate")
            inputs.annualRate = typed.annualRate;
        else if (option == "--payment")
            inputs.payment = typed.payment;
        else if (option == "--frequency")
            inputs.paymentsPerYear = typed.paymentsPerYear;
        else if (option == "--loan-date")
            inputs.loanDate = typed.loanDate;
        else if (option == "--timing")
            inputs.timing = typed.timing;
        else if (option == "--extra")
            inputs.extra = typed.extra;
        else if (option == "--lump")
            inputs.lumps = typed.lumps;
        else if (option == "--rate-change")
            inputs.rateChanges = typed.rateChanges;
        else if (option == "--after-rate-change")
            inputs.afterRateChange = typed.afterRateChange;
        else if (option == "--compounding")
            inputs.compoundingPerYear = typed.compoundingPerYear;
        else if (option == "--interest-only")
            inputs.interestOnly = typed.interestOnly;
        else if (option == "--extra-effect")
            inputs.extraEffect = typed.extraEffect;
        else if (option == "--repayment")
            inputs.repayment = typed.repayment;
        else if (option == "--day-count")
            inputs.dayCount = typed.dayCount;
        else if (option == "--first-payment")
            inputs.firstPayment = typed.firstPayment;
        else if (option == "--rounding")
            inputs.rounding = typed.rounding;
        else if (option == "--odd-interest")
            inputs.oddInterest = typed.oddInterest;
        else if (option == "--odd-days")
            inputs.oddDays = typed.oddDays;
        else if (option == "--payoff")
            inputs.payoffDate = typed.payoffDate;
        else if (option == "--fee")
            inputs.fees = typed.fees;
        else if (option == "--financed-fee")
            inputs.financedFee = typed.financedFee;
        else if (option == "--periodic-fee")
            inputs.periodicFee = typed.periodicFee;
        else if (option == "--payments")
            inputs.paymentsMade = typed.paymentsMade;
        else if (option == "--interest-method")
            inputs.interestMethod = typed.interestMethod;
        else if (option == "--after-payments")
            inputs.afterPayments = typed.afterPayments;
        else
            throw CalcError(option + " does not go with --file");
    }
    return inputs;
}

// The file's inputs without those the options replace: a file's text that an option
// replaces is not read at all, so an option can stand in for a file's bad input.
LoanInputs withoutReplaced(LoanInputs inputs, const ScheduleOptions& options) {
    // loanInputKeyForOption gives null for options without a file key, and those leave the inputs
    // alone. For the rest, the file's text under that key is erased before it is read.
    for (const auto& [option, value] : options.given)
        if (const LoanInputKey* key = loanInputKeyForOption(option))
            inputs.erase(std::string(key->key));
    return inputs;
}

} // namespace

// The order of steps matters: the file is read without the replaced keys, the options are typed
// and laid over it, and then the schedule is computed. Faults of the file or of the computation
// name the file. A fault of an option is written as it would be without --file, and a
// ScheduleError is shown as the user typed it. options.file must hold a path, since it is
// dereferenced directly.
int runScheduleFileCommand(const ScheduleOptions& options, char separator, std::ostream& out,
                           std::ostream& err) {
    const std::string& path = *options.file;
    try {
        const LoanFile file = openLoanFile(path, err);
        ScheduleInputs inputs;
        try {
            inputs = scheduleInputsOf(withoutReplaced(file.inputs, options));
        } catch (const CalcError& error) {
            throw FileProblem{path, error.what()};
        }
        // A problem of an option is the option's, reported as without the file.
        try {
            inputs = withOptionsOver(inputs, options, separator);
        } catch (const ScheduleError& error) {
            err << "pelmora-calc: " << messageAsTyped(error, options.texts) << '\n' << std::flush;
            return 1;
        } catch (const CalcError& error) {
            err << "pelmora-calc: " << error.what() << '\n' << std::flush;
            return 1;
        }
        Schedule schedule;
        try {
            schedule = computeSchedule(inputs);
        } catch (const CalcError& error) {
            throw FileProblem{path, error.what()};
        }
        writeScheduleAs(options.format, inputs, schedule, separator, out, err);
        return 0;
    } catch (const FileProblem& problem) {
        return refused(problem, err);
    }
}

// Files are read, made into offers and checked one at a time. The first bad file stops the run
// before any output, and only the first of checkSchedule's problems is reported.
int runCompareCommand(const std::vector<std::string>& files, ScheduleFormat format, char separator,
                      std::ostream& out, std::ostream& err) {
    try {
        std::vector<Offer> offers;
        for (const std::string& path : files) {
            offers.push_back(offerFromFile(openLoanFile(path, err), path));
            // Checked here so that a refusal names its file.
            if (const auto problems = checkSchedule(offers.back().inputs); !problems.empty())
                throw FileProblem{path, problems.front().message};
        }
        Comparison comparison;
        try {
            comparison = compareOffers(offers);
        } catch (const CalcError& error) { // an amount that outgrows the cents
            // compareOffers covers every offer at once, so its error is reported against the first
            // file.
            throw FileProblem{files.front(), error.what()};
        }
        switch (format) {
        case ScheduleFormat::table:
            writeComparisonTable(out, comparison, offers, separator);
            break;
        case ScheduleFormat::csv:
            out << comparisonCsv(comparison, offers);
            break;
        case ScheduleFormat::json: {
            // The JSON form lists each offer's name, its path and the schedule's own totals; the
            // separator is not used here.
            ordered_json list = ordered_json::array();
            for (std::size_t i = 0; i < offers.size(); ++i)
                list.push_back({{"name", offers[i].name},
                                {"file", files[i]},
                                {"totals", totalsJson(offers[i].inputs)}});
            out << dump({{"offers", list}}) << '\n';
            break;
        }
        }
        out << std::flush;
        return 0;
    } catch (const FileProblem& problem) {
        return refused(problem, err);
    }
}

int runBreakEvenCommand(const std::string& oldFile, const std::string& newFile,
                        ScheduleFormat format, char separator, std::ostream& out,
                        std::ostream& err) {
    try {
        // Notices for each file are written by openLoanFile before its offer is built, so the new
        // file's notices still describe its original texts.
        const Offer oldLoan = offerFromFile(openLoanFile(oldFile, err), oldFile);
        const LoanFile newFileRead = openLoanFile(newFile, err);
        // The new loan borrows the old one's balance, so the amount in its file does not
        // count; any text there must not stop the reading of the rest.
        LoanInputs newInputs = newFileRead.inputs;
        newInputs["loan"] = std::string("1");
        // The rebuilt LoanFile keeps the file's name, so offerName still prefers it over the file
        // name.
        const Offer newLoan = offerFromFile(LoanFile{newFileRead.name, {}, newInputs}, newFile);
        BreakEven result;
        try {
            result = computeBreakEven(RefinanceInputs{oldLoan.inputs, newLoan.inputs, {}});
        } catch (const CalcError& error) {
            // An error from computeBreakEven is reported against the new file.
            throw FileProblem{newFile, error.what()};
        }
        switch (format) {
        case ScheduleFormat::table: {
            const auto amount = [&](Money cents) {
                return withSeparator(formatMoney(cents), separator);
            };
            std::vector<std::pair<std::string, std::string>> lines = {
                {"Refinancing date", formatIsoDate(result.date)},
                {"Old loan's balance", amount(result.oldBalance)},
                {"Old payments left", std::to_string(result.oldPaymentsLeft)},
                {"Old interest left", amount(result.oldInterestLeft)},
                {"New interest", amount(result.newInterest)},
                {"New loan's fees", amount(result.newFees)},
                {"Saving per payment", amount(result.savingPerPayment)},
                {"Break-even payment", result.breakEvenPayment
                                           ? std::to_string(*result.breakEvenPayment)
                                           : std::string("never")},
                {"Lifetime saving", amount(result.lifetimeSaving)},
            };
            // "Old fees left" appears only when it is non-zero. Index 4 places it right after "Old
            // interest left".
            if (result.oldFeesLeft != 0)
                lines.insert(lines.begin() + 4, {"Old fees left", amount(result.oldFeesLeft)});
            // Each caption is padded to 20 characters, so values start in column 21; "New
            // interest" (12 characters) gets 8 spaces.
            for (const auto& [caption, value] : lines)
                out << caption << std::string(20 - caption.size(), ' ') << value << '\n';
            break;
        }
        case ScheduleFormat::csv:
            // CSV lines end with CRLF. A missing break-even payment is written as "never", and no
            // separator is applied to the amounts.
            out << "saving_per_payment,break_even_payment,lifetime_saving\r\n"
                << formatMoney(result.savingPerPayment) << ','
                << (result.breakEvenPayment ? std::to_string(*result.breakEvenPayment) : "never")
                << ',' << formatMoney(result.lifetimeSaving) << "\r\n";
            break;
        case ScheduleFormat::json:
            out << breakEvenJson(result) << '\n';
            break;
        }
        out << std::flush;
        return 0;
    } catch (const FileProblem& problem) {
        return refused(problem, err);
    }
}

// Answers the compare op. Each offer object may carry a string "name", which is taken out before
// the rest is read as loan inputs. Without one, the name is "Offer 1", "Offer 2" and so on by
// position. Notices gather across offers and are kept even when a later offer fails. Any CalcError
// gives a null "offers" and its message in "error".
std::string compareResponse(const std::vector<std::string>& offersJson) {
    ordered_json notices = ordered_json::array();
    try {
        std::vector<Offer> offers;
        for (std::size_t i = 0; i < offersJson.size(); ++i) {
            const std::string where = "offers[" + std::to_string(i) + "]";
            ordered_json object = ordered_json::parse(offersJson[i]);
            std::string name = "Offer " + std::to_string(i + 1);
            if (const auto found = object.find("name"); found != object.end()) {
                if (!found->is_string())
                    throw CalcError(where + ".name must be a string");
                name = found->get<std::string>();
                object.erase("name");
            }
            // The object, less its name, is dumped again and read as a loan file's inputs would
            // be.
            ReadLoanInputs read = readLoanInputs(dump(object));
            for (const std::string& notice : read.notices)
                notices.push_back(where + ": " + notice);
            try {
                offers.push_back(offerOf(name, read.inputs));
            } catch (const CalcError& error) {
                // Errors from offerOf get the offer's place in front, e.g. "offers[1]: ...". An
                // error from compareOffers below keeps no such prefix.
                throw CalcError(where + ": " + error.what());
            }
        }
        const Comparison comparison = compareOffers(offers);
        ordered_json list = ordered_json::array();
        for (const Offer& offer : offers)
            list.push_back(
                {{"name", offer.name}, {"file", nullptr}, {"totals", totalsJson(offer.inputs)}});
        // On success "error" is null, and "file" is null because offers given in a request have no
        // path.
        return dump({{"offers", list}, {"notices", notices}, {"error", nullptr}});
    } catch (const CalcError& error) {
        return dump({{"offers", nullptr}, {"notices", notices}, {"error", error.what()}});
    }
}

} // namespace pelmora::cli
