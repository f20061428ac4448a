/*
 * Builds a session in the decoder's byte form: a fixed opening is encoded, seeded random bytes are
 * appended, and the whole is decoded in one pass.
 */
#include "support/sessions.h"

#include <random>

#include "support/action_decoder.h"

namespace velmora::testing {

using replay::Action;
using replay::Verb;

std::vector<std::uint8_t> random_bytes(std::uint32_t seed, std::size_t n) {
    // mt19937's output is fixed by the standard; the distributions are not.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(n);
    // One draw gives one byte, so a longer run from the same seed begins with the shorter one's
    // bytes.
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng() & 0xFF);
    return bytes;
}

std::vector<Action> random_session(std::uint32_t seed, std::size_t n, std::size_t most) {
    Action start, accept;
    start.verb = Verb::Start;
    accept.verb = Verb::Accept;
    const std::vector<Action> opening{start, accept};
    auto bytes = encode_actions(opening);
    const auto rest = random_bytes(seed, n);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    // The limit covers the two opening actions as well.
    return decode_actions(bytes, most);
}

} // namespace velmora::testing
