// Settling the hand: the outcome word, the split hands and the dealer-bust counter.
#include <gtest/gtest.h>

#include "core/shoe.h"
#include "hand/hand.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"
#include "table/table.h"

namespace {

using namespace velmora;
using velmora::testing::deal;
using velmora::testing::Table;

// Both hands as the totals pass leaves them for the settlement.
void seat_hands(BJ& bj, int player, int plcrdtot, int dealer, int dlcrdtot) {
    bj.pl_total = static_cast<std::int16_t>(player);
    bj.player.held = static_cast<std::int16_t>(plcrdtot);
    bj.dl_total = static_cast<std::int16_t>(dealer);
    bj.dealer_total = static_cast<std::int16_t>(dealer);
    bj.dealer.held = static_cast<std::int16_t>(dlcrdtot);
}

struct Case {
    const char* what;
    int player, plcrdtot, dealer, dlcrdtot;
    int split_cnt;
    const char* before; // Label22 before the pass
    const char* after;
};

// clang-format off
const Case kCases[] = {
    {"natural",                        21, 2, 17, 2, 0, "",      "Blackjack!"},
    {"natural after a split",          21, 2, 17, 2, 1, "",      "Win"},
    {"natural against a natural",      21, 2, 21, 2, 0, "",      "Push"},
    {"natural, then the dealer busts", 21, 2, 22, 3, 0, "Win",   "Blackjack!"},
    {"natural, then the dealer's 21",  21, 2, 21, 3, 0, "",      "Blackjack!"},
    {"split 21, then the dealer's 21", 21, 2, 21, 3, 1, "",      "Push"},
    {"three-card 21 beats 20",         21, 3, 20, 2, 0, "",      "Win"},
    {"dealer busts",                   20, 2, 24, 3, 0, "",      "Win"},
    {"player busts",                   23, 3, 18, 2, 0, "",      "BUST!"},
    {"both bust: the bust stays",      23, 3, 23, 3, 0, "BUST!", "BUST!"},
    {"both bust, nothing settled yet", 25, 3, 22, 3, 0, "",      ""},
    {"21 against 21",                  21, 3, 21, 3, 0, "",      "Push"},
    {"19 against 20",                  19, 2, 20, 2, 0, "",      "Lose"},
    {"no player card",                 0,  0, 17, 2, 0, "",      "Lose"},
    {"no player card, dealer bust",    0,  0, 25, 3, 0, "Win",   "Win"},
    {"20 against 20",                  20, 2, 20, 3, 0, "",      "Push"},
    {"provisional win",                18, 2, 16, 2, 0, "",      "Win"},
    {"provisional win overturned",     18, 2, 19, 3, 0, "Win",   "Lose"},
    {"dealer holds one card",          21, 2, 11, 1, 0, "",      ""},
    {"dealer holds no card",           22, 3, 0,  0, 0, "Push",  "Push"},
};
// clang-format on

TEST(Tally, OutcomeOfTheHandInTheSlots) {
    for (const auto& c : kCases) {
        Table t;
        BJ& bj = t.bj;
        seat_hands(bj, c.player, c.plcrdtot, c.dealer, c.dlcrdtot);
        bj.split_cnt = static_cast<std::int16_t>(c.split_cnt);
        bj.split_tot1 = 20;
        bj.outcome = *outcome_of(c.before);
        tally(bj);
        EXPECT_EQ(shown(bj, "Label22"), c.after) << c.what;
    }
}

TEST(Tally, DealerWithOneCardSettlesNothing) {
    Table t;
    BJ& bj = t.bj;
    seat_hands(bj, 20, 2, 10, 1);
    bj.split_cnt = 1;
    bj.split_tot1 = 18;
    // Outcomes that settling would change: 20 and 18 against 10 win, a second hand of 0 loses.
    bj.outcome = Outcome::Push;
    bj.split_res1 = Outcome::Lose;
    bj.split_res2 = Outcome::Win;
    bj.dbst_cnt = 4;
    tally(bj);
    EXPECT_EQ(bj.outcome, Outcome::Push);
    EXPECT_EQ(bj.split_res1, Outcome::Lose);
    EXPECT_EQ(bj.split_res2, Outcome::Win);
    EXPECT_EQ(bj.dbst_cnt, 4);
}

TEST(STally, SplitHandsAgainstTheDealer) {
    struct SplitCase {
        const char* what;
        int split_cnt, tot1, tot2, tot3, dealer, dlcrdtot;
        const char *res1, *res2, *res3;
    };
    // Results start as "Srnd", which no split hand settles to, so that a result left alone shows.
    // clang-format off
    const SplitCase cases[] = {
        {"18 against 19",               1, 18, 0,  0,  19, 2, "Lose", "Lose", "Srnd"},
        {"18 against a dealer bust",    1, 18, 0,  0,  24, 3, "Win",  "Srnd",    "Srnd"},
        {"21 is never a natural",       1, 21, 0,  0,  20, 2, "Win",  "Lose", "Srnd"},
        {"busted split hand",           1, 24, 0,  0,  18, 3, "BUST!", "Lose", "Srnd"},
        {"busted against a dealer bust", 1, 24, 0, 0,  22, 3, "Srnd",    "Srnd",    "Srnd"},
        {"two splits",                  2, 17, 20, 0,  17, 2, "Push", "Win",  "Lose"},
        {"three splits",                3, 19, 12, 22, 18, 3, "Win",  "Lose", "BUST!"},
    };
    // clang-format on
    for (const auto& c : cases) {
        Table t;
        BJ& bj = t.bj;
        seat_hands(bj, 20, 2, c.dealer, c.dlcrdtot);
        bj.split_cnt = static_cast<std::int16_t>(c.split_cnt);
        bj.split_tot1 = static_cast<std::int16_t>(c.tot1);
        bj.split_tot2 = static_cast<std::int16_t>(c.tot2);
        bj.split_tot3 = static_cast<std::int16_t>(c.tot3);
        bj.split_res1 = bj.split_res2 = bj.split_res3 = Outcome::Surrender;
        tally(bj);
        EXPECT_STREQ(word(bj.split_res1), c.res1) << c.what;
        EXPECT_STREQ(word(bj.split_res2), c.res2) << c.what;
        EXPECT_STREQ(word(bj.split_res3), c.res3) << c.what;
    }
}

TEST(Tally, WithoutASplitTheSplitResultsStayAlone) {
    Table t;
    BJ& bj = t.bj;
    seat_hands(bj, 20, 2, 19, 2);
    bj.split_tot1 = 18;
    tally(bj);
    EXPECT_EQ(shown(bj, "Label22"), "Win");
    EXPECT_STREQ(word(bj.split_res1), "");
}

TEST(DealerBust, CountsOncePerHandHoweverManyRefreshesSeeIt) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N9});
    deal(t.bj, Hand::Dealer, {Rank::T, Rank::N6});
    prob(t.bj);
    EXPECT_EQ(t.bj.dbst_cnt, 0);
    deal(t.bj, Hand::Dealer, {Rank::N8});
    prob(t.bj);
    prob(t.bj);
    EXPECT_EQ(shown(t.bj, "Label22"), "Win");
    EXPECT_EQ(t.bj.dbst_cnt, 1);
    deal(t.bj, Hand::Dealer, {Rank::N5}); // a card entered after the bust
    prob(t.bj);
    EXPECT_EQ(t.bj.dbst_cnt, 1);
}

