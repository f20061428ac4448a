#pragma once
// The table's rank table as the simulator reads it: a card is its Rank (A, T, 9 .. 2), its value
// the number its slot text shows (an ace 11), its tag the running count's.
#include <array>
#include <cstddef>

#include "core/state.h"

namespace velmora::sim {

constexpr int slot_value(const char* slot) {
    int v = 0;
    for (; *slot; ++slot)
        v = v * 10 + (*slot - '0');
    return v;
}

inline constexpr std::array<int, kRankCount> kValues = [] {
    std::array<int, kRankCount> out{};
    for (std::size_t i = 0; i < kRankCount; ++i)
        out[i] = slot_value(kRanks[i].slot);
    return out;
}();

inline constexpr std::array<int, kRankCount> kTags = [] {
    std::array<int, kRankCount> out{};
    for (std::size_t i = 0; i < kRankCount; ++i)
        out[i] = kRanks[i].tag;
    return out;
}();

constexpr std::size_t index(Rank r) {
    return static_cast<std::size_t>(r);
}
constexpr int value(Rank r) {
    return kValues[index(r)];
}
constexpr int tag(Rank r) {
    return kTags[index(r)];
}
// The rank's letter in a trace: A T 9 .. 2.
constexpr char letter(Rank r) {
    return kRanks[index(r)].key;
}

} // namespace velmora::sim
