// The simulator's passes as advise() spots, and the tables of the words a round meets most,
// asked of advise() at every count once per rule set.
#include "sim/advice.h"

#include "sim/cards.h"

namespace velmora::sim {
namespace {

// The spot the table holds for this hand against the up card alone. The demoted total the
// hand's last refresh left is the cards' own: the two differ only for a pair of aces whose split
// is advised, and no doubling row reads either of theirs.
Spot spot_of(const velmora::Config& rules, const HandView& h, int up, int tc,
             const PassState& state) {
    Spot s;
    s.rules = &rules;
    s.cards = h.cards;
    s.dealer_cards = 1;
    s.first = h.first;
    s.second = h.second;
    s.third = h.cards > 2 ? 1 : 0; // only whether the hand has drawn is read
    s.hard = h.hard;
    s.soft_shown = s.soft = h.soft;
    s.total = h.total;
    s.up = s.dealer_total = up;
    s.true_count = tc;
    s.shown = state.resp;
    s.split = state.split;
    return s;
}

void leave(const Advice& a, PassState& state) {
    state.resp = a.play;
    state.split = a.split;
}

} // namespace

void advice_pass(const velmora::Config& rules, const HandView& h, int up, int tc,
                 PassState& state) {
    leave(advise(spot_of(rules, h, up, tc, state)), state);
}

void decline_and_advise(const velmora::Config& rules, const HandView& h, int up, int tc,
                        PassState& state) {
    const Spot s = spot_of(rules, h, up, tc, state);
    Advice a = start(s);
    decline(a);
    hit_stand(s, a);
    leave(a, state);
}

PassMemo::PassMemo(const velmora::Config& rules) : rules_(rules), slots_(std::size_t{1} << kBits) {}

void PassMemo::pass(int cards, int rank1, int rank2, int up_rank, int tc, bool declined,
                    PassState& state) {
    const SplitState& split = state.split;
    // Everything the pass reads, in 26 bits; a state beyond them is worked out every time.
    const bool fits = split.splits >= 0 && split.splits < 8;
    const std::uint32_t hand = cards == 1 ? static_cast<std::uint32_t>(rank1)
                                          : static_cast<std::uint32_t>(10 + rank1 * 10 + rank2);
    std::uint32_t key = hand;
    key = key * 10 + static_cast<std::uint32_t>(up_rank);
    key = key * 21 + static_cast<std::uint32_t>(tc - AdviceTables::kLowCount);
    key = key * 6 + static_cast<std::uint32_t>(state.resp);
    key = key * 8 + static_cast<std::uint32_t>(split.splits);
    key = key * 16 + (split.counted ? 8u : 0u) + (split.one_card_aces ? 4u : 0u) +
          (split.last_aces ? 2u : 0u) + (declined ? 1u : 0u);
    ++key; // never 0
    Slot& slot = slots_[(key * 0x9E3779B1u) >> (32 - kBits)];
    if (fits && slot.key == key) {
        state = slot.result;
        return;
    }
    const int a = kValues[static_cast<std::size_t>(rank1)];
    const int b = cards > 1 ? kValues[static_cast<std::size_t>(rank2)] : 0;
    const HandView h = view_of(cards, a, b, a + b, (a == 11) + (b == 11));
    const int up = kValues[static_cast<std::size_t>(up_rank)];
    if (declined)
        decline_and_advise(rules_, h, up, tc, state);
    else
        advice_pass(rules_, h, up, tc, state);
    if (fits) slot = {key, state};
}

AdviceTables::AdviceTables(const velmora::Config& rules)
    : rules_(rules), first_(kFirsts * kCounts, kUnknown), hit_(kHits * kCounts, kUnknown) {
    for (int tc = kLowCount; tc <= kHighCount; ++tc)
        insure_[static_cast<std::size_t>(tc - kLowCount)] =
            insurance(spot_of(rules_, {}, 11, tc, {})) == Insurance::Take;
}

Play AdviceTables::first_advice(int rank1, int rank2, int up_rank, int tc) const {
    const int a = kValues[static_cast<std::size_t>(rank1)];
    const int b = kValues[static_cast<std::size_t>(rank2)];
    const HandView h = view_of(2, a, b, a + b, (a == 11) + (b == 11));
    return advise(spot_of(rules_, h, kValues[static_cast<std::size_t>(up_rank)], tc, {})).play;
}

Play AdviceTables::hit_advice(int total, int soft, int up_rank, int tc) const {
    // Past the second card no table reads the hand's plain sum or its first cards.
    const HandView h{3, 0, 0, total, soft, total};
    return advise(spot_of(rules_, h, kValues[static_cast<std::size_t>(up_rank)], tc, {})).play;
}

} // namespace velmora::sim