TEST(DealerBust, TwoCardsOverTwentyOneAreNotABust) {
    Table t;
    BJ& bj = t.bj;
    seat_hands(bj, 20, 2, 22, 2);
    tally(bj);
    EXPECT_EQ(bj.dbst_cnt, 0);
}

TEST(DealerBust, EachHandCountsItsOwnBust) {
    Table t;
    icount(t.bj);
    for (int hand = 1; hand <= 2; ++hand) {
        deal(t.bj, Hand::Player, {Rank::T, Rank::N9});
        deal(t.bj, Hand::Dealer, {Rank::T, Rank::N4, Rank::T});
        prob(t.bj);
        EXPECT_EQ(t.bj.dbst_cnt, hand);
        new_hand(t.bj);
        ASSERT_EQ(shown(t.bj, "dlcrdtot"), "0");
    }
}

// A hand thrown away by Shuffle is not a hand played, so its dealer bust is not counted; the
// hand after it counts its own.
TEST(DealerBust, AShuffledAwayHandTakesItsBustWithItAndTheNextCountsItsOwn) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N9});
    deal(t.bj, Hand::Dealer, {Rank::T, Rank::N4, Rank::T});
    prob(t.bj);
    ASSERT_EQ(t.bj.dbst_cnt, 1);
    t.bj.hands_sess = 3; // a session in play keeps its dealer counters over a new shoe
    shuffle(t.bj);
    ASSERT_EQ(shown(t.bj, "dlcrdtot"), "0");
    EXPECT_EQ(t.bj.dbst_cnt, 0);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N9});
    deal(t.bj, Hand::Dealer, {Rank::T, Rank::N4, Rank::T});
    prob(t.bj);
    EXPECT_EQ(t.bj.dbst_cnt, 1);
}

