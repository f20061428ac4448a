// Placeholder until the strategy tables land.
#include "strategy/strategy.h"

namespace velmora {
void dispatch(BJ&) {}
void std_opt(BJ&) {}
void dbldn_opt(BJ&) {}
void dd_any_opt(BJ&) {}
void das(BJ&) {}
void das_no(BJ&) {}
void surr(BJ&) {}
void insur(BJ&) {}
} // namespace velmora
