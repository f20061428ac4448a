#pragma once
// The analysis input read from the table: the shoe as its remaining-count fields show it, the
// player's cards in their slots, the up card and the rules record. The analysis window and the
// replay driver both build their spot here, so they ask the engine the same question.
#include <optional>

#include "analysis/analysis.h"
#include "core/state.h"
#include "hand/hand.h" // splits_taken
#include "rules/rules.h"

namespace velmora {

// The rules record as the analysis reads it.
analysis::Rules analysis_rules(const Config& rules);

// The shoe from the remaining counts; nullopt before the first shoe is set up.
std::optional<analysis::Shoe> analysis_shoe(const BJ& bj);

// The table's current spot, or nullopt while there is none: no up card, fewer than two player
// cards, or a second dealer card. The spot may still be one the engine refuses (an empty shoe,
// say); ask analysis::spot_problem.
std::optional<analysis::Spot> analysis_spot(const BJ& bj);

} // namespace velmora
