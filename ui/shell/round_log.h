#pragma once
// The rounds of the session as the table played them: the round in play, built from each table
// action as it is taken, and the rounds already closed. Each undo step keeps a copy, so that the
// journal can follow undo and redo and always holds what the table played.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/state.h"
#include "journal/journal.h"

namespace velmora {

// The shoe's number in the session, as the journal and the history window give it. The table
// counts every shoe it sets up, the one the main window sets up before the first Accept among
// them, and plays from the next one: the session's first shoe is the table's second.
inline int session_shoe(const BJ& table) {
    return table.shoe_no - 1;
}

// A closed round, and the ones closed before it: a list that the undo steps share.
struct ClosedRound {
    journal::Round round;
    int shoe_no = 0; // the session's shoe it was played from
    int decks = 0;
    std::shared_ptr<ClosedRound> before;
    std::size_t count = 1; // rounds in the list up to this one
    // The journal's id for the round once written; 0 before. Not part of the round's value.
    std::int64_t id = 0;
};

// What one table action was, for the log to read the table's change.
enum class TableAction {
    Card,
    OthersCard, // a card of another seat's, whatever the selector shows
    Natural,
    Take,
    Split,
    Hnd,
    NewHand,
    Shuffle,
    Other, // the selector, NoSplit, the count correction, Reset All
};

class RoundLog {
public:
    // Follows the round by what the action did: `before` is the table as the action found it,
    // `after` as it left it. `rank` is the card's rank for TableAction::Card, `number` the H
    // button's.
    void observe(const BJ& before, const BJ& after, TableAction action, const Done& done, Rank rank,
                 int number);

    // The round in play: every card, with its counts, the advice, the hands so far.
    const journal::Round& in_play() const { return in_play_; }
    // The rounds closed in this session, newest first; nullptr for none.
    const std::shared_ptr<ClosedRound>& closed() const { return closed_; }
    // The closed rounds in the order they were played.
    std::vector<journal::Round> closed_rounds() const;
    // The closed rounds of a resumed session, as the journal gives them back, oldest first.
    void set_closed(std::vector<journal::Round> rounds);

    // The round in play as it stands, closed as cut short (the program ends with it on the
    // table); nullopt when it holds no card.
    std::optional<journal::Round> cut_short(const BJ& table) const;

    // The exact value of the next round from this shoe, when the analysis has it: kept for the
    // round that starts next.
    void set_exact_value(std::optional<double> value) { exact_value_ = value; }

    bool operator==(const RoundLog& other) const {
        return in_play_ == other.in_play_ && player_hand_ == other.player_hand_ &&
               hands_used_ == other.hands_used_ && doubled_ == other.doubled_ &&
               closed_ == other.closed_;
    }
    // Bytes held beyond the object itself, the closed rounds (shared) left out.
    std::size_t bytes() const;

private:
    friend class TableSnapshot; // it names every member below
    void start_round(const BJ& before);
    void add_card(char rank, int hand, const BJ& after);
    void note_advice(const BJ& after);
    void close_round(const BJ& before, bool complete);
    void rebuild_hands(const BJ& table);

    journal::Round in_play_;
    int player_hand_ = 1; // the split hand the player is on
    int hands_used_ = 1;  // the player's hands this round, splits included
    std::array<bool, journal::kMaxPlayerHands> doubled_{};
    std::shared_ptr<ClosedRound> closed_;
    std::optional<double> exact_value_;
};

} // namespace velmora
