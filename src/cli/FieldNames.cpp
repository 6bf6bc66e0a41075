/*
 * Maps the protocol's twelve field names to LoanFields members through one table of
 * pointers-to-member, so the name list, lookup by name and lookup by position share one order.
 * fieldText is a separate switch over the four LoanField values. modeByName reads a compute mode
 * from its word or its index.
 */
#include "FieldNames.h"

#include <algorithm>
#include <cctype>

namespace pelmora::cli {

namespace {

using FieldMember = std::string LoanFields::*;

struct NamedField {
    const char* name;
    FieldMember member;
};

// The array size 12 must match kNames and the header's declarations.
const std::array<NamedField, 12> kFields{{
    {"loan", &LoanFields::loan},
    {"pmt", &LoanFields::pmt},
    {"per", &LoanFields::per},
    {"rat", &LoanFields::rat},
    {"frek", &LoanFields::frek},
    {"tap", &LoanFields::tap},
    {"ip", &LoanFields::ip},
    {"tot", &LoanFields::tot},
    {"Edit1", &LoanFields::Edit1},
    {"Edit2", &LoanFields::Edit2},
    {"Edit3", &LoanFields::Edit3},
    {"Edit4", &LoanFields::Edit4},
}};

// Built from kFields, which is defined earlier in this file and so initialized first, so the two
// lists cannot disagree.
const std::array<const char*, 12> kNames = [] {
    std::array<const char*, 12> names{};
    std::transform(kFields.begin(), kFields.end(), names.begin(),
                   [](const NamedField& field) { return field.name; });
    return names;
}();

} // namespace

const std::array<const char*, 12>& fieldNames() {
    return kNames;
}

std::string* fieldByName(LoanFields& fields, std::string_view name) {
    for (const NamedField& field : kFields) {
        // The match is exact and case-sensitive: "edit1" finds nothing.
        if (name == field.name)
            return &(fields.*field.member);
    }
    return nullptr;
}

const std::string& fieldAt(const LoanFields& fields, std::size_t index) {
    // at() throws std::out_of_range for an index of 12 or more.
    return fields.*kFields.at(index).member;
}

std::string& fieldText(LoanFields& fields, LoanField field) {
    switch (field) {
    case LoanField::loan:
        return fields.loan;
    case LoanField::pmt:
        return fields.pmt;
    case LoanField::per:
        return fields.per;
    case LoanField::rat:
        return fields.rat;
    }
    return fields.loan; // not reached: the switch names every field
}

std::optional<ComputeMode> modeByName(std::string_view name) {
    static constexpr std::array<const char*, 4> kModeNames{"payment", "loan", "period", "rates"};
    for (std::size_t i = 0; i < kModeNames.size(); ++i) {
        const std::string_view modeName = kModeNames[i];
        // Only the given name is lowered, and the table's names are lowercase, so "Rates" matches
        // "rates".
        const bool sameName = std::equal(
            name.begin(), name.end(), modeName.begin(), modeName.end(),
            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
        // The index is also accepted as decimal text, so "2" gives period. The cast relies on
        // ComputeMode's values 0 to 3 following kModeNames' order.
        if (sameName || name == std::to_string(i))
            return static_cast<ComputeMode>(i);
    }
    return std::nullopt;
}

} // namespace pelmora::cli
