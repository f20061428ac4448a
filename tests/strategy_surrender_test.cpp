// Late surrender: the index table on the exact two cards, and the settlement it does.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "core/shoe.h"
#include "hand/hand.h"
#include "strategy/strategy.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"
#include "table/table.h"

namespace velmora {
namespace {

using testing::card_of_value;
using testing::deal;
using testing::Table;

void seat(BJ& bj, int first, int second, int up, int tc) {
    bj.player.cards[0] = card_of_value(first);
    bj.player.cards[1] = card_of_value(second);
    bj.player.held = 2;
    bj.hard = static_cast<std::int16_t>(first + second);
    bj.dealer.cards[0] = card_of_value(up);
    bj.dealer_total = static_cast<std::int16_t>(up);
    bj.dealer.held = 1;
    bj.count.true_count = {tc};
    bj.advice = Play::Hit;
    bj.Option1 = Hand::Player;
}

constexpr std::optional<int> o;

struct Row {
    int first, second;
    std::array<std::optional<int>, 4> from; // against 8, 9, 10, A
};

// clang-format off
constexpr Row kGrid[] = {
    {10, 6, {{4,  1,  -2, 0}}},
    { 9, 7, {{4,  1,  -2, 0}}},
    { 8, 8, {{o,  o,  1,  o}}},
    {10, 5, {{5,  2,  -1, 1}}},
    { 9, 6, {{6,  2,  0,  2}}},
    { 8, 7, {{6,  2,  1,  2}}},
    {10, 4, {{o,  6,  3,  5}}},
    { 9, 5, {{o,  6,  3,  6}}},
    { 8, 6, {{o,  5,  3,  5}}},
    { 7, 7, {{o,  4,  2,  4}}},
    { 8, 5, {{o,  o,  6,  o}}},
    { 7, 6, {{o,  o,  6,  o}}},
};
// clang-format on
constexpr std::array<int, 4> kUp{8, 9, 10, 11};

std::string after(int first, int second, int up, int tc) {
    Table t;
    seat(t.bj, first, second, up, tc);
    surr(t.bj);
    return word(t.bj.advice);
}

TEST(Surrender, EachCellSurrendersFromItsIndexInEitherCardOrder) {
    for (const Row& row : kGrid) {
        for (std::size_t c = 0; c < kUp.size(); ++c) {
            const auto& from = row.from[c];
            if (!from) continue;
            for (auto [a, b] : {std::pair{row.first, row.second}, {row.second, row.first}}) {
                EXPECT_EQ(after(a, b, kUp[c], *from), "Surrender")
                    << a << "-" << b << " against " << kUp[c] << " at tc " << *from;
                EXPECT_EQ(after(a, b, kUp[c], *from - 1), "Hit")
                    << a << "-" << b << " against " << kUp[c] << " at tc " << *from - 1;
            }
        }
    }
}

TEST(Surrender, SixtySixHandsAndUpCardsSurrenderAndNoOthers) {
    int surrendering = 0;
    for (int a = 2; a <= 11; ++a)
        for (int b = 2; b <= 11; ++b)
            for (int up = 2; up <= 11; ++up)
                if (after(a, b, up, 20) == "Surrender") ++surrendering;
    EXPECT_EQ(surrendering, 66);
}

TEST(Surrender, OnlyTwoCardHandsWithTheUpCardIn) {
    Table three;
    seat(three.bj, 10, 6, 10, 10);
    three.bj.player.held = 3; // 10, 3 and 3
    surr(three.bj);
    EXPECT_EQ(three.bj.advice, Play::Hit);
    EXPECT_EQ(shown(three.bj, "Label22"), "");

    Table no_dealer;
    seat(no_dealer.bj, 10, 6, 0, 10);
    no_dealer.bj.dealer.held = 0;
    surr(no_dealer.bj);
    EXPECT_EQ(no_dealer.bj.advice, Play::Hit);
}

TEST(Surrender, ASurrenderSettlesTheHandAndMovesEntryToTheDealer) {
    Table t;
    seat(t.bj, 8, 8, 10, 1);
    t.bj.advice = Play::Split;
    t.bj.split_cnt = 1;
    t.bj.visible = {.split = true, .nosplit = true, .hand1 = true, .hand2 = true};
    surr(t.bj);
    EXPECT_EQ(t.bj.advice, Play::Surrender);
    EXPECT_EQ(shown(t.bj, "Label22"), "Srnd");
    EXPECT_EQ(t.bj.Option1, Hand::Dealer);
    // The split the pair table offered is declined with the surrender.
    EXPECT_EQ(t.bj.split_cnt, 0);
    EXPECT_FALSE(t.bj.visible.split || t.bj.visible.nosplit || t.bj.visible.hand1 ||
                 t.bj.visible.hand2);

    // A surrender still standing from an earlier pass settles too, before the up card.
    Table earlier;
    seat(earlier.bj, 10, 6, 0, 0);
    earlier.bj.dealer.held = 0;
    earlier.bj.advice = Play::Surrender;
    surr(earlier.bj);
    EXPECT_EQ(shown(earlier.bj, "Label22"), "Srnd");
    EXPECT_EQ(earlier.bj.Option1, Hand::Dealer);
}

// The dealer's 21 against a lower total is a loss, except for a hand surrendered before the
// dealer drew to it: only the dealer's natural comes before a late surrender.
TEST(Surrender, DealerTwentyOneAgainstALowerTotalIsALoss) {
    struct Case {
        const char* what;
        std::int16_t plcrdtot, hard, dlcrdtot;
        std::string resp_before, Label22_before, resp, Label22;
    };
    // clang-format off
    const Case cases[] = {
        {"20 against a drawn 21",            3, 20, 3, "Stand",     "",     "",          "Lose"},
        {"16 against a drawn 21",            3, 16, 3, "Stand",     "",     "",          "Lose"},
        {"21 against a drawn 21",            3, 21, 3, "Stand",     "",     "Stand",     ""},
        {"surrendered, then a drawn 21",     2, 16, 3, "Stand",     "Srnd", "Stand",     "Srnd"},
        {"surrendering against a drawn 21",  2, 16, 3, "Surrender", "",     "Surrender", "Srnd"},
        {"surrendered, dealer's natural",    2, 16, 2, "Surrender", "Srnd", "",          "Lose"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Table t;
        t.bj.player.held = c.plcrdtot;
        t.bj.hard = c.hard;
        t.bj.dealer.cards[0] = Rank::T;
        t.bj.dealer.held = c.dlcrdtot;
        t.bj.dealer_total = 21;
        t.bj.advice = play_of(c.resp_before);
        t.bj.outcome = *outcome_of(c.Label22_before);
        surr(t.bj);
        EXPECT_EQ(std::string(word(t.bj.advice)), c.resp) << c.what;
        EXPECT_EQ(shown(t.bj, "Label22"), c.Label22) << c.what;
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// With late surrender offered: a ten and `second` against a dealer's ten, which the table
// surrenders.
void surrender_ten(Table& t, Rank second) {
    t.rules.set_switch(Key::Surr, true);
    icount(t.bj);
    card(t.bj, Rank::T);
    card(t.bj, second);
    card(t.bj, Rank::T);
    ASSERT_EQ(t.bj.advice, Play::Surrender);
    ASSERT_EQ(shown(t.bj, "Label22"), "Srnd");
    ASSERT_EQ(t.bj.Option1, Hand::Dealer);
}

// The selector moves to the dealer after a surrender, so the dealer's cards come next; they must
// not turn the surrendered hand into a win or a loss.
TEST(Surrender, ASurrenderedHandStaysSurrenderedWhileTheDealerDraws) {
    Table t;
    surrender_ten(t, Rank::N6);
    card(t.bj, Rank::N7); // dealer 17 beats 16
    EXPECT_EQ(shown(t.bj, "Label22"), "Srnd");
    new_hand(t.bj);
    EXPECT_EQ(t.stats.surrenders, 1);
    EXPECT_EQ(t.stats.losses, 0);
    EXPECT_EQ(shown(t.bj, "Label21"), "1");
}

// A player who draws instead of surrendering has not surrendered: from the third card on the hand
// is settled and closed as any other, and so is one whose second card was taken back.
TEST(Surrender, AHandPlayedOnIsNoLongerSurrendered) {
    Table t;
    surrender_ten(t, Rank::N5);
    deal(t.bj, Hand::Player, {Rank::N6});
    EXPECT_EQ(shown(t.bj, "Label22"), "");
    deal(t.bj, Hand::Dealer, {Rank::N5, Rank::N6}); // 21 against 21
    EXPECT_EQ(shown(t.bj, "Label22"), "Push");
    new_hand(t.bj);
    EXPECT_EQ(t.stats.pushes, 1);
    EXPECT_EQ(t.stats.surrenders, 0);

    Table back;
    surrender_ten(back, Rank::N6);
    take(back.bj, Hand::Player, 1);
    EXPECT_EQ(shown(back.bj, "Label22"), "");
    new_hand(back.bj); // refused by the guard as any hand without a dealer's second card
    EXPECT_EQ(shown(back.bj, "Label21"), "0");
}

} // namespace
} // namespace velmora