// The same for a dealer natural: shuffled away, or broken up by taking a card back, it no longer
// counts; entered again, it counts once.
TEST(DealerNatural, CountsOnlyWhileItStandsInAHandThatIsPlayed) {
    Table t;
    icount(t.bj);
    t.bj.hands_sess = 3;
    dealer_bj(t.bj);
    ASSERT_EQ(t.bj.dbj_cnt, 1);
    take(t.bj, Hand::Dealer, 1);
    EXPECT_EQ(t.bj.dbj_cnt, 0);
    take(t.bj, Hand::Dealer, 0);
    dealer_bj(t.bj);
    EXPECT_EQ(t.bj.dbj_cnt, 1);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N9});
    shuffle(t.bj);
    EXPECT_EQ(t.bj.dbj_cnt, 0);
    dealer_bj(t.bj);
    new_hand(t.bj);
    EXPECT_EQ(t.bj.dbj_cnt, 1);
    EXPECT_EQ(t.stats.dealer_natural_rate.text(), "25.0%"); // one natural in four hands
}

// A new shoe set up while the hand stays on the table (Accept, Reset All, Shuffle with one hand
// empty) must not count the same bust again; a new session counts it afresh.
TEST(DealerBust, ANewShoeUnderTheSameHandDoesNotCountItAgain) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N9});
    deal(t.bj, Hand::Dealer, {Rank::T, Rank::N4, Rank::T});
    ASSERT_EQ(t.bj.dbst_cnt, 1);
    t.bj.hands_sess = 3;
    decks(t.bj);
    prob(t.bj);
    EXPECT_EQ(t.bj.dbst_cnt, 1);
    t.bj.hands_sess = 0; // as after Reset All
    decks(t.bj);
    ASSERT_EQ(t.bj.dbst_cnt, 0);
    prob(t.bj);
    EXPECT_EQ(t.bj.dbst_cnt, 1);
}

TEST(Tally, BustBeforeTheDealerDrawsStaysWhenTheDealerBustsToo) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N5});
    deal(t.bj, Hand::Dealer, {Rank::T});
    deal(t.bj, Hand::Player, {Rank::N8});
    deal(t.bj, Hand::Dealer, {Rank::N8});
    prob(t.bj);
    EXPECT_EQ(t.bj.pl_total, 23);
    EXPECT_EQ(shown(t.bj, "Label22"), "BUST!");
    deal(t.bj, Hand::Dealer, {Rank::N5});
    prob(t.bj);
    EXPECT_EQ(shown(t.bj, "dlrtot"), "23");
    EXPECT_EQ(shown(t.bj, "Label22"), "BUST!");
}

TEST(Tally, OutcomeFollowsTheDealerDraws) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N8});
    deal(t.bj, Hand::Dealer, {Rank::T, Rank::N6});
    prob(t.bj);
    EXPECT_EQ(shown(t.bj, "Label22"), "Win");
    deal(t.bj, Hand::Dealer, {Rank::N3});
    prob(t.bj);
    EXPECT_EQ(shown(t.bj, "Label22"), "Lose");
}

} // namespace
