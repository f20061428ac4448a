#pragma once
// Playing strategy on the table: the advice pass asks advise() (strategy/advise.h) for the play
// of the spot the table holds, then does what each step of its chain asks of the table. The
// entry points below run one table of the chain alone on the table as it stands.
#include <initializer_list>

#include "core/state.h"
#include "strategy/advise.h"

namespace velmora {

// The second half of the advice pass: the strategy chain on the table's spot.
void dispatch(BJ& bj);

// The spot the table holds, and what an advice's steps ask of the table: the chances refreshed,
// the split buttons shown or hidden, the selector moved, and its play and split state written.
Spot spot_of(const BJ& bj);
void apply(BJ& bj, const Spot& spot, const Advice& advice);
// Parts of the chain run in order on the table's spot, and what they did applied.
using ChainPart = void (*)(const Spot&, Advice&);
void run_parts(BJ& bj, std::initializer_list<ChainPart> parts);

void std_opt(BJ& bj);   // hit/stand
void dbldn_opt(BJ& bj); // doubling under the rules in force
void das(BJ& bj);       // pair splitting, doubling after a split allowed
void das_no(BJ& bj);    // pair splitting, doubling after a split not allowed
void surr(BJ& bj);      // late surrender, then settle_surrender
void insur(BJ& bj);     // insurance
// A surrender against the dealer's 21, or the surrendered hand settled.
void settle_surrender(BJ& bj);

} // namespace velmora
