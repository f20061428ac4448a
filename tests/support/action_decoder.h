#pragma once
// Bytes to user actions and back, for the fuzzer, its regression files and the seeded random
// test. Any byte string decodes to a sequence of actions, so that every mutation the fuzzer
// makes is a session someone could click through, with some arguments no control can produce
// (slot 9, H5, a window dragged far off any screen, a base unit that is not a number).
//
// The format is what every committed corpus and regression file means: changing a table here
// changes them all. The corpus check (velmora-fuzz-replay --check-corpus) fails when it has.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/velmora-replay/replay.h"

namespace velmora::testing {

// Each action is a verb byte and its arguments, or a repetition of the next action. An action
// cut short by the end of the bytes is dropped, and so is everything past `most` actions.
inline constexpr std::size_t kMostActions = 100000;
std::vector<replay::Action> decode_actions(std::span<const std::uint8_t> bytes,
                                           std::size_t most = kMostActions);

// A session as the seeded random tests play it: a start and a first Accept, then what `bytes`
// random bytes from std::mt19937(seed) decode to, at most `most` actions in all.
std::vector<replay::Action> seeded_session(std::uint32_t seed, std::size_t bytes, std::size_t most);

// The bytes that decode to these actions. Throws std::invalid_argument for an argument the
// format cannot carry (every decoded argument can be carried).
std::vector<std::uint8_t> encode_actions(std::span<const replay::Action> actions);

// The action as a replay script line. Arguments no control can produce are shown in a form the
// replay driver would reject ("h5", "take player slot 9"), and bytes that are not printable
// as \xNN.
std::string describe(const replay::Action& a);

// A line as describe() writes it, back to its actions: a replay script line (none for a blank
// line or a comment), one of the forms describe() gives the arguments no control has, or
// "repeat N LINE" as report() writes a run of one action. Sets `error` when it is none of these.
std::vector<replay::Action> parse_description(std::string_view line, std::string& error);

} // namespace velmora::testing
