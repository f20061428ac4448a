// Taking back a wrong click: step 1 gives the card back to the shoe and the count, step 2 takes
// it out of the hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/fields.h"
#include "core/shoe.h"
#include "hand/hand.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"
#include "table/table.h"

namespace {

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using velmora::testing::deal;
using velmora::testing::differences;
using velmora::testing::Table;

// ---- Step 1: a card back into the shoe ----

TEST(Fix, GivesTheCardBackAndReversesItsTag) {
    for (const auto& r : kRanks) {
        Table t;
        icount(t.bj);
        deal(t.bj, Hand::Player, {Rank::N9});
        const BJ before = t.bj;
        deal(t.bj, Hand::Player, {r.rank});
        const std::string hrdtot = shown(t.bj, "hrdtot");
        const unsigned long runs = t.bj.prob_runs;
        fix(t.bj, r.rank);
        EXPECT_EQ(shown(t.bj, count_field(r.rank)), shown(before, count_field(r.rank)))
            << r.caption;
        EXPECT_EQ(shown(t.bj, "Label15"), shown(before, "Label15")) << r.caption;
        EXPECT_EQ(shown(t.bj, "rcnt"), shown(before, "rcnt")) << r.caption;
        EXPECT_EQ(t.bj.run_cnt, before.run_cnt) << r.caption;
        // The card is still in the hand, and no advice pass ran.
        EXPECT_EQ(shown(t.bj, "pc2"), r.slot) << r.caption;
        EXPECT_EQ(shown(t.bj, "hrdtot"), hrdtot) << r.caption;
        EXPECT_EQ(t.bj.prob_runs, runs + 1) << r.caption;
        EXPECT_THAT(t.host.messages, ElementsAre(kUndoStep1Message)) << r.caption;
    }
}

TEST(Fix, CanRaiseACountAboveAFullShoe) {
    Table t;
    icount(t.bj);
    fix(t.bj, Rank::N3);
    EXPECT_EQ(shown(t.bj, "Text12"), "25");
    EXPECT_EQ(shown(t.bj, "Label15"), "313");
    EXPECT_EQ(shown(t.bj, "rcnt"), "-1");
    EXPECT_EQ(t.bj.run_cnt, -1);
}

TEST(Fix, RefreshesTheProbabilitiesFromTheRestoredShoe) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N6});
    deal(t.bj, Hand::Dealer, {Rank::T});
    deal(t.bj, Hand::Player, {Rank::N2}); // wrong: meant for nobody
    fix(t.bj, Rank::N2);
    // The hand still reads 18 (need 3); the shoe holds 309 cards with all 24 twos back.
    EXPECT_EQ(shown(t.bj, "need"), "3");
    EXPECT_EQ(shown(t.bj, "Label15"), "309");
    EXPECT_EQ(shown(t.bj, "safe"), "23.30%"); // aces, twos and threes: 72 of 309
    EXPECT_EQ(shown(t.bj, "bust"), "76.70%"); // 4 to 9 and the 94 tens: 237 of 309
}

// ---- Step 2: a card out of the hand ----

TEST(Take, LastPlayerCardAgainstTheUpCard) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::N2, Rank::N3});
    deal(t.bj, Hand::Dealer, {Rank::N7});
    deal(t.bj, Hand::Player, {Rank::N4});
    const BJ before = t.bj;
    take(t.bj, Hand::Player, 2);
    EXPECT_EQ(shown(t.bj, "pc3"), "0");
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "2");
    EXPECT_EQ(shown(t.bj, "hrdtot"), "5");
    EXPECT_EQ(shown(t.bj, "need"), "16");
    EXPECT_EQ(t.bj.pl_total, 5);
    EXPECT_THAT(t.host.messages, ElementsAre(kUndoStep2Message));
    // The shoe and the count still hold the card as dealt.
    for (const auto& r : kRanks)
        EXPECT_EQ(shown(t.bj, count_field(r.rank)), shown(before, count_field(r.rank)))
            << r.caption;
    EXPECT_EQ(shown(t.bj, "Label15"), shown(before, "Label15"));
    EXPECT_EQ(shown(t.bj, "rcnt"), shown(before, "rcnt"));
    // The dealer holds the up card only, so the next card goes back into pc3.
    EXPECT_EQ(t.bj.Option1, Hand::Player);
    card(t.bj, Rank::N5);
    EXPECT_EQ(shown(t.bj, "pc3"), "5");
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "3");
}

TEST(Take, WithTheDealerHoldingTwoCardsTheDealerStaysSelected) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::N2, Rank::N3});
    deal(t.bj, Hand::Dealer, {Rank::N7, Rank::N9});
    deal(t.bj, Hand::Player, {Rank::N4});
    take(t.bj, Hand::Player, 2);
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "2");
    EXPECT_EQ(t.bj.Option1, Hand::Dealer);
}

TEST(Take, DealerHoleCard) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::N2, Rank::N3});
    deal(t.bj, Hand::Dealer, {Rank::N7, Rank::N9});
    t.bj.Option1 = Hand::Dealer;
    take(t.bj, Hand::Dealer, 1);
    EXPECT_EQ(shown(t.bj, "Text21"), "0");
    EXPECT_EQ(shown(t.bj, "dc1"), "7");
    EXPECT_EQ(shown(t.bj, "dlcrdtot"), "1");
    EXPECT_EQ(shown(t.bj, "dlrtot"), "7");
    EXPECT_EQ(t.bj.Option1, Hand::Player);
    EXPECT_THAT(t.host.messages, ElementsAre(kUndoStep2Message));
}

