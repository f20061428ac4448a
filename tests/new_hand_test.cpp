// New Hand: its guard, closing the hand, the session statistics, the advantage and the bet; and
// the statistics window's Reset All.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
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
using velmora::testing::expect_round_cleared;
using velmora::testing::Table;

// ---- The guard ----

TEST(NewHandGuard, UnfinishedDealerHandIsRefusedAndTheDealerSelected) {
    // Neither dealer hand is finished: one has a single card, the other stands at 16, below the 17
    // that ends a hand.
    struct Case {
        std::initializer_list<Rank> player, dealer;
    };
    const Case cases[] = {
        {{Rank::T, Rank::N6}, {Rank::T}},           // dealer up card only
        {{Rank::T, Rank::N9}, {Rank::T, Rank::N6}}, // dealer 16
    };
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        deal(t.bj, Hand::Player, c.player);
        deal(t.bj, Hand::Dealer, c.dealer);
        // Selecting the player first makes the guard's switch to the dealer visible; it is the one
        // field a refusal may change.
        t.bj.Option1 = Hand::Player;
        BJ before = t.bj;
        Stats stats = t.stats;
        new_hand(t.bj);
        EXPECT_THAT(t.host.messages, ElementsAre(kNewHandGuardMessage));
        EXPECT_THAT(differences(before, t.bj), ElementsAre("Option1"));
        EXPECT_EQ(t.bj.Option1, Hand::Dealer);
        EXPECT_EQ(t.stats.wins, stats.wins);
    }
}

// The totals and advice are written straight into the table, so each row tests the guard without
// dealing cards. A hand ends on a hard total of 21 or more, on a soft 21 once the dealer has two
// cards, on the advice Surrender, or on a dealer total of 17 or more held in at least two cards.
// The rows come in near pairs that differ in one condition, such as 17 in two cards (ends) and 17
// in one (refused).
TEST(NewHandGuard, WhenTheHandCanEnd) {
    struct Case {
        std::int16_t hrdtot, sftot, dlcrdtot, dlrtot;
        // The word is turned into a play by play_of, where case matters: "Surrender" ends the hand
        // and "surrender" does not.
        const char* resp;
        bool ends;
    };
    const Case cases[] = {
        {21, 0, 0, 0, "", true}, // 21 or more counting aces as 11
        {24, 0, 1, 10, "Hit", true},
        {20, 21, 2, 10, "", true}, // demoted 21 with the dealer's hole card in
        {20, 21, 1, 10, "", false},
        {16, 0, 1, 10, "Surrender", true},
        {16, 0, 1, 10, "surrender", false},
        {16, 0, 2, 16, "", false},
        {16, 0, 2, 17, "", true},
        {16, 0, 1, 17, "", false},
        {16, 0, 3, 26, "Stand", true},
    };
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        t.bj.hard = c.hrdtot;
        t.bj.soft = c.sftot;
        t.bj.dealer.held = c.dlcrdtot;
        t.bj.dealer_total = c.dlrtot;
        t.bj.advice = play_of(c.resp);
        new_hand(t.bj);
        // Label21 shows the hands played in the session, so 1 means the hand was closed and 0
        // means it was refused.
        EXPECT_EQ(shown(t.bj, "Label21"), c.ends ? "1" : "0")
            << c.hrdtot << "/" << c.sftot << " against " << c.dlcrdtot << " cards, " << c.dlrtot
            << ", \"" << c.resp << '"';
        // The guard message and the closing of the hand exclude each other: a refusal always says
        // so, and a closed hand is silent.
        EXPECT_EQ(t.host.messages.empty(), c.ends);
    }
}

