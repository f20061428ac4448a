#pragma once
// The seeded random sessions that the random test checks and the dump signature hashes: one
// generator, so that both play the same clicks. Its actions come from the decoder's tables
// (action_decoder.cpp): a new action, or a new argument of one, added there reaches these
// sessions, the fuzzer and the signature at once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/velmora-replay/replay.h"

namespace velmora::testing {

// `n` bytes of mt19937 from `seed`: the same bytes on every platform.
std::vector<std::uint8_t> random_bytes(std::uint32_t seed, std::size_t n);

// A start and a first Accept, then `n` random bytes decoded as clicks, at most `most` actions.
std::vector<replay::Action> random_session(std::uint32_t seed, std::size_t n, std::size_t most);

} // namespace velmora::testing
