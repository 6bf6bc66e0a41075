#include "Options.h"

#include "DecimalSeparator.h"
#include "FieldNames.h"

#include <string_view>

namespace pelmora::cli {

namespace {

constexpr const char* kUsage =
    "Usage: pelmora-calc [--mode MODE] [--loan AMOUNT] [--periods N] [--rate PERCENT]\n"
    "                    [--payment AMOUNT] [--frequency FREQUENCY]\n"
    "                    [--taxes AMOUNT] [--insurance AMOUNT] [--decimal-separator C]\n"
    "                    [--time-limit SECONDS]\n"
    "       pelmora-calc --schedule [--loan AMOUNT] [--periods N] [--rate PERCENT]\n"
    "                    [--payment AMOUNT] [--frequency FREQUENCY] [--loan-date YYYY-MM-DD]\n"
    "                    [--timing begin|end] [--extra AMOUNT[@FROM[-TO]]] [--lump N=AMOUNT]...\n"
    "                    [--format table|csv|json] [--decimal-separator C]\n"
    "                    [--day-count CONVENTION] [--first-payment YYYY-MM-DD]\n"
    "                    [--rounding half-away|half-even|down|up]\n"
    "       pelmora-calc --json [--decimal-separator C] [--time-limit SECONDS]\n"
    "       pelmora-calc --help | -h | --version\n";

constexpr const char* kDetails = R"(
Pelmora's loan calculation without its window. Computes the quantity MODE names, as
Calculate does in the main window, and prints the thirteen figures of the summary.

