// What each table action says it did: the record the round log and the journal follow the round
// by, for the actions that did something and for the ones that were refused.
#include <gtest/gtest.h>

#include <functional>

#include "hand/hand.h"
#include "support/table_helpers.h"
#include "table/table.h"

namespace {

using namespace velmora;
using velmora::testing::deal;
using velmora::testing::Table;
using What = Done::What;

// One row of the test. Members left out of the braces of `expected` take Done's defaults, so {} is
// the empty record that a refused action gives back.
struct Case {
    const char* what;
    std::function<void(Table&)> seat; // the table before the action, reached by clicks
    std::function<Done(BJ&)> action;
    Done expected;
};

// Leaves the player 8,8 against the dealer's 6: two cards to split or to take back by index 0 or
// 1, a hand too full for a natural, and a dealer still short of 17.
void pair_of_eights(Table& t) {
    deal(t.bj, Hand::Player, {Rank::N8});
    deal(t.bj, Hand::Dealer, {Rank::N6});
    deal(t.bj, Hand::Player, {Rank::N8});
}

TEST(TableActions, SayWhatTheyDid) {
    const auto nothing = [](Table&) {};
    const Case cases[] = {
        {"a card into the player's hand",
         nothing,
         [](BJ& bj) { return card(bj, Rank::N9); },
         {What::Card, Hand::Player}},
        {"a card to the dealer",
         [](Table& t) { t.bj.Option1 = Hand::Dealer; },
         [](BJ& bj) { return card(bj, Rank::T); },
         {What::Card, Hand::Dealer}},
        {"a card with Others selected",
         [](Table& t) { t.bj.Option1 = Hand::Others; },
         [](BJ& bj) { return card(bj, Rank::N2); },
         {What::Card, Hand::Others}},
        {"another seat's card with the player selected",
         nothing,
         [](BJ& bj) { return others_card(bj, Rank::N5); },
         {What::Card, Hand::Others}},
        {"a card of an exhausted rank",
         [](Table& t) {
             // The aces go to other seats, so the player's hand stays empty and only the used-up
             // rank can cause the refusal. The loop relies on each draw lowering the count in
             // Text1.
             while (num(shown(t.bj, "Text1")) > 0)
                 others_card(t.bj, Rank::A);
         },
         [](BJ& bj) { return card(bj, Rank::A); },
         {}},
        {"the dealer's natural under a ten showing",
         [](Table& t) { deal(t.bj, Hand::Dealer, {Rank::T}); },
         [](BJ& bj) { return dealer_bj(bj); },
         {What::Natural, Hand::Dealer, true, false}},
        {"the player's natural into an empty hand",
         nothing,
         [](BJ& bj) { return player_bj(bj); },
         {What::Natural, Hand::Player, true, true}},
        {"a natural into a hand of two cards",
         pair_of_eights,
         [](BJ& bj) { return player_bj(bj); },
         {}},
        {"the player's last card taken back",
         pair_of_eights,
         [](BJ& bj) { return take(bj, Hand::Player, 1); },
         {What::TakenBack, Hand::Player}},
        {"a card before the last one",
         pair_of_eights,
         [](BJ& bj) { return take(bj, Hand::Player, 0); },
         {}},
        {"the pair split", pair_of_eights, [](BJ& bj) { return split(bj); }, {What::Split}},
        {"New Hand before the dealer has drawn to 17",
         pair_of_eights,
         [](BJ& bj) { return new_hand(bj); },
         {}},
        {"New Hand once the dealer stands",
         [](Table& t) {
             // The ace beside the dealer's 6 makes 17, which lets the hand close; with the 6
             // alone, the row above is refused.
             pair_of_eights(t);
             deal(t.bj, Hand::Dealer, {Rank::A});
         },
         [](BJ& bj) { return new_hand(bj); },
         {What::HandClosed}},
        {"Shuffle with no hand in play",
         nothing,
         [](BJ& bj) { return shuffle(bj); },
         {What::Shuffled}},
        {"Shuffle in the middle of a hand, cancelled",
         [](Table& t) {
             // This is the No to the shuffle's question. With an empty queue the host answers
             // true, and nothing would be cancelled.
             pair_of_eights(t);
             t.host.answers.push_back(false);
         },
         [](BJ& bj) { return shuffle(bj); },
         {}},
    };
    for (const auto& c : cases) {
        // A fresh table for each row keeps cards and queued answers from passing on. icount comes
        // before the seating: without a shoe the counts are blank, which reads as 0, and the loop
        // over the aces would end at once.
        Table t;
        icount(t.bj);
        c.seat(t);
        EXPECT_EQ(c.action(t.bj), c.expected) << c.what;
    }
}

} // namespace
