#pragma once
// The dealer's side of the analysis. Both passes run over a graph of the dealer's hands, one
// node per multiset of cards below 17 (soft 17 too where the dealer hits it), so the cost of a
// composition is the graph's edges whatever the shoe's size: DealerGraph gives the whole
// distribution of the final total for one up card, exact also where the shoe runs out;
// StandPass gives the values of standing against every up card at once, for the compositions
// that cannot run out, which are nearly all of them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/stand_kernel.h"

namespace velmora::analysis::detail {

inline constexpr std::array<int, kCards> kValue{1, 10, 9, 8, 7, 6, 5, 4, 3, 2};
inline constexpr int kAce = static_cast<int>(Card::A);
inline constexpr int kTen = static_cast<int>(Card::T);

// A dealer's final total: 0 .. 21 as it stands (below 17 only when the shoe ran out), 22 bust.
inline constexpr std::size_t kBustIndex = 22;
inline constexpr std::size_t kOutcomes = 23;
using DealerDist = std::array<double, kOutcomes>;

// The rank whose hole card would have made a blackjack when the dealer has looked, or -1.
constexpr int peek_rank(int up) {
    return up == kAce ? kTen : up == kTen ? kAce : -1;
}

// A composition: the count of each rank and the cards in all.
struct Counts {
    std::array<int, kCards> n{};
    int left = 0;
};

static_assert(kKernelRanks == kCards);

// A player's total as the stand pass's slot.
constexpr std::size_t slot_of(int total) {
    return total <= 16 ? 0 : static_cast<std::size_t>(total - 16);
}

// The dealer's final total for one composition and up card, after the look; exact also where
// the shoe can run out. One graph per up card and rule for soft 17.
class DealerGraph {
public:
    // `hits_soft_17`: the dealer draws to a soft 17 instead of standing on it.
    DealerGraph(int up, bool hits_soft_17);

    // `c`: the cards left once the up card is dealt.
    void pass(const Counts& c, DealerDist& out, std::vector<double>& scratch) const;

private:
    struct Node {
        std::array<std::uint8_t, kCards> drawn{};
        int count = 0; // cards drawn
        int hard = 0;  // the dealer's hard total, up card included
        bool ace = false;
        int total = 0; // the total it stands on when the shoe runs out here
        std::array<std::int16_t, kCards> next{}; // node >= 0, or -1 - outcome
    };
    int peek_;
    std::vector<Node> nodes_;
};

// The value of standing on each of some player totals against every up card of a set at once,
// for compositions from which the dealer cannot run out of cards. It is worked out as if the
// dealer had not looked: the hole card is any card, and a dealer's blackjack takes the bet like
// any better total. Then every up card deals from the same cards, so a dealer's hand is the
// multiset of its cards, up card included, whichever came first; a backward pass over those
// hands, from the ones that stand towards the up cards, gives every up card's value in one go.
// The caller conditions on the look where there was one.
class StandPass {
public:
    // `ups`: a bit per up card to be valued.
    StandPass(std::uint16_t ups, bool hits_soft_17);

    // `c`: the cards left before the up card is dealt.
    bool cannot_run_out(const Counts& c) const { return c.left > max_cards_ + 1; }

    // For up to kLanes such compositions and the totals' slots (slot_of), the value of
    // standing against each up card, per unit bet: out[(lane * slots + s) * kCards + up]. Up
    // cards a composition cannot deal are left undefined.
    void pass(const Counts* c, std::size_t lanes, const std::uint8_t* slot, std::size_t slots,
              double* out, std::vector<double>& scratch) const;

    // The room pass() needs in `scratch` for any number of slots: given it, pass() allocates
    // nothing.
    std::size_t scratch_size() const;

    // Whether the pass runs on AVX2, where the processor has it (the default there); the
    // values are the same either way.
    void use_avx2(bool on) { avx2_ = on && avx2_available(); }
    bool avx2() const { return avx2_; }
    static bool avx2_available();

private:
    StandTables tables() const;

    std::vector<StandNode> nodes_;
    std::array<std::vector<double>, kSlots> held_;
    std::size_t places_ = 0; // the most hands of one size
    std::vector<StandEdge> edges_;
    std::vector<StandFactor> factors_;
    std::vector<StandEnding> endings_;
    std::array<int, kCards> root_{}; // the node of each up card, -1 if not valued
    bool avx2_ = false;
    int classes_ = 0;
    int max_cards_ = 0;
};

} // namespace velmora::analysis::detail
