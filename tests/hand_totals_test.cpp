// The first half of the advice pass: both hands' totals, the demoted total, the working total,
// the needed card, the dealer's aces and the Dealer/Player selector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shoe.h"
#include "hand/hand.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"
#include "table/table.h"

namespace {

using namespace velmora;
using velmora::testing::deal_counting_aces;
using velmora::testing::Table;

// One hand and what the table should show for it. Texts are compared with the labels of the same
// names, and pl_total with the number kept behind them.
struct PlayerCase {
    std::vector<Rank> cards;
    // hrdtot counts each ace as 11, and sftot is the demoted total, "0" in a hand without an ace.
    // need is 21 less one of those two: A then 6 gives 21 - 7 = 14, while T then 6 gives 21 - 16 =
    // 5.
    const char *hrdtot, *sftot, *need;
    // The plain sum while it is at most 21, otherwise the demoted total if there is an ace. A, 6,
    // 8 sums to 25 and works as 15; T, 6, 9 has no ace to demote and stays at 25.
    int pl_total;
};

TEST(HandTotals, PlayerHands) {
    using enum Rank;
    // clang-format off
    const PlayerCase cases[] = {
        {{T, N6},         "16", "0",  "5",  16},
        {{T, N6, N9},     "25", "0",  "21", 25},
        {{A},             "11", "1",  "10", 11},
        {{A, N6},         "17", "7",  "14", 17},
        {{A, N6, N8},     "25", "15", "6",  15},
        {{A, A},          "22", "12", "9",  12},
        {{A, A, N9},      "31", "21", "0",  21},
        {{A, A, N9, N5},  "36", "16", "5",  16},
        {{N7, A, N2},     "20", "10", "11", 20},
        {{T, A},          "21", "11", "0",  21},
        {{N5, N6, T},     "21", "0",  "0",  21},
        // Any number of aces, in any of the eight slots.
        {{A, A, A, A, A, A},                 "66", "16", "5",  16},
        {{A, A, A, A, A, A, A, A},           "88", "18", "3",  18},
        {{A, A, A, A, A, A, A, N9},          "86", "16", "5",  16},
        {{N2, N2, N2, N2, N2, N2, N2, A},    "25", "15", "6",  15},
        {{N2, N2, N2, N2, N2, N2, A, A},     "34", "14", "7",  14},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A fresh table for each case, because the need depends on the demoted total left by the
        // card before.
        Table t;
        icount(t.bj);
        // Dealt one card a call, so order matters: in A, 6 the ace has already left a demoted
        // total when the 6 arrives, and the need comes from 7, not 17.
        for (Rank r : c.cards)
            deal_counting_aces(t.bj, Hand::Player, {r});
        std::string name;
        for (Rank r : c.cards)
            name += row(r).caption;
        EXPECT_EQ(shown(t.bj, "hrdtot"), c.hrdtot) << name;
        EXPECT_EQ(shown(t.bj, "sftot"), c.sftot) << name;
        EXPECT_EQ(shown(t.bj, "need"), c.need) << name;
        EXPECT_EQ(t.bj.pl_total, c.pl_total) << name;
    }
}

// With 7 and then an ace the plain sum is 18, so the need is 21 - 18 = 3. The new demoted total of
// 8 would have given 13.
TEST(HandTotals, FirstAceStillCountsElevenForTheNeedOfItsOwnClick) {
    Table t;
    icount(t.bj);
    t.bj.Option1 = Hand::Player;
    card(t.bj, Rank::N7);
    card(t.bj, Rank::A);
    // The demoted total from before this card was "0", so the need comes from the plain sum.
    EXPECT_EQ(shown(t.bj, "need"), "3");
    EXPECT_EQ(t.bj.pl_total, 18);
}

// The hand is written straight into the slots, so the count held and the earlier demoted total
// have to be set as well. With soft at 1 before the pass, the need is 21 - 7 = 14, although the
// working total stays 17.
TEST(HandTotals, NeedOfAChangedHandComesFromTheDemotedTotalLeftBefore) {
    Table t;
    t.bj.player.cards[0] = Rank::A;
    t.bj.player.cards[1] = Rank::N6;
    t.bj.player.held = 2;
    t.bj.soft = 1; // as the refresh after the ace left it
    adv(t.bj);
    EXPECT_EQ(shown(t.bj, "hrdtot"), "17");
    EXPECT_EQ(shown(t.bj, "sftot"), "7");
    EXPECT_EQ(shown(t.bj, "need"), "14");
    EXPECT_EQ(t.bj.soft_total, 7);
    EXPECT_EQ(t.bj.pl_total, 17);
}

TEST(HandTotals, NoPlayerCard) {
    Table t;
    icount(t.bj);
    adv(t.bj);
    EXPECT_EQ(shown(t.bj, "hrdtot"), "0");
    EXPECT_EQ(shown(t.bj, "need"), "21");
    EXPECT_EQ(t.bj.pl_total, 0);
}

// A dealer hand and its single total, with aces already demoted where needed.
struct DealerCase {
    std::vector<Rank> cards;
    const char* dlrtot;
};

// A, 6 stays at 17, while T, 6, A goes from 27 to 17. Demotion may still leave a bust: A, 5, T, 8
// goes from 34 to 24.
TEST(HandTotals, DealerHandsDemoteAcesOnlyPastTwentyOne) {
    using enum Rank;
    const DealerCase cases[] = {
        {{T, N6, A}, "17"},
        {{A, N6}, "17"},
        {{A, A, N9}, "21"},
        {{A, A}, "12"},
        {{T, N6, N9}, "25"},
        {{A, N5, T, N8}, "24"},
        {{A, A, A, A, A, A}, "16"},
        {{N2, N2, N2, N2, N2, N2, N2, A}, "15"},
        {{A, A, A, A, A, A, A, A}, "18"},
    };
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        for (Rank r : c.cards)
            deal_counting_aces(t.bj, Hand::Dealer, {r});
        std::string name;
        for (Rank r : c.cards)
            name += row(r).caption;
        EXPECT_EQ(shown(t.bj, "dlrtot"), c.dlrtot) << name;
        // The number kept must agree with the label.
        EXPECT_EQ(text(t.bj.dl_total), c.dlrtot) << name;
    }
}

