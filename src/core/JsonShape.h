#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// Arrays and objects inside one another at most this deep: deeper than any request or
// loan file needs, and shallow enough that nothing walking the tree can run out of stack.
inline constexpr int kMaxJsonDepth = 64;

// What makes a JSON text unfit to be built into a tree, found in one pass that builds
// nothing: nesting deeper than `maxDepth` levels, or a key given twice in one object
// (the parser would keep one of the two silently). Nothing when the text is fine, or
// when it is not JSON at all, which the parser then reports in its own words.
struct JsonShapeProblem {
    enum class Kind { tooDeep, duplicateKey };
    Kind kind;
    std::string key; // the key given twice
};
std::optional<JsonShapeProblem> jsonShapeProblem(std::string_view text,
                                                 int maxDepth = kMaxJsonDepth);
} // namespace pelmora
