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

// How many compositions the stand pass works on at once.
inline constexpr std::size_t kLanes = 8;

// The player's totals a stand value is asked for: 16 or less (they all win only when the
// dealer busts), then 17 .. 21.
inline constexpr std::size_t kSlots = 6;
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

private:
    template <std::size_t S>
    void run(const Counts* c, std::size_t lanes, const std::uint8_t* slot, double* out,
             std::vector<double>& scratch) const;

    // A child of a hand has one card more, so the pass needs the values of two sizes of hand
    // at a time: they take turns in two rows of places, by the size's parity, and a hand is
    // known by its place among the hands of its size.
    struct Edge {
        std::uint16_t child;  // its place
        std::uint16_t factor; // into factors_: the rank and how many of it the hand holds
    };
    // A hand, children before parents, its edges following the previous hand's.
    struct Node {
        std::uint8_t cls = 0;       // its hard total, ace and whether it is only the up card
        std::uint8_t size = 0;      // cards, up card included
        std::uint8_t edges = 0;     // children that do not end the hand
        std::uint16_t row = 0;      // its place, in the row of its size's parity
        std::uint16_t children = 0; // the start of its children's row
    };
    // Where a class's ending cards lead: the rank and the stand value it gives each slot.
    struct Ending {
        std::uint16_t cls;
        std::uint8_t rank;
        std::array<double, kSlots> pays{};
    };
    std::vector<Node> nodes_;
    // Per slot and hand: what the hand's own cards take from its class's endings.
    std::array<std::vector<double>, kSlots> held_;
    std::size_t places_ = 0; // the most hands of one size
    std::vector<Edge> edges_;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> factors_;
    std::vector<Ending> endings_;
    std::array<int, kCards> root_{}; // the node of each up card, -1 if not valued
    int classes_ = 0;
    int max_cards_ = 0;
};

} // namespace velmora::analysis::detail
