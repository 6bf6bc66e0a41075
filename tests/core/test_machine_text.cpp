// The machine texts at their edges: amounts, dates and rates as the CSV and JSON forms
// write them, and the lines of a flow file, read directly when plain and by the general
// reading otherwise, which must agree to the cent and to the message.
#include "core/CalcError.h"
#include "core/CashFlowCsv.h"
#include "core/Schedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

using namespace pelmora;
using namespace std::chrono;

TEST(MachineText, AmountsDatesAndRatesAtTheirEdges) {
    struct AmountCase {
        Money cents;
        const char* text;
    } amounts[] = {
        {0, "0.00"},
        {5, "0.05"},
        {-5, "-0.05"},
        {-100, "-1.00"},
        {123456, "1234.56"},
        {INT64_MAX, "92233720368547758.07"},
        {INT64_MIN, "-92233720368547758.08"},
    };
    for (const AmountCase& c : amounts)
        EXPECT_EQ(formatMoney(c.cents), c.text) << c.cents;

    struct DateCase {
        year_month_day date;
        const char* text;
    } dates[] = {
        {year{1} / February / day{3}, "0001-02-03"},
        {year{2026} / December / day{31}, "2026-12-31"},
        {year{9999} / December / day{31}, "9999-12-31"},
        {year{10012} / March / day{1}, "10012-03-01"}, // a daily schedule run past 9999
    };
    for (const DateCase& c : dates)
        EXPECT_EQ(formatIsoDate(c.date), c.text) << c.text;

    struct RateCase {
        DecimalRate rate;
        char separator;
        const char* text;
    } rates[] = {
        {{7, 0}, '.', "7"},
        {{65, 1}, '.', "6.5"},
        {{65, 1}, ',', "6,5"},
        {{-125, 5}, '.', "-0.00125"},
        {{1, 24}, '.', "0.000000000000000000000001"},
        {{999999999999999999, 3}, '.', "999999999999999.999"},
        {{-999999999999999999, 24}, '.', "-0.000000999999999999999999"},
    };
    for (const RateCase& c : rates)
        EXPECT_EQ(formatDecimalRate(c.rate, c.separator), c.text) << c.text;
}

// Each line alone in a file, as a statement writes it and padded with spaces and a CR (which
// only the general reading takes): the same flow, or the same message.
TEST(MachineText, PlainFlowLinesReadAsTheGeneralReadingDoes) {
    struct Case {
        const char* line;
        const char* date; // nullptr: refused with `message`
        Money cents;
        const char* message;
    } cases[] = {
        {"2024-01-31,-269.50", "2024-01-31", -26950, ""},
        {"2024-01-31,5", "2024-01-31", 500, ""},
        {"2024-01-31,5.", "2024-01-31", 500, ""},
        {"2024-01-31,5.5", "2024-01-31", 550, ""},
        {"2024-01-31,+7", "2024-01-31", 700, ""},
        {"2024-01-31,-0.00", "2024-01-31", 0, ""},
        {"2024-01-31,1.005", "2024-01-31", 101, ""},
        {"2024-01-31,000000000000000012.34", "2024-01-31", 1234, ""},
        {"2024-01-31,999999999999999.99", "2024-01-31", 99999999999999999, ""},
        {"2024-01-31,92233720368547758.07", "2024-01-31", INT64_MAX, ""},
        {"2024-02-29,1", "2024-02-29", 100, ""},
        {"2024-01-31,92233720368547758.08", nullptr, 0,
         "line 1: '92233720368547758.08' is too large an amount (at most 92233720368547758.07)"},
        {"2023-02-29,1", nullptr, 0, "line 1: '2023-02-29' is not a date that exists"},
        {"0000-01-01,1", nullptr, 0, "line 1: '0000-01-01' is not a date that exists"},
        {"2024-13-01,1", nullptr, 0, "line 1: '2024-13-01' is not a date that exists"},
        {"2024-01-31,1e3", nullptr, 0, "line 1: '1e3' is not a valid amount"},
        {"2024-01-31,-", nullptr, 0, "line 1: '-' is not a valid amount"},
        {"2024-01-31,1.2.3", nullptr, 0, "line 1: '1.2.3' is not a valid amount"},
        {"2024-01-31,5,6", nullptr, 0, "line 1: a line must be date,amount, with two fields only"},
    };
    for (const Case& c : cases) {
        for (const std::string& text :
             {std::string(c.line) + "\n", "  " + std::string(c.line) + " \r\n"}) {
            SCOPED_TRACE("file '" + text + "'");
            if (c.date == nullptr) {
                try {
                    parseCashFlowsCsv(text);
                    ADD_FAILURE() << "read, not refused";
                } catch (const CalcError& error) {
                    EXPECT_EQ(std::string(error.what()), c.message);
                }
                continue;
            }
            const std::vector<CashFlow> flows = parseCashFlowsCsv(text);
            ASSERT_EQ(flows.size(), 1u);
            EXPECT_EQ(formatIsoDate(flows[0].date), c.date);
            EXPECT_EQ(flows[0].amount, c.cents);
        }
    }
}

// Line numbers count every line, blank and header ones too, when the plain lines before
// a bad one were read directly.
TEST(MachineText, ABadLineAfterPlainOnesIsNamedByItsNumber) {
    const std::string text = "\xEF\xBB\xBF"
                             "date,amount\r\n2024-01-01,1000.00\r\n\r\n2024-02-01,-500\r\n"
                             "2024-03-01;-500\r\n";
    try {
        parseCashFlowsCsv(text);
        ADD_FAILURE() << "read, not refused";
    } catch (const CalcError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "line 5: a line must be date,amount, not '2024-03-01;-500'");
    }
}
