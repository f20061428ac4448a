#pragma once
// The table's advice pass as the simulator plays it: the strategy tables of strategy/tables.h
// read in the order and with the last-writer-wins of the table's pass, over a hand's cards, the
// up card, the true count the table shows and the round's split state. The first decisions and
// the hits are worked out once per run for every spot and count, so a round looks them up.
#include <cstdint>
#include <utility>
#include <vector>

#include "rules/rules.h"

namespace velmora::sim {

// The advice words, "Hit" .. "Surrender" as the table shows them; None is the empty text.
enum class Word : std::uint8_t { None, Hit, Stand, Double, Split, Surrender };
const char* text(Word w);

// The rules the pass reads, each as the table reads it.
struct AdviceRules {
    explicit AdviceRules(const velmora::Config& c);
    bool dd1, dd2, dd3, dd4, sa1, rs0, rs3, rs4, das, ndas, d8, nors, surr;
};

// The player's hand as the table's totals see it: the cards (an ace as 11), the first two slot
// values, the plain sum, the total with the aces demoted (`sftot`: 0 without an ace, the ace at 1
// with one ace, one ace at 11 where the rest fits with two or more) and the working total.
struct HandView {
    int cards = 0, first = 0, second = 0, hard = 0, soft = 0, total = 0;
};
// From the hand's count of cards, its first two slot values, its plain sum and its aces.
inline HandView view_of(int cards, int first, int second, int hard, int aces) {
    HandView h{cards, first, second, hard, 0, hard};
    if (aces == 1) {
        h.soft = hard - 10;
    } else if (aces >= 2) {
        // One ace stays at 11 when the rest of the hand fits in 21; else every ace counts 1.
        const int rest = hard - 11 * aces;
        h.soft = rest + 10 + aces <= 21 ? hard - 10 * (aces - 1) : hard - 10 * aces;
    }
    if (hard > 21 && h.soft > 0) h.total = h.soft;
    return h;
}
HandView view_of(const std::uint8_t* values, int count);

// The round's state that the pass reads and writes. `counted`: the split advised now has been
// counted in split_cnt already.
struct PassState {
    int split_cnt = 0;
    bool counted = false, nors_on = false, sa_one = false;
    Word resp = Word::None;
};

// One advice pass with the dealer's up card alone in the dealer's hand (2 to 11), at the true
// count the table shows. The word it leaves is in state.resp.
void advice_pass(const AdviceRules& rules, const HandView& hand, int up, int tc, PassState& state);
// NoSplit: the split is declined and the hit/stand table advises.
void decline_and_advise(const AdviceRules& rules, const HandView& hand, int up, int tc,
                        PassState& state);

// The counts past which no index of the tables changes its word: a count below `low` plays as
// `low`, above `high` as `high`.
struct CountSpan {
    int low, high;
};
CountSpan decisive_counts();

// The passes worked out for every spot: the first two cards of a hand not split, against each up
// card at each count; and hits (three cards or more) by working total and demoted total. Each is
// worked out the first time a round needs it and looked up after that; one a thread.
class FastAdvice {
public:
    explicit FastAdvice(const velmora::Config& rules);
    // Ranks as indexes of velmora::Rank: A, T, 9 .. 2.
    Word first(int rank1, int rank2, int up_rank, int tc) {
        // No table tells the two cards' order apart: one entry serves both.
        if (rank1 > rank2) std::swap(rank1, rank2);
        const auto i =
            static_cast<std::size_t>(((rank1 * 10 + rank2) * 10 + up_rank) * span_ + index(tc));
        const Word w = first_[i];
        return w != kUnknown ? w : first_[i] = first_pass(rank1, rank2, up_rank, tc);
    }
    Word hit(int total, int soft, int up_rank, int tc) {
        const auto i = static_cast<std::size_t>(
            ((total * kSoftKinds + soft_kind(soft)) * 10 + up_rank) * span_ + index(tc));
        const Word w = hit_[i];
        return w != kUnknown ? w : hit_[i] = hit_pass(total, soft, up_rank, tc);
    }

private:
    static constexpr Word kUnknown = static_cast<Word>(0xff);
    static constexpr int kTotals = 22; // hit decisions are on 21 or less
    static constexpr int kSoftKinds = 7;
    int clamped(int tc) const {
        return tc < counts_.low ? counts_.low : tc > counts_.high ? counts_.high : tc;
    }
    int index(int tc) const { return clamped(tc) - counts_.low; }
    // The demoted totals the chain of three or more cards tells apart: 3 to 8; any other reads as
    // none.
    static int soft_kind(int soft) { return soft >= 3 && soft <= 8 ? soft - 2 : 0; }
    Word first_pass(int rank1, int rank2, int up_rank, int tc) const;
    Word hit_pass(int total, int soft, int up_rank, int tc) const;

    AdviceRules rules_;
    CountSpan counts_;
    int span_;
    std::vector<Word> first_, hit_;
};

} // namespace velmora::sim
