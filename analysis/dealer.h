#pragma once
// The dealer's final total for a composition of the shoe: a forward pass over a graph of the
// dealer's possible draws, one node per multiset of cards drawn while below 17, built once per
// up card. Each node's chance goes to its children with the exact odds of the cards left, so
// the cost of a composition is the graph's edges, whatever the shoe's size.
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

// How many compositions the batched pass works on at once.
inline constexpr std::size_t kLanes = 8;

class DealerGraph {
public:
    explicit DealerGraph(int up);

    // The distribution for one composition; exact also where the shoe can run out.
    void pass(const Counts& c, DealerDist& out, std::vector<double>& scratch) const;

    // The same for up to kLanes compositions at once, each with more cards than the dealer can
    // draw (batchable()); unused lanes are left out by `lanes`.
    void pass_batch(const Counts* c, std::size_t lanes, DealerDist* out,
                    std::vector<double>& scratch) const;
    bool batchable(const Counts& c) const { return c.left > max_drawn_ + 1; }

    std::size_t nodes() const { return nodes_.size(); }

private:
    struct Node {
        std::array<std::uint8_t, kCards> drawn{};
        int count = 0; // cards drawn
        int hard = 0;  // the dealer's hard total, up card included
        bool ace = false;
        int total = 0; // the total it stands on when the shoe runs out here
        std::array<std::int16_t, kCards> next{}; // node >= 0, or -1 - outcome
    };
    // One edge of the batched pass: (cards of `source` - drawn) x the node's chance over the
    // cards left, added to row `target`. Sources 0 .. 9 are the ranks' counts, kOnes is 1 and
    // kZeros is 0 in every lane.
    struct Edge {
        std::uint8_t source;
        std::int8_t drawn;
        std::uint16_t target;
    };
    // The same edge as the pass reads it: the row it comes from.
    struct Pull {
        std::uint16_t parent;
        std::uint8_t source;
        std::int8_t drawn;
    };
    static constexpr std::uint8_t kOnes = kCards;
    static constexpr std::uint8_t kZeros = kCards + 1;
    static constexpr std::size_t kSources = kCards + 2;

    // The batched pass does not send a node's chance to the final totals card by card. Where a
    // card leads to a final total depends only on the dealer's hard total and ace, its class:
    // the chance over the cards left is summed per class (`weight`), and per class and rank the
    // part that the cards already drawn of that rank take away (`drawn_part`). A final total
    // then gets count x weight - drawn_part per class and rank, once per composition. Most
    // nodes draw none of the ranks that end the hand, so this is one edge where there were five.
    struct Ending {
        std::uint16_t weight_row;
        std::uint16_t drawn_row; // 0: none of this rank is drawn in any node of the class
        std::uint8_t rank;
        std::uint8_t outcome;
    };

    int peek_;
    int max_drawn_ = 0;
    std::vector<Node> nodes_;
    std::vector<Pull> pulls_;
    std::vector<std::uint32_t> first_pull_; // per row, and one past the last
    std::vector<Ending> endings_;
    std::size_t rows_ = 0; // nodes, final totals, class weights and drawn parts
};

} // namespace velmora::analysis::detail
