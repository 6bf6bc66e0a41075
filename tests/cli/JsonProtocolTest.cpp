// The JSON Lines protocol of pelmora-calc, driven through the real binary.
#include "CalcProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace pelmora::cli::test {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using Row = std::vector<std::string>;

// The notice for empty required input, as it appears in the notices array, without the program
// prefix used on the command line.
constexpr const char* kInvalidInput = "Invalid Input, Please type input correctly";

// Runs the requests in one process and gives the response lines, parsed.
std::vector<ordered_json> ask(const std::vector<std::string>& requests,
                              std::vector<std::string> args = {"--json"},
                              const std::vector<std::string>& environment = {}) {
    // The requests are joined one per line and sent at once. Even bad requests must leave status 0
    // and an empty stderr, since they are answered on stdout.
    std::string input;
    for (const std::string& request : requests)
        input += request + "\n";
    const RunResult run = runCalc(args, input, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<ordered_json> responses;
    for (const std::string& line : lines(run.out))
        responses.push_back(ordered_json::parse(line));
    // A count mismatch is recorded first. resize then pads with null values or drops extras, so
    // callers can index by request number without going out of range.
    EXPECT_EQ(responses.size(), requests.size()) << run.out;
    responses.resize(requests.size());
    return responses;
}

ordered_json askOne(const std::string& request, std::vector<std::string> args = {"--json"}) {
    return ask({request}, std::move(args)).front();
}

// Reads rows 1 to 5, leaving out the heading row 0: col 0 gives the row headings and cols 1 to 5
// give the body. Each cell must be a JSON string for the conversion to succeed.
Row column(const ordered_json& response, int col) {
    Row cells;
    for (int row = 1; row <= 5; ++row)
        cells.push_back(response["grid"][row][col]);
    return cells;
}

// Reads columns 1 to 5, so the corner cell is left out; row 0 gives the column headings.
Row rowOf(const ordered_json& response, int row) {
    Row cells;
    for (int col = 1; col <= 5; ++col)
        cells.push_back(response["grid"][row][col]);
    return cells;
}

// ordered_json keeps keys in the order they were parsed, so comparing these lists checks the order
// the program writes them, not only which keys are there.
std::vector<std::string> keysOf(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// The grid of a table request: the corner, the column headings, the row headings
// down column 0 and `body` in every body cell.
std::string gridJson(const Row& columnHeadings, const Row& rowHeadings,
                     const std::string& body = "") {
    // Row 0 holds the corner text and the column headings; every later row starts with its heading
    // and has five body cells. With five headings each way this is the 6 by 6 grid the protocol
    // requires.
    json grid = json::array();
    grid.push_back(json::array({"corner"}));
    for (const std::string& heading : columnHeadings)
        grid[0].push_back(heading);
    for (const std::string& heading : rowHeadings) {
        json row = json::array({heading});
        for (int col = 1; col <= 5; ++col)
            row.push_back(body);
        grid.push_back(row);
    }
    return grid.dump();
}

// The empty object asks for a plain calculation on the start values. Edit1 and Edit2 keep their
// start texts of 1000, while Edit3 and Edit4 stay 0 because include_taxes is off. The grid stays a
// 6 by 6 of empty texts.
TEST(JsonProtocol, CalculateOnStartValues) {
    const RunResult run = runCalc({"--json"}, "{}\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto response = ordered_json::parse(run.out);

    EXPECT_EQ(keysOf(response), (Row{"fields", "notices", "error", "grid", "figures"}));
    const ordered_json expectedFields = {
        {"loan", "100000"}, {"pmt", "100833.33"}, {"per", "1"},     {"rat", "10"},
        {"frek", "12"},     {"tap", "100833.33"}, {"ip", "833.33"}, {"tot", "100833.33"},
        {"Edit1", "1000"},  {"Edit2", "1000"},    {"Edit3", "0"},   {"Edit4", "0"}};
    EXPECT_EQ(response["fields"], expectedFields);
    EXPECT_EQ(response["notices"], json::array());
    EXPECT_TRUE(response["error"].is_null());
    EXPECT_EQ(response["grid"], json(std::vector<Row>(6, Row(6, ""))));

    const auto& figures = response["figures"];
    EXPECT_EQ(keysOf(figures),
              (Row{"Loan", "Payment", "Periods", "RatePercent", "Frequency", "PeriodRate",
                   "WorkValue", "WorkFactor", "Growth", "StepFactor", "Result", "TotalPaid",
                   "InterestPaid", "TrialRate", "PowerIndex", "SearchIndex"}));
    EXPECT_EQ(figures["Loan"], 100000.0);
    EXPECT_EQ(figures["Periods"], 1.0);
    EXPECT_EQ(figures["Frequency"], 12.0);
    EXPECT_EQ(figures["TotalPaid"], 100833.33);
    // is_number_integer tells a written 1 from 1.0, so PowerIndex and SearchIndex must be written
    // without a fraction part.
    EXPECT_TRUE(figures["PowerIndex"].is_number_integer());
    EXPECT_EQ(figures["PowerIndex"], 1);
    EXPECT_TRUE(figures["SearchIndex"].is_number_integer());
    EXPECT_EQ(figures["SearchIndex"], 0);

    // Every double is written in its shortest round-trip form.
    const std::regex figure("\"([A-Za-z]+)\":(-?[0-9][0-9.eE+-]*)");
    // Cutting the text at the figures key leaves only the figures object, the last key, so quoted
    // field texts cannot match. std::to_chars without a format gives the shortest form that reads
    // back to the same double, which for the integer figures is 1 and 0. Counting 16 matches shows
    // that no figure escaped the pattern.
    const std::string text = run.out.substr(run.out.find("\"figures\""));
    int seen = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), figure), end; it != end; ++it) {
        const std::string name = (*it)[1];
        const std::string written = (*it)[2];
        char shortest[32];
        const double value = figures[name].get<double>();
        const auto result = std::to_chars(shortest, shortest + sizeof shortest, value);
        EXPECT_EQ(written, std::string(shortest, result.ptr)) << name;
        ++seen;
    }
    EXPECT_EQ(seen, 16);
}

