#include "core/state.h"

namespace velmora {

std::optional<Rank> rank_of_key(char key) {
    for (const auto& r : kRanks)
        if (r.key == key) return r.rank;
    return std::nullopt;
}

bool BJ::same_state(const BJ& other) const {
    BJ mine = *this;
    mine.prob_runs = other.prob_runs;
    return mine == other;
}

} // namespace velmora
