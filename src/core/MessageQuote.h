#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// A text quoted for a message, between two `quote` characters: at most 80 characters of
// it (never a UTF-8 sequence cut in two), "..." after a text that was cut. A message
// names what it is about without ever growing with a text that may be megabytes long.
std::string quotedForMessage(std::string_view text, char quote = '"');

} // namespace pelmora