TEST(Selector, FollowsTheUsualOrderOfEntry) {
    Table t;
    icount(t.bj);
    t.bj.Option1 = Hand::Player;
    card(t.bj, Rank::N5);
    EXPECT_EQ(t.bj.Option1, Hand::Player);
    card(t.bj, Rank::N3);
    // The selector moves after the card is placed, so it names the hand that takes the next one.
    EXPECT_EQ(t.bj.Option1, Hand::Dealer); // two player cards, no dealer card
    card(t.bj, Rank::T);
    EXPECT_EQ(shown(t.bj, "dc1"), "10");
    EXPECT_EQ(t.bj.Option1, Hand::Player); // the dealer holds the up card only
}

TEST(Selector, ThirdCardAfterADoubleGoesToTheDealer) {
    Table t;
    icount(t.bj);
    deal_counting_aces(t.bj, Hand::Player, {Rank::N5, Rank::N6});
    deal_counting_aces(t.bj, Hand::Dealer, {Rank::N6});
    // Set by hand before the card, since the pass that follows the third card reads it. Without it
    // the selector would stay on the player, as the 3, 1, 0 case below shows.
    t.bj.dbl_flag = 1; // Double advised
    t.bj.Option1 = Hand::Player;
    card(t.bj, Rank::N9);
    EXPECT_EQ(shown(t.bj, "pc3"), "9");
    EXPECT_EQ(t.bj.Option1, Hand::Dealer);
}

