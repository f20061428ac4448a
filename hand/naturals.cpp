// A natural entered in one click: an ace and a ten into the hand's first two slots.
#include "hand/hand.h"

namespace velmora {
namespace {

// Takes the natural's ace and ten out of the shoe; false (and nothing changed) when the hand
// already holds a card, which the natural would write over, or when either rank is exhausted.
bool take_natural(BJ& bj, const std::string& counter) {
    if (num(counter) != 0) {
        bj.host().message(kNaturalNotEmptyMessage);
        return false;
    }
    if (num(bj.Text1) <= 0 || num(bj.Text5) <= 0) {
        bj.host().message(kExhaustedMessage);
        return false;
    }
    bj.Text1 = text_of(num(bj.Text1) - 1);
    bj.Text5 = text_of(num(bj.Text5) - 1);
    bj.Label15 = text_of(num(bj.Label15) - 2);
    return true;
}

void count_ten(BJ& bj) {
    bj.run_cnt = checked16(bj.run_cnt - 1);
    bj.rcnt = text(bj.run_cnt);
}

} // namespace

void dealer_bj(BJ& bj) {
    if (!take_natural(bj, bj.dlcrdtot)) return;
    bj.dc1 = "11";
    bj.Text21 = "10";
    bj.dlcrdtot = "2";
    count_ten(bj);
    bj.dbj_cnt = checked16(bj.dbj_cnt + 1);
    bj.dealer_natural_counted = true;
    bj.Option1 = Hand::Player;
    adv(bj);
}

void player_bj(BJ& bj) {
    if (!take_natural(bj, bj.plcrdtot)) return;
    bj.pc1 = "11";
    bj.pc2 = "10";
    bj.plcrdtot = "2";
    count_ten(bj);
    bj.Option1 = Hand::Dealer;
    adv(bj);
}

} // namespace velmora
