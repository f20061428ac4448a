// The insurance advice: given beside the play advice while the dealer's up card is an ace.
#include "strategy/advise.h"
#include "strategy/tables.h"

namespace velmora {

Insurance insurance(const Spot& s) {
    if (s.up != 11) return Insurance::NotOffered;
    return s.true_count < tables::insurance::kTakeFrom ? Insurance::Decline : Insurance::Take;
}

} // namespace velmora
