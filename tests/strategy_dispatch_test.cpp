// The advice pass as a whole: which table answers, the order of the writers, and how many
// probability refreshes a pass makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shoe.h"
#include "hand/hand.h"
#include "strategy/strategy.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"
#include "table/table.h"

namespace velmora {
namespace {

using testing::Table;

// Puts the cards into the hands and a shoe whose running count gives true count tc at this
// pass, then runs the advice pass as a click would. Returns the refreshes it made.
unsigned long pass(Table& t, const std::vector<Rank>& player, const std::vector<Rank>& dealer,
                   int tc) {
    BJ& bj = t.bj;
    for (std::size_t i = 0; i < 8; ++i) {
        bj.player.cards[i] = i < player.size() ? Slot(player[i]) : Slot();
        bj.dealer.cards[i] = i < dealer.size() ? Slot(dealer[i]) : Slot();
    }
    bj.player.held = static_cast<std::int16_t>(player.size());
    bj.dealer.held = static_cast<std::int16_t>(dealer.size());
    // One deck left: 53 cards when the divisor leaves one out.
    bj.cards_left = player.size() == 2 && dealer.size() == 1 ? 53 : 52;
    bj.count.running = static_cast<std::int16_t>(tc);
    bj.run_cnt = static_cast<std::int16_t>(tc);
    const auto before = bj.prob_runs;
    adv(bj);
    return bj.prob_runs - before;
}

using enum Rank;

TEST(Dispatch, APairGoesToTheTableOfTheDoublingAfterSplitRule) {
    // 4-4 against a 5 at tc 1 splits only when doubling after a split is allowed.
    Table das;
    pass(das, {N4, N4}, {N5}, 1);
    EXPECT_EQ(das.bj.advice, Play::Split);

    Table ndas;
    ndas.rules.select(Key::NDAS);
    pass(ndas, {N4, N4}, {N5}, 1);
    EXPECT_EQ(ndas.bj.advice, Play::Hit);

    // Any two ten-valued cards are a pair.
    Table tens;
    pass(tens, {T, T}, {N6}, 4);
    EXPECT_EQ(tens.bj.advice, Play::Split);

    // Neither rule selected: no table answers the pair, the earlier word stands.
    Table neither;
    neither.rules.set(Key::DAS, false);
    neither.rules.set(Key::NDAS, false);
    neither.bj.advice = Play::Stand;
    EXPECT_EQ(pass(neither, {N8, N8}, {T}, 0), 0u);
    EXPECT_EQ(neither.bj.advice, Play::Stand);
    EXPECT_EQ(neither.bj.split_cnt, 0);
}

TEST(Dispatch, TheResplitLimitsAndNoResplitOfAcesHandPairsToHitStand) {
    struct Case {
        Key limit;
        std::int16_t splits;
        bool split_again;
    };
    const Case cases[] = {
        {Key::RS0, 1, false}, {Key::RS3, 1, true},  {Key::RS3, 2, false},
        {Key::RS4, 2, true},  {Key::RS4, 3, false},
    };
    for (const Case& c : cases) {
        Table t;
        t.rules.select(c.limit);
        t.bj.split_cnt = c.splits;
        pass(t, {N8, N8}, {T}, 0);
        EXPECT_EQ(std::string(word(t.bj.advice)), c.split_again ? "Split" : "Stand")
            << info(c.limit).name << " after " << c.splits;
    }

    Table aces;
    aces.bj.split_cnt = 1;
    aces.bj.nors_on = 1;
    pass(aces, {A, A}, {N6}, 0);
    EXPECT_EQ(aces.bj.advice, Play::Stand);

    Table allowed;
    allowed.rules.set_switch(Key::Nors, false);
    allowed.bj.split_cnt = 1;
    allowed.bj.nors_on = 1;
    pass(allowed, {A, A}, {N6}, 0);
    EXPECT_EQ(allowed.bj.advice, Play::Split);
}

TEST(Dispatch, AcesSplitUnderEitherTableAreNotSplitAgainUnderNoResplit) {
    for (Key rule : {Key::DAS, Key::NDAS}) {
        for (Rank up : {N6, A}) {
            Table t;
            icount(t.bj);
            t.rules.select(rule);
            pass(t, {A, A}, {up}, 0);
            ASSERT_EQ(t.bj.advice, Play::Split) << info(rule).name;
            split(t.bj);
            t.bj.Option1 = Hand::Player;
            card(t.bj, A); // a third ace to the first split hand
            EXPECT_NE(t.bj.advice, Play::Split) << info(rule).name << " against " << row(up).slot;
            EXPECT_EQ(t.bj.split_cnt, 1);
        }
    }
}

TEST(Dispatch, RefreshesPerPass) {
    struct Case {
        const char* name;
        Key das_rule;
        Key double_rule;
        std::int16_t splits;
        std::vector<Rank> player, dealer;
        unsigned long refreshes;
        std::string resp;
    };
    const Case cases[] = {
        {"one player card", Key::DAS, Key::DD2, 0, {T}, {T}, 1, "Hit"},
        {"two cards, no dealer card", Key::DAS, Key::DD2, 0, {T, N6}, {}, 1, "Stand"},
        {"first decision", Key::DAS, Key::DD2, 0, {T, N6}, {T}, 1, "Stand"},
        {"first decision, a double", Key::DAS, Key::DD2, 0, {N6, N5}, {N6}, 2, "Double"},
        {"soft 13 against 6, two doubles", Key::DAS, Key::DD1, 0, {A, N2}, {N6}, 3, "Double"},
        {"a split", Key::DAS, Key::DD2, 0, {N8, N8}, {T}, 1, "Split"},
        {"a split under NDAS", Key::NDAS, Key::DD2, 0, {N8, N8}, {T}, 2, "Split"},
        {"a third card", Key::DAS, Key::DD2, 0, {T, N2, N4}, {T}, 2, "Stand"},
        {"dealer drawing", Key::DAS, Key::DD2, 0, {T, N7}, {T, N5}, 1, "Stand"},
        {"dealer drawing after a split, NDAS",
         Key::NDAS,
         Key::DD2,
         1,
         {T, N7},
         {T, N5},
         2,
         "Stand"},
        {"player drawing after a split, NDAS", Key::NDAS, Key::DD2, 1, {N8, N2}, {T}, 2, "Hit"},
    };
    for (const Case& c : cases) {
        Table t;
        t.rules.select(c.das_rule);
        t.rules.select(c.double_rule);
        t.bj.split_cnt = c.splits;
        EXPECT_EQ(pass(t, c.player, c.dealer, 0), c.refreshes) << c.name;
        EXPECT_EQ(std::string(word(t.bj.advice)), c.resp) << c.name;
    }
}

TEST(Dispatch, ATakenCardDeclinesTheSplit) {
    Table t;
    icount(t.bj);
    pass(t, {N8, N8}, {T}, 0);
    ASSERT_EQ(t.bj.advice, Play::Split);
    ASSERT_EQ(t.bj.split_cnt, 1);
    t.bj.Option1 = Hand::Player;
    const auto runs = t.bj.prob_runs;
    card(t.bj, N5);                       // 8, 8, 5
    EXPECT_EQ(t.bj.prob_runs - runs, 3u); // twice in step 1, once as the table of the pass
    EXPECT_EQ(t.bj.advice, Play::Stand);
    EXPECT_EQ(t.bj.split_cnt, 0);
    EXPECT_FALSE(t.bj.visible.split || t.bj.visible.nosplit || t.bj.visible.hand1 ||
                 t.bj.visible.hand2);
    EXPECT_EQ(t.bj.Option1, Hand::Dealer);
}

TEST(Dispatch, TablesReadTheTrueCountOfTheCardsNowOut) {
    // The previous hand left tcnt at -1; with an even count this hand's 16 against a ten
    // stands.
    Table t;
    t.bj.count.true_count = {-1};
    pass(t, {T, N6}, {T}, 0);
    EXPECT_EQ(t.bj.advice, Play::Stand);
}

TEST(Dispatch, TheLastWriterWins) {
    // 8-8 against a ten: "Split", overwritten by "Surrender" when surrender is offered.
    Table surrender;
    surrender.rules.set_switch(Key::Surr, true);
    pass(surrender, {N8, N8}, {T}, 1);
    EXPECT_EQ(surrender.bj.advice, Play::Surrender);
    EXPECT_EQ(shown(surrender.bj, "Label22"), "Srnd");

    Table no_surrender;
    pass(no_surrender, {N8, N8}, {T}, 1);
    EXPECT_EQ(no_surrender.bj.advice, Play::Split);
    EXPECT_EQ(shown(no_surrender.bj, "Label22"), "");

    // 4-4 against a 5 at tc 3: "Split", then hard 8 doubles over it and the split goes.
    Table fours;
    pass(fours, {N4, N4}, {N5}, 3);
    EXPECT_EQ(fours.bj.advice, Play::Double);
    EXPECT_EQ(fours.bj.split_cnt, 0);
    EXPECT_FALSE(fours.bj.visible.split || fours.bj.visible.nosplit || fours.bj.visible.hand1 ||
                 fours.bj.visible.hand2);
    EXPECT_EQ(fours.bj.dbl_flag, 1);

    // The insurance advice comes last and under every rule.
    Table ace;
    ace.rules.select(Key::NDAS);
    pass(ace, {T, N6}, {A}, 3);
    EXPECT_EQ(ace.bj.advice, Play::Hit);
    EXPECT_EQ(shown(ace.bj, "ins"), "Take Insurance");
    EXPECT_TRUE(ace.bj.visible.insurance);
}

TEST(Dispatch, SurrenderRunsOnlyWhenOffered) {
    Table t;
    t.bj.outcome = Outcome::None;
    pass(t, {T, N6}, {T}, 5);
    EXPECT_EQ(t.bj.advice, Play::Stand);
    EXPECT_EQ(shown(t.bj, "Label22"), "");

    // With the dealer on 21 against a lower total the offered table settles a loss.
    Table lost;
    lost.rules.set_switch(Key::Surr, true);
    pass(lost, {T, N9}, {T, A}, 0);
    EXPECT_EQ(std::string(word(lost.bj.advice)), "");
    EXPECT_EQ(shown(lost.bj, "Label22"), "Lose");
}

class Clicks : public ::testing::Test {
protected:
    void SetUp() override { icount(t.bj); }
    void player(Rank r) { testing::deal(t.bj, Hand::Player, {r}); }
    void dealer(Rank r) { testing::deal(t.bj, Hand::Dealer, {r}); }
    Table t;
};

TEST_F(Clicks, SixThenAceIsSoftSeventeenLikeAceThenSix) {
    player(N6);
    dealer(T);
    player(A);
    EXPECT_EQ(t.bj.advice, Play::Hit);
    EXPECT_EQ(t.bj.Option1, Hand::Player);
}

TEST_F(Clicks, AceThenSixIsSoftSeventeen) {
    player(A);
    dealer(T);
    player(N6);
    EXPECT_EQ(t.bj.advice, Play::Hit);
    EXPECT_EQ(t.bj.Option1, Hand::Player);
}

TEST_F(Clicks, ADoubledHandMovesToTheDealerAfterItsCard) {
    player(N6);
    player(N5);
    card(t.bj, N6); // the selector has moved to the dealer
    ASSERT_EQ(shown(t.bj, "dc1"), "6");
    EXPECT_EQ(t.bj.advice, Play::Double);
    EXPECT_EQ(t.bj.Option1, Hand::Player);
    card(t.bj, N2);
    EXPECT_EQ(t.bj.Option1, Hand::Dealer);
    EXPECT_EQ(t.bj.dbl_flag, 1);
}

} // namespace
} // namespace velmora
