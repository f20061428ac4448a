// The insurance advice: shown beside the play advice while the dealer's up card is an ace.
#include "strategy/strategy.h"

namespace velmora {

void insur(BJ& bj) {
    if (num(bj.dc1) != 11) return;
    bj.ins = num(bj.tcnt) < 3 ? "No Insurance" : "Take Insurance";
    bj.visible.ins = true;
}

} // namespace velmora
