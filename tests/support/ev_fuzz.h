#pragma once
// The fuzzer's second use of its bytes: velmora-ev's line handling and the analysis engine. The
// bytes go in as a line as they stand, and steer a question built from them (a small shoe, the
// cards, the rules, now and then a member missing or of the wrong kind). Every answer must be
// one JSON object: an error in words, or values that hold together.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace velmora::testing {

// The line built from the bytes.
std::string ev_question(std::span<const std::uint8_t> bytes);

// What broke, empty when every answer was sound.
std::vector<std::string> check_ev(std::span<const std::uint8_t> bytes, analysis::Engine& engine);

} // namespace velmora::testing
