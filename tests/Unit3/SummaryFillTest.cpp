/*
 * Tests the summary fill functions with no window involved. `fillSummary` turns ten source texts
 * into the thirteen summary fields. `summarizeCell` rewrites some of those fields from a grid
 * selection, in a way that depends on the compute mode. Every test starts from marked fields, so a
 * field that was left alone still shows its "oldN" marker. After a `CalcError`, the test compares
 * the fields written before the throw, which pins down the order in which the functions write
 * them. Tables are 6 x 6 row-major vectors with their headers in row 0 and column 0, read through
 * a `(col, row)` accessor.
 */
#include "Unit3/SummaryFill.h"
#include "QStringPrinter.h"
#include "core/CalcError.h"

#include <gtest/gtest.h>

#include <map>

using pelmora::ComputeMode;
using pelmora::SummaryTexts;

namespace {

// Summary fields with a marker in each, so a field the fill leaves alone shows.
SummaryTexts marked() {
    // Field i gets "old" followed by i + 1, so index 0 reads "old1", matching the Edit1…Edit13
    // numbering that the tests' maps and messages use.
    SummaryTexts fields;
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = QString("old%1").arg(i + 1);
    return fields;
}

// Renders every field as " EditN=text" for the failure message, so a mismatch can be found by its
// Edit number rather than its index.
std::string show(const SummaryTexts& fields) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i)
        text += " Edit" + std::to_string(i + 1) + "=" + fields[i].toStdString();
    return text;
}

// A 6 x 6 table given row by row, (0, 0) the corner.
using Table = std::vector<std::vector<QString>>;

// The lambda captures the table by value, so the selection stays valid after a temporary table is
// gone. It also swaps the order: the accessor takes (col, row), but the table is indexed row
// first. Using at() turns an out-of-range cell into std::out_of_range instead of a read past the
// end.
pelmora::CellSelection select(const Table& table, int left, int top, int right, int bottom) {
    return {[table](int col, int row) { return table.at(row).at(col); }, left, top, right, bottom};
}

// Payment mode: rates across, loans down, payments in the body.
const Table kPaymentTable = {
    {"Loan\\Rate", "9.75", "9.875", "10", "10.125", "10.25"},
    {"99800", "8762.34", "8768.01", "8773.68", "8779.35", "8785.02"},
    {"99900", "8771.12", "8776.80", "8782.47", "8788.15", "8793.82"},
    {"100000", "8779.90", "8785.58", "8791.59", "8796.94", "8802.62"},
    {"100100", "8788.68", "8794.37", "8800.00", "8805.74", "8811.42"},
    {"100200", "8797.46", "", "8808.80", "8814.53", "8820.22"},
};

// Loan mode: rates across, payments down, loans in the body.
const Table kLoanTable = {
    {"Payments\\Rate", "9.75", "9.875", "10", "10.125", "10.25"},
    {"8591.59", "97852.28", "97790.12", "97725.00", "97661.66", "97598.41"},
    {"8691.59", "98991.21", "98928.30", "98862.50", "98798.44", "98734.45"},
    {"8791.59", "100130.14", "100066.49", "100000.00", "99935.22", "99870.49"},
    {"8891.59", "101269.07", "101204.68", "101137.50", "101071.99", "101006.53"},
    {"8991.59", "102408.00", "102342.87", "102275.00", "102208.77", "102142.57"},
};

// Period and Rates modes: payments across, loans down.
const Table kPeriodTable = {
    {"Loan\\Payments", "8591.59", "8691.59", "8791.59", "8891.59", "8991.59"},
    {"99800", "12.2807", "12.1315", "11.9858", "11.8435", "11.7045"},
    {"99900", "12.2951", "12.1456", "11.9997", "11.8571", "11.7179"},
    {"100000", "12.3095", "12.1597", "12.0000", "11.8707", "11.7312"},
    {"100100", "12.3239", "12.1738", "12.0275", "11.8843", "11.7446"},
    {"100200", "", "12.1879", "12.0413", "11.8979", "11.7580"},
};

} // namespace

TEST(FillSummary, CopiesTheWindowTextsAndSumsTheSharesWithTwoDecimals) {
    struct Case {
        const char* label;
        pelmora::SummarySources sources;
        SummaryTexts expected;
    } cases[] = {
        {"start values, Calculate pressed",
         {"100000", "Monthly 12", "1", "10", "100833.33", "100833.33", "833.33", "100833.33", "0",
          "0"},
         {"100000", "Monthly 12", "1", "10", "100833.33", "100833.33", "100000", "833.33",
          "100833.33", "0", "0", "0.00", "100833.33"}},
        {"taxes included: Edit12 adds the displayed shares",
         {"100000", "Monthly 12", "1", "10", "100833.33", "100999.99", "833.33", "100833.33",
          "83.33", "83.33"},
         {"100000", "Monthly 12", "1", "10", "100833.33", "100999.99", "100000", "833.33",
          "100833.33", "83.33", "83.33", "166.66", "100999.99"}},
        {"before any calculation: empty results stay empty",
         {"100000", "Monthly 12", "1", "10", "", "", "", "", "0", "0"},
         {"100000", "Monthly 12", "1", "10", "", "", "100000", "", "", "0", "0", "0.00", ""}},
    };
    // Each case fills a fresh marked set with '.' as the decimal separator, so "old" left in any
    // field would show as a mismatch.
    for (const Case& c : cases) {
        SummaryTexts fields = marked();
        pelmora::fillSummary(fields, c.sources, '.');
        EXPECT_EQ(fields, c.expected) << c.label << ":" << show(fields);
    }
}

