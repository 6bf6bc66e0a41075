// One JSON Lines request line: whatever the line holds, pelmora-calc's loop answers it
// with exactly one line holding one JSON object, and never with "internal error".
#include "FuzzCheck.h"

#include "cli/JsonProtocol.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    // One line: a line break would make it several requests.
    for (char& ch : line)
        if (ch == '\n' || ch == '\r')
            ch = ' ';
    std::istringstream in(line + "\n");
    std::ostringstream out;
    pelmora::cli::runJsonLines(in, out, '.');

    const std::string answer = out.str();
    FUZZ_CHECK(!answer.empty() && answer.back() == '\n', "no answer line");
    FUZZ_CHECK(answer.find('\n') == answer.size() - 1, "more than one answer line");
    const auto response = nlohmann::json::parse(answer, nullptr, false);
    FUZZ_CHECK(response.is_object(), "the answer is not one JSON object");
    FUZZ_CHECK(response.contains("error"), "the answer has no error member");
    const auto& error = response["error"];
    FUZZ_CHECK(error.is_null() || error.is_string(), "the error is neither null nor a text");
    FUZZ_CHECK(!error.is_string() || error.get<std::string>().rfind("internal error", 0) != 0,
               "internal error");
    return 0;
}