// The player's 10 + 6 + 8 = 24 passes the guard although the dealer has only one card. The hand is
// counted as played for both the session and the shoe, but with no outcome it adds to none of the
// win or loss counters.
TEST(NewHandGuard, PlayerOverTwentyOneEndsTheHandUnsettled) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N6});
    deal(t.bj, Hand::Dealer, {Rank::T});
    deal(t.bj, Hand::Player, {Rank::N8});
    t.bj.outcome = Outcome::None; // the dealer holds one card: nothing was settled
    Stats before = t.stats;
    new_hand(t.bj);
    EXPECT_THAT(t.host.messages, IsEmpty());
    EXPECT_EQ(shown(t.bj, "Label21"), "1");
    EXPECT_EQ(shown(t.bj, "Label19"), "1");
    for (const auto& f : kStatsFields) {
        // Some entries of the table have no integer counter and hold a null member pointer, which
        // must not be applied to a Stats object.
        if (f.count) {
            EXPECT_EQ(t.stats.*f.count, before.*f.count) << f.name;
        }
    }
}

// Player 19 against dealer 17, taken through prob and new_hand. The win raises both wins and
// total_won, and one win in one hand makes Label24 100.0%.
TEST(NewHandGuard, SettledWinCounts) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N9});
    deal(t.bj, Hand::Dealer, {Rank::T, Rank::N7});
    prob(t.bj);
    // An assertion, because the statistics below mean nothing unless the hand was settled as a win
    // first.
    ASSERT_EQ(shown(t.bj, "Label22"), "Win");
    new_hand(t.bj);
    EXPECT_EQ(t.stats.wins, 1);
    EXPECT_EQ(t.stats.total_won, 1);
    EXPECT_EQ(t.bj.Label24, "100.0%");
}

TEST(NewHandGuard, SurrenderWithTheUpCardOnly) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N6});
    deal(t.bj, Hand::Dealer, {Rank::T});
    // The two fields do different jobs: the advice lets the hand past the guard while the dealer
    // has one card, and the outcome decides which counter goes up.
    t.bj.advice = Play::Surrender;
    t.bj.outcome = Outcome::Surrender;
    new_hand(t.bj);
    EXPECT_THAT(t.host.messages, IsEmpty());
    EXPECT_EQ(t.stats.surrenders, 1);
    EXPECT_EQ(shown(t.bj, "Label21"), "1");
}

// ---- Closing the hand ----

TEST(NewH, ClearsTheHandsAndTheRoundButNotTheShoe) {
    // Eight cards go into each hand so that clearing has to reach well past the first two slots,
    // and the round's flags, results and totals are set to values that differ from a cleared
    // table. A field that new_h forgets then still holds its old value.
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player,
         {Rank::T, Rank::N2, Rank::N3, Rank::N4, Rank::N5, Rank::N2, Rank::A, Rank::A});
    deal(t.bj, Hand::Dealer,
         {Rank::N9, Rank::N8, Rank::A, Rank::A, Rank::A, Rank::A, Rank::N2, Rank::N3});
    BJ& bj = t.bj;
    bj.advice = Play::Stand;
    bj.hit_safe = {Chance::Kind::Certain};
    bj.hit_bust = {Chance::Kind::None};
    bj.outcome = Outcome::Win;
    bj.visible = Visible{true, true, true, true, true, true, true};
    bj.split_cnt = 3;
    bj.dbl_flag = 1;
    bj.sa_one = 1;
    bj.nors_on = 1;
    bj.hnd1_done = 1;
    bj.hnd2_done = 1;
    bj.split_tot1 = 18;
    bj.split_tot2 = 19;
    bj.split_tot3 = 20;
    bj.split_res1 = Outcome::Lose;
    bj.split_res2 = Outcome::Push;
    bj.split_res3 = Outcome::Win;
    bj.Option1 = Hand::Dealer;
    // The shoe total, the tens and the running count are read before the call, since closing a
    // hand must carry them over unchanged into the next one.
    const std::string shoe = shown(bj, "Label15"), tens = shown(bj, "Text5"),
                      count = shown(bj, "rcnt");

    new_h(bj);

    expect_round_cleared(bj);
    EXPECT_EQ(bj.split_tot1, 18); // kept until the next H1 or shoe
    EXPECT_EQ(bj.split_tot2, 0);
    EXPECT_EQ(bj.split_tot3, 0);
    EXPECT_EQ(shown(bj, "Label15"), shoe);
    EXPECT_EQ(shown(bj, "Text5"), tens);
    EXPECT_EQ(shown(bj, "rcnt"), count);
}