// With '.' as the separator, the share "8,33" does not convert. Edit11 already holds it while
// Edit12 and Edit13 keep their markers. This shows that both shares are copied before the sum, and
// that Edit13 is written only after the sum succeeds.
TEST(FillSummary, AShareThatDoesNotConvertStopsAfterEdit11) {
    SummaryTexts fields = marked();
    const pelmora::SummarySources sources{"100000",    "Monthly 12", "1",         "10", "100833.33",
                                          "100833.33", "833.33",     "100833.33", "0",  "8,33"};
    try {
        pelmora::fillSummary(fields, sources, '.');
        FAIL() << "no error for the share 8,33";
    } catch (const pelmora::CalcError& e) {
        EXPECT_STREQ(e.what(), "'8,33' is not a valid floating point value");
    }
    EXPECT_EQ(fields[10], "8,33") << "Edit11 is written before the sum";
    EXPECT_EQ(fields[11], "old12");
    EXPECT_EQ(fields[12], "old13");
}

// The net result of the passes, per mode, as the summary shows it: the bottom-right
// selected cell with its headers, the rest kept from the main window.
TEST(SummarizeCell, EachModeSummarizesTheBottomRightSelectedCell) {
    // In the first Payment case, the cell (3, 3) holds 8791.59, its row header gives 100000 for
    // Edit1 and Edit7, and its column header gives 10 for Edit4. Edit8 is the payment minus the
    // loan: 8791.59 − 100000 = −91208.41. With shares of 83.33 and 20.5, Payment mode takes them
    // out of Edit5: 8791.59 − 83.33 − 20.5 = 8687.76, giving Edit8 = −91312.24. Loan mode instead
    // adds them to Edit6 and Edit13: 8791.59 + 103.83 = 8895.42.
    struct Case {
        const char* label;
        ComputeMode mode;
        const Table* table;
        int left, top, right, bottom;
        const char* taxes;
        const char* insurance;
        // Only the Edit numbers listed here may differ from the marker. For a cell of 8800.00,
        // Edit6 keeps the cell text, while Edit5, Edit9 and Edit13 show the converted value
        // "8800".
        std::map<int, QString> changed; // Edit number -> text; all others keep FillSummary's
    } cases[] = {
        {"Payment, 8791.59 in the row of 100000",
         ComputeMode::Payment,
         &kPaymentTable,
         3,
         3,
         3,
         3,
         "0",
         "0",
         {{1, "100000"},
          {4, "10"},
          {5, "8791.59"},
          {6, "8791.59"},
          {7, "100000"},
          {8, "-91208.41"},
          {9, "8791.59"},
          {13, "8791.59"}}},
        {"Payment, a cell of 8800.00 gives 8800 in general form",
         ComputeMode::Payment,
         &kPaymentTable,
         3,
         4,
         3,
         4,
         "0",
         "0",
         {{1, "100100"},
          {4, "10"},
          {5, "8800"},
          {6, "8800.00"},
          {7, "100100"},
          {8, "-91300.00"},
          {9, "8800"},
          {13, "8800"}}},
        {"Payment with shares: the payment without them",
         ComputeMode::Payment,
         &kPaymentTable,
         3,
         3,
         3,
         3,
         "83.33",
         "20.5",
         {{1, "100000"},
          {4, "10"},
          {5, "8687.76"},
          {6, "8791.59"},
          {7, "100000"},
          {8, "-91312.24"},
          {9, "8687.76"},
          {13, "8791.59"}}},
        {"Payment, a 2 x 2 selection: its bottom-right cell",
         ComputeMode::Payment,
         &kPaymentTable,
         3,
         3,
         4,
         4,
         "0",
         "0",
         {{1, "100100"},
          {4, "10.125"},
          {5, "8805.74"},
          {6, "8805.74"},
          {7, "100100"},
          {8, "-91294.26"},
          {9, "8805.74"},
          {13, "8805.74"}}},
        {"Loan, 100000.00 in the row of 8791.59",
         ComputeMode::Loan,
         &kLoanTable,
         3,
         3,
         3,
         3,
         "0",
         "0",
         {{1, "100000.00"},
          {4, "10"},
          {5, "8791.59"},
          {6, "8791.59"},
          {7, "100000.00"},
          {8, "-91208.41"},
          {9, "8791.59"},
          {13, "8791.59"}}},
        {"Loan with shares: the payment with them",
         ComputeMode::Loan,
         &kLoanTable,
         3,
         3,
         3,
         3,
         "83.33",
         "20.5",
         {{1, "100000.00"},
          {4, "10"},
          {5, "8791.59"},
          {6, "8895.42"},
          {7, "100000.00"},
          {8, "-91208.41"},
          {9, "8791.59"},
          {13, "8895.42"}}},
        {"Period: the cell is the number of payments",
         ComputeMode::Period,
         &kPeriodTable,
         3,
         3,
         3,
         3,
         "0",
         "0",
         {{1, "100000"},
          {3, "12.0000"},
          {5, "8791.59"},
          {6, "8791.59"},
          {7, "100000"},
          {8, "-91208.41"},
          {9, "8791.59"},
          {13, "8791.59"}}},
        {"Rates: the cell is the rate",
         ComputeMode::Rates,
         &kPeriodTable,
         2,
         4,
         2,
         4,
         "0",
         "0",
         {{1, "100100"},
          {4, "12.1738"},
          {5, "8691.59"},
          {6, "8691.59"},
          {7, "100100"},
          {8, "-91408.41"},
          {9, "8691.59"},
          {13, "8691.59"}}},
        {"Period: an empty cell is not converted and shows empty",
         ComputeMode::Period,
         &kPeriodTable,
         1,
         5,
         1,
         5,
         "0",
         "0",
         {{1, "100200"},
          {3, ""},
          {5, "8591.59"},
          {6, "8591.59"},
          {7, "100200"},
          {8, "-91608.41"},
          {9, "8591.59"},
          {13, "8591.59"}}},
    };
    // The expected set is the same marker set with only the listed Edit numbers replaced, at index
    // number − 1. Any other field that the function touches therefore fails the comparison.
    for (const Case& c : cases) {
        SummaryTexts fields = marked();
        pelmora::summarizeCell(fields, c.mode, select(*c.table, c.left, c.top, c.right, c.bottom),
                               c.taxes, c.insurance, '.');
        SummaryTexts expected = marked();
        for (const auto& [number, text] : c.changed)
            expected[static_cast<size_t>(number - 1)] = text;
        EXPECT_EQ(fields, expected) << c.label << ":" << show(fields);
    }
}

