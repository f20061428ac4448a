// Split hands: Split, NoSplit and the H1 to H4 buttons, and how the split hands are settled and
// counted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fields.h"
#include "core/shoe.h"
#include "hand/hand.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"
#include "table/table.h"

namespace {

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using velmora::testing::deal;
using velmora::testing::differences;
using velmora::testing::Table;

// What the pair-splitting table does when it advises "Split".
void advise_split(BJ& bj) {
    bj.advice = Play::Split;
    bj.visible.split = bj.visible.nosplit = bj.visible.hand1 = bj.visible.hand2 = true;
    ++bj.split_cnt;
}

// Deals the second card of a pair against the dealer's up card and makes sure the split is
// advised, whether or not the linked strategy tables advise it themselves.
void pair_card(BJ& bj, Rank r) {
    const auto before = bj.split_cnt;
    deal(bj, Hand::Player, {r});
    if (bj.split_cnt == before) advise_split(bj);
}

// 8 and 8 against a dealer's 10, split advised.
void eights_against_ten(Table& t) {
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::N8, Rank::N8});
    deal(t.bj, Hand::Dealer, {Rank::T});
    if (t.bj.split_cnt == 0) advise_split(t.bj);
    ASSERT_EQ(t.bj.split_cnt, 1);
}

void expect_first_card_only(const BJ& bj, const char* first) {
    EXPECT_EQ(shown(bj, "plcrdtot"), "1");
    EXPECT_EQ(shown(bj, "pc1"), first);
    for (std::size_t i = 1; i < kPlayerSlotFields.size(); ++i)
        EXPECT_EQ(shown(bj, kPlayerSlotFields[i]), "0") << kPlayerSlotFields[i];
    EXPECT_EQ(shown(bj, "hrdtot"), first);
}

TEST(Split, OneSplitPlayedThroughToNewHand) {
    Table t;
    eights_against_ten(t);
    BJ& bj = t.bj;

    split(bj);
    expect_first_card_only(bj, "8");
    EXPECT_FALSE(bj.visible.split);
    EXPECT_FALSE(bj.visible.nosplit);
    EXPECT_TRUE(bj.visible.hand1);
    EXPECT_TRUE(bj.visible.hand2);

    deal(bj, Hand::Player, {Rank::T});
    EXPECT_EQ(shown(bj, "hrdtot"), "18");
    bj.Option1 = Hand::Dealer;
    hnd1(bj);
    EXPECT_EQ(bj.split_tot1, 18);
    EXPECT_EQ(bj.hnd1_done, 1);
    EXPECT_FALSE(bj.visible.hand1);
    EXPECT_EQ(bj.Option1, Hand::Player);
    expect_first_card_only(bj, "8");

    deal(bj, Hand::Player, {Rank::N3, Rank::N9});
    hnd2(bj);
    EXPECT_EQ(bj.split_tot2, 0);
    EXPECT_EQ(bj.hnd2_done, 1);
    EXPECT_FALSE(bj.visible.hand2);
    EXPECT_EQ(shown(bj, "hrdtot"), "20");

    deal(bj, Hand::Dealer, {Rank::N9});
    prob(bj);
    EXPECT_EQ(shown(bj, "dlrtot"), "19");
    EXPECT_STREQ(word(bj.split_res1), "Lose");
    EXPECT_EQ(shown(bj, "Label22"), "Win");

    new_hand(bj);
    EXPECT_EQ(t.stats.losses, 1);
    EXPECT_EQ(t.stats.wins, 1);
    EXPECT_EQ(shown(bj, "Label21"), "2");
    EXPECT_EQ(bj.split_cnt, 0);
}

TEST(Split, NoSplitAfterTheFirstAdvice) {
    Table t;
    eights_against_ten(t);
    nosplit(t.bj);
    EXPECT_EQ(t.bj.split_cnt, 0);
    EXPECT_FALSE(t.bj.visible.split);
    EXPECT_FALSE(t.bj.visible.nosplit);
    EXPECT_FALSE(t.bj.visible.hand1);
    EXPECT_FALSE(t.bj.visible.hand2);
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "2"); // the pair stays as an ordinary hand
    EXPECT_EQ(shown(t.bj, "pc2"), "8");
}

