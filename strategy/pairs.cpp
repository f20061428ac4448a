// The pair-splitting tables, one for each rule on doubling after a split. A table that finds no
// split for the pair hands it to the hit/stand table as an ordinary hand.
#include <span>

#include "hand/hand.h"
#include "strategy/strategy.h"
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

const Rule* first_match(std::span<const Rule> chain, double first, double second, double up,
                        double tc) {
    for (const Rule& r : chain)
        if (first == r.pair && second == r.pair && up >= r.up_lo && up <= r.up_hi && holds(r, tc))
            return &r;
    return nullptr;
}

// `resets_nors` is the number of the rule whose split of aces also clears the no-re-split mark
// when "No Re-Split" is off; 0 for a table where no rule does.
void split_table(BJ& bj, std::span<const Rule> chain, int resets_nors) {
    const Rule* r = first_match(chain, num(bj.pc1), num(bj.pc2), num(bj.dc1), num(bj.tcnt));
    if (!r) {
        std_opt(bj);
        return;
    }
    bj.resp = "Split";
    bj.visible.Command4 = true;
    bj.visible.hnd1 = true;
    bj.visible.hnd2 = true;
    bj.visible.nosplit = true;
    if (!bj.split_advised) {
        bj.split_cnt = checked16(bj.split_cnt + 1);
        bj.split_advised = true;
    }
    if (r->pair == 11) {
        const Config& rules = bj.rules();
        bj.sa_one = rules[Key::SA1] ? 1 : 0;
        // Under "No Re-Split" every split of aces is the last one, whichever rule advised it.
        if (r->rule == resets_nors)
            bj.nors_on = (bj.split_cnt > 0 && rules[Key::Nors]) ? 1 : 0;
        else if (rules[Key::Nors])
            bj.nors_on = 1;
    }
    prob(bj);
}

} // namespace

void das(BJ& bj) {
    split_table(bj, kDas, kDasResetsNors);
}

void das_no(BJ& bj) {
    split_table(bj, kDasNo, kDasNoResetsNors);
}

} // namespace velmora