// A text that does not convert stops the summary where the passes meet it; the
// fields written before keep their texts.
TEST(SummarizeCell, ATextThatDoesNotConvertStopsWhereThePassesMeetIt) {
    // The written map lists the fields as they stand when the throw happens. Any field it omits
    // must still carry its marker.
    struct Case {
        const char* label;
        ComputeMode mode;
        Table table;
        int left, top, right, bottom;
        // In the all-empty tables, the selected cell and its headers are all "", so the throw
        // comes at the first conversion the mode reaches. Fields copied before that point hold "".
        std::map<int, QString> written;
    } cases[] = {
        // Row 5's rightmost selected cell (2, 5) is empty: Payment converts it at the end
        // of that row although the bottom-right cell would convert.
        {"Payment, an empty cell at the end of a selected row",
         ComputeMode::Payment,
         kPaymentTable,
         1,
         4,
         2,
         5,
         {{5, "8794.37"}, {6, ""}, {9, "8794.37"}, {13, "8794.37"}}},
        {"Loan after a mode change: empty headers stop at Edit5",
         ComputeMode::Loan,
         Table(6, std::vector<QString>(6)),
         3,
         3,
         3,
         3,
         {{1, ""}, {4, ""}, {5, ""}, {7, ""}}},
        {"Rates after a mode change: an empty column header stops at Edit5",
         ComputeMode::Rates,
         Table(6, std::vector<QString>(6)),
         3,
         3,
         3,
         3,
         {{1, ""}, {4, ""}, {5, ""}, {7, ""}, {9, ""}}},
    };
    // ADD_FAILURE, unlike FAIL, does not return, so a case that wrongly succeeds still gets its
    // fields compared and the later cases still run.
    for (const Case& c : cases) {
        SummaryTexts fields = marked();
        try {
            pelmora::summarizeCell(
                fields, c.mode, select(c.table, c.left, c.top, c.right, c.bottom), "0", "0", '.');
            ADD_FAILURE() << c.label << ": no error";
        } catch (const pelmora::CalcError& e) {
            // All three cases fail on an empty text, so the message quotes '' and has no trailing
            // period.
            EXPECT_STREQ(e.what(), "'' is not a valid floating point value") << c.label;
        }
        SummaryTexts expected = marked();
        for (const auto& [number, text] : c.written)
            expected[static_cast<size_t>(number - 1)] = text;
        EXPECT_EQ(fields, expected) << c.label << ":" << show(fields);
    }
}

TEST(SummarizeCell, ReadsAndWritesNumbersWithTheGivenSeparator) {
    Table table = kLoanTable;
    table[3][0] = "8791,59";
    table[3][3] = "100000,00";
    SummaryTexts fields = marked();
    pelmora::summarizeCell(fields, ComputeMode::Loan, select(table, 3, 3, 3, 3), "83,33", "0", ',');
    EXPECT_EQ(fields[7], "-91208,41");
    EXPECT_EQ(fields[5], "8874,92");
}
