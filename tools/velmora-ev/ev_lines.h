#pragma once
// velmora-ev's line handling: one JSON object in, one JSON object out. The command, the replay
// driver's analysis member, the tests and the fuzzer all go through these functions.
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/analysis.h"

namespace velmora::ev {

struct RoundQuestion {
    analysis::Shoe shoe;
    analysis::Rules rules;
};
struct Question {
    std::variant<analysis::Spot, RoundQuestion> what;
};

// A line read as a question, or why it cannot be answered, in plain words.
std::variant<Question, std::string> read_question(std::string_view line);

// The answer to one line: the spot's values, the round's value or {"error": TEXT}; one line of
// JSON without its newline.
std::string answer(std::string_view line, analysis::Engine& engine);

// The spot output: every value to 17 significant digits, null where a play is not allowed.
std::string values_json(const analysis::Values& v);
std::string error_json(const std::string& why);
// A number as JSON to 17 significant digits, so that it reads back exactly; null when not finite.
std::string number17(double value);

// Answers every line of `in` on `out`, flushing after each.
void answer_all(std::istream& in, std::ostream& out, analysis::Engine& engine);

} // namespace velmora::ev