TEST(JsonProtocol, EveryRequestStartsFromAFreshWindow) {
    // All four requests go through one process, so each answer also shows what the request before
    // it did not leave behind.
    const auto responses = ask({
        R"({"fields":{"loan":"5000","per":"360"}})",
        // loan empty: the notice, no text written, and no figure: none was computed here
        R"({"fields":{"loan":""}})",
        R"({"fields":{"per":"360"}})",
        // hitung alone: Frequency and Periods are the request's own
        R"({"op":"table","figures":{"Frequency":12,"Periods":360},"grid":)" +
            gridJson({"9.75", "9.875", "10", "10.125", "10.25"},
                     {"99800", "99900", "100000", "100100", "100200"}) +
            "}",
    });

    EXPECT_EQ(responses[1]["notices"], json::array({kInvalidInput}));
    EXPECT_EQ(responses[1]["fields"]["pmt"], "");
    EXPECT_EQ(responses[1]["fields"]["tap"], "");
    EXPECT_EQ(responses[1]["figures"]["Loan"], 0.0); // not the 5000 of the request before
    EXPECT_EQ(responses[1]["figures"]["Periods"], 1.0); // read before the loan, as typed

    // The table takes its rates from the column headings and its loans from the row headings.
    // Column 3 is rate 10, so its middle cell is the 877.57 of 100000 over 360 months.
    const auto& table = responses[3];
    EXPECT_TRUE(table["error"].is_null()) << table["error"];
    EXPECT_EQ(column(table, 3), (Row{"875.82", "876.69", "877.57", "878.45", "879.33"}));
    EXPECT_EQ(column(table, 1), (Row{"857.44", "858.30", "859.15", "860.01", "860.87"}));
    // The fields start afresh: the table leaves pmt as the start text.
    EXPECT_EQ(table["fields"]["pmt"], "");
    EXPECT_EQ(table["figures"]["Periods"], 360.0);
    EXPECT_EQ(table["figures"]["Loan"], 100200.0);     // the last cell's
    EXPECT_EQ(table["figures"]["RatePercent"], 10.25); // the last column's
}

