#pragma once
// The shoe's derived figures: the count indices, the basic strategy expectation and the advantage
// shown from them.
#include "core/state.h"

namespace velmora {

// The count indices: decks remaining, ace side count, true counts. Run by prob only.
void tru_cnt(BJ& bj);

// The basic strategy expectation of the rules in force.
void bse(BJ& bj);
// The advantage rule: `advant` from `bse_val` and the true count.
void show_advantage(BJ& bj);

} // namespace velmora