TEST(Take, LastOfEightCards) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Dealer,
         {Rank::N2, Rank::N2, Rank::N2, Rank::N2, Rank::N2, Rank::N3, Rank::N3, Rank::N4});
    take(t.bj, Hand::Dealer, 7);
    EXPECT_EQ(shown(t.bj, "Text37"), "0");
    EXPECT_EQ(shown(t.bj, "dlcrdtot"), "7");
    EXPECT_EQ(shown(t.bj, "dlrtot"), "16");
}

TEST(Take, RefusesAnEmptySlotOrACardBeforeTheLast) {
    struct Case {
        Hand hand;
        int slot;
        const char* message;
    };
    const Case cases[] = {
        {Hand::Player, 2, kTakeEmptyMessage},   {Hand::Player, 7, kTakeEmptyMessage},
        {Hand::Player, 0, kTakeNotLastMessage}, {Hand::Dealer, 1, kTakeEmptyMessage},
        {Hand::Dealer, 0, kTakeEmptyMessage},
    };
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        deal(t.bj, Hand::Player, {Rank::T, Rank::N6});
        t.bj.Option1 = Hand::Player;
        const BJ before = t.bj;
        take(t.bj, c.hand, c.slot);
        EXPECT_THAT(differences(before, t.bj), IsEmpty()) << c.slot;
        EXPECT_THAT(t.host.messages, ElementsAre(c.message)) << c.slot;
    }
}

TEST(Take, EmptyHandNeverGoesBelowZeroCards) {
    Table t;
    icount(t.bj);
    take(t.bj, Hand::Dealer, 0);
    take(t.bj, Hand::Player, 0);
    EXPECT_EQ(shown(t.bj, "dlcrdtot"), "0");
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "0");
    EXPECT_THAT(t.host.messages, ElementsAre(kTakeEmptyMessage, kTakeEmptyMessage));
}

// ---- Both steps ----

TEST(Undo, BothStepsRestoreTheTableAsBeforeTheWrongClick) {
    for (const auto& r : kRanks) {
        Table t;
        icount(t.bj);
        deal(t.bj, Hand::Player, {Rank::N5, Rank::N3});
        deal(t.bj, Hand::Dealer, {Rank::N7});
        const BJ before = t.bj;
        deal(t.bj, Hand::Dealer, {r.rank}); // meant for the player
        fix(t.bj, r.rank);
        take(t.bj, Hand::Dealer, 1);
        for (const auto& q : kRanks)
            EXPECT_EQ(t.bj.left(q.rank), before.left(q.rank)) << r.caption << ": " << q.caption;
        for (const char* f : {"Label15", "rcnt", "dc1", "Text21", "dlcrdtot", "dlrtot", "pc1",
                              "pc2", "pc3", "plcrdtot", "hrdtot", "need"})
            EXPECT_EQ(shown(t.bj, f), shown(before, f)) << r.caption << ": " << f;
        EXPECT_EQ(t.bj.run_cnt, before.run_cnt) << r.caption;
        EXPECT_EQ(t.bj.Option1, Hand::Player) << r.caption;
        EXPECT_THAT(t.host.messages, ElementsAre(kUndoStep1Message, kUndoStep2Message));
    }
}

} // namespace

namespace {

// The dealer's second card taken back: the outcome it gave is gone, and so is its bust.
TEST(Take, TheDealersCardTakenBackTakesItsOutcomeAndBustWithIt) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N9});
    deal(t.bj, Hand::Dealer, {Rank::T, Rank::T});
    ASSERT_EQ(shown(t.bj, "Label22"), "Lose");
    take(t.bj, Hand::Dealer, 1);
    EXPECT_EQ(shown(t.bj, "Label22"), "");
    EXPECT_EQ(shown(t.bj, "dlcrdtot"), "1");

    deal(t.bj, Hand::Dealer, {Rank::N5, Rank::T});
    ASSERT_EQ(t.bj.dbst_cnt, 1);
    take(t.bj, Hand::Dealer, 2);
    EXPECT_EQ(t.bj.dbst_cnt, 0);
    deal(t.bj, Hand::Dealer, {Rank::N2});
    EXPECT_EQ(t.bj.dbst_cnt, 0);
    EXPECT_EQ(shown(t.bj, "Label22"), "Win"); // 19 against 17
}

// A dealer natural stays counted while a later card is taken back, and goes with its own cards.
TEST(Take, ADealerNaturalGoesOnlyWithOneOfItsOwnCards) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N7});
    dealer_bj(t.bj);
    ASSERT_EQ(t.bj.dbj_cnt, 1);
    deal(t.bj, Hand::Dealer, {Rank::N5});
    take(t.bj, Hand::Dealer, 2);
    EXPECT_EQ(t.bj.dbj_cnt, 1);
    take(t.bj, Hand::Dealer, 1);
    EXPECT_EQ(t.bj.dbj_cnt, 0);
}

} // namespace
