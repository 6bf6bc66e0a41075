#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace pelmora::cli {

// A request's value written into a message: its JSON text, at most 80 characters of it
// and "..." after a cut. Only that much is ever written out, so a value of millions of
// items or a long text costs no more than a short one.
std::string valueForMessage(const nlohmann::json& value);

} // namespace pelmora::cli
