#pragma once
// Playing strategy: the advice dispatch and the strategy tables. Each table writes its word into
// `resp` or leaves it, so the last writer of a pass wins.
#include "core/state.h"

namespace velmora {

// The second half of adv: which tables run, in which order.
void dispatch(BJ& bj);

void std_opt(BJ& bj);    // hit/stand
void dbldn_opt(BJ& bj);  // doubling, entry point
void dd_any_opt(BJ& bj); // doubling on any first two cards
void das(BJ& bj);        // pair splitting, doubling after a split allowed
void das_no(BJ& bj);     // pair splitting, doubling after a split not allowed
void surr(BJ& bj);       // late surrender
void insur(BJ& bj);      // insurance

} // namespace velmora
