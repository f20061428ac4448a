// Taking the last card back out of a hand: the second step of undoing a wrong click.
#include "hand/hand.h"

namespace velmora {

Done take(BJ& bj, Hand hand, int slot) {
    if (slot < 0 || slot > 7 || hand == Hand::Others) return {};
    const bool player = hand == Hand::Player;
    Slot& card = bj.hand(hand).cards[static_cast<std::size_t>(slot)];
    std::int16_t& counter = bj.hand(hand).held;
    if (!card) {
        bj.host().message(kTakeEmptyMessage);
        return {};
    }
    // Only the last card: an earlier slot left empty would be overwritten by the next card.
    if (counter != slot + 1) {
        bj.host().message(kTakeNotLastMessage);
        return {};
    }
    card.reset();
    counter = checked16(counter - 1);
    if (player) bj.split_advised = false;
    bj.Option1 = hand;
    if (!player && slot < 2 && bj.dealer_natural_counted) {
        // One of the natural's own cards: the natural is broken up, and entered again it counts
        // again. A later card taken back leaves the natural as it was.
        bj.dbj_cnt = checked16(bj.dbj_cnt - 1);
        bj.dealer_natural_counted = false;
    }
    if (!player && counter <= 1) {
        // Settlement waits for the dealer's second card, so an outcome worked out with the card
        // taken back would otherwise stay.
        bj.outcome = bj.split_res1 = bj.split_res2 = bj.split_res3 = Outcome::None;
    }
    adv(bj);
    if (!player && bj.dealer_bust_counted && !(bj.dealer.held > 2 && bj.dealer_total > 21)) {
        // The bust came from the card taken back.
        bj.dbst_cnt = checked16(bj.dbst_cnt - 1);
        bj.dealer_bust_counted = false;
    }
    bj.host().message(kUndoStep2Message);
    return {Done::What::TakenBack, hand};
}

} // namespace velmora
