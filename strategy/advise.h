#pragma once
// The advice as a pure function: a typed spot in, the play and the round's split state out, read
// from the strategy tables of strategy/tables.h in the order of the table's advice pass, the last
// writer winning. The table's pass (strategy/dispatch.cpp) and the simulator ask the same
// function; the pass then does what each step of the chain asks of the table (the chances
// refreshed, the split buttons shown or hidden), in the chain's order.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "rules/rules.h"

namespace velmora {

// The advice words, "Hit" .. "Surrender" as the table shows them; None is the empty text.
enum class Play : std::uint8_t { None, Hit, Stand, Double, Split, Surrender };
const char* word(Play p);
// The play a shown word stands for; a word that is none of them reads as None.
Play play_of(std::string_view word);

enum class Insurance : std::uint8_t { NotOffered, Take, Decline };

// The round's split state as the pass reads and leaves it.
struct SplitState {
    std::int16_t splits = 0;    // splits advised and not declined this round
    bool counted = false;       // the split advised for the pair now in the hand is counted
    bool one_card_aces = false; // split aces take one card each
    bool last_aces = false;     // the aces just split may not be split again

    bool operator==(const SplitState&) const = default;
};

// What the pass reads: the player's hand, the dealer's up card, the true count as the table
// shows it, the round's split state, whether the hand is one of a split's hands, and the advice
// shown before.
struct Spot {
    const Config* rules = nullptr;
    int cards = 0, dealer_cards = 0;
    int first = 0, second = 0, third = 0; // the first three cards' values, an ace as 11
    int hard = 0;                         // the plain sum
    // The total with the aces demoted: as the hand's last refresh left it, and for the cards now
    // in the hand. The two differ right after a hand's first ace: the hit/stand table refreshes
    // it, and a table that reads it before that sees the earlier one.
    int soft_shown = 0, soft = 0;
    int total = 0; // the working total
    int up = 0;    // the dealer's first card, 0 before it is dealt
    int dealer_total = 0;
    double true_count = 0;
    Play shown = Play::None;
    SplitState split;
    // The hand in play came from a split taken this round (not a pair whose split is only
    // advised): it may not be surrendered.
    bool split_hand = false;
};

// One step of the chain, with the play and the split state it leaves.
struct Step {
    enum class Kind : std::uint8_t {
        Declined, // the split offered is declined: its buttons go
        HitStand, // the hit/stand table ran: the hand's soft total and chances are refreshed
        Split,    // a split is advised: its buttons show, the chances are refreshed
        Refresh,  // the chances are refreshed (a split hand that may not be doubled)
        Double,   // a double is advised
    };
    Kind kind;
    Play play;
    SplitState split;
};

struct Advice {
    Play play = Play::None;
    SplitState split;
    Insurance insurance = Insurance::NotOffered;

    std::span<const Step> steps() const { return {steps_.data(), count_}; }
    void push(Step::Kind kind) { steps_[count_++] = {kind, play, split}; }
    // Whether a step of this kind has run.
    bool ran(Step::Kind kind) const;

private:
    std::array<Step, 8> steps_{};
    std::uint8_t count_ = 0;
};

// The whole chain: the hit/stand table for a hand that has drawn, the table the hand's state
// chooses (hit/stand or a pair-splitting table), doubling, late surrender and insurance.
Advice advise(const Spot& spot);

// The chain's parts, each from the spot as it stands, for NoSplit and the tables' own tests.
Advice start(const Spot& spot);              // nothing run yet
void decline(Advice& a);                     // the split offered is declined
void hit_stand(const Spot& s, Advice& a);    // the hit/stand table
void split_das(const Spot& s, Advice& a);    // pairs, doubling after a split allowed
void split_das_no(const Spot& s, Advice& a); // pairs, doubling after a split not allowed
void double_down(const Spot& s, Advice& a);  // the doubling tables under the rules in force
void late_surrender(const Spot& s, Advice& a);
Insurance insurance(const Spot& s);

} // namespace velmora