// The outcome word selects one counter, which goes from 0 to 1 while the others stay at 0. This
// catches an outcome added to the wrong counter as well as one that is not counted.
TEST(NewH, EachOutcomeWordAddsToItsLabel) {
    struct Case {
        const char* word;
        std::int16_t Stats::*counter;
    };
    const Case cases[] = {
        {"Blackjack!", &Stats::naturals}, {"Win", &Stats::wins},    {"Lose", &Stats::losses},
        {"BUST!", &Stats::busts},         {"Push", &Stats::pushes}, {"Srnd", &Stats::surrenders},
    };
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        // The result of outcome_of is dereferenced at once, so the words in the table must be ones
        // it recognises.
        t.bj.outcome = *outcome_of(c.word);
        new_h(t.bj);
        for (const auto& f : kStatsFields) {
            std::string name = f.name;
            // Entries without a counter are skipped, and Label14 and Label16 are not held to the
            // one-counter rule.
            if (!f.count || name == "Label14" || name == "Label16") continue;
            EXPECT_EQ(t.stats.*f.count, f.count == c.counter ? 1 : 0) << c.word << ": " << name;
        }
        EXPECT_EQ(shown(t.bj, "Label21"), "1");
    }
}

// The win is added before the totals and rates are worked out. Won is 4 wins + 1 natural = 5, and
// lost is the 2 busts. The rates divide by 11 hands, not 10: 1/11 is 9.1%, 2/11 is 18.2% and 3/11
// is 27.3%. Pushes are left out of the win rate only.
TEST(NewH, StatisticsOfTheEleventhHand) {
    Table t;
    icount(t.bj);
    t.stats.naturals = 1;
    t.stats.wins = 3;
    t.stats.pushes = 1;
    t.stats.busts = 2;
    t.bj.hands_sess = 10;
    t.bj.hands_shoe = 4;
    t.bj.hands_sess = 10;
    t.bj.hands_shoe = 4;
    t.bj.dbj_cnt = 2;
    t.bj.dbst_cnt = 3;
    t.bj.outcome = Outcome::Win;
    new_h(t.bj);
    EXPECT_EQ(t.stats.wins, 4);
    EXPECT_EQ(t.stats.total_won, 5);
    EXPECT_EQ(t.stats.total_lost, 2);
    EXPECT_EQ(shown(t.bj, "Label21"), "11");
    EXPECT_EQ(shown(t.bj, "Label19"), "5");
    EXPECT_EQ(t.stats.natural_rate.text(), "9.1%");
    EXPECT_EQ(t.stats.bust_rate.text(), "18.2%");
    EXPECT_EQ(t.stats.dealer_natural_rate.text(), "18.2%");
    EXPECT_EQ(t.stats.dealer_bust_rate.text(), "27.3%");
    EXPECT_EQ(t.bj.Label24, "50.0%"); // 5 won of 10 that were not pushes
}

// With a push as the only hand, 1 - 1 = 0 hands remain to divide the wins by. The win rate has to
// come out as 0.0% in that case.
TEST(NewH, FirstHandOfASessionEndingInAPush) {
    Table t;
    icount(t.bj);
    t.bj.outcome = Outcome::Push;
    new_h(t.bj);
    EXPECT_EQ(t.stats.pushes, 1);
    EXPECT_EQ(t.bj.Label24, "0.0%");
    EXPECT_EQ(t.stats.natural_rate.text(), "0.0%");
    EXPECT_EQ(t.stats.dealer_bust_rate.text(), "0.0%");
}

