#include "core/LoanFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace pelmora;

namespace {

LoanFile example() {
    LoanFile file;
    file.name = "Bank A, 30 years";
    file.note = "Quoted on the phone.\nRate fixed for 5 years \"guaranteed\"";
    file.inputs = {{"loan", "250000"},
                   {"per", "360"},
                   {"rat", "6.5"},
                   {"pmt", ""},
                   {"frek", "12"},
                   {"loan_date", "2027-01-31"},
                   {"timing", "end"},
                   {"extra", "100@13-120"},
                   {"lumps", std::vector<std::string>{"24=5000", "36=2500.50"}}};
    return file;
}

TEST(LoanFile, WritesTheDocumentedFormAndReadsItBack) {
    const std::string bytes = writeLoanFile(example());
    EXPECT_EQ(bytes.substr(0, 63),
              "{\n  \"format\": \"pelmora-loan\",\n  \"version\": 1,\n  \"name\": \"Bank A");
    EXPECT_NE(bytes.find("\"inputs\": {\n    \"loan\": \"250000\",\n    \"per\": \"360\","),
              std::string::npos)
        << bytes;
    const ReadLoanFile read = readLoanFile(bytes);
    EXPECT_TRUE(read.notices.empty());
    EXPECT_EQ(read.file.name, example().name);
    EXPECT_EQ(read.file.note, example().note);
    EXPECT_EQ(read.file.inputs, example().inputs);
    EXPECT_EQ(writeLoanFile(read.file), bytes);
}

TEST(LoanFile, TheInputsAreOneScheduleRequest) {
    EXPECT_EQ(scheduleRequestLine(example().inputs),
              R"({"op":"schedule","loan_date":"2027-01-31","timing":"end","extra":"100@13-120",)"
              R"("lumps":["24=5000","36=2500.50"],"fields":{"loan":"250000","per":"360",)"
              R"("rat":"6.5","pmt":"","frek":"12"}})");
}

TEST(LoanFile, UnknownKeysAreLeftOutWithANotice) {
    const ReadLoanFile read = readLoanFile(
        R"({"format":"pelmora-loan","version":1,"colour":"blue","inputs":{"loan":"1000","balloon_date":"x"}})");
    EXPECT_EQ(read.file.inputs, (LoanInputs{{"loan", "1000"}}));
    EXPECT_EQ(read.notices,
              (std::vector<std::string>{
                  "The entry \"colour\" is not known to this version of Pelmora and was left out",
                  "The input \"balloon_date\" is not known to this version of Pelmora and was "
                  "left out"}));
}

struct Refusal {
    const char* label;
    std::string bytes;
    const char* message;
};

std::string withInput(const std::string& key, const std::string& valueJson) {
    return R"({"format":"pelmora-loan","version":1,"inputs":{")" + key + "\":" + valueJson + "}}";
}

TEST(LoanFile, RefusesWithItsReason) {
    const Refusal refusals[] = {
        {"not JSON", "loan=250000\n",
         "This is not a Pelmora loan file (not JSON: parse error at line 1, column 1: syntax error "
         "while parsing value - invalid "
         "literal; last read: 'l')"},
        {"not an object", "[1,2]", "This is not a Pelmora loan file (it is not a JSON object)"},
        {"another format", R"({"format":"pelmora-grid","version":1})",
         "This is not a Pelmora loan file (it has no \"format\": \"pelmora-loan\")"},
        {"no version", R"({"format":"pelmora-loan"})",
         "This is not a Pelmora loan file (it has no version number)"},
        {"newer version", R"({"format":"pelmora-loan","version":2,"inputs":{}})",
         "This loan file is of version 2, written by a newer Pelmora; this one reads version 1"},
        {"frequency", withInput("frek", "\"13\""),
         "The loan file's input \"frek\" is out of range: '13' is not a number of payments a year "
         "(365, 360, 52, 26, 24, 12, 4, 2 or 1)"},
        {"payments", withInput("per", "\"100001\""),
         "The loan file's input \"per\" is out of range: The number of payments must be from 1 to "
         "100000, not 100001"},
        {"negative loan", withInput("loan", "\"-5\""),
         "The loan file's input \"loan\" is out of range: The loan must not be negative"},
        {"negative rate", withInput("rat", "\"-0.5\""),
         "The loan file's input \"rat\" is out of range: The rate must be 0 or more, not -0.5"},
        {"comma", withInput("rat", "\"6,5\""),
         "The loan file's input \"rat\" is out of range: '6,5' is not a number (digits with a "
         "full stop: 6.5)"},
        {"date", withInput("loan_date", "\"2027-02-30\""),
         "The loan file's input \"loan_date\" is out of range: '2027-02-30' is not a date "
         "that exists"},
        {"timing", withInput("timing", "\"middle\""),
         "The loan file's input \"timing\" is out of range: 'middle' is not end or begin"},
        {"lump", withInput("lumps", "[\"24:5000\"]"),
         "The loan file's input \"lumps\" is out of range: '24:5000' is not N=AMOUNT"},
        {"number for text", withInput("loan", "250000"),
         "The loan file's input \"loan\" is out of range: it must be a text, not number"},
        {"text for list", withInput("lumps", "\"24=5000\""),
         "The loan file's input \"lumps\" is out of range: it must be a list of texts, not "
         "string"},
        {"over 1 MiB", std::string(kMaxLoanFileBytes + 1, ' '),
         "The loan file is 1048577 bytes long; a loan file is at most 1 MiB (1048576 bytes)"},
    };
    for (const Refusal& refusal : refusals) {
        try {
            readLoanFile(refusal.bytes);
            ADD_FAILURE() << refusal.label << ": read";
        } catch (const LoanFileError& error) {
            EXPECT_EQ(std::string(error.what()), refusal.message) << refusal.label;
        }
    }
}

TEST(LoanFile, ABigFileIsRefusedBeforeItIsRead) {
    const std::string path = testing::TempDir() + "big.pelmora";
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(64 * kMaxLoanFileBytes));
        out.put('}');
    }
    EXPECT_THROW(
        {
            try {
                readLoanFileAt(path);
            } catch (const LoanFileError& error) {
                EXPECT_STREQ(error.what(), "The loan file is 67108865 bytes long; a loan file is "
                                           "at most 1 MiB (1048576 bytes)");
                throw;
            }
        },
        LoanFileError);
    std::remove(path.c_str());
}

} // namespace