// Each case checks what a notice or error leaves in the fields: texts emptied before the failure
// stay empty, and texts written before it stay written.
TEST(JsonProtocol, NoticesAndErrorsKeepWhatWasWritten) {
    struct Case {
        const char* label;
        const char* request;
        std::vector<std::string> notices;
        const char* error; // nullptr: none
        std::vector<std::pair<const char*, const char*>> fields;
    };
    // At start values the monthly interest is 100000 × 0.10/12 = 833.333…, so a payment of 833.33
    // falls just below it and is an error. Interest of 120000 × 0.10/12 = 1000 is met exactly by a
    // payment of 1000, which gives per 0 and no error. An empty Edit1 fails only after pmt, tap
    // and tot are written.
    const std::vector<Case> cases = {
        {"required text empty",
         R"({"fields":{"loan":""}})",
         {kInvalidInput},
         nullptr,
         {{"pmt", ""}, {"tap", ""}, {"tot", ""}}},
        {"rate 0",
         R"({"fields":{"rat":"0"}})",
         {},
         "Invalid floating point operation",
         {{"pmt", ""}, {"tap", ""}}},
        {"refused text",
         R"({"fields":{"loan":"12-"}})",
         {},
         "'12-' is not a valid floating point value",
         {{"pmt", ""}}},
        {"taxes text refused after the totals",
         R"({"include_taxes":true,"fields":{"Edit1":""}})",
         {},
         "'' is not a valid floating point value",
         {{"pmt", "100833.33"}, {"tap", "100833.33"}, {"tot", "100833.33"}, {"Edit3", "0"}}},
        {"period mode, payment below the interest",
         R"({"mode":"period","fields":{"pmt":"833.33"}})",
         {},
         "Invalid floating point operation",
         {{"per", ""}, {"tap", ""}}},
        {"period mode, payment only covers the interest",
         R"({"mode":2,"fields":{"pmt":"1000","loan":"120000"}})",
         {},
         nullptr,
         {{"per", "0"}, {"tap", ""}}},
        // Both itung runs give the notice; the row headings then fail on the empty loan,
        // after the corner is written.
        {"panel, loan empty",
         R"({"op":"panel","fields":{"loan":""}})",
         {kInvalidInput, kInvalidInput},
         "'' is not a valid floating point value",
         {{"pmt", ""}}},
    };
    std::vector<std::string> requests;
    for (const Case& c : cases)
        requests.push_back(c.request);
    // All cases go to one process in the listed order, so each later case also runs right after a
    // failed or noticed one.
    const auto responses = ask(requests);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto& response = responses[i];
        SCOPED_TRACE(std::string(c.label) + ": " + c.request);
        EXPECT_EQ(response["notices"], json(c.notices));
        if (c.error == nullptr)
            EXPECT_TRUE(response["error"].is_null()) << response["error"];
        else
            EXPECT_EQ(response["error"], c.error); // no full stop appended
        for (const auto& [name, text] : c.fields)
            EXPECT_EQ(response["fields"][name], text) << name;
    }
    // The last case is the panel: its corner heading is written before the row headings fail, and
    // the first row heading stays empty.
    EXPECT_EQ(responses.back()["grid"][0][0], "Loan\\Rate");
    EXPECT_EQ(responses.back()["grid"][1][0], "");
}