// A split round is counted from its stored results plus the last outcome. The second result counts
// only when split_tot2 is not zero, and the third only when split_tot3 is not zero. In "one split"
// the stored "Lose" is therefore ignored, which gives one win, one bust and two hands.
TEST(NewH, SplitHandsCountAsHandsPlayed) {
    struct Case {
        const char* what;
        int tot2, tot3;
        const char *res1, *res2, *res3, *last;
        int hands;
        int wins, losses, busts, pushes;
    };
    // clang-format off
    const Case cases[] = {
        {"one split",              0,  0,  "Win",  "Lose", "",     "BUST!", 2, 1, 0, 1, 0},
        {"hand 1 unsettled",       0,  0,  "",     "",     "",     "Win",   1, 1, 0, 0, 0},
        {"two splits",             19, 0,  "Lose", "Push", "Lose", "Win",   3, 1, 1, 0, 1},
        {"three splits",           19, 20, "Win",  "Win",  "BUST!", "Lose", 4, 2, 1, 1, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        // The same value is used in every row although one to four hands are expected, so the
        // number of hands does not come from split_cnt.
        t.bj.split_cnt = 1;
        t.bj.split_tot1 = 18;
        t.bj.split_tot2 = static_cast<std::int16_t>(c.tot2);
        t.bj.split_tot3 = static_cast<std::int16_t>(c.tot3);
        t.bj.split_res1 = *outcome_of(c.res1);
        t.bj.split_res2 = *outcome_of(c.res2);
        t.bj.split_res3 = *outcome_of(c.res3);
        t.bj.outcome = *outcome_of(c.last);
        new_h(t.bj);
        EXPECT_EQ(shown(t.bj, "Label21"), text(c.hands)) << c.what;
        // The hands of a split are added to the shoe's count as well as to the session's, so the
        // two stay in step.
        EXPECT_EQ(shown(t.bj, "Label19"), text(c.hands)) << c.what;
        EXPECT_EQ(t.stats.wins, c.wins) << c.what;
        EXPECT_EQ(t.stats.losses, c.losses) << c.what;
        EXPECT_EQ(t.stats.busts, c.busts) << c.what;
        EXPECT_EQ(t.stats.pushes, c.pushes) << c.what;
    }
}

// The rows fit a straight line of -0.35 plus 0.515 for each point of true count. At 5 this gives
// 2.575 - 0.35 = 2.225, shown as 2.23; at -1 it gives -0.865, shown as -0.87.
TEST(NewH, AdvantageFromTheTrueCount) {
    struct Case {
        int tcnt;
        const char* advant;
    };
    const Case cases[] = {{2, "0.68"}, {0, "-0.35"}, {-1, "-0.87"}, {5, "2.23"}};
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        // The count is set after icount and just before closing the hand, because new_h works out
        // the advantage from the value it finds then.
        t.bj.count.true_count = {c.tcnt};
        new_h(t.bj);
        EXPECT_EQ(shown(t.bj, "advant"), c.advant) << "tcnt " << c.tcnt;
    }
}

// The bet is the base unit of 10 times the count, with the multiplier held between 1 and 6. A
// count of 3 bets 30, counts of 0 and -2 still bet 10, and 7 bets 60 just as 6 does.
TEST(NewH, BetFollowsTheChosenCount) {
    struct Case {
        int count;
        const char* bet;
    };
    const Case cases[] = {{1, "10"}, {3, "30"}, {7, "60"}, {-2, "10"}, {0, "10"},
                          {2, "20"}, {4, "40"}, {5, "50"}, {6, "60"}};
    for (bool asc : {true, false}) {
        for (const auto& c : cases) {
            Table t;
            // ASC chooses the count behind the bet: ace_true when it is on, true_count when it is
            // off.
            t.rules.set_switch(Key::ASC, asc);
            icount(t.bj);
            // The count not in use holds a value that would bet differently.
            (asc ? t.bj.count.ace_true : t.bj.count.true_count) = {c.count};
            (asc ? t.bj.count.true_count : t.bj.count.ace_true) = {4};
            new_h(t.bj);
            EXPECT_EQ(t.bj.bet, c.bet) << (asc ? "atc " : "tcnt ") << c.count;
        }
    }
}