  --mode MODE            payment (default), loan, period or rates, or 0..3. The field
                         of that quantity is emptied before the calculation, as choosing
                         the mode in the window does, so its own option has no effect.
  --loan AMOUNT          loan amount (default 100000)
  --periods N            number of payments (default 1); only its whole part is kept
  --rate PERCENT         annual interest rate in percent (default 10)
  --payment AMOUNT       payment per period, principal and interest (default empty)
  --frequency FREQUENCY  payments per year: daily365 or 365, daily360 or 360, weekly or
                         52, biweekly or 26, bimonthly or 24, monthly or 12 (default),
                         quarterly or 4, biannually or 2, annually or 1
  --taxes AMOUNT         annual taxes (default 1000)
  --insurance AMOUNT     annual insurance (default 1000); giving either of the two
                         adds the per-period taxes and insurance to the payment
  --decimal-separator C  the separator of number texts, read and written (default:
                         the one of the LC_NUMERIC locale; with --json the full stop,
                         so that a script's requests mean the same in every locale)
  --time-limit SECONDS   stop a calculation that runs longer (up to 86400; a fraction
                         such as 0.5 is taken) and report "calculation stopped after
                         SECONDS s" as its error; with --json, each request in turn
  --json                 answer JSON Lines requests on standard input (below)
  --schedule             print the amortization schedule instead (below)
  --help, -h             show this text
  --version              show the version and the licence

Numbers are texts as the window's fields hold them: no thousands separator, the
decimal separator as above. Notices and errors go to standard error, each message
beginning with "pelmora-calc: ". Exit status: 0 done (also after a notice), 1 the
calculation stopped with an error, 2 bad options. Output that cannot be written in
full (a full disk, a file size limit) ends with "pelmora-calc: write error: <reason>"
and exit status 1; a reader that closes the pipe ends the run quietly.

JSON Lines (--json): one request object per line, one response object per line,
flushed after each. The calculation state carries over from request to request.
  Request:  op "calculate" (default), "panel" or "table"; mode 0..3 or a mode name
            (default 0; naming it first empties its output field, tap, ip, tot and
            the grid, as choosing the mode in the window does); include_taxes (default false); fields {name: text} over the
            start texts (loan, pmt, per, rat, frek, tap, ip, tot, Edit1..Edit4);
            picks [{"axis": "x"|"y", "index": N}] (panel only); grid 6 rows of 6
            texts and figures {name: number} (table only).
  The ops: calculate is Calculate with the result panel hidden; panel is Calculate
            with the panel shown (both axes on their first increment), then each
            pick in order; table fills the body of grid from its headings.
  Response: fields, notices, error (null or the message), grid (grid[row][col]),
            figures (the sixteen calculation figures).
  A line that cannot be read gets {"error": "bad request: ..."} and the run goes on.
  A request that runs past --time-limit gets {"error": "calculation stopped after N s"}
            alone; the figures stay as they were before it, and the run goes on.

Amortization schedule (--schedule): every payment of the loan split into interest and
principal, in whole cents; each period's interest is the balance times the rate per
period, rounded to the cent (halves away from zero), and the last payment clears the
balance, so totals can differ by a few cents from the calculation's unrounded ones.
It reads --loan, --periods, --rate, --frequency and --payment (without --payment: the
payment that repays the loan in the number of payments), and also:
  --loan-date YYYY-MM-DD   the date of the loan (default today); payment n falls n
                           periods later (n - 1 with --timing begin)
  --timing begin|end       payments at the end of each period (default) or at its
                           beginning, the first on the loan date
  --extra AMOUNT[@FROM[-TO]]  an extra amount paid with every payment from payment FROM
                           (default 1) to payment TO (default the last)
  --lump N=AMOUNT          a one-off extra with payment N; may be repeated
  --format table|csv|json  table (default): the inputs, the totals and the rows for a
                           person; csv: the rows as RFC 4180 CSV with one header row,
                           ISO 8601 dates and a full stop as decimal separator;
                           json: one object with inputs, totals, rows and years
Amounts are typed with the decimal separator as above and no thousands separator; csv
and json always write a full stop. A payment too small for the number of payments
leaves a balloon (named in the last row and the totals); one that does not cover the
first period's interest is refused. Exit status as above.
JSON Lines op "schedule": fields loan, per, rat, pmt and frek as above, and the keys
loan_date, timing ("begin"/"end"), extra ("AMOUNT[@FROM[-TO]]") and lumps (["N=AMOUNT",
...]). Response: {"schedule": {inputs, totals, rows, years} or null, "error": null or
the message, "field": null or the name of the refused input}.

Interest by the calendar (--schedule), to match a lender's statement to the cent:
  --day-count periodic|30/360|actual/365|actual/360|actual/actual
                           periodic (default): each period's interest is the balance
                           times the rate per period. The others charge the balance x
                           the annual rate x the period's year fraction, from the
                           previous payment date (the loan date for the first) to the
                           payment's date:
                           30/360: 360 (Y2-Y1) + 30 (M2-M1) + (D2-D1) days / 360, a D1
                             of 31 taken as 30, a D2 of 31 as 30 when D1 is 30 or 31;
                             US mortgages and bonds;
                           actual/365: calendar days / 365, also in leap years; UK,
                             Canadian and Australian loans, daily-interest loans;
                           actual/360: calendar days / 360; commercial and money-market
                             loans (a year costs a little more than the annual rate);
                           actual/actual: the days in each calendar year / 365 or 366
                             of that year; swaps and some banks' daily-interest loans
  --first-payment YYYY-MM-DD
                           the first payment's date, after the loan date and at most
                           one period and twelve months after it: the first period is
                           shorter or longer than the others (an odd first period) and
                           payment k falls k - 1 periods after that date. With periodic
                           the odd period costs the rate per period times its days /
                           the days of the regular period ending on that date. The
                           number of payments stays; not with --timing begin
  --rounding half-away|half-even|down|up
                           how each period's interest and the level payment are
                           rounded to the cent: halves away from zero (default),
                           halves to the even cent, toward zero, away from zero
The regular payment stays the level payment of the loan; the last payment takes up the
difference the calendar makes, and the totals show it. With a day count other than
periodic or a first payment date, the CSV and JSON rows gain a days column (the 30/360
days for 30/360, calendar days otherwise) and the JSON totals last_payment. A given
payment must cover the interest of the longest period on the whole loan. With --timing
begin the payment on the loan date has no days and no interest.
JSON Lines op "schedule": the keys day_count, first_payment and rounding take the
values of these options as strings.
)";

// "--name=value" or "--name value"; the value may begin with "-" (a negative amount).
struct Argument {
    std::string_view name;
    std::optional<std::string_view> inlineValue;
};

Argument splitArgument(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return {text, std::nullopt};
    return {text.substr(0, equals), text.substr(equals + 1)};
}

} // namespace

Options parseOptions(int argc, const char* const* argv) {
    Options options;
    CalculationOptions& calculation = options.calculation;
    bool anyCalculationOption = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view text = argv[i];
        if (text == "-h") { // the one short option, as most programs take it
            options.help = true;
            continue;
        }
        if (text.substr(0, 2) != "--")
            throw UsageError("unexpected argument '" + std::string(text) + "'");
        const Argument argument = splitArgument(text);
        const std::string name(argument.name);

        auto flag = [&] {
            if (argument.inlineValue)
                throw UsageError(name + " takes no value");
        };
        auto value = [&]() -> std::string {
            if (argument.inlineValue)
                return std::string(*argument.inlineValue);
            if (i + 1 >= argc)
                throw UsageError(name + " needs a value");
            return argv[++i];
        };
        auto textOption = [&](std::optional<std::string>& target) {
            target = value();
            anyCalculationOption = true;
        };

        if (name == "--help") {
            flag();
            options.help = true;
        } else if (name == "--version") {
            flag();
            options.version = true;
        } else if (name == "--json") {
            flag();
            options.json = true;
        } else if (name == "--decimal-separator") {
            const std::string separator = value();
            options.decimalSeparator = parseDecimalSeparator(separator);
            if (!options.decimalSeparator)
                throw UsageError("--decimal-separator needs one character that is not a digit, "
                                 "sign, E or blank, not '" +
                                 separator + "'");
        } else if (name == "--time-limit") {
            const std::string seconds = value();
            options.timeLimit = parseTimeLimit(seconds);
            if (!options.timeLimit)
                throw UsageError("--time-limit needs a number of seconds above 0 and up to "
                                 "86400, not '" +
                                 seconds + "'");
        } else if (name == "--mode") {
            const std::string mode = value();
            const auto parsed = modeByName(mode);
            if (!parsed)
                throw UsageError("unknown mode '" + mode + "'");
            calculation.mode = *parsed;
            anyCalculationOption = true;
        } else if (name == "--frequency") {
            const std::string frequency = value();
            calculation.frequency = findFrequency(frequency);
            if (calculation.frequency == nullptr)
                throw UsageError("unknown frequency '" + frequency + "'");
            anyCalculationOption = true;
        } else if (name == "--loan") {
            textOption(calculation.loan);
        } else if (name == "--periods") {
            textOption(calculation.periods);
        } else if (name == "--rate") {
            textOption(calculation.rate);
        } else if (name == "--payment") {
            textOption(calculation.payment);
        } else if (name == "--taxes") {
            textOption(calculation.taxes);
        } else if (name == "--insurance") {
            textOption(calculation.insurance);
        } else if (name == "--schedule") {
            flag();
            options.schedule.requested = true;
        } else if (isScheduleOption(name)) {
            addScheduleOption(options.schedule, name, value());
        } else {
            throw UsageError("unknown option '" + name + "'");
        }
    }

    if (options.json && anyCalculationOption)
        throw UsageError("--json takes its calculations from standard input, not from options");
    checkScheduleUsage(options);
    return options;
}

std::string usageText() {
    return kUsage;
}

std::string versionText() {
    return "pelmora-calc (Pelmora) " PELMORA_VERSION "\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string helpText() {
    return std::string(kUsage) + kDetails;
}

} // namespace pelmora::cli