// The mark that the pair's split has been counted goes with a change to the player's hand and
// with the buttons that end or decline the split; the dealer's hand, the other seats' cards and
// a count correction leave it, so a pass over the same pair counts no second split.
TEST(Split, TheCountedSplitMarkGoesWithThePairAndStaysOtherwise) {
    struct Case {
        const char* what;
        void (*act)(BJ&);
        bool cleared;
    };
    const Case cases[] = {
        {"a card for the player", [](BJ& bj) { deal(bj, Hand::Player, {Rank::N2}); }, true},
        {"the player's card taken back", [](BJ& bj) { take(bj, Hand::Player, 1); }, true},
        {"Split", [](BJ& bj) { split(bj); }, true},
        {"NoSplit", [](BJ& bj) { nosplit(bj); }, true},
        {"H1", [](BJ& bj) { hnd1(bj); }, true},
        {"H2", [](BJ& bj) { hnd2(bj); }, true},
        {"H3", [](BJ& bj) { hnd3(bj); }, true},
        {"H4", [](BJ& bj) { hnd4(bj); }, true},
        {"New Hand", [](BJ& bj) { new_h(bj); }, true},
        {"a new shoe", [](BJ& bj) { decks(bj); }, true},
        {"another seat's card", [](BJ& bj) { others_card(bj, Rank::T); }, false},
        {"a dealer's card", [](BJ& bj) { deal(bj, Hand::Dealer, {Rank::N7}); }, false},
        {"the up card taken back", [](BJ& bj) { take(bj, Hand::Dealer, 0); }, false},
        {"a count correction", [](BJ& bj) { fix(bj, Rank::N5); }, false},
    };
    for (const Case& c : cases) {
        Table t;
        eights_against_ten(t);
        ASSERT_TRUE(t.bj.split_advised);
        c.act(t.bj);
        EXPECT_EQ(t.bj.split_advised, !c.cleared) << c.what;
        EXPECT_LE(t.bj.split_cnt, 1) << c.what;
    }
}

TEST(Split, TheSamePairAdvisedAgainCountsOneSplitUntilSplitOrNoSplit) {
    Table t;
    eights_against_ten(t);
    BJ& bj = t.bj;
    // The dealer's up card taken back and entered again, and other seats' cards between.
    take(bj, Hand::Dealer, 0);
    deal(bj, Hand::Dealer, {Rank::T});
    for (Rank r : {Rank::N5, Rank::T, Rank::N9})
        others_card(bj, r);
    EXPECT_EQ(bj.advice, Play::Split);
    EXPECT_EQ(bj.split_cnt, 1);
    split(bj);
    EXPECT_FALSE(bj.visible.hand3) << "one split: two hands";
    // The first split hand pairs again: a re-split counts, once, and NoSplit takes it off.
    deal(bj, Hand::Player, {Rank::N8});
    EXPECT_EQ(bj.split_cnt, 2);
    others_card(bj, Rank::N2);
    EXPECT_EQ(bj.split_cnt, 2);
    nosplit(bj);
    EXPECT_EQ(bj.split_cnt, 1);
}

TEST(Split, DecliningKeepsTheButtonsOfOpenSplitHands) {
    struct Case {
        std::int16_t split_cnt, hnd1_done, hnd2_done;
        std::int16_t after;
        bool hnd1, hnd2;
    };
    const Case cases[] = {
        {2, 0, 0, 1, true, true},  // re-split declined during split hand 1
        {2, 1, 0, 1, false, true}, // during split hand 2
        {3, 1, 1, 2, false, false}, {1, 0, 0, 0, false, false}, // the only split declined
        {1, 1, 0, 0, false, false}, {0, 0, 0, 0, false, false}, // a stray press never goes below 0
    };
    for (auto decline : {&nosplit, &decline_split}) {
        for (const auto& c : cases) {
            Table t;
            icount(t.bj);
            t.bj.split_cnt = c.split_cnt;
            t.bj.hnd1_done = c.hnd1_done;
            t.bj.hnd2_done = c.hnd2_done;
            t.bj.visible = Visible{true, true, true, true, false, false, false};
            decline(t.bj);
            const char* which = decline == &nosplit ? "NoSplit" : "declined by a card";
            EXPECT_EQ(t.bj.split_cnt, c.after) << which << " from " << c.split_cnt;
            EXPECT_EQ(t.bj.visible.hand1, c.hnd1) << which << " from " << c.split_cnt;
            EXPECT_EQ(t.bj.visible.hand2, c.hnd2) << which << " from " << c.split_cnt;
            EXPECT_FALSE(t.bj.visible.split) << which;
            EXPECT_FALSE(t.bj.visible.nosplit) << which;
        }
    }
}

TEST(Split, H1StoresTheCompletedHandAndStartsTheNextFromTheFirstCard) {
    Table t;
    eights_against_ten(t);
    BJ& bj = t.bj;
    split(bj);
    deal(bj, Hand::Player, {Rank::N2, Rank::N3, Rank::N7});
    ASSERT_EQ(bj.pl_total, 20);
    const std::string need = shown(bj, "need");
    const unsigned long runs = bj.prob_runs;
    bj.Option1 = Hand::Dealer;
    hnd1(bj);
    EXPECT_EQ(bj.split_tot1, 20);
    expect_first_card_only(bj, "8");
    EXPECT_EQ(bj.pl_total, 8);
    EXPECT_EQ(bj.Option1, Hand::Player);
    // No advice pass: the rest waits for the next card.
    EXPECT_EQ(shown(bj, "need"), need);
    EXPECT_EQ(bj.prob_runs, runs);
}

