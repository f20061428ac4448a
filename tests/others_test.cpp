// The other seats' cards: under Others a card leaves the shoe and counts, goes into no hand, and
// the advice follows the new count.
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
using velmora::testing::deal;
using velmora::testing::Table;

// The fields that follow the shoe and the count.
const char* const kShoeAndCount[] = {
    "Text1",   "Text5", "Text6", "Text7", "Text8", "Text9", "Text10", "Text11", "Text12", "Text13",
    "Label15", "rcnt",  "tcnt",  "rdx",   "asc",   "arc",   "atc",    "safe",   "bust"};

std::vector<std::string> hands_of(const BJ& bj) {
    std::vector<std::string> out;
    for (const char* slot : kPlayerSlotFields)
        out.push_back(shown(bj, slot));
    for (const char* slot : kDealerSlotFields)
        out.push_back(shown(bj, slot));
    out.push_back(shown(bj, "plcrdtot"));
    out.push_back(shown(bj, "dlcrdtot"));
    return out;
}

// 10 and 6 against a dealer's 10 on a fresh six-deck shoe.
void sixteen_against_ten(Table& t) {
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::T, Rank::N6});
    deal(t.bj, Hand::Dealer, {Rank::T});
}

TEST(OthersCard, CountsAsACardTakenBackOutOfAHandWouldAndFillsNoSlot) {
    for (const RankRow& rank : kRanks) {
        SCOPED_TRACE(rank.caption);
        // One table takes the card as another seat's; the other deals it to the dealer and takes
        // it back out of the hand (the second undo step, which leaves the shoe and the count).
        Table others, taken;
        sixteen_against_ten(others);
        sixteen_against_ten(taken);
        const auto hands = hands_of(others.bj);
        const double left = others.bj.left(rank.rank);

        others.bj.Option1 = Hand::Others;
        card(others.bj, rank.rank);
        deal(taken.bj, Hand::Dealer, {rank.rank});
        take(taken.bj, Hand::Dealer, 1);

        EXPECT_EQ(others.bj.left(rank.rank), left - 1);
        EXPECT_EQ(shown(others.bj, "Label15"), "308");
        for (const char* f : kShoeAndCount)
            EXPECT_EQ(shown(others.bj, f), shown(taken.bj, f)) << f;
        EXPECT_EQ(others.bj.run_cnt, taken.bj.run_cnt);
        EXPECT_EQ(hands_of(others.bj), hands);
        EXPECT_EQ(others.bj.Option1, Hand::Others);
        EXPECT_TRUE(others.host.messages.empty());
    }
}

TEST(OthersCard, TheAdviceFollowsTheCountAndTheSelectorStays) {
    Table t;
    sixteen_against_ten(t);
    ASSERT_EQ(t.bj.advice, Play::Stand); // 16 against a 10 stands from a true count of 0
    t.bj.Option1 = Hand::Others;
    const auto runs = t.bj.prob_runs;
    for (int i = 0; i < 5; ++i) {
        card(t.bj, Rank::T);
        EXPECT_EQ(t.bj.Option1, Hand::Others) << "after ten " << i + 1;
    }
    EXPECT_GT(t.bj.prob_runs, runs) << "each card runs the advice pass";
    EXPECT_EQ(shown(t.bj, "rcnt"), "-6");
    EXPECT_EQ(shown(t.bj, "tcnt"), "-1");
    EXPECT_EQ(t.bj.advice, Play::Hit);
    EXPECT_EQ(shown(t.bj, "hrdtot"), "16");
    EXPECT_EQ(shown(t.bj, "dlrtot"), "10");
}

TEST(OthersCard, AnOthersCardLeavesTheSelectorWhereItWas) {
    for (const Hand selected : {Hand::Dealer, Hand::Player, Hand::Others}) {
        Table t;
        sixteen_against_ten(t);
        t.bj.Option1 = selected;
        const auto hands = hands_of(t.bj);
        others_card(t.bj, Rank::N5);
        EXPECT_EQ(t.bj.Option1, selected);
        EXPECT_EQ(hands_of(t.bj), hands);
        EXPECT_EQ(shown(t.bj, "Text10"), "23");
        EXPECT_EQ(shown(t.bj, "rcnt"), "0");
    }
}

TEST(OthersCard, AnExhaustedRankIsRefusedAsForAHand) {
    Table t;
    icount(t.bj);
    t.bj.left(Rank::A) = 0;
    t.bj.Option1 = Hand::Others;
    const BJ before = t.bj;
    card(t.bj, Rank::A);
    EXPECT_TRUE(t.bj.same_state(before));
    EXPECT_EQ(t.host.messages, std::vector<std::string>{kExhaustedMessage});
}

// The buttons of a hand select as they do from Player; a slot's double-click selects its hand,
// so that the card entered again goes back into it.
TEST(OthersCard, TheButtonsOfAHandSelectAsTheyDoFromAHand) {
    struct Case {
        const char* what;
        std::vector<Rank> player, dealer;
        void (*press)(BJ&);
    };
    const Case cases[] = {
        {"take the dealer's up card",
         {Rank::T, Rank::N6},
         {Rank::T},
         [](BJ& bj) { take(bj, Hand::Dealer, 0); }},
        {"take the player's 6",
         {Rank::T, Rank::N6},
         {Rank::T},
         [](BJ& bj) { take(bj, Hand::Player, 1); }},
        {"the dealer's natural", {Rank::T, Rank::N6}, {}, [](BJ& bj) { dealer_bj(bj); }},
        {"the player's natural", {}, {Rank::N9}, [](BJ& bj) { player_bj(bj); }},
        {"Split", {Rank::N8, Rank::N8}, {Rank::T}, [](BJ& bj) { split(bj); }},
        {"H1", {Rank::N8, Rank::T}, {Rank::T}, [](BJ& bj) { hnd1(bj); }},
        {"New Hand refused", {Rank::T, Rank::N6}, {Rank::T}, [](BJ& bj) { new_hand(bj); }},
        {"New Hand", {Rank::T, Rank::N6}, {Rank::T, Rank::N7}, [](BJ& bj) { new_hand(bj); }},
        {"Shuffle", {Rank::T, Rank::N6}, {Rank::T}, [](BJ& bj) { shuffle(bj); }},
    };
    for (const Case& c : cases) {
        Table from_others, from_player;
        for (Table* t : {&from_others, &from_player}) {
            icount(t->bj);
            for (Rank r : c.player)
                deal(t->bj, Hand::Player, {r});
            for (Rank r : c.dealer)
                deal(t->bj, Hand::Dealer, {r});
        }
        from_others.bj.Option1 = Hand::Others;
        from_player.bj.Option1 = Hand::Player;
        c.press(from_others.bj);
        c.press(from_player.bj);
        EXPECT_NE(from_others.bj.Option1, Hand::Others) << c.what;
        EXPECT_EQ(velmora::testing::differences(from_others.bj, from_player.bj),
                  std::vector<std::string>{})
            << c.what;
    }
}

} // namespace
