// The second half of the advice pass: which strategy tables run, in which state of the hand and
// in which order. Each table writes its word into `resp` or leaves it, so the last writer wins.
#include "core/shoe.h"
#include "hand/hand.h"
#include "strategy/strategy.h"

namespace velmora {
namespace {

enum class Table { HitStand, Das, DasNo, None };

// The table for the hand as it stands: the first case that matches decides.
Table choice(const BJ& bj) {
    const Config& rules = bj.rules();
    const double player = num(bj.plcrdtot);
    const double dealer = num(bj.dlcrdtot);
    // Cases 1 to 3: the re-split limit has been reached. The limit is on the splits made: the
    // split already advised for the pair now in the hand (counted, not yet taken) is advised
    // again when another card is entered, not turned into a hit or a stand.
    const int made = bj.split_cnt - (bj.split_advised ? 1 : 0);
    if (made == 1 && rules[Key::RS0]) return Table::HitStand;
    if (made == 2 && rules[Key::RS3]) return Table::HitStand;
    if (made == 3 && rules[Key::RS4]) return Table::HitStand;
    // Case 4: split aces are not split again; the aces whose split set the mark are still split.
    if (bj.nors_on == 1 && rules[Key::Nors] && !bj.split_advised) return Table::HitStand;
    // Cases 5 and 6: only two equal cards against the up card alone can be split.
    if (player != 2 || dealer != 1) return Table::HitStand;
    if (bj.pc1 != bj.pc2) return Table::HitStand;
    // Cases 7 to 9.
    if (rules[Key::DAS]) return Table::Das;
    if (rules[Key::NDAS]) return Table::DasNo;
    return Table::None;
}

} // namespace

void dispatch(BJ& bj) {
    // The index plays must see the true count of the cards now out, not the one the last refresh
    // left behind (the divisor changes with the cards in each hand).
    copy_shoe(bj);
    tru_cnt(bj);
    // A surrender is the two cards it was made with: a hand that has drawn, or lost a card taken
    // back, was played on, and is settled as any other hand.
    if (bj.Label22 == "Srnd" && num(bj.plcrdtot) != 2) bj.Label22.clear();

    if (num(bj.plcrdtot) > 2 && num(bj.dlcrdtot) == 1) {
        if (num(bj.pc3) > 0 && bj.resp == "Split") {
            // The player took a card instead of splitting: the split is declined, and its
            // button goes with it.
            decline_split(bj);
            std_opt(bj);
        }
        std_opt(bj);
    }

    switch (choice(bj)) {
    case Table::HitStand:
        std_opt(bj);
        break;
    case Table::Das:
        das(bj);
        break;
    case Table::DasNo:
        das_no(bj);
        break;
    case Table::None:
        break;
    }

    dbldn_opt(bj);
    if (bj.rules()[Key::Surr]) surr(bj);
    insur(bj);
}

} // namespace velmora