// A panel fills default headings around the fields, then the table. Rates run 9.75 to 10.25 by
// 0.125 across, and loans run 99800 to 100200 by 100 down. Its centre cell is the 877.57 also
// written to pmt, with tap = 877.57 × 360 = 315925.20 and ip = 315925.20 − 100000 = 215925.20.
TEST(JsonProtocol, PanelFillsHeadingsAndTableThenFollowsPicks) {
    const auto responses = ask({
        R"({"op":"panel","fields":{"per":"360"}})",
        R"({"op":"panel","fields":{"per":"360"},"picks":[{"axis":"x","index":2}]})",
        R"({"op":"panel","fields":{"per":"360"},"picks":[{"axis":"y","index":3}]})",
        R"({"op":"panel","include_taxes":true,"fields":{"per":"360","Edit1":"1200","Edit2":"600"}})",
    });
    const auto& panel = responses[0];
    EXPECT_TRUE(panel["error"].is_null()) << panel["error"];
    EXPECT_EQ(panel["grid"][0][0], "Loan\\Rate");
    EXPECT_EQ(rowOf(panel, 0), (Row{"9.75", "9.875", "10", "10.125", "10.25"}));
    EXPECT_EQ(column(panel, 0), (Row{"99800", "99900", "100000", "100100", "100200"}));
    EXPECT_EQ(column(panel, 3), (Row{"875.82", "876.69", "877.57", "878.45", "879.33"}));
    EXPECT_EQ(column(panel, 1), (Row{"857.44", "858.30", "859.15", "860.01", "860.87"}));
    EXPECT_EQ(panel["fields"]["pmt"], "877.57");
    EXPECT_EQ(panel["fields"]["tap"], "315925.20");
    EXPECT_EQ(panel["fields"]["ip"], "215925.20");

    // The third rate increment rewrites the column headings and the table only.
    const auto& pickedX = responses[1];
    // Pick x index 2 makes the rate step 0.375, so rates run 9.25 to 10.75. The loans and the
    // rate-10 centre column stay the same, while the other columns change.
    EXPECT_EQ(rowOf(pickedX, 0), (Row{"9.25", "9.625", "10", "10.375", "10.75"}));
    EXPECT_EQ(column(pickedX, 0), column(panel, 0));
    EXPECT_EQ(column(pickedX, 3), column(panel, 3));
    EXPECT_NE(column(pickedX, 1), column(panel, 1));

    const auto& pickedY = responses[2];
    // Pick y index 3 makes the loan step 1000; the centre cell keeps 877.57, since the loan and
    // rate at the centre are unchanged.
    EXPECT_EQ(column(pickedY, 0), (Row{"98000", "99000", "100000", "101000", "102000"}));
    EXPECT_EQ(rowOf(pickedY, 0), rowOf(panel, 0));
    EXPECT_EQ(pickedY["grid"][3][3], "877.57");

    // With taxes and insurance every cell grows by the 150 of the two shares.
    const auto& taxed = responses[3];
    // Edit1 1200 and Edit2 600 a year are 100.00 and 50.00 a payment over 12, so the centre
    // becomes 877.57 + 150 = 1027.57.
    EXPECT_EQ(taxed["grid"][3][3], "1027.57");
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 5; ++col)
            EXPECT_NEAR(std::stod(taxed["grid"][row][col].get<std::string>()) -
                            std::stod(panel["grid"][row][col].get<std::string>()),
                        150.0, 1e-6)
                << "cell (" << col << ", " << row << ")";
    EXPECT_EQ(taxed["fields"]["Edit3"], "100.00");
    EXPECT_EQ(taxed["fields"]["Edit4"], "50.00");
}

