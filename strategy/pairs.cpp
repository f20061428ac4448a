// The pair-splitting tables, one for each rule on doubling after a split. A table that finds no
// split for the pair hands it to the hit/stand table as an ordinary hand.
#include <span>

#include "core/text.h"
#include "strategy/advise.h"
#include "strategy/tables.h"

namespace velmora {
namespace {

using namespace tables::pairs;

bool holds(const Rule& r, double tc) {
    switch (r.when) {
    case When::Always:
        return true;
    case When::From:
        return tc >= r.index;
    case When::Below:
        return tc < r.index;
    }
    return false;
}

const Rule* first_match(std::span<const Rule> chain, const Spot& s) {
    for (const Rule& r : chain)
        if (s.first == r.pair && s.second == r.pair && s.up >= r.up_lo && s.up <= r.up_hi &&
            holds(r, s.true_count))
            return &r;
    return nullptr;
}

// `resets_nors` is the number of the rule whose split of aces also clears the no-re-split mark
// when "No Re-Split" is off; 0 for a table where no rule does.
void split_table(const Spot& s, Advice& a, std::span<const Rule> chain, int resets_nors) {
    const Rule* r = first_match(chain, s);
    if (!r) {
        hit_stand(s, a);
        return;
    }
    a.play = Play::Split;
    // A later pass over the same pair (another seat's card, a dealer's card taken back) advises
    // it again without counting a split that was never taken.
    if (!a.split.counted) {
        a.split.splits = checked16(a.split.splits + 1);
        a.split.counted = true;
    }
    if (r->pair == 11) {
        const Config& rules = *s.rules;
        a.split.one_card_aces = rules[Key::SA1];
        // Under "No Re-Split" every split of aces is the last one, whichever rule advised it.
        if (r->rule == resets_nors)
            a.split.last_aces = a.split.splits > 0 && rules[Key::Nors];
        else if (rules[Key::Nors])
            a.split.last_aces = true;
    }
    a.push(Step::Kind::Split);
}

} // namespace

void split_das(const Spot& s, Advice& a) {
    split_table(s, a, kDas, kDasResetsNors);
}

void split_das_no(const Spot& s, Advice& a) {
    split_table(s, a, kDasNo, kDasNoResetsNors);
}

} // namespace velmora
