#pragma once

#include "core/Axes.h"
#include "core/ComputeMode.h"
#include "core/LoanFields.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::cli {

// The twelve field names of the protocol, in the order responses list them.
const std::array<const char*, 12>& fieldNames();

// The text of the named field; nullptr for a name that is not one of the twelve.
std::string* fieldByName(LoanFields& fields, std::string_view name);
// The text of the field at this position of fieldNames().
const std::string& fieldAt(const LoanFields& fields, std::size_t index);

// The text behind one of the four loan fields that a compute mode sets roles for.
std::string& fieldText(LoanFields& fields, LoanField field);

// "payment", "loan", "period", "rates" (any letter case) or "0" .. "3".
std::optional<ComputeMode> modeByName(std::string_view name);

} // namespace pelmora::cli
