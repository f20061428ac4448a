#pragma once
// The table's actions that run the advice pass or start a shoe: card entry, setting up a shoe and
// Shuffle with the burn card, the shoe count correction and Reset All. They sit above the hands
// and the strategy tables, which they drive.
#include <optional>

#include "core/state.h"

namespace velmora {

// A click on the rank button of r: into the hand the selector chooses, or, with the selector on
// Others, into no hand.
Done card(BJ& bj, Rank r);
// A card of another seat's, whatever the selector shows; the selector is left as it is.
Done others_card(BJ& bj, Rank r);

// Sets up a full shoe from the rules; offers the burn card on a reshuffle.
void decks(BJ& bj);
// The first set-up of a run, when the main window is created.
void icount(BJ& bj);
// The Shuffle button: asks first when a hand is in progress, then clears the table.
Done shuffle(BJ& bj);
// The burn-card window's click: a rank, or nullopt for "Unknown".
void burn(BJ& bj, std::optional<Rank> card);

// Double-click on the remaining-count field of r: one card of r back into the shoe.
void fix(BJ& bj, Rank r);

// The statistics window's Reset All, up to closing the window.
void reset_all(BJ& bj);

inline constexpr const char* kUndoStep1Message =
    "Undo Step 1 Successful! Now undo the last card from the correct hand.";
inline constexpr const char* kShuffleQuestion =
    "Are You Sure You Want To Shuffle? The Game Is Still In Progress.";

} // namespace velmora
