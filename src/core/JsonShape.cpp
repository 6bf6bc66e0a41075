/*
 * Walks a JSON text once through nlohmann's SAX interface and reports the first nesting that is
 * too deep or the first key repeated within one object, building no tree. ShapeChecker counts
 * depth at each start and end of an object or array, and keeps a stack with one set of keys per
 * open object. A callback that returns false stops the parse at once with `problem` set. A syntax
 * error also stops it but leaves `problem` empty.
 */
#include "JsonShape.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

namespace pelmora {

namespace {

using nlohmann::json;

// Only the nesting and the keys are looked at; the values are dropped as they come.
class ShapeChecker : public nlohmann::json_sax<json> {
public:
    explicit ShapeChecker(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }

    bool start_object(std::size_t) override {
        objectKeys_.emplace_back();
        return deeper();
    }
    bool key(string_t& name) override {
        // Only the innermost open object's set is checked. So {"a":{"a":1}} passes, while
        // {"a":1,"a":2} stops with key a.
        if (!objectKeys_.back().insert(name).second) {
            problem = JsonShapeProblem{JsonShapeProblem::Kind::duplicateKey, name};
            return false;
        }
        return true;
    }
    bool end_object() override {
        objectKeys_.pop_back();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override { return deeper(); }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false; // the parser that builds the tree reports it
    }

    std::optional<JsonShapeProblem> problem;

private:
    bool deeper() {
        // The outermost object or array counts as depth 1, so with maxDepth 64 the 65th nested
        // start fails.
        if (++depth_ <= maxDepth_)
            return true;
        problem = JsonShapeProblem{JsonShapeProblem::Kind::tooDeep, {}};
        return false;
    }

    int maxDepth_;
    int depth_ = 0;
    std::vector<std::set<std::string>> objectKeys_;
};

} // namespace

std::optional<JsonShapeProblem> jsonShapeProblem(std::string_view text, int maxDepth) {
    ShapeChecker checker(maxDepth);
    // The parse's own result is not used; `problem` alone tells whether a shape fault stopped it.
    json::sax_parse(text, &checker, nlohmann::detail::input_format_t::json);
    return checker.problem;
}

} // namespace pelmora
