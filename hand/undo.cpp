// Taking the last card back out of a hand: the second step of undoing a wrong click.
#include "hand/hand.h"

namespace velmora {

void take(BJ& bj, Hand hand, int slot) {
    if (slot < 0 || slot > 7) return;
    const bool player = hand == Hand::Player;
    const Slots& slots = player ? kPlayerSlots : kDealerSlots;
    std::string& card = bj.*slots[static_cast<std::size_t>(slot)];
    std::string& counter = player ? bj.plcrdtot : bj.dlcrdtot;
    if (num(card) == 0) {
        bj.host().message(kTakeEmptyMessage);
        return;
    }
    // Only the last card: an earlier slot left empty would be overwritten by the next card.
    if (int16(counter) != slot + 1) {
        bj.host().message(kTakeNotLastMessage);
        return;
    }
    card = "0";
    counter = text(checked16(int16(counter) - 1));
    bj.Option1 = hand;
    adv(bj);
    bj.host().message(kUndoStep2Message);
}

} // namespace velmora