TEST(Split, H1AfterLongHandsClearsEverySlotButTheFirst) {
    using enum Rank;
    const std::vector<Rank> hands[] = {
        {N2, N2, N3, N4, N5},
        {N2, N2, N2, N2, N2, N2, N2, N2},
    };
    for (const auto& cards : hands) {
        Table t;
        icount(t.bj);
        BJ& bj = t.bj;
        int sum = 0;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            bj.player.cards[i] = cards[i];
            sum += row(cards[i]).value;
        }
        bj.player.held = static_cast<std::int16_t>(cards.size());
        bj.split_cnt = 1;
        adv(bj);
        hnd1(bj);
        EXPECT_EQ(bj.split_tot1, sum) << cards.size() << " cards";
        expect_first_card_only(bj, "2");
        EXPECT_EQ(bj.pl_total, 2) << cards.size() << " cards";
        deal(bj, Hand::Player, {Rank::N9});
        EXPECT_EQ(shown(bj, "plcrdtot"), "2");
        EXPECT_EQ(shown(bj, "pc2"), "9");
        EXPECT_EQ(shown(bj, "hrdtot"), "11");
    }
}

TEST(Split, H2WithOneSplitOnlyMarksTheLastHandComplete) {
    Table t;
    eights_against_ten(t);
    BJ& bj = t.bj;
    split(bj);
    deal(bj, Hand::Player, {Rank::T});
    hnd1(bj);
    deal(bj, Hand::Player, {Rank::N3, Rank::N9});
    BJ before = bj;
    hnd2(bj);
    EXPECT_THAT(differences(before, bj), UnorderedElementsAre("hnd2", "hnd2_done"));
}

TEST(Split, ReSplitShowsH3AndHidesACompletedH1) {
    Table t;
    eights_against_ten(t);
    BJ& bj = t.bj;
    split(bj);
    deal(bj, Hand::Player, {Rank::T});
    hnd1(bj);
    pair_card(bj, Rank::N8); // split hand 2 is a pair again
    ASSERT_EQ(bj.split_cnt, 2);
    ASSERT_TRUE(bj.visible.hand1);
    split(bj);
    EXPECT_TRUE(bj.visible.hand3);
    EXPECT_FALSE(bj.visible.hand1);
    EXPECT_TRUE(bj.visible.hand2);
    EXPECT_FALSE(bj.visible.hand4);
    expect_first_card_only(bj, "8");

    deal(bj, Hand::Player, {Rank::N9});
    bj.Option1 = Hand::Dealer;
    hnd2(bj); // two splits: hand 2 is stored and hand 3 starts
    EXPECT_EQ(bj.split_tot2, 17);
    EXPECT_EQ(bj.hnd2_done, 1);
    EXPECT_EQ(bj.Option1, Hand::Player);
    expect_first_card_only(bj, "8");

    deal(bj, Hand::Player, {Rank::N2, Rank::T});
    BJ before = bj;
    hnd3(bj); // hand 3 is the last: it stays in the slots
    EXPECT_THAT(differences(before, bj), ElementsAre("hnd3"));
}

TEST(Split, ThreeSplitsStoreThreeTotalsAndShowH4) {
    Table t;
    icount(t.bj);
    BJ& bj = t.bj;
    bj.player.cards[0] = Rank::N8;
    bj.player.cards[1] = Rank::N8;
    bj.player.held = 2;
    bj.dealer.cards[0] = Rank::T;
    bj.dealer.held = 1;
    bj.split_cnt = 3;
    bj.hnd1_done = 1;
    bj.hnd2_done = 1;
    bj.visible = Visible{true, true, true, true, true, false, false};
    split(bj);
    EXPECT_TRUE(bj.visible.hand4);
    EXPECT_FALSE(bj.visible.hand1);
    EXPECT_FALSE(bj.visible.hand2);
    expect_first_card_only(bj, "8");

    deal(bj, Hand::Player, {Rank::N3, Rank::N7});
    bj.visible.hand4 = false;
    hnd3(bj);
    EXPECT_EQ(bj.split_tot3, 18);
    EXPECT_FALSE(bj.visible.hand3);
    EXPECT_TRUE(bj.visible.hand4);
    EXPECT_EQ(bj.Option1, Hand::Player);
    expect_first_card_only(bj, "8");

    deal(bj, Hand::Player, {Rank::T});
    BJ before = bj;
    hnd4(bj);
    EXPECT_THAT(differences(before, bj), ElementsAre("hnd4"));
}

} // namespace
