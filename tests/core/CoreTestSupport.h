#pragma once

#include "core/CalcError.h"
#include "core/LoanFields.h"
#include "core/Notices.h"

#include <map>
#include <string>
#include <vector>

namespace pelmora::testing {

struct RecordedNotices : NoticeSink {
    std::vector<std::string> texts;
    void notice(const std::string& text) override { texts.push_back(text); }
};

// The field texts by name, so a row can say which texts change and the test can
// check that every other text stays as it was.
inline std::map<std::string, std::string> textsOf(const LoanFields& f) {
    return {{"loan", f.loan},   {"pmt", f.pmt},     {"per", f.per},     {"rat", f.rat},
            {"frek", f.frek},   {"tap", f.tap},     {"ip", f.ip},       {"tot", f.tot},
            {"Edit1", f.Edit1}, {"Edit2", f.Edit2}, {"Edit3", f.Edit3}, {"Edit4", f.Edit4}};
}

inline std::string& fieldByName(LoanFields& f, const std::string& name) {
    std::map<std::string, std::string*> fields = {
        {"loan", &f.loan},   {"pmt", &f.pmt},     {"per", &f.per},     {"rat", &f.rat},
        {"frek", &f.frek},   {"tap", &f.tap},     {"ip", &f.ip},       {"tot", &f.tot},
        {"Edit1", &f.Edit1}, {"Edit2", &f.Edit2}, {"Edit3", &f.Edit3}, {"Edit4", &f.Edit4}};
    return *fields.at(name);
}

// Runs `action` and gives the CalcError message, or "" when none was thrown.
template <typename Action> std::string errorOf(Action action) {
    try {
        action();
    } catch (const CalcError& e) {
        return e.what();
    }
    return "";
}

} // namespace pelmora::testing