TEST(JsonProtocol, NamingTheModeEmptiesItsOutputFieldAndTheTotalsFirst) {
    // As choosing the mode in the window: the quantity to compute, tap, ip and tot are
    // emptied before the calculation, so a search that finds nothing answers with an
    // empty field and the notice, never with a text of the request or the start texts.
    const char* kNoRate = "Interest Rate value is out of range (0%-100%)";
    const std::string grid =
        gridJson({"9", "10", "11", "12", "13"}, {"857.57", "867.57", "877.57", "887.57", "897.57"});
    struct Case {
        std::string label;
        std::string request;
        std::vector<std::string> notices;
        std::vector<std::pair<const char*, const char*>> fields;
    };
    // Worked numbers: 360 payments of 1 sum to 360.00, so ip = 360 − 100000 = −99640.00, and tot
    // shows the payment text 1. 8775.71 × 360 = 3159255.60 even with no rate found. When a rate is
    // found, tot shows the payment 877.57, just as tot shows the payment 1 in the first case.
    const std::vector<Case> cases = {
        {"rates, no rate repays 100000 with 360 payments of 1",
         R"({"mode":"rates","fields":{"loan":"100000","per":"360","pmt":"1"}})",
         {kNoRate},
         {{"rat", ""}, {"tap", "360.00"}, {"ip", "-99640.00"}, {"tot", "1"}}},
        {"rates, no candidate in the acceptance window",
         R"({"mode":"rates","fields":{"pmt":"8775.71","per":"360","loan":"1000000"}})",
         {kNoRate},
         {{"rat", ""}, {"tap", "3159255.60"}}},
        {"rates, found: the request's own rat and totals are not kept",
         R"({"mode":"rates","fields":{"pmt":"877.57","per":"360","rat":"5","tot":"1"}})",
         {},
         {{"rat", "10.0000"}, {"tot", "877.57"}}},
        {"panel in rates mode: both searches miss, the centre cell stays empty",
         R"({"op":"panel","mode":"rates","fields":{"pmt":"8775.71","per":"360","loan":"1000000"}})",
         {kNoRate, kNoRate},
         {{"rat", ""}}},
        {"table with a mode: the fields typed after the mode stand, the grid from the request",
         R"({"op":"table","mode":"loan","fields":{"loan":"5","tap":"1","ip":"2","tot":"3"},)"
         R"("figures":{"Frequency":12,"Periods":360},"grid":)" +
             grid + "}",
         {},
         {{"loan", "5"}, {"tap", "1"}, {"ip", "2"}, {"tot", "3"}}},
        {"table with a mode and no fields: the output field and totals emptied",
         R"({"op":"table","mode":"payment",)"
         R"("figures":{"Frequency":12,"Periods":360},"grid":)" +
             grid + "}",
         {},
         {{"pmt", ""}, {"tap", ""}, {"ip", ""}, {"tot", ""}, {"loan", "100000"}}},
        {"table without a mode: nothing emptied",
         R"({"op":"table","fields":{"loan":"5","tot":"3"},)"
         R"("figures":{"Frequency":12,"Periods":360},"grid":)" +
             grid + "}",
         {},
         {{"loan", "5"}, {"tot", "3"}}},
    };
    std::vector<std::string> requests;
    for (const Case& c : cases)
        requests.push_back(c.request);
    const auto responses = ask(requests);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto& response = responses[i];
        SCOPED_TRACE(c.label + ": " + c.request);
        EXPECT_EQ(response["notices"], json(c.notices));
        for (const auto& [name, text] : c.fields)
            EXPECT_EQ(response["fields"][name], text) << name;
    }
    // The search ends at a trial rate of 9.99998, while the rat text shows 10.0000, with four
    // decimals.
    EXPECT_EQ(responses[2]["figures"]["TrialRate"], 9.99998);
    // In rates mode the panel's corner names loans down and payments across.
    EXPECT_EQ(responses[3]["grid"][0][0], "Loan\\Payments");
    EXPECT_EQ(responses[3]["grid"][3][3], "");
    EXPECT_EQ(responses[4]["grid"][3][2], "99999.82"); // the table itself still runs
}

