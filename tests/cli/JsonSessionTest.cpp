// A JSON Lines session as a whole, through the real binary: no request depends on the
// ones before it, and no line (however deep or long) ends the session.
#include "CalcProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

namespace pelmora::cli::test {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* kInvalidInput = "Invalid Input, Please type input correctly";

std::vector<std::string> session(const std::vector<std::string>& requests) {
    std::string input;
    for (const std::string& request : requests)
        input += request + "\n";
    const RunResult run = runCalc({"--json"}, input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> answers = lines(run.out);
    EXPECT_EQ(answers.size(), requests.size());
    answers.resize(requests.size());
    return answers;
}

// Random requests of the ops that read the loan fields, over texts that find a result,
// miss one, or are refused; the same seed gives the same requests.
std::vector<std::string> randomRequests(unsigned seed, int count) {
    std::mt19937 random(seed);
    const auto pick = [&](const std::vector<std::string>& items) {
        return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
    };
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> texts = {
        {"loan", {"100000", "100000.01", "5000", "250000", "0", "", "-1", "abc"}},
        {"pmt", {"877.57", "13692.95", "100", "1", "", "0"}},
        {"per", {"12", "360", "1", "24", "0", ""}},
        {"rat", {"10", "7.5000", "5", "0", "100", ""}},
        {"frek", {"12", "2", "52", "1"}},
        {"tap", {"1", ""}},
        {"tot", {"3", ""}},
    };
    std::vector<std::string> requests;
    for (int i = 0; i < count; ++i) {
        json request = json::object();
        const int op = std::uniform_int_distribution<int>(0, 9)(random);
        if (op == 8)
            request["op"] = "panel";
        if (op == 9) {
            request["op"] = "table";
            request["figures"] = {{"Frequency", 12}, {"Periods", chance(50) ? 360 : 12}};
            json grid = json::array();
            grid.push_back({"", "9", "9.5", "10", "10.5", "11"});
            for (const char* loan : {"90000", "95000", "100000", "105000", "110000"})
                grid.push_back({loan, "", "", "", "", ""});
            request["grid"] = grid;
        }
        if (chance(80))
            request["mode"] = pick({"payment", "loan", "period", "rates"});
        if (chance(10))
            request["include_taxes"] = true;
        json fields = json::object();
        for (const auto& [name, values] : texts)
            if (chance(55))
                fields[name] = pick(values);
        request["fields"] = fields;
        requests.push_back(request.dump());
    }
    return requests;
}

TEST(JsonSession, EachAnswerIsTheAnswerOfAFreshProcess) {
    // A fresh process has nothing to carry over, so it is the reference: a session must
    // answer every request exactly as a process started for that request alone does.
    for (const unsigned seed : {27u, 2027u}) {
        const std::vector<std::string> requests = randomRequests(seed, 150);
        const std::vector<std::string> answers = session(requests);
        int agree = 0;
        std::string firstDifference;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const std::vector<std::string> alone = session({requests[i]});
            if (alone[0] == answers[i])
                ++agree;
            else if (firstDifference.empty())
                firstDifference = "request " + std::to_string(i) + " " + requests[i] +
                                  "\n  in the session: " + answers[i] +
                                  "\n  alone:          " + alone[0];
        }
        EXPECT_EQ(agree, static_cast<int>(requests.size()))
            << "seed " << seed << ": " << agree << " of " << requests.size()
            << " agree; first difference: " << firstDifference;
    }
}

TEST(JsonSession, ModeFirstThenTheTypedFieldsThenCalculate) {
    // What a user does in a fresh window: choose the mode (its output field, tap, ip and
    // tot emptied), type the request's fields, click Calculate.
    const std::vector<std::string> answers = session({
        // A rate typed after choosing Rates stays when the search finds no candidate,
        // with no notice.
        R"({"mode":"rates","fields":{"loan":"100000.01","per":"12","frek":"2","pmt":"13692.95","rat":"7.5000"}})",
        // The same without a typed rate: the emptied field stays empty, with the notice.
        R"({"mode":"rates","fields":{"loan":"100000.01","per":"12","frek":"2","pmt":"13692.95"}})",
        // A rate that is found replaces the typed one, and the totals the typed ones.
        R"({"mode":"rates","fields":{"pmt":"877.57","per":"360","rat":"5","tot":"1"}})",
        R"({"mode":"payment","fields":{"loan":"5000","per":"12","rat":"10"}})",
        // After a Payment request: the figures are this request's own, not 5000.
        R"({"mode":"loan","fields":{"pmt":"100","per":"12","rat":"10"}})",
        // Refused at once: no figure has been computed in this window.
        R"({"fields":{"loan":""}})",
        // A table typed after choosing the mode keeps what was typed.
        R"({"op":"table","mode":"loan","fields":{"loan":"5","tap":"1"},"figures":{"Frequency":12,"Periods":360},"grid":[["","9","10","11","12","13"],["857.57","","","","",""],["867.57","","","","",""],["877.57","","","","",""],["887.57","","","","",""],["897.57","","","","",""]]})",
    });
    std::vector<ordered_json> responses;
    for (const std::string& answer : answers)
        responses.push_back(ordered_json::parse(answer));

    EXPECT_EQ(responses[0]["fields"]["rat"], "7.5000");
    EXPECT_EQ(responses[0]["notices"], json::array());
    EXPECT_EQ(responses[1]["fields"]["rat"], "");
    EXPECT_EQ(responses[1]["notices"],
              json::array({"Interest Rate value is out of range (0%-100%)"}));
    EXPECT_EQ(responses[2]["fields"]["rat"], "10.0000");
    EXPECT_EQ(responses[2]["fields"]["tot"], "877.57");

    EXPECT_EQ(responses[3]["figures"]["Loan"], 5000.0);
    // Loan mode computes the loan into Result and leaves the Loan figure as a fresh
    // window has it.
    EXPECT_EQ(responses[4]["fields"]["loan"], "1137.45");
    EXPECT_EQ(responses[4]["figures"]["Loan"], 0.0);
    EXPECT_NEAR(responses[4]["figures"]["Result"].get<double>(), 1137.45, 0.005);
    EXPECT_EQ(responses[4]["figures"]["Payment"], 100.0);

    // The fields read before the empty loan are there; nothing of the requests before.
    EXPECT_EQ(responses[5]["notices"], json::array({kInvalidInput}));
    for (const char* figure : {"Loan", "Payment", "Result", "TotalPaid", "InterestPaid"})
        EXPECT_EQ(responses[5]["figures"][figure], 0.0) << figure;

    EXPECT_EQ(responses[6]["fields"]["loan"], "5");
    EXPECT_EQ(responses[6]["fields"]["tap"], "1");
    EXPECT_EQ(responses[6]["grid"][3][2], "99999.82");
}

std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

TEST(JsonSession, DeepAndLongValuesAreBadRequestsAndTheSessionGoesOn) {
    const std::string deepList = nested("[", "1", "]", 100000);
    const auto repeated = [](const std::string& text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    const std::string ones = "[1" + repeated(",1", 1000000) + "]";
    const std::string longName(1000000, 'x');
    struct Case {
        const char* label;
        std::string request;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"deep offer", R"({"op":"compare","offers":[{"loan":)" + deepList + "},{}]}",
         "bad request: nested deeper than 64 levels"},
        {"deep compounding", R"({"op":"schedule","compounding":)" + deepList + "}",
         "bad request: nested deeper than 64 levels"},
        {"deep interest_only", R"({"op":"schedule","interest_only":)" + deepList + "}",
         "bad request: nested deeper than 64 levels"},
        {"deep objects", nested(R"({"a":)", "1", "}", 100000),
         "bad request: nested deeper than 64 levels"},
        // The request object is the first level: 63 arrays inside it are 64 levels.
        {"64 levels", R"({"op":"schedule","compounding":)" + nested("[", "", "]", 63) + "}",
         "bad request: compounding must be a whole number of 0 or more, not " +
             std::string(63, '[') + std::string(17, ']') + "..."},
        {"65 levels", R"({"op":"schedule","compounding":)" + nested("[", "", "]", 64) + "}",
         "bad request: nested deeper than 64 levels"},
        {"a million items", R"({"op":"schedule","compounding":)" + ones + "}",
         "bad request: compounding must be a whole number of 0 or more, not [1" +
             repeated(",1", 39) + "..."},
        {"a long op", R"({"op":")" + longName + "\"}",
         "bad request: unknown op \"" + std::string(80, 'x') +
             "\"... (calculate, panel, table, schedule, compare, apr or payoff)"},
        {"a long key", R"({")" + longName + "\":1}",
         "bad request: unknown key \"" + std::string(80, 'x') + "\"..."},
    };
    std::vector<std::string> requests;
    for (const Case& c : cases)
        requests.push_back(c.request);
    requests.push_back(R"({"fields":{"per":"360"}})");
    const std::vector<std::string> answers = session(requests);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(json::parse(answers[i])["error"], cases[i].error) << cases[i].label;
    EXPECT_EQ(json::parse(answers.back())["fields"]["pmt"], "877.57");
}

TEST(JsonSession, AKeyGivenTwiceIsABadRequest) {
    const std::vector<std::string> answers = session({
        R"({"fields":{"loan":"1","loan":"2"}})",
        R"({"op":"compare","offers":[{"loan":"1000","per":"12","rat":"5","rat":"6"},{}]})",
        R"({"op":"panel","picks":[{"axis":"x","index":0}],"picks":[]})",
    });
    EXPECT_EQ(answers[0], R"({"error":"bad request: the key \"loan\" is given twice"})");
    EXPECT_EQ(answers[1], R"({"error":"bad request: the key \"rat\" is given twice"})");
    EXPECT_EQ(answers[2], R"({"error":"bad request: the key \"picks\" is given twice"})");
}

} // namespace
} // namespace pelmora::cli::test
