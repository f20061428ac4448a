// Settling the hand in progress, and the completed split hands, from the current totals.
#include "hand/hand.h"

namespace velmora {
namespace {

// The outcome of a hand of total a against the dealer's b, or None when no rule matches and the
// hand keeps its outcome.
Outcome outcome(int a, int b, bool blackjack) {
    if (blackjack) return Outcome::Blackjack;
    if (a > 0 && a < 22 && (a > b || b > 21)) return Outcome::Win;
    if (a > 21 && b < 22) return Outcome::Bust;
    if (a < 21 && a < b && b < 22) return Outcome::Lose;
    if (a == b && a < 22) return Outcome::Push;
    return Outcome::None;
}

// A natural is paid as soon as it is dealt, whatever the dealer draws later for the other seats;
// only the dealer's own natural stands against it (a push). A split hand is never a natural.
bool pays_blackjack(const BJ& bj) {
    const bool natural = bj.player.held == 2 && bj.pl_total == 21 && bj.split_cnt == 0;
    const bool dealer_natural = bj.dealer.held == 2 && bj.dl_total == 21;
    return natural && !dealer_natural;
}

void settle_split(int a, int b, Outcome& result) {
    if (const Outcome o = outcome(a, b, false); o != Outcome::None) result = o;
}

} // namespace

void tally(BJ& bj) {
    if (bj.dealer.held <= 1) return;
    // A surrendered hand is over: the dealer's later cards do not turn it into a win or a loss.
    if (bj.outcome != Outcome::Surrender)
        if (const Outcome o = outcome(bj.pl_total, bj.dl_total, pays_blackjack(bj));
            o != Outcome::None)
            bj.outcome = o;

    // One bust a hand, however many refreshes see the dealer over 21.
    if (bj.dealer.held > 2 && bj.dealer_total > 21 && !bj.dealer_bust_counted) {
        bj.dbst_cnt = checked16(bj.dbst_cnt + 1);
        bj.dealer_bust_counted = true;
    }
    if (bj.split_cnt >= 1) s_tally(bj);
}

void s_tally(BJ& bj) {
    settle_split(bj.split_tot1, bj.dl_total, bj.split_res1);
    settle_split(bj.split_tot2, bj.dl_total, bj.split_res2);
    if (bj.split_cnt >= 2) settle_split(bj.split_tot3, bj.dl_total, bj.split_res3);
}

} // namespace velmora
