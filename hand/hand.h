#pragma once
// Hand tracking and settlement: totals, hit probabilities, settlement, New Hand, split hands,
// naturals and taking a card back from a hand.
#include "core/state.h"

namespace velmora {

// The advice pass after every change to a hand: totals first, then the strategy dispatch.
void adv(BJ& bj);
void cnt_aces(BJ& bj);
// What cnt_aces would work out as the soft total for the player's cards now in the hand.
int soft_total(const BJ& bj);
// A hand's total over its first `count` slots; each slot's value is kept in `values` as it is
// read.
std::int16_t sum_slots(const HandCards& hand, std::array<std::int16_t, 8>& values,
                       std::size_t count = 8);
void dcnt_aces(BJ& bj);

// The probability refresh: safe and bust chances, the Hard/Soft label, the true count, settlement.
void prob(BJ& bj);
// prob's first step: the working copies of the shoe (left_all, left_a ... left_2).
void copy_shoe(BJ& bj);
void tally(BJ& bj);
void s_tally(BJ& bj);

// The New Hand button: the guard, then new_h.
Done new_hand(BJ& bj);
void new_h(BJ& bj);
// Both hands emptied with their totals, chances and advice; the player selected; Split and the
// insurance label hidden. New Hand and a Shuffle during a hand both start here.
void clear_hands(BJ& bj);
inline constexpr const char* kNewHandGuardMessage =
    "The Dealer's Hand Must Have More Than 1 Card And Total Must Be More Than 16.";

// The split buttons.
Done split(BJ& bj);
void nosplit(BJ& bj);
// What NoSplit does to split_cnt and the split buttons, without its hit/stand advice: also used
// when the player takes a card instead of splitting.
void decline_split(BJ& bj);
void hnd1(BJ& bj);
void hnd2(BJ& bj);
void hnd3(BJ& bj);
void hnd4(BJ& bj);
// The splits the player has taken in this round (0 to 3): the table's split count less a split
// it advises that the player has not taken yet.
int splits_taken(const BJ& bj);

// The natural buttons: the whole natural into an empty hand, or its missing card into a hand that
// holds only an ace or a ten.
Done dealer_bj(BJ& bj);
Done player_bj(BJ& bj);
inline constexpr const char* kNaturalNotEmptyMessage =
    "A natural is entered into an empty hand, or into a hand showing only its ace or its ten. Take "
    "back the other cards already in this hand first, or enter the cards one by one.";

// Double-click on a hand slot (0 to 7) of a hand.
Done take(BJ& bj, Hand hand, int slot);
inline constexpr const char* kUndoStep2Message = "Undo Step 2 Complete! Continue play.";
inline constexpr const char* kTakeEmptyMessage =
    "That slot holds no card, so there is nothing to take back.";
inline constexpr const char* kTakeNotLastMessage =
    "Only the last card of a hand can be taken back. Take back the cards after it first.";

} // namespace velmora
