// The count indices derived from the running count and the cards left.
#include "core/shoe.h"

namespace velmora {

void tru_cnt(BJ& bj) {
    bj.decks_left = bj.left_all / 52.0;
    bj.decks_left1 = (bj.left_all - 1) / 52.0;
    bj.ace_surplus = bj.left_a - 4 * bj.decks_left;
    bj.count.aces = Whole::rounded(bj.ace_surplus, 0);
    bj.count.ace_running = Whole::of(bj.run_cnt + bj.ace_surplus);
    bj.count.decks = Shown<1>::of(bj.decks_left);

    const int player = bj.player.held;
    const int dealer = bj.dealer.held;
    double d = 0;
    if (player == 2 && dealer == 1)
        d = bj.decks_left1;
    else if (player >= 2 && dealer == 1)
        d = bj.decks_left;
    else if (player >= 2 && dealer > 1)
        d = bj.decks_left;
    else
        return;
    // An empty shoe has no decks to divide by: the true counts keep what they show.
    if (d <= 0) return;
    bj.count.true_count = Whole::rounded(bj.count.running / d, 1);
    bj.count.ace_true = Whole::rounded(bj.count.ace_running.value() / d, 1);
}

} // namespace velmora
