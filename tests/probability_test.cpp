// The probability refresh: the chances of hitting safely and of busting, and the Hard/Soft label.
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/fields.h"
#include "core/shoe.h"
#include "hand/hand.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"
#include "table/table.h"

namespace {

using namespace velmora;
using velmora::testing::deal_counting_aces;
using velmora::testing::Table;

TEST(Prob, SixDeckShoeAfterThreeCards) {
    struct Case {
        Rank second;
        const char *need, *safe, *bust;
    };
    const Case cases[] = {
        {Rank::N6, "5", "38.83%", "61.17%"}, // 120 / 309 and 189 / 309
        {Rank::N3, "8", "61.81%", "38.19%"}, // 191 / 309 and 118 / 309
    };
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        deal_counting_aces(t.bj, Hand::Player, {Rank::T, c.second});
        deal_counting_aces(t.bj, Hand::Dealer, {Rank::T});
        prob(t.bj);
        EXPECT_EQ(shown(t.bj, "Label15"), "309");
        EXPECT_EQ(shown(t.bj, "need"), c.need);
        EXPECT_EQ(shown(t.bj, "safe"), c.safe) << "need " << c.need;
        EXPECT_EQ(shown(t.bj, "bust"), c.bust) << "need " << c.need;
        EXPECT_EQ(t.bj.left_all, 309);
        EXPECT_EQ(t.bj.left_t, 94);
    }
}

// A shoe holding 2^(v-1) cards of value v (the ace as 1, the ten as 10), 1023 in all: each
// needed card gives its own pair of chances over 1023, which add up to 100%.
void binary_shoe(BJ& bj) {
    bj.shoe_left = {1, 512, 256, 128, 64, 32, 16, 8, 4, 2};
    bj.cards_left = 1023;
}

// A chance is what it shows: two shares that show alike are the same chance, as their texts were,
// and a text reads back only if a chance shows it.
TEST(Chance, IsWhatItShows) {
    EXPECT_EQ(Chance::of(0.5), Chance::of(0.500001));
    EXPECT_NE(Chance::of(0.5), Chance::of(0.5001));
    EXPECT_NE(Chance{Chance::Kind::Certain}, Chance::of(1.0)); // "100%" against "100.00%"
    for (const char* text : {"", "NA", "100%", "38.96%", "0.00%", "100.00%"}) {
        const auto c = Chance::of_text(text);
        ASSERT_TRUE(c) << text;
        EXPECT_EQ(c->text(), text);
    }
    for (const char* text : {"before", "12.3%", "%", "-", "100"})
        EXPECT_FALSE(Chance::of_text(text)) << text;
}

TEST(Prob, EachNeededCardCountsItsOwnRanks) {
    // What the chances showed before: a share that no needed card gives.
    const Chance before = Chance::of(0.1234);
    struct Case {
        std::int16_t need;
        const char *safe, *bust;
    };
    const Case cases[] = {
        {2, "0.29%", "99.71%"},  {3, "0.68%", "99.32%"},   {4, "1.47%", "98.53%"},
        {5, "3.03%", "96.97%"},  {6, "6.16%", "93.84%"},   {7, "12.41%", "87.59%"},
        {8, "24.93%", "75.07%"}, {9, "49.95%", "50.05%"},  {10, "100%", "NA"},
        {11, "100%", "NA"},      {21, "100%", "NA"},       {1, "NA", "12.34%"},
        {0, "12.34%", "12.34%"}, {-3, "12.34%", "12.34%"},
    };
    for (const auto& c : cases) {
        Table t;
        binary_shoe(t.bj);
        t.bj.need = c.need;
        t.bj.hit_safe = t.bj.hit_bust = before;
        prob(t.bj);
        EXPECT_EQ(shown(t.bj, "safe"), c.safe) << "need " << c.need;
        EXPECT_EQ(shown(t.bj, "bust"), c.bust) << "need " << c.need;
    }
}

TEST(Prob, TheLastCardIsTheNextAndAnEmptyShoeShowsNA) {
    struct Case {
        std::int16_t seven; // sevens left, the only rank left
        std::int16_t need;
        const char *safe, *bust;
    };
    const Case cases[] = {
        {1, 6, "0.00%", "100.00%"}, {1, 7, "100.00%", "0.00%"}, {1, 10, "100%", "NA"},
        {0, 2, "NA", "NA"},         {0, 9, "NA", "NA"},         {0, 10, "NA", "NA"},
    };
    for (const Case& c : cases) {
        Table t;
        t.bj.shoe_left = {};
        t.bj.left(Rank::N7) = c.seven;
        t.bj.cards_left = c.seven;
        t.bj.need = c.need;
        prob(t.bj);
        EXPECT_EQ(shown(t.bj, "safe"), c.safe) << c.seven << " left, need " << c.need;
        EXPECT_EQ(shown(t.bj, "bust"), c.bust) << c.seven << " left, need " << c.need;
    }
}

TEST(Prob, HardOrSoftLabel) {
    struct Case {
        std::initializer_list<Rank> cards;
        const char* label;
    };
    const Case cases[] = {
        {{Rank::A, Rank::N6}, "Soft"}, {{Rank::A, Rank::N2, Rank::N4}, "Hard"},
        {{Rank::T, Rank::N7}, "Hard"}, {{Rank::A, Rank::A}, "Soft"},
        {{Rank::A}, "Hard"},
    };
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        t.bj.hand_kind = HandKind::Soft;
        deal_counting_aces(t.bj, Hand::Player, c.cards);
        prob(t.bj);
        EXPECT_EQ(shown(t.bj, "Label3"), c.label) << shown(t.bj, "hrdtot");
    }
}

TEST(Prob, RefreshesTheTrueCountAndSettlesTheHand) {
    Table t;
    icount(t.bj);
    deal_counting_aces(t.bj, Hand::Player, {Rank::T, Rank::N9});
    deal_counting_aces(t.bj, Hand::Dealer, {Rank::T, Rank::N7});
    t.bj.count.running = 6; // as if the count had run up
    t.bj.outcome = Outcome::None;
    t.bj.count.true_count = {0};
    unsigned long runs = t.bj.prob_runs;
    prob(t.bj);
    EXPECT_EQ(t.bj.prob_runs, runs + 1);
    EXPECT_EQ(shown(t.bj, "tcnt"), "1"); // 6 over 308 / 52 decks
    EXPECT_EQ(shown(t.bj, "Label22"), "Win");
}

} // namespace
