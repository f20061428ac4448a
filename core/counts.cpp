// The count indices derived from the running count and the cards left.
#include "core/shoe.h"

namespace velmora {

void tru_cnt(BJ& bj) {
    bj.decks_left = bj.left_all / 52.0;
    bj.decks_left1 = (bj.left_all - 1) / 52.0;
    bj.ace_surplus = bj.left_a - 4 * bj.decks_left;
    bj.asc = show_rounded(bj.ace_surplus, 0, Pattern::Whole);
    bj.arc = show(bj.run_cnt + bj.ace_surplus, Pattern::Whole);
    bj.rdx = show(bj.decks_left, Pattern::OneDecimal);

    const double player = num(bj.plcrdtot);
    const double dealer = num(bj.dlcrdtot);
    double d = 0;
    if (player == 2 && dealer == 1)
        d = bj.decks_left1;
    else if (player >= 2 && dealer == 1)
        d = bj.decks_left;
    else if (player >= 2 && dealer > 1)
        d = bj.decks_left;
    else
        return;
    // An empty shoe has no decks to divide by: the true counts keep their last texts.
    if (d <= 0) return;
    bj.tcnt = show_rounded(num(bj.rcnt) / d, 1, Pattern::Whole);
    bj.atc = show_rounded(num(bj.arc) / d, 1, Pattern::Whole);
}

} // namespace velmora
