#pragma once
// Shoe and count tracking: card entry, the count indices, setting up a shoe, the burn card, the
// basic strategy expectation and the shoe count correction.
#include "core/state.h"

namespace velmora {

// A click on the rank button of r.
void card(BJ& bj, Rank r);

// The count indices: decks remaining, ace side count, true counts. Run by prob only.
void tru_cnt(BJ& bj);

// Sets up a full shoe from the rules; offers the burn card on a reshuffle.
void decks(BJ& bj);
// The first set-up of a run, when the main window is created.
void icount(BJ& bj);
// The Shuffle button: asks first when a hand is in progress, then clears the table.
void shuffle(BJ& bj);
// The burn-card window's click: a rank, or nullopt for "Unknown".
void burn(BJ& bj, std::optional<Rank> card);

// The basic strategy expectation of the rules in force.
void bse(BJ& bj);
// The advantage rule: `advant` from `bse_val` and the true count.
void show_advantage(BJ& bj);

// Double-click on the remaining-count field of r: one card of r back into the shoe.
void fix(BJ& bj, Rank r);
inline constexpr const char* kUndoStep1Message =
    "Undo Step 1 Successful! Now undo the last card from the correct hand.";
inline constexpr const char* kShuffleQuestion =
    "Are You Sure You Want To Shuffle? The Game Is Still In Progress.";

} // namespace velmora
