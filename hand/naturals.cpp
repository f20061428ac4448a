// A natural entered in one click: an ace and a ten into the hand's first two slots, or, when the
// hand already shows its ace or its ten (the dealer's up card comes before the natural is turned
// over), the missing card into its second slot.
#include "hand/hand.h"

namespace velmora {
namespace {

// Takes the natural's missing cards out of the shoe, applies their count and fills the slots;
// nothing (and nothing changed) when the hand holds a card the natural cannot grow from, or a rank
// it needs is exhausted.
Done enter_natural(BJ& bj, Hand hand) {
    HandCards& h = bj.hand(hand);
    Slot& first = h.cards[0];
    Slot& second = h.cards[1];
    const RankRow& ace = row(Rank::A);
    const RankRow& ten = row(Rank::T);

    const int held = h.held;
    const bool shows_ace = held == 1 && first == Rank::A;
    const bool shows_ten = held == 1 && first == Rank::T;
    if (held != 0 && !shows_ace && !shows_ten) {
        bj.host().message(kNaturalNotEmptyMessage);
        return {};
    }
    const bool needs_ace = !shows_ace;
    const bool needs_ten = !shows_ten;
    if ((needs_ace && bj.left(Rank::A) <= 0) || (needs_ten && bj.left(Rank::T) <= 0)) {
        bj.host().message(kExhaustedMessage);
        return {};
    }
    int taken = 0;
    for (const RankRow* r : {&ace, &ten}) {
        if (r == &ace ? !needs_ace : !needs_ten) continue;
        --bj.left(r->rank);
        ++taken;
        if (r->tag != 0) {
            bj.run_cnt = checked16(bj.run_cnt + r->tag);
            bj.count.running = bj.run_cnt;
        }
    }
    bj.cards_left = checked16(bj.cards_left - taken);
    if (held == 0) {
        first = Rank::A;
        second = Rank::T;
    } else {
        second = shows_ace ? Rank::T : Rank::A;
    }
    h.held = 2;
    return {Done::What::Natural, hand, needs_ace, needs_ten};
}

} // namespace

Done dealer_bj(BJ& bj) {
    const Done done = enter_natural(bj, Hand::Dealer);
    if (done.what == Done::What::Nothing) return done;
    bj.dbj_cnt = checked16(bj.dbj_cnt + 1);
    bj.dealer_natural_counted = true;
    bj.Option1 = Hand::Player;
    adv(bj);
    return done;
}

Done player_bj(BJ& bj) {
    const Done done = enter_natural(bj, Hand::Player);
    if (done.what == Done::What::Nothing) return done;
    bj.split_advised = false;
    bj.Option1 = Hand::Dealer;
    adv(bj);
    return done;
}

} // namespace velmora
