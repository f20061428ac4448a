// The split buttons: split hands are played one after another in the same slots, each starting
// from the pair's first card.
#include <algorithm>

#include "hand/hand.h"
#include "strategy/strategy.h"

namespace velmora {
namespace {

void back_to_first_card(BJ& bj) {
    bj.player.held = 1;
    for (std::size_t i = 1; i < 8; ++i)
        bj.player.cards[i].reset();
    // Six slots, as the return has always read them: the last two values wait for the next
    // totals.
    bj.pl_total = sum_slots(bj.player, bj.pl_vals, 6);
    bj.hard = bj.pl_total;
}

void declined(const Spot&, Advice& a) {
    decline(a);
}

} // namespace

Done split(BJ& bj) {
    // The hand goes back to its first card: one already there has nothing to part.
    const Done done = bj.player.held != 1 ? Done{Done::What::Split} : Done{};
    bj.split_advised = false;
    bj.visible.nosplit = false;
    if (bj.split_cnt == 2) bj.visible.hand3 = true;
    if (bj.hnd1_done == 1) bj.visible.hand1 = false;
    if (bj.hnd2_done == 1) bj.visible.hand2 = false;
    if (bj.split_cnt == 3) bj.visible.hand4 = true;
    back_to_first_card(bj);
    bj.visible.split = false;
    adv(bj);
    return done;
}

void decline_split(BJ& bj) {
    run_parts(bj, {declined});
}

void nosplit(BJ& bj) {
    run_parts(bj, {declined, hit_stand});
}

void hnd1(BJ& bj) {
    bj.split_advised = false;
    bj.split_tot1 = bj.pl_total;
    bj.visible.hand1 = false;
    bj.Option1 = Hand::Player;
    back_to_first_card(bj);
    bj.hnd1_done = 1;
}

void hnd2(BJ& bj) {
    bj.split_advised = false;
    bj.visible.hand2 = false;
    bj.hnd2_done = 1;
    if (bj.split_cnt < 2) return;
    bj.split_tot2 = bj.pl_total;
    back_to_first_card(bj);
    bj.Option1 = Hand::Player;
}

void hnd3(BJ& bj) {
    bj.split_advised = false;
    bj.visible.hand3 = false;
    if (bj.split_cnt < 3) return;
    bj.split_tot3 = bj.pl_total;
    bj.visible.hand4 = true;
    back_to_first_card(bj);
    bj.Option1 = Hand::Player;
}

void hnd4(BJ& bj) {
    bj.split_advised = false;
    bj.visible.hand4 = false;
}

// The table counts a split in split_cnt as soon as its pair table advises one, and shows the
// Split button for it; clicking Split hides the button and keeps the count, NoSplit (or a card
// taken instead) takes the count back and hides the button. So while the button shows, one of
// the counted splits is only advised. The H1 .. H4 buttons cannot tell more: the advice shows
// H1 and H2 before any split is taken, and H1 can be clicked without splitting.
int splits_taken(const BJ& bj) {
    const int advised = bj.visible.split ? 1 : 0;
    return std::clamp(bj.split_cnt - advised, 0, 3);
}

} // namespace velmora
