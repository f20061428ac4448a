#pragma once
// The table's advice as the simulator asks for it: advise() of strategy/advise.h, the one reading
// of the strategy tables, on the spot a hand holds against the up card alone, at the true count
// the table shows and with the round's split state. A run asks advise() once for each spot and
// count it meets and looks the word up after that, so a round reads tables only.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/rules.h"
#include "strategy/advise.h"

namespace velmora::sim {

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

// The round's state that a pass reads and leaves: the word shown and the split state.
struct PassState {
    Play resp = Play::None;
    SplitState split;
};

// One advice pass with the dealer's up card alone in the dealer's hand (2 to 11), at the true
// count the table shows. The word it leaves is in state.resp.
void advice_pass(const velmora::Config& rules, const HandView& hand, int up, int tc,
                 PassState& state);
// NoSplit: the split is declined and the hit/stand table advises.
void decline_and_advise(const velmora::Config& rules, const HandView& hand, int up, int tc,
                        PassState& state);

// What the simulator asks of advise(), each the first time a run meets it and looked up after
// that: the words of the two spots a round meets most, at the counts the table can show (clamped
// to -10 .. +10, as the simulator's true counts are), the first two cards of a hand not split and
// a hand that has drawn, by its working total and its demoted total; and the passes that carry
// the round's split state (a pair's, a split hand's, NoSplit's), by hand, up card, count and
// state. A run meets every common spot within its first shoes, and a short run asks for no more
// than it plays. A run's threads share one, and so does the next run of the same rules: an entry
// is filled by whichever thread needs it first, with the one value advise() gives it.
class AdviceTables {
public:
    static constexpr int kLowCount = -10, kHighCount = 10;

    // The tables of a rule set; the last rule set's stay for the next run that plays it.
    static std::shared_ptr<const AdviceTables> of(const velmora::Config& rules);
    explicit AdviceTables(const velmora::Config& rules);

    // Ranks as indexes of velmora::Rank: A, T, 9 .. 2; tc as the simulator's count table gives it.
    Play first(int rank1, int rank2, int up_rank, int tc) const {
        std::atomic<std::uint8_t>& e = first_[first_index(rank1, rank2, up_rank, tc)];
        const std::uint8_t known = e.load(std::memory_order_relaxed);
        if (known != 0) [[likely]]
            return static_cast<Play>(known - 1);
        return fill(e, first_advice(rank1, rank2, up_rank, tc));
    }
    Play hit(int total, int soft, int up_rank, int tc) const {
        std::atomic<std::uint8_t>& e = hit_[hit_index(total, soft, up_rank, tc)];
        const std::uint8_t known = e.load(std::memory_order_relaxed);
        if (known != 0) [[likely]]
            return static_cast<Play>(known - 1);
        return fill(e, hit_advice(total, soft, up_rank, tc));
    }
    // Whether insurance is taken against an ace at this count.
    bool insures(int tc) const { return insure_[static_cast<std::size_t>(tc - kLowCount)]; }
    // The pass over a hand of one or two cards (ranks as indexes of velmora::Rank, rank2 unread
    // for one card) into the round's state, NoSplit's where `declined`.
    void pass(int cards, int rank1, int rank2, int up_rank, int tc, bool declined,
              PassState& state) const;

private:
    static constexpr int kCounts = kHighCount - kLowCount + 1;
    static constexpr int kTotals = 22; // a hand decides on 21 or less
    // A hand's demoted total is none, its working total less 10 (one ace, at 11) or its working
    // total (every ace at 1, or one ace at 11 beside others at 1): one of three for each total.
    static int soft_kind(int total, int soft) { return (soft != 0) + (soft == total); }
    // Count by count: a round's counts lie near 0, and the spots of those few counts stay in the
    // cache together.
    static constexpr int kFirsts = 10 * 10 * 10, kHits = kTotals * 3 * 10;
    static std::size_t first_index(int rank1, int rank2, int up_rank, int tc) {
        return static_cast<std::size_t>((tc - kLowCount) * kFirsts + (rank1 * 10 + rank2) * 10 +
                                        up_rank);
    }
    static std::size_t hit_index(int total, int soft, int up_rank, int tc) {
        return static_cast<std::size_t>((tc - kLowCount) * kHits +
                                        (total * 3 + soft_kind(total, soft)) * 10 + up_rank);
    }
    // An entry holds its word + 1; 0 until it is known.
    static Play fill(std::atomic<std::uint8_t>& e, Play w) {
        e.store(static_cast<std::uint8_t>(static_cast<std::uint8_t>(w) + 1),
                std::memory_order_relaxed);
        return w;
    }
    [[gnu::noinline]] Play first_advice(int rank1, int rank2, int up_rank, int tc) const;
    [[gnu::noinline]] Play hit_advice(int total, int soft, int up_rank, int tc) const;

    // The passes: a slot holds a pass's key in its high half and the state it leaves in its low
    // half, so that a thread reads both at once.
    static constexpr int kPassBits = 15;

    velmora::Config rules_;
    mutable std::vector<std::atomic<std::uint8_t>> first_, hit_;
    mutable std::vector<std::atomic<std::uint64_t>> passes_;
    std::array<bool, kCounts> insure_{};
};

} // namespace velmora::sim
