#pragma once
// Which split hand is being played, read from the table: the main window says it beside the
// split buttons, and the H key presses that hand's button.
#include "core/state.h"

namespace velmora {

struct SplitPlay {
    int hand = 0;  // 1 to 4; 0 while no split hand is being played
    int hands = 0; // the hands the pair has become, the re-splits advised included
    bool last() const { return hand != 0 && hand == hands; }
};

// A split is played from its Split until the H button of its last hand (or New Hand); the hand
// in play is the first whose H button is shown and not yet pressed. While the first split is
// only offered (Split not yet pressed) no hand is in play.
SplitPlay split_play(const BJ& bj);

} // namespace velmora