TEST(JsonProtocol, PanelAxesFollowTheMode) {
    const auto responses = ask({
        R"({"op":"panel","mode":"loan","fields":{"pmt":"877.57","per":"360"}})",
        R"({"op":"panel","mode":"period","fields":{"pmt":"1000"}})",
    });
    const auto& loan = responses[0];
    EXPECT_TRUE(loan["error"].is_null()) << loan["error"];
    // Loan mode puts payments down, 10 apart around the 877.57 typed, and rates across. Its centre
    // cell and the loan field both hold 99999.82, just under 100000, the loan whose payment rounds
    // to 877.57.
    EXPECT_EQ(loan["grid"][0][0], "Payments\\Rate");
    EXPECT_EQ(column(loan, 0), (Row{"857.57", "867.57", "877.57", "887.57", "897.57"}));
    EXPECT_EQ(loan["grid"][3][3], "99999.82");
    EXPECT_EQ(loan["fields"]["loan"], "99999.82");

    const auto& period = responses[1];
    EXPECT_TRUE(period["error"].is_null()) << period["error"];
    // Period mode puts loans down and payments across, 10 apart around 1000. The cells are counts
    // of periods, written with four decimals rather than cut to whole periods.
    EXPECT_EQ(period["grid"][0][0], "Loan\\Payments");
    EXPECT_EQ(rowOf(period, 0), (Row{"980", "990", "1000", "1010", "1020"}));
    EXPECT_EQ(period["grid"][3][3], "215.9058");
    EXPECT_EQ(period["grid"][1][1], "227.5136");
}

// Rate 10 is in column 2 and payment 877.57 in row 3, so reading the grid as column then row would
// put 99999.82 elsewhere. The heading row must come back as sent, and PowerIndex must follow the
// 360 periods given in figures.
TEST(JsonProtocol, TableReadsGridByRowThenColumnAndAppliesFigures) {
    json loanGrid = json::parse(gridJson({"9", "10", "11", "12", "13"},
                                         {"857.57", "867.57", "877.57", "887.57", "897.57"}));
    // Asymmetric on purpose: rate 10 is column 2, payment 877.57 is row 3.
    const auto responses = ask({
        R"({"op":"table","mode":"loan","figures":{"Frequency":12,"Periods":360},"grid":)" +
            loanGrid.dump() + "}",
        // Period mode meets a payment that only covers the interest at the first cell:
        // per becomes "0" and every body cell keeps its text.
        R"({"op":"table","mode":"period","figures":{"RatePercent":12,"Frequency":12},"grid":)" +
            gridJson({"1200", "1300", "1400", "1500", "1600"},
                     {"120000", "120000", "120000", "120000", "120000"}, "old") +
            "}",
    });
    const auto& loan = responses[0];
    EXPECT_TRUE(loan["error"].is_null()) << loan["error"];
    EXPECT_EQ(loan["grid"][3][2], "99999.82");
    EXPECT_EQ(loan["grid"][0], loanGrid[0]);
    EXPECT_EQ(loan["figures"]["Periods"], 360.0);
    EXPECT_EQ(loan["figures"]["PowerIndex"], 360);

    // At 12% a year over 12 payments, the interest on 120000 is 1200 a month, the first column's
    // payment. So per becomes 0 without an error, and no body cell is rewritten, not even those
    // with larger payments.
    const auto& period = responses[1];
    EXPECT_TRUE(period["error"].is_null()) << period["error"];
    EXPECT_EQ(period["fields"]["per"], "0");
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(rowOf(period, row), Row(5, "old")) << "row " << row;
}

