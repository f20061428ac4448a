#pragma once
// The dump set that the signature test hashes and velmora-dumps prints: the replay driver's
// dump after every script line or action of the seeded random sessions, the scenario scripts
// and the fuzzer's seeds, regressions and corpus, and of a smaller part of them again with the
// analysis in every dump. A change to what any action does shows as a changed dump here.
//
// Each dump is one line, "ORIGIN LINE<TAB>DUMP": ORIGIN the file under the source tree or
// "random-seed-N" (with "analysis:" before it for the dumps that hold the analysis), LINE the
// script line (a file of fuzzer bytes and a random session count their actions from 1), DUMP
// the driver's JSON, after "refused: WHY " when the line's action was refused.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/velmora-replay/replay.h"

namespace velmora::testing {

// Calls `emit` with every line of the set in order, without the newline. `root` is the source
// tree that holds tests/scenarios and tests/fuzz.
void dump_set(const std::filesystem::path& root, const std::function<void(std::string_view)>& emit);

// FNV-1a, 64 bits: `text` folded into `hash`. Start from kFnvBasis.
inline constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ULL;
std::uint64_t fnv1a(std::uint64_t hash, std::string_view text);

struct Signature {
    std::uint64_t hash = kFnvBasis; // of every line and its newline, in order
    std::size_t dumps = 0;
};
Signature dump_signature(const std::filesystem::path& root);

// The actions of a random session's origin ("random-seed-N", with or without "analysis:"), or
// nothing for an origin that is no random session.
std::optional<std::vector<replay::Action>> random_origin(std::string_view origin);

} // namespace velmora::testing