// The base unit is kept as text. At a multiplier of 1 it is passed on exactly as typed, so "10.0"
// keeps its decimal, while a larger multiplier produces a newly formatted number: "10.0" at 2
// becomes "20". Text that is not a number is returned unchanged at any count. The cap applies here
// too: 25 at a count of 7 is 25 x 6 = 150.
TEST(NewH, BetFromTheBaseUnitAsTyped) {
    struct Case {
        const char* minbet;
        int count;
        const char* bet;
    };
    const Case cases[] = {
        {"10.0", 1, "10.0"}, {"10.0", 2, "20"}, {"12.5", 2, "25"}, {"2.5", 3, "7.5"},
        {"abc", 3, "abc"},   {"abc", 1, "abc"}, {"", 6, ""},       {"25", 7, "150"},
    };
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        t.rules.minbet = c.minbet;
        // Setting ace_true is enough because ASC is on in the table's default rules.
        t.bj.count.ace_true = {c.count};
        new_h(t.bj);
        EXPECT_EQ(t.bj.bet, c.bet) << '"' << c.minbet << "\" at " << c.count;
    }
}

// ---- Reset All ----

TEST(ResetAll, ZeroesTheSessionAndSetsUpAShoeLeavingTheTable) {
    // The session figures, both hand counters and the shoe start over, but the cards on the table
    // stay although they belong to the old shoe.
    Table t;
    t.rules.set_switch(Key::Burn, true);
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N6});
    deal(t.bj, Hand::Dealer, {Rank::N9});
    t.stats.wins = t.stats.total_won = 3;
    t.stats.natural_rate = Rate::of(0.3);
    t.bj.hands_shoe = 4;
    t.bj.hands_sess = 7;
    t.bj.Label24 = "42.9%";
    t.bj.hands_sess = 7;
    t.bj.dbj_cnt = 2;
    t.bj.dbst_cnt = 3;
    // The burn card is queued only now, for the shoe that reset_all sets up. The one burn window
    // expected below is the one opened by that call.
    t.host.burns.push_back(Rank::N6);

    reset_all(t.bj);

    for (const auto& f : kStatsFields)
        EXPECT_EQ(f.show(t.stats), "0") << f.name;
    EXPECT_EQ(shown(t.bj, "Label19"), "0");
    EXPECT_EQ(shown(t.bj, "Label21"), "0");
    // After a reset this is a plain "0", not the "0.0%" that new_h writes once a hand has been
    // closed.
    EXPECT_EQ(t.bj.Label24, "0");
    EXPECT_EQ(t.bj.dbj_cnt, 0);
    EXPECT_EQ(t.bj.dbst_cnt, 0);
    EXPECT_EQ(t.host.burn_windows, 1);
    // 312 less the burnt six. The ten, six and nine on the table are not taken out of the new
    // shoe, so 23 sixes remain rather than 22, and the running count of 1 comes from the burnt
    // card alone.
    EXPECT_EQ(shown(t.bj, "Label15"), "311");
    EXPECT_EQ(shown(t.bj, "Text9"), "23");
    EXPECT_EQ(shown(t.bj, "rcnt"), "1");
    EXPECT_EQ(shown(t.bj, "pc1"), "10"); // the cards on the table stay
    EXPECT_EQ(shown(t.bj, "pc2"), "6");
    EXPECT_EQ(shown(t.bj, "dc1"), "9");
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "2");
}

// The counters and the number of hands must be zeroed together. If both survived, the natural
// would give 5 in 21 hands, or 23.8%, instead of 1 in 1.
TEST(ResetAll, NextHandComputesTheRatesOverOneHand) {
    Table t;
    icount(t.bj);
    t.stats.naturals = 4;
    t.bj.hands_sess = 20;
    t.bj.hands_sess = 20;
    reset_all(t.bj);
    t.bj.outcome = Outcome::Blackjack;
    new_h(t.bj);
    EXPECT_EQ(shown(t.bj, "Label21"), "1");
    EXPECT_EQ(t.stats.naturals, 1);
    EXPECT_EQ(t.stats.natural_rate.text(), "100.0%");
    EXPECT_EQ(t.bj.Label24, "100.0%");
}

} // namespace
