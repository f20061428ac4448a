#pragma once
// The inner loop of the stand pass (detail::StandPass), apart from the rest so that it can be
// built twice: for any x86-64 processor, and for one with AVX2, which does four lanes'
// arithmetic in one operation instead of two. Both do the same operations in the same order
// (no fused multiply-add), so they give the same values to the last bit; the pass takes the
// wider one where the processor has it. The tables are plain arrays and the loop uses the
// compiler's own vector types, so no library code is built two ways.
#include <cstddef>
#include <cstdint>

namespace velmora::analysis::detail {

// How many compositions the stand pass works on at once.
inline constexpr std::size_t kLanes = 8;
// The player's totals a stand value is asked for: 16 or less (they all win only when the
// dealer busts), then 17 .. 21.
inline constexpr std::size_t kSlots = 6;
inline constexpr std::size_t kKernelRanks = 10;

// A child of a hand has one card more, so the pass needs the values of two sizes of hand at a
// time: they take turns in two rows of places, by the size's parity, and a hand is known by its
// place among the hands of its size.
struct StandEdge {
    std::uint16_t child;  // its place
    std::uint16_t factor; // into the factors: the rank and how many of it the hand holds
};
// A hand, children before parents, its edges following the previous hand's.
struct StandNode {
    std::uint8_t cls = 0;       // its hard total, ace and whether it is only the up card
    std::uint8_t size = 0;      // cards, up card included
    std::uint8_t edges = 0;     // children that do not end the hand
    std::uint16_t row = 0;      // its place, in the row of its size's parity
    std::uint16_t children = 0; // the start of its children's row
};
// Where a class's ending cards lead: the rank and the stand value it gives each slot.
struct StandEnding {
    std::uint16_t cls = 0;
    std::uint8_t rank = 0;
    double pays[kSlots] = {};
};
// A rank and how many of it a hand holds: the cards of that rank it can draw next are the
// composition's less these.
struct StandFactor {
    std::uint8_t rank = 0;
    std::uint8_t held = 0;
};

struct StandTables {
    const StandNode* nodes = nullptr;
    std::size_t node_count = 0;
    const StandEdge* edges = nullptr;
    const StandFactor* factors = nullptr;
    std::size_t factor_count = 0;
    const StandEnding* endings = nullptr;
    std::size_t ending_count = 0;
    const double* held[kSlots] = {}; // per slot and hand: what its own cards take from its endings
    const int* root = nullptr;       // per up card, its one-card hand's place, or -1
    std::size_t classes = 0;
    std::size_t sizes = 0; // the most cards in a hand, plus one
    std::size_t places = 0;
};

// The doubles of work space a pass of `slots` slots needs, its start on a cache line.
std::size_t stand_work(const StandTables& t, std::size_t slots);

// For `lanes` (at most kLanes) compositions, `count` kKernelRanks counts each and `left`
// the cards in each, and the slots `slot[0 .. slots)`: the value of standing against each up
// card, out[(lane * slots + s) * kKernelRanks + up].
void stand_kernel(const StandTables& t, const int* count, const int* left, std::size_t lanes,
                  const std::uint8_t* slot, std::size_t slots, double* out, double* work);
// The same on AVX2; only where the processor has it.
void stand_kernel_avx2(const StandTables& t, const int* count, const int* left, std::size_t lanes,
                       const std::uint8_t* slot, std::size_t slots, double* out, double* work);

} // namespace velmora::analysis::detail