// Only the counts, the flag and the selector are set, with no cards in the slots. At 3, 1 with a
// double, the dealer's lone up card would choose the player, but the double rule wins. At 3, 2 no
// rule applies, so the selector stays as it was, tried from both sides.
TEST(Selector, LaterRulesOverrideEarlierOnes) {
    struct Case {
        std::int16_t plcrdtot, dlcrdtot;
        std::int16_t dbl_flag;
        Hand before, after;
    };
    const Case cases[] = {
        {2, 0, 0, Hand::Player, Hand::Dealer}, {2, 1, 0, Hand::Dealer, Hand::Player},
        {3, 1, 1, Hand::Player, Hand::Dealer}, {3, 1, 0, Hand::Dealer, Hand::Player},
        {3, 2, 0, Hand::Dealer, Hand::Dealer}, {3, 2, 0, Hand::Player, Hand::Player},
        {4, 1, 1, Hand::Player, Hand::Player},
    };
    for (const auto& c : cases) {
        Table t;
        t.bj.player.held = c.plcrdtot;
        t.bj.dealer.held = c.dlcrdtot;
        t.bj.dbl_flag = c.dbl_flag;
        t.bj.Option1 = c.before;
        adv(t.bj);
        EXPECT_EQ(t.bj.Option1, c.after)
            << "player " << c.plcrdtot << ", dealer " << c.dlcrdtot << ", double " << c.dbl_flag;
    }
}

TEST(CntAces, OneAceAlwaysCountsOneInTheDemotedTotal) {
    Table t;
    t.bj.player.cards[0] = Rank::A;
    t.bj.player.cards[1] = Rank::N7;
    // Given by hand as 11 + 7, because cnt_aces is called here without the rest of the pass.
    t.bj.hard = 18;
    cnt_aces(t.bj);
    EXPECT_EQ(shown(t.bj, "sftot"), "8");
    // With the ace gone the demoted total is "0", even though hard still holds 18.
    t.bj.player.cards[0] = Rank::T;
    cnt_aces(t.bj);
    EXPECT_EQ(shown(t.bj, "sftot"), "0");
}

// One ace stays at 11 if 11, 1 for each other ace and the rest come to at most 21. Two aces and 9
// make 21; two aces and 10 would make 22, so both count 1 and the total is 12.
TEST(CntAces, SeveralAcesKeepOneAtElevenWhenTheRestFits) {
    struct Case {
        int aces, others; // others: the sum of the non-ace cards, in one slot
        const char* sftot;
    };
    const Case cases[] = {
        {2, 0, "12"}, {2, 9, "21"}, {2, 10, "12"}, {3, 8, "21"}, {3, 9, "12"},
        {5, 6, "21"}, {5, 7, "12"}, {6, 0, "16"},  {6, 5, "21"}, {7, 0, "17"},
    };
    for (const auto& c : cases) {
        Table t;
        // Each ace at 11, as in the plain sum: five aces and 7 make 62.
        int hard = 11 * c.aces + c.others;
        for (int i = 0; i < c.aces; ++i)
            t.bj.player.cards[static_cast<std::size_t>(i)] = Rank::A;
        // The other card goes in the slot after the last ace. With others at 0 there is no card to
        // place.
        if (c.others > 0)
            t.bj.player.cards[static_cast<std::size_t>(c.aces)] =
                velmora::testing::card_of_value(c.others);
        t.bj.hard = static_cast<std::int16_t>(hard);
        cnt_aces(t.bj);
        EXPECT_EQ(shown(t.bj, "sftot"), c.sftot) << c.aces << " aces and " << c.others;
    }
}

TEST(DcntAces, DemotesByTheSameRuleAndUpdatesTheDealerTotal) {
    Table t;
    t.bj.dealer.cards[0] = Rank::N9;
    t.bj.dealer.cards[1] = Rank::A;
    t.bj.dealer.cards[2] = Rank::A;
    t.bj.dealer.cards[7] = Rank::A; // slot 8 counts too
    // The slots between are left empty and held is not set, so the ace must be found by its slot.
    t.bj.dealer_total = 42;
    dcnt_aces(t.bj);
    EXPECT_EQ(shown(t.bj, "dlrtot"), "12"); // one ace at 11 would make 22, so all three count 1
    // The label and the number are both brought down from 42 by the one call.
    EXPECT_EQ(t.bj.dl_total, 12);
}

} // namespace
