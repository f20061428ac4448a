// The simulator's passes as advise() spots, and the tables of the words a round meets most,
// asked of advise() at every count once per rule set.
#include "sim/advice.h"

#include <mutex>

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

bool same_keys(const velmora::Config& a, const velmora::Config& b) {
    for (const KeyInfo& k : kKeys)
        if (a[k.key] != b[k.key]) return false;
    return true;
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

std::shared_ptr<const AdviceTables> AdviceTables::of(const velmora::Config& rules) {
    static std::mutex mutex;
    static std::shared_ptr<const AdviceTables> last;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!last || !same_keys(last->rules_, rules)) last = std::make_shared<AdviceTables>(rules);
    return last;
}

AdviceTables::AdviceTables(const velmora::Config& rules)
    : rules_(rules), first_(kFirsts * kCounts), hit_(kHits * kCounts),
      passes_(std::size_t{1} << kPassBits) {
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

void AdviceTables::pass(int cards, int rank1, int rank2, int up_rank, int tc, bool declined,
                        PassState& state) const {
    // A state in 9 bits: the word, the splits (0 to 7), the three marks.
    auto pack = [](const PassState& s) {
        return static_cast<std::uint32_t>(s.resp) |
               static_cast<std::uint32_t>(s.split.splits) << 3 | (s.split.counted ? 1u << 6 : 0u) |
               (s.split.one_card_aces ? 1u << 7 : 0u) | (s.split.last_aces ? 1u << 8 : 0u);
    };
    // Everything the pass reads, in 25 bits; a state beyond them is worked out every time.
    const SplitState& split = state.split;
    const bool fits = split.splits >= 0 && split.splits < 8;
    const std::uint32_t hand = cards == 1 ? static_cast<std::uint32_t>(rank1)
                                          : static_cast<std::uint32_t>(10 + rank1 * 10 + rank2);
    std::uint32_t key = hand;
    key = key * 10 + static_cast<std::uint32_t>(up_rank);
    key = key * 21 + static_cast<std::uint32_t>(tc - kLowCount);
    key = key * 512 + (pack(state) & 511u);
    key = key * 2 + (declined ? 1u : 0u) + 1; // never 0
    std::atomic<std::uint64_t>& slot = passes_[(key * 0x9E3779B1u) >> (32 - kPassBits)];
    const std::uint64_t held = slot.load(std::memory_order_relaxed);
    if (fits && held >> 32 == key) {
        const auto s = static_cast<std::uint32_t>(held);
        state.resp = static_cast<Play>(s & 7u);
        state.split = {static_cast<std::int16_t>(s >> 3 & 7u), (s >> 6 & 1u) != 0,
                       (s >> 7 & 1u) != 0, (s >> 8 & 1u) != 0};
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
    if (fits && state.split.splits >= 0 && state.split.splits < 8)
        slot.store(std::uint64_t{key} << 32 | pack(state), std::memory_order_relaxed);
}

} // namespace velmora::sim