// Each bad line is answered with an object holding only an error that begins with "bad request: ".
// The cases include non-JSON text, an empty line, non-objects, unknown keys, ops, modes and
// fields, and wrong value types. Others are picks outside panel even when empty, a pick index
// above 7, an unknown axis and a grid of the wrong size. The rest are figures outside table,
// 3000000000 above the 32-bit maximum of 2147483647, and numbers past the double range, positive
// or negative, at the top level or nested.
TEST(JsonProtocol, BadRequestLinesAreAnsweredAndTheRunGoesOn) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "not valid JSON"},
        {"", "not valid JSON"},
        {"[1,2]", "must be an object"},
        {R"({"opp":"panel"})", "unknown key \"opp\""},
        {R"({"op":"sum"})", "unknown op \"sum\""},
        {R"({"mode":4})", "mode 4 is not 0..3"},
        {R"({"mode":"sideways"})", "unknown mode \"sideways\""},
        {R"({"include_taxes":"yes"})", "include_taxes must be true or false"},
        {R"({"fields":{"loan":100000}})", "fields.loan must be a string"},
        {R"({"fields":{"amount":"1"}})", "unknown field \"amount\""},
        {R"({"picks":[]})", "picks belong to op \"panel\" only"},
        {R"({"op":"panel","picks":[{"axis":"x","index":8}]})", "picks[0].index is not 0..7"},
        {R"({"op":"panel","picks":[{"axis":"z","index":0}]})", "picks[0].axis"},
        {R"({"op":"table","grid":[["1"]]})", "grid must be 6 rows"},
        {R"({"op":"table","figures":{"PowerIndex":1.5}})", "figures.PowerIndex must be an integer"},
        {R"({"op":"table","figures":{"SearchIndex":3000000000}})", "not a 32-bit integer"},
        {R"({"op":"table","figures":{"Loan":"1"}})", "figures.Loan must be a number"},
        {R"({"figures":{"Loan":1}})", "figures belongs to op \"table\" only"},
        // Numbers a double cannot hold, wherever they stand.
        {"1e999", "beyond the double range"},
        {R"({"op":"table","figures":{"Loan":1e400}})", "beyond the double range"},
        {R"({"fields":{"loan":1e999}})", "beyond the double range"},
        {R"({"op":"table","figures":{"Loan":-1e400}})", "beyond the double range"},
    };
    std::vector<std::string> requests;
    for (const auto& [line, problem] : cases)
        requests.push_back(line);
    requests.push_back("{}");
    const auto responses = ask(requests);

    std::size_t i = 0;
    for (const auto& [line, problem] : cases) {
        const auto& response = responses[i++];
        SCOPED_TRACE(line);
        ASSERT_EQ(keysOf(response), Row{"error"});
        const std::string error = response["error"];
        EXPECT_EQ(error.rfind("bad request: ", 0), 0u) << error;
        EXPECT_NE(error.find(problem), std::string::npos) << error;
    }
    // The run went on, from the state no bad request touched.
    EXPECT_EQ(responses.back()["fields"]["pmt"], "100833.33");
    // askOne starts a new process, so the last figures are compared with a run that had no bad
    // lines before it.
    EXPECT_EQ(responses.back()["figures"], askOne("{}")["figures"]);
}

TEST(JsonProtocol, PickIndexRangeFollowsTheModeLists) {
    // In Payment mode the x list holds eight rate increments (index 8 is refused above)
    // and the y list nine loan increments, the last 5000.
    const RunResult run = runCalc({"--json"}, R"({"op":"panel","picks":[{"axis":"y","index":8}]})"
                                              "\n");
    ASSERT_EQ(run.exitCode, 0);
    const auto response = ordered_json::parse(run.out);
    EXPECT_TRUE(response["error"].is_null()) << response["error"];
    // Index 8 is the 5000 step, so the loans run 90000 to 110000 around the start 100000.
    EXPECT_EQ(column(response, 0), (Row{"90000", "95000", "100000", "105000", "110000"}));
}

// With --decimal-separator , every text is read and written with a comma: 10,0 is read, results
// and headings print with commas, and a full stop in input is refused.
TEST(JsonProtocol, CommaSeparatorReadsAndWritesEveryText) {
    const auto responses = ask(
        {
            R"({"fields":{"per":"360","rat":"10,0"}})",
            R"({"op":"panel","fields":{"per":"360"}})",
            R"({"fields":{"rat":"10.5"}})",
        },
        {"--json", "--decimal-separator", ","});
    EXPECT_EQ(responses[0]["fields"]["pmt"], "877,57");
    EXPECT_EQ(responses[0]["fields"]["tap"], "315925,20");

    const auto& panel = responses[1];
    EXPECT_TRUE(panel["error"].is_null()) << panel["error"];
    EXPECT_EQ(rowOf(panel, 0), (Row{"9,75", "9,875", "10", "10,125", "10,25"}));
    EXPECT_EQ(column(panel, 3), (Row{"875,82", "876,69", "877,57", "878,45", "879,33"}));

    EXPECT_EQ(responses[2]["error"], "'10.5' is not a valid floating point value");
}

