// Settling the hand in progress, and the completed split hands, from the current totals.
#include "hand/hand.h"

namespace velmora {
namespace {

void settle_split(int a, int b, std::string& result) {
    if (a > 0 && a < 22 && (a > b || b > 21))
        result = "Win";
    else if (a > 21 && b < 22)
        result = "BUST!";
    else if (a < 21 && a < b && b < 22)
        result = "Lose";
    else if (a == b && a < 22)
        result = "Push";
}

} // namespace

void tally(BJ& bj) {
    if (num(bj.dlcrdtot) <= 1)
        return;
    const int a = bj.pl_total;
    const int b = bj.dl_total;
    if (num(bj.plcrdtot) == 2 && a == 21 && a > b && bj.split_cnt == 0)
        bj.Label22 = "Blackjack!";
    else if (a > 0 && a < 22 && (a > b || b > 21))
        bj.Label22 = "Win";
    else if (a > 21 && b < 22)
        bj.Label22 = "BUST!";
    else if (a < 21 && a < b && b < 22)
        bj.Label22 = "Lose";
    else if (a == b && a < 22)
        bj.Label22 = "Push";

    // One bust a hand, however many refreshes see the dealer over 21.
    if (num(bj.dlcrdtot) > 2 && num(bj.dlrtot) > 21 && !bj.dealer_bust_counted) {
        bj.dbst_cnt = checked16(bj.dbst_cnt + 1);
        bj.dealer_bust_counted = true;
    }
    if (bj.split_cnt >= 1)
        s_tally(bj);
}

void s_tally(BJ& bj) {
    settle_split(bj.split_tot1, bj.dl_total, bj.split_res1);
    settle_split(bj.split_tot2, bj.dl_total, bj.split_res2);
    if (bj.split_cnt >= 2)
        settle_split(bj.split_tot3, bj.dl_total, bj.split_res3);
}

} // namespace velmora
