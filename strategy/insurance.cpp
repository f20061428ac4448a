// The insurance advice: shown beside the play advice while the dealer's up card is an ace.
#include "strategy/strategy.h"
#include "strategy/tables.h"

namespace velmora {

void insur(BJ& bj) {
    if (num(bj.dc1) != 11) return;
    bj.ins = num(bj.tcnt) < tables::insurance::kTakeFrom ? "No Insurance" : "Take Insurance";
    bj.visible.ins = true;
}

} // namespace velmora