TEST(JsonProtocol, FullStopInEveryLocaleWhileTheHumanFormFollowsTheLocale) {
    // Build a German locale for the child only; machines without the locale sources
    // cannot run this.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("pelmora-cli-locale-" + std::to_string(::getpid()));
    // The directory name carries the process id so that parallel runs do not share it. The
    // directory is removed before skipping, and again once the child runs end.
    std::filesystem::create_directories(dir);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    // A zero result from std::system means localedef exited with status 0 and built the locale
    // under dir.
    const bool built = std::system(command.c_str()) == 0;
    if (!built) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
    }
    // LOCPATH points the child at the built locale and LC_NUMERIC selects it for numbers. LC_ALL
    // is set empty so it cannot override LC_NUMERIC.
    const std::vector<std::string> german = {"LOCPATH=" + dir.string(), "LC_NUMERIC=de_DE.UTF-8",
                                             "LC_ALL="};
    const auto json = ask({R"({"fields":{"rat":"10.5"}})", R"({"fields":{"rat":"10,5"}})"},
                          {"--json"}, german);
    const auto overridden =
        ask({R"({"fields":{"rat":"10,5"}})"}, {"--json", "--decimal-separator", ","}, german)
            .front();
    const RunResult human = runCalc({"--rate", "10,5"}, "", german);
    std::filesystem::remove_all(dir);

    // In the JSON form the full stop stays the separator under the German locale. So 10.5 gives
    // 100000 × (1 + 0.105/12) = 100875.00, 10,5 is refused, and only --decimal-separator switches
    // it. The command-line form follows the locale and reads and prints commas.
    EXPECT_TRUE(json[0]["error"].is_null()) << json[0]["error"];
    EXPECT_EQ(json[0]["fields"]["pmt"], "100875.00");
    EXPECT_EQ(json[1]["error"], "'10,5' is not a valid floating point value");
    EXPECT_EQ(overridden["fields"]["pmt"], "100875,00");
    EXPECT_EQ(human.exitCode, 0) << human.err;
    EXPECT_NE(human.out.find("Payment (P&I) : 100875,00\n"), std::string::npos) << human.out;
}

TEST(JsonProtocol, TimeLimitStopsOneRequestAndTheNextAreAnsweredAsAlone) {
    // A rate search over 2^31 periods runs for minutes unless stopped.
    const std::string endless = R"({"mode":"rates","fields":{"pmt":"1","per":"2147483647"}})";
    const std::string quick = R"({"fields":{"per":"360"}})";
    const auto limited = ask({endless, quick, quick}, {"--json", "--time-limit", "0.25"});
    // A stopped request is answered with only an error key, compared here as the whole dumped
    // line.
    EXPECT_EQ(limited[0].dump(), R"({"error":"calculation stopped after 0.25 s"})");
    // The stopped search leaves nothing behind: the next answers are those of a run
    // without it and without a limit.
    const auto plain = ask({quick, quick});
    EXPECT_EQ(limited[1], plain[0]);
    EXPECT_EQ(limited[2], plain[1]);
}

// CalcProcess keeps stdin open between sends, so a response within 20 s shows that each line is
// answered and flushed before the input ends, not only when it closes.
TEST(JsonProtocol, AnswersEachLineBeforeTheNextArrives) {
    CalcProcess process({"--json"});
    process.send("{}\n");
    const auto first = process.readLine(std::chrono::seconds(20));
    ASSERT_TRUE(first.has_value()) << "no response while the input stays open";
    EXPECT_EQ(ordered_json::parse(*first)["fields"]["pmt"], "100833.33");

    process.send("{\"fields\":{\"per\":\"360\"}}\n");
    const auto second = process.readLine(std::chrono::seconds(20));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(ordered_json::parse(*second)["fields"]["pmt"], "877.57");
    EXPECT_EQ(process.finish(), 0);
}

} // namespace
} // namespace pelmora::cli::test
