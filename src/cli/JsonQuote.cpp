#include "JsonQuote.h"

#include <nlohmann/json.hpp>

namespace pelmora::cli {

namespace {

constexpr std::size_t kMost = 80;

std::string textJson(const std::string& text) {
    // A cut text may end inside a UTF-8 sequence: written with the replacement character.
    return nlohmann::json(text.substr(0, kMost + 1))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes until the text passes the limit; the parser bounds the nesting, so the
// recursion is shallow.
void append(const nlohmann::json& value, std::string& out) {
    if (out.size() > kMost)
        return;
    if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (const auto& item : value.items()) {
            if (out.size() > kMost)
                return;
            if (!first)
                out += ',';
            first = false;
            if (object)
                out += textJson(item.key()) + ':';
            append(item.value(), out);
        }
        out += object ? '}' : ']';
    } else if (value.is_string()) {
        out += textJson(value.get_ref<const std::string&>());
    } else {
        out += value.dump();
    }
}

} // namespace

std::string valueForMessage(const nlohmann::json& value) {
    std::string out;
    append(value, out);
    if (out.size() <= kMost)
        return out;
    std::size_t end = kMost;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80)
        --end;
    return out.substr(0, end) + "...";
}

} // namespace pelmora::cli
