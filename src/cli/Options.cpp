/*
 * Turns the command line into an Options value and holds the texts printed for usage, help and
 * version. parseOptions walks the arguments once, left to right. It splits each "--name" or
 * "--name=value" with splitArgument, matches the name, and stores the value in the calculation
 * options, the schedule options, the APR options or the file lists for comparing and break-even.
 * Loan inputs typed on the line are also kept, in order, in the schedule's given list. Rules that
 * tie options together are checked only after the whole line is read, so the order of options does
 * not matter to them. helpText is the synopsis followed by the long details.
 */
#include "Options.h"

#include "DecimalSeparator.h"
#include "FieldNames.h"

#include <string_view>

namespace pelmora::cli {

namespace {

// The short synopsis, one form per way of running the program. usageText returns it alone, and
// helpText puts it in front of kDetails. It ends with a newline.
constexpr const char* kUsage =
    "Usage: pelmora-calc [--mode MODE] [--loan AMOUNT] [--periods N] [--rate PERCENT]\n"
    "                    [--payment AMOUNT] [--frequency FREQUENCY]\n"
    "                    [--taxes AMOUNT] [--insurance AMOUNT] [--decimal-separator C]\n"
    "                    [--time-limit SECONDS]\n"
    "       pelmora-calc --schedule [--loan AMOUNT] [--periods N] [--rate PERCENT]\n"
    "                    [--payment AMOUNT] [--frequency FREQUENCY] [--loan-date YYYY-MM-DD]\n"
    "                    [--timing begin|end] [--extra AMOUNT[@FROM[-TO]]] [--lump N=AMOUNT]...\n"
    "                    [--rate-change N=PERCENT|YYYY-MM-DD=PERCENT]...\n"
    "                    [--after-rate-change payment|term] [--compounding M]\n"
    "                    [--interest-only K] [--extra-effect term|payment]\n"
    "                    [--repayment level|equal-principal]\n"
    "                    [--fee AMOUNT]... [--financed-fee AMOUNT] [--periodic-fee AMOUNT]\n"
    "                    [--day-count CONVENTION] [--first-payment YYYY-MM-DD]\n"
    "                    [--rounding half-away|half-even|down|up]\n"
    "                    [--odd-interest level|first|closing|last] [--odd-days period|365|360]\n"
    "                    [--payoff YYYY-MM-DD]\n"
    "                    [--payments FILE] [--interest-method actuarial|us-rule]\n"
    "                    [--after-payments term|payment]\n"
    "                    [--format table|csv|json] [--decimal-separator C]\n"
    "       pelmora-calc --schedule --file FILE.pelmora [OPTION]...\n"
    "       pelmora-calc --compare FILE.pelmora FILE.pelmora... [--format table|csv|json]\n"
    "       pelmora-calc --break-even OLD.pelmora NEW.pelmora [--format table|csv|json]\n"
    "       pelmora-calc --apr-flows FILE [--unit-period UNIT] [--decimal-separator C]\n"
    "       pelmora-calc --json [--decimal-separator C] [--time-limit SECONDS]\n"
    "       pelmora-calc --help | -h | --version\n";

// The long help that follows the synopsis. As a raw string literal, its quotes and line breaks
// print exactly as laid out. Its first character is a newline, because the text starts on the line
// after the opening delimiter.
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
calculation stopped with an error (or memory ran out: "out of memory"), 2 bad options.
Output that cannot be written in full (a full disk, a file size limit) ends with
"pelmora-calc: write error: <reason>" and exit status 1; a reader that closes the pipe
ends the run quietly.

JSON Lines (--json): one request object per line, one response object per line,
flushed after each. Every request starts from a fresh window (the start texts and
zeroed figures), so no answer depends on an earlier request.
  Request:  op "calculate" (default), "panel" or "table"; mode 0..3 or a mode name
            (default 0; naming it first empties its output field, tap, ip, tot and
            the grid, as choosing the mode in the window does; the fields are typed
            after that); include_taxes (default false); fields {name: text} over the
            start texts (loan, pmt, per, rat, frek, tap, ip, tot, Edit1..Edit4);
            picks [{"axis": "x"|"y", "index": N}] (panel only); grid 6 rows of 6
            texts and figures {name: number} (table only).
  The ops: calculate is Calculate with the result panel hidden; panel is Calculate
            with the panel shown (both axes on their first increment), then each
            pick in order; table fills the body of grid from its headings.
  Response: fields, notices, error (null or the message), grid (grid[row][col]),
            figures (the sixteen calculation figures).
  A line that cannot be read gets {"error": "bad request: ..."} and the run goes on;
            so does a line over 64 MiB (not stored), one nested deeper than 64 levels
            and one that gives a key twice. Messages quote at most 80 characters.
  A request that runs past --time-limit gets {"error": "calculation stopped after N s"}
            alone, and the run goes on.
  Memory running out ends the run: "pelmora-calc: out of memory", exit status 1.

Amortization schedule (--schedule): every payment of the loan split into interest and
principal, in whole cents; each period's interest is the balance times the rate per
period (the rate as typed / 100 / payments per year, computed exactly in decimal, as a
lender does), rounded to the cent (halves away from zero), and the last payment clears
the balance, so totals can differ by a few cents from the calculation's unrounded ones.
A level payment that, rounded, would not reduce the balance in every period is raised to
the smallest cent that does (the totals say from what). The rate and amounts may be
given in the exponent form (1e5).
It reads --loan, --periods, --rate, --frequency and --payment (without --payment: the
payment that repays the loan in the number of payments), and also:
  --loan-date YYYY-MM-DD   the date of the loan (default today); payment n falls n
                           periods later (n - 1 with --timing begin)
  --timing begin|end       payments at the end of each period (default) or at its
                           beginning, the first on the loan date
  --extra AMOUNT[@FROM[-TO]]  an extra amount paid with every payment from payment FROM
                           (default 1) to payment TO (default the last)
  --lump N=AMOUNT          a one-off extra with payment N; may be repeated
  --rate-change N=PERCENT, --rate-change YYYY-MM-DD=PERCENT
                           from payment N (2 or more), or from the first payment on or
                           after the date, the annual rate is PERCENT; may be repeated
  --after-rate-change payment|term
                           payment (default): before each change the payment is
                           recomputed to repay the balance over the payments left;
                           term: the payment stays and the loan runs until a payment
                           covers what is owed (a payment below the interest is negative
                           amortization; one that never repays is refused)
  --compounding M          the rate is compounded M times a year (1, 2, 4, 12, 24, 26,
                           52, 360 or 365; default: as often as payments are made); the
                           period rate is then (1 + rate/M)^(M/payments per year) - 1,
                           as Canadian fixed-rate mortgages are quoted (M 2)
  --interest-only K        payments 1 to K pay the interest only; then the level
                           payment repays the balance over the payments left
  --extra-effect term|payment
                           term (default): an extra shortens the loan; payment: after
                           each extra the payment is recomputed over the payments left
                           (a recast), so the loan ends on its date with less to pay
  --repayment level|equal-principal
                           level (default): equal payments; equal-principal: every
                           payment repays loan / N (in whole cents, rounded down; the
                           last one the rest) plus the period's interest
  --format table|csv|json  table (default): the inputs, the totals and the rows for a
                           person; csv: the rows as RFC 4180 CSV with one header row,
                           ISO 8601 dates and a full stop as decimal separator;
                           json: one object with inputs, totals, rows and years
Amounts are typed with the decimal separator as above and no thousands separator; csv
and json always write a full stop. A payment too small for the number of payments
leaves a balloon (named in the last row and the totals); one that does not cover the
first period's interest is refused. Exit status as above.
Rows carry the annual rate in force (csv column Rate, json "rate"); the json totals
add level_payment_raised_from, first_negative_amortization and last_regular_payment.
JSON Lines op "schedule": fields loan, per, rat, pmt and frek as above, and the keys
loan_date, timing ("begin"/"end"), extra ("AMOUNT[@FROM[-TO]]"), lumps (["N=AMOUNT",
...]), rate_changes ([{"from": N or "YYYY-MM-DD", "rate": number}, ...]),
after_rate_change ("payment"/"term"), compounding (M), interest_only (K), extra_effect
("term"/"payment") and repayment ("level"/"equal-principal"). Response: {"schedule":
{inputs, totals, rows, years} or null, "error": null or the message, "field": null or
the name of the refused input}.

Loan files (.pelmora, what the schedule window's File > Save writes): UTF-8 JSON
  {"format": "pelmora-loan", "version": 1, "name": TEXT, "note": TEXT, "inputs": {...}}
where inputs holds texts under the keys of the op "schedule" with a full stop as decimal
separator: loan, per, rat, pmt, frek, loan_date, timing, extra, lumps (a list of texts),
rate_changes (a list of "N=PERCENT" or "YYYY-MM-DD=PERCENT"), after_rate_change,
compounding ("2"), interest_only ("24"), extra_effect, repayment, day_count,
first_payment, rounding, odd_interest, odd_days, payoff, fees (a list of amounts),
financed_fee, periodic_fee, payments_made (a list of "YYYY-MM-DD=AMOUNT"),
interest_method and after_payments, each
in the text of the --schedule option of the same input; a key left out or an empty
text leaves the input at its default. A file that is not a loan file, of a newer
version, with a value out of range or over 1 MiB is refused (exit status 1); an unknown
key is left out with a notice on standard error. A key given twice, or anything that is
not a regular file (a FIFO, a device), is refused without being read.
  --schedule --file FILE   the schedule of the loan in FILE; the loan and schedule
                           options given beside it replace the file's inputs (a
                           repeatable option such as --lump replaces the file's list)
  --compare FILE FILE...   2 to 4 loans side by side: regular payment, number of
                           payments, payoff date, total interest, total paid, fees paid,
                           total cost of credit, APR (EU) to two decimals and APR (US)
                           to three, each as --schedule gives it for the file (cost and
                           APRs of the contract, extras left out), the lowest of each
                           row marked *, and each offer's difference from the first
                           (the payoff date's in days, the APRs' in points).
                           --format csv: one row a figure; --format json: {"offers":
                           [{"name", "file", "totals"}]} with the totals object of
                           --schedule --format json
  --break-even OLD NEW     refinancing the loan in OLD by the offer in NEW: the new
                           loan starts on its loan date and borrows what OLD still owes
                           then (the loan amount in NEW is not used); its fees are the
                           upfront and financed fees of NEW on its date and its periodic
                           fee with each payment (OLD's periodic fees count on its
                           side). Prints the saving per payment (old regular payment
                           less new), the break-even payment (the first payment after
                           which the new loan's interest so far plus its fees is below
                           the old loan's interest and fees over as many payments from
                           that date; "never" when there is none) and the lifetime
                           saving (the old loan's interest and fees left less the new
                           loan's interest and fees; negative: a loss). The two loans
                           need the same frequency.
                           --format json: {"saving_per_payment": "176.94",
                           "break_even_payment": 13 or null, "lifetime_saving": "50081.38"}
JSON Lines op "compare": {"op": "compare", "offers": [INPUTS, INPUTS, ...]} with 2 to
4 input objects as a loan file's "inputs" (an optional "name" beside them). Response:
{"offers": [{"name", "file": null, "totals"}] or null, "notices": [...], "error": null
or the message}.

Fees and the cost of the credit (with --schedule). Fees are not interest: each row's
payment stays interest plus principal.
  --fee AMOUNT             an upfront fee, paid by the borrower on the loan date; may be
                           repeated (the fees add up)
  --financed-fee AMOUNT    a fee added to the balance on the loan date: the borrower owes
                           the loan and the fee, and the payment repays both
  --periodic-fee AMOUNT    a fee paid with every scheduled payment (an account fee, a
                           compulsory insurance premium), shown in a Fee column after the
                           payment (csv and table) and as "fee" in every json row
The totals then give, for the contract (extras left out): fees paid (upfront, financed
and periodic together), amount received (the loan less the upfront fees), total amount
payable (the payments with their fees), total cost of credit (payable less received),
APR (EU), APR (US), amount financed and finance charge.
  APR (EU)  the annual percentage rate of charge of Directive 2008/48/EC (Annex I): the
            yearly rate, compounded, at which the flows balance, times in years from
            the loan date; shown with one decimal (json: a number with two)
  APR (US)  the annual percentage rate of Regulation Z (12 CFR 1026.22, Appendix J):
            the rate per payment period at which they balance, times the periods in a
            year; shown with three decimals (json too)
Both are found by a solver that brackets the rate first, to 10^-12; a credit whose
repayments fall short of what was received has a negative rate. JSON Lines op
"schedule": the keys fees (["AMOUNT", ...]), financed_fee and periodic_fee, amounts as
texts like the fields; totals keys fees_paid, amount_received, total_amount_payable,
total_cost_of_credit, apr_eu, apr_us (numbers, or null where there is no rate),
amount_financed and finance_charge.

A rate of your own cash flows (--apr-flows FILE): FILE is a CSV of date,amount lines
(YYYY-MM-DD, a full stop in amounts; an optional header line): amounts received
positive, payments negative, the earliest date the loan date. Prints both rates, so a
lender's quoted figure can be checked from a statement. The EU times count whole years
back from each date plus the remaining days over the days of that year.
  --unit-period UNIT       the US unit period: month (default), half-month, week,
                           two-weeks or day; the APR is the rate per unit period times
                           12, 24, 52, 26 or 365
Exit status 1 with the message alone for a file that cannot be read (not a regular
file, or over 64 MiB) or has a bad line, and for flows without a rate: no repayment after the loan date, every flow of one sign, or
(several drawdowns) no rate at which the flows balance.
JSON Lines op "apr": {"op": "apr", "flows": [{"date": "YYYY-MM-DD", "amount": number}],
"unit_period": UNIT} answers {"apr_eu": number or null, "apr_us": number or null,
"error": null or the message}.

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
  --odd-interest level|first|closing|last
                           how the regular payment meets unequal periods (a first
                           payment date, a day count other than periodic):
                           level (default): the payment that repays the loan exactly
                             over the periods as they fall, each at its own rate; the
                             last payment differs by cents. Most consumer lenders;
                           first: the schedule runs as if the loan began one regular
                             period before the first payment date, and the odd days'
                             interest (the first period's less a regular period's) is
                             added to the first payment, taken off when it is short.
                             Car loans and lenders who quote a fixed payment;
                           closing: the odd days' interest, from the loan date to one
                             regular period before the first payment date, is paid on
                             the loan date (row 0, "Interest paid on the loan date"),
                             then regular periods; it counts in the finance charge,
                             the total cost of credit and both APRs. US mortgages'
                             prepaid interest; needs a first period of at least one
                             regular period;
                           last: the level payment of equal periods; the last payment
                             takes up the difference (as before)
  --odd-days period|365|360
                           how an odd first period's interest is counted under
                           periodic: period (default) the rate per period times its
                           days / the days of the regular period ending on the first
                           payment date; 365 or 360 simple interest at the annual rate
                           times its days / 365 or / 360, as many consumer lenders count
  --payoff YYYY-MM-DD      the payoff on that date joins the totals: the balance after
                           the payments due before it, the interest accrued since by
                           the day count, and the per diem (one day's interest on that
                           balance); json totals "payoff": {date, balance,
                           accrued_interest, unpaid_interest, amount, per_diem}. What a
                           lender quotes for a sale or a refinancing on that day;
                           with payments made, after those before the date
  --payments FILE          the payments actually made, replayed by their dates: FILE is
                           a CSV of date,amount lines (YYYY-MM-DD, an amount with a full
                           stop or the --decimal-separator; an optional header). Interest
                           accrues by the day count from the loan date or the previous
                           payment to each payment (under periodic, a whole scheduled
                           period costs the period rate, a part of one its share of the
                           days; a rate change by date splits it at its date); each
                           payment pays the periodic fee due, then the interest, then
                           principal. A scheduled period up to the last payment with no
                           payment in it is a row "missed" (payment 0.00). The rows gain
                           a Kind column (paid, missed, scheduled) and an Unpaid interest
                           column; the totals paid_to_date, interest_to_date,
                           unpaid_interest and balance_after_payments. To check a
                           statement, or to see where a loan paid late or early stands.
                           Not with --extra, --lump, --interest-only, equal principal or
                           --odd-interest closing: enter what was paid as payments made
  --interest-method actuarial|us-rule
                           interest a payment does not cover: actuarial (default) adds
                           it to the balance, where it bears interest (most amortizing
                           loans, mortgages); us-rule carries it as unpaid interest,
                           paid first by later payments and never bearing interest
                           (US consumer and simple-interest loans, court judgments)
  --after-payments term|payment
                           after the last payment made the schedule goes on from the
                           next scheduled date: term (default) keeps the regular
                           payment, so the loan ends earlier or later (the usual
                           contract); payment recomputes it over the scheduled payments
                           left, so the loan ends on time (a lender who re-amortizes
                           after arrears or a prepayment)
With a day count other than
periodic or a first payment date, the CSV and JSON rows gain a days column (the 30/360
days for 30/360, calendar days otherwise); the JSON totals always give last_payment.
A given payment must cover the interest of the longest period on the whole loan. With
--timing begin the payment on the loan date has no days and no interest.
JSON Lines op "schedule": the keys day_count, first_payment, rounding, odd_interest,
odd_days, payoff, interest_method and after_payments take the values of these options
as strings; payments_made is a list of {"date": "YYYY-MM-DD", "amount": number}. The op "payoff" takes
the keys of the op "schedule", the date under payoff, and answers {"payoff": {date,
balance, accrued_interest, unpaid_interest, amount, per_diem} or null, "error", "field"}.
)";

// "--name=value" or "--name value"; the value may begin with "-" (a negative amount).
struct Argument {
    // The text before the first '=', or the whole argument when there is none. It views argv's own
    // storage, and parseOptions copies it into a std::string straight away.
    std::string_view name;
    // Engaged whenever the argument held an '=', even with nothing after it. "--loan=" gives an
    // empty value, and "--help=" is still refused by flag() as a value given to a flag.
    std::optional<std::string_view> inlineValue;
};

// Splits at the first '=' only, so a value may itself contain '='. "--rate-change=13=4.5" gives
// the name "--rate-change" and the value "13=4.5". A value in the next argument is not looked at
// here; the value lambda in parseOptions fetches it.
Argument splitArgument(std::string_view text) {
    const auto equals = text.find('=');
    // No '=' at all: any value must come from the following argument.
    if (equals == std::string_view::npos)
        return {text, std::nullopt};
    // When '=' is the last character, equals + 1 equals the size and substr yields an empty but
    // engaged value.
    return {text.substr(0, equals), text.substr(equals + 1)};
}

} // namespace

// Fills Options from argv[1] to argv[argc - 1]. A value option takes its value from after '=' or
// from the next argument, which is then skipped. A repeated single-value option keeps its last
// value, while a loan input is added to the given list each time. --help, -h and --version only
// set flags and parsing carries on, so a later unknown option still throws. After the loop, the
// cross-option rules are checked and checkScheduleUsage is called on the filled options.
Options parseOptions(int argc, const char* const* argv) {
    Options options;
    // A reference, so the branches below write straight into options.calculation.
    CalculationOptions& calculation = options.calculation;
    // Set by --mode, --frequency and the six text inputs. Only the checks after the loop read it,
    // to refuse those options beside --json or --apr-flows. The schedule options handled by
    // addScheduleOption do not set it.
    bool anyCalculationOption = false;

    // Starts at 1 to skip the program name. The value and files lambdas capture i by reference and
    // may advance it past the arguments they consume.
    for (int i = 1; i < argc; ++i) {
        // A view of argv[i], whose storage outlives the loop, so no copy is needed for the tests
        // below.
        const std::string_view text = argv[i];
        // An exact match only: "-hv" or "-x" go on to the "--" test and are refused there.
        if (text == "-h") { // the one short option, as most programs take it
            options.help = true;
            continue;
        }
        // Values and file names are consumed by the option before them. So anything still not
        // starting with "--" is stray: a lone "-5", or a file name with no --file, --compare or
        // --break-even in front, is refused here.
        if (text.substr(0, 2) != "--")
            throw UsageError("unexpected argument '" + std::string(text) + "'");
        const Argument argument = splitArgument(text);
        // A std::string copy of the name, needed for the messages joined with + and for the pairs
        // stored in schedule.given.
        const std::string name(argument.name);

        // For options that take no value. Only the "=value" form can give them one, since the next
        // argument is never taken. "--json=1" throws, while in "--json 1" the "1" is refused as an
        // unexpected argument on the next turn.
        auto flag = [&] {
            if (argument.inlineValue)
                throw UsageError(name + " takes no value");
        };
        // Prefers the inline value. Otherwise it takes argv[i + 1] whatever it starts with, so
        // "--loan -5" yields "-5", and even "--loan --rate" yields "--rate".
        auto value = [&]() -> std::string {
            if (argument.inlineValue)
                return std::string(*argument.inlineValue);
            // The option is the last argument and has no "=value": nothing is left to take.
            if (i + 1 >= argc)
                throw UsageError(name + " needs a value");
            // Pre-increment, so i now points at the consumed value and the loop's own ++i moves
            // past it.
            return argv[++i];
        };
        // Stores the text as typed, without reading it as a number here. It marks a calculation
        // option as given and appends the name and text to schedule.given in command-line order.
        // Given twice, the target holds the last text while given holds both.
        auto textOption = [&](std::optional<std::string>& target) {
            target = value();
            anyCalculationOption = true;
            options.schedule.given.emplace_back(name, *target);
        };
        // The file names after --compare or --break-even, up to the next option.
        auto files = [&](std::vector<std::string>& target) {
            // Refuses "--compare=a.pelmora": the files must follow as separate arguments.
            flag();
            // Takes arguments until one starts with "--" or argv ends, so a file whose name starts
            // with "--" cannot be listed this way. A second --compare or --break-even appends to
            // the same list.
            while (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--")
                target.emplace_back(argv[++i]);
        };

        if (name == "--help") {
            flag();
            options.help = true;
        } else if (name == "--version") {
            flag();
            options.version = true;
        } else if (name == "--json") {
            flag();
            // Only a flag here; whether other options may accompany it is decided after the loop.
            options.json = true;
        } else if (name == "--decimal-separator") {
            // Kept as text so the message can quote it when parseDecimalSeparator gives an empty
            // optional.
            const std::string separator = value();
            options.decimalSeparator = parseDecimalSeparator(separator);
            if (!options.decimalSeparator)
                throw UsageError("--decimal-separator needs one character that is not a digit, "
                                 "sign, E or blank, not '" +
                                 separator + "'");
        } else if (name == "--time-limit") {
            // Kept as text for the same reason. A refused time limit throws at once, so no later
            // option is read.
            const std::string seconds = value();
            options.timeLimit = parseTimeLimit(seconds);
            if (!options.timeLimit)
                throw UsageError("--time-limit needs a number of seconds above 0 and up to "
                                 "86400, not '" +
                                 seconds + "'");
        } else if (name == "--mode") {
            // The mode text is quoted back when modeByName finds nothing.
            const std::string mode = value();
            const auto parsed = modeByName(mode);
            if (!parsed)
                throw UsageError("unknown mode '" + mode + "'");
            // A later --mode replaces an earlier one. Unlike the text inputs, --mode is not added
            // to schedule.given.
            calculation.mode = *parsed;
            anyCalculationOption = true;
        } else if (name == "--frequency") {
            const std::string frequency = value();
            // findFrequency returns a pointer, null when the text names no frequency.
            calculation.frequency = findFrequency(frequency);
            if (calculation.frequency == nullptr)
                throw UsageError("unknown frequency '" + frequency + "'");
            anyCalculationOption = true;
            // Records the frequency's own frek text rather than what was typed. Two spellings that
            // resolve to the same frequency therefore enter the given list identically.
            options.schedule.given.emplace_back(name, calculation.frequency->frek);
        } else if (name == "--loan") {
            // The six text inputs share textOption. Each also counts against --json and
            // --apr-flows, and each lands in schedule.given.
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
        } else if (name == "--apr-flows") {
            // Only the name is stored; no file is opened while parsing.
            options.apr.flowsFile = value();
        } else if (name == "--unit-period") {
            // Stored first, then passed to unitPeriodOption, whose result is not kept.
            options.apr.unitPeriod = value();
            unitPeriodOption(*options.apr.unitPeriod); // refused here, with exit status 2
        } else if (name == "--schedule") {
            flag();
            options.schedule.requested = true;
        } else if (name == "--file") {
            // The loan file's name is stored as given, and anyOption is set. The --apr-flows check
            // below reads that flag.
            options.schedule.file = value();
            options.schedule.anyOption = true;
        } else if (name == "--compare") {
            files(options.compareFiles);
            // Checked after each --compare, against the whole list so far. One file is refused ("1
            // was given"), and so is a fifth file added by a second --compare.
            if (options.compareFiles.size() < 2 || options.compareFiles.size() > 4)
                throw UsageError("--compare takes 2 to 4 loan files; " +
                                 std::to_string(options.compareFiles.size()) +
                                 (options.compareFiles.size() == 1 ? " was given" : " were given"));
        } else if (name == "--break-even") {
            files(options.breakEvenFiles);
            // Also checked after each occurrence against the list so far, so a second --break-even
            // with two more files makes four and is refused.
            if (options.breakEvenFiles.size() != 2)
                throw UsageError("--break-even takes two loan files: the old loan, then the new");
        } else if (isScheduleOption(name)) {
            // Every other schedule option takes exactly one value. addScheduleOption is handed
            // options.schedule together with the name and the text.
            const std::string given = value();
            addScheduleOption(options.schedule, name, given);
            // --format chooses only the output form, so it is kept out of schedule.given. The
            // other schedule options join it as typed, once per occurrence.
            if (name != "--format")
                options.schedule.given.emplace_back(name, given);
        } else {
            // Any other "--" name, such as a misspelling, ends parsing with that name quoted.
            throw UsageError("unknown option '" + name + "'");
        }
    }

    // Checked after the loop, so "--json --loan 5" and "--loan 5 --json" are both refused.
    if (options.json && anyCalculationOption)
        throw UsageError("--json takes its calculations from standard input, not from options");
    // A unit period matters only for a flows file, so one given alone is a usage error rather than
    // being ignored.
    if (options.apr.unitPeriod && !options.apr.flowsFile)
        throw UsageError("--unit-period goes with --apr-flows");
    // With --apr-flows, this check refuses --json, --schedule, --file, any calculation option or
    // --time-limit on the same line.
    if (options.apr.flowsFile &&
        (options.json || options.schedule.requested || options.schedule.anyOption ||
         anyCalculationOption || options.timeLimit))
        throw UsageError("--apr-flows reads its loan from the file; it takes --unit-period and "
                         "--decimal-separator only");
    // Runs last on the fully read options, so its rules see every option whatever its place on the
    // line.
    checkScheduleUsage(options);
    // help and version come back as flags among the other fields; nothing is printed here.
    return options;
}

// A std::string copy of kUsage alone.
std::string usageText() {
    return kUsage;
}

// PELMORA_VERSION is joined to the neighbouring literals at compile time, so it has to expand to a
// string literal. Each line of the returned text ends with a newline.
std::string versionText() {
    return "pelmora-calc (Pelmora) " PELMORA_VERSION "\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The synopsis followed by kDetails. The newline ending one and the newline starting the other
// leave a blank line between them.
std::string helpText() {
    return std::string(kUsage) + kDetails;
}

} // namespace pelmora::cli
