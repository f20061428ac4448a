// The pair-splitting tables, checked cell by cell against the printed grids, and what a split
// advice does to the round's split state.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "strategy/strategy.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"

namespace velmora {
namespace {

using testing::card_of_value;
using testing::Table;

// A pair against the dealer's up card alone, as the dispatch hands it to a pair table.
void seat_pair(BJ& bj, int card, int up, int tc) {
    bj.player.cards[0] = bj.player.cards[1] = card_of_value(card);
    bj.player.held = 2;
    bj.hard = static_cast<std::int16_t>(2 * card);
    bj.pl_total = static_cast<std::int16_t>(card == 11 ? 12 : 2 * card);
    bj.soft = card == 11 ? 12 : 0;
    bj.dealer.cards[0] = card_of_value(up);
    bj.dealer_total = static_cast<std::int16_t>(up);
    bj.dealer.held = 1;
    bj.count.true_count = {tc};
}

// A cell: no split, split at every count, from tc n up, or below tc n.
struct Cell {
    char kind; // '.', 'P', 'F', 'B'
    int n = 0;
};
constexpr Cell o{'.'}, P{'P'};
constexpr Cell F(int n) {
    return {'F', n};
}
constexpr Cell B(int n) {
    return {'B', n};
}
constexpr std::array<int, 10> kUp{2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

struct Row {
    int pair;
    std::array<Cell, 10> cells;
};

// clang-format off
constexpr Row kDasGrid[] = {
    //     2      3      4      5      6      7     8     9  10 A
    {11, {P,     P,     P,     P,     P,     P,    P,    P, P, F(-4)}},
    {10, {o,     o,     F(6),  F(4),  F(4),  o,    o,    o, o, o    }},
    { 9, {F(-2), F(-3), F(-5), F(-6), F(-5), F(3), P,    P, o, F(4) }},
    { 8, {P,     P,     P,     P,     P,     P,    P,    P, P, P    }},
    { 7, {P,     P,     P,     P,     P,     P,    F(1), o, o, o    }},
    { 6, {F(-1), F(-3), F(-4), F(-6), P,     o,    o,    o, o, o    }},
    { 5, {o,     o,     o,     o,     o,     o,    o,    o, o, o    }},
    { 4, {o,     o,     F(3),  F(1),  F(0),  o,    o,    o, o, o    }},
    { 3, {F(-2), F(-6), P,     P,     P,     P,    o,    o, o, o    }},
    { 2, {F(-4), F(-5), P,     P,     P,     P,    o,    o, o, o    }},
};

constexpr Row kDasNoGrid[] = {
    //     2      3      4      5      6      7     8  9  10    A
    {11, {P,     P,     P,     P,     P,     P,    P, P, P,    F(-4)}},
    {10, {o,     o,     F(6),  F(4),  F(4),  o,    o, o, o,    o    }},
    { 9, {F(-1), F(-2), F(-3), F(-5), F(-3), F(6), P, P, o,    F(6) }},
    { 8, {P,     P,     P,     P,     P,     P,    P, P, B(6), P    }},
    { 7, {P,     P,     P,     P,     P,     P,    o, o, o,    o    }},
    { 6, {F(2),  F(0),  F(-1), F(-4), F(-5), o,    o, o, o,    o    }},
    { 5, {o,     o,     o,     o,     o,     o,    o, o, o,    o    }},
    { 4, {o,     o,     o,     o,     o,     o,    o, o, o,    o    }},
    { 3, {o,     F(4),  F(0),  F(-2), P,     P,    o, o, o,    o    }},
    { 2, {F(6),  F(1),  F(-3), F(-6), P,     P,    o, o, o,    o    }},
};
// clang-format on

std::vector<std::pair<int, bool>> expected(const Cell& c) {
    switch (c.kind) {
    case 'F':
        return {{c.n - 1, false}, {c.n, true}};
    case 'B':
        return {{c.n - 1, true}, {c.n, false}};
    default:
        return {{-12, c.kind == 'P'}, {0, c.kind == 'P'}, {12, c.kind == 'P'}};
    }
}

void check_grid(const Row (&grid)[10], void (*table)(BJ&), const char* name) {
    for (const Row& row : grid) {
        for (std::size_t c = 0; c < kUp.size(); ++c) {
            for (const auto& [tc, split] : expected(row.cells[c])) {
                Table t;
                seat_pair(t.bj, row.pair, kUp[c], tc);
                table(t.bj);
                EXPECT_EQ(t.bj.advice == Play::Split, split)
                    << name << ": " << row.pair << "-" << row.pair << " against " << kUp[c]
                    << " at tc " << tc;
                EXPECT_EQ(t.bj.split_cnt, split ? 1 : 0);
                EXPECT_EQ(t.bj.visible.split, split);
            }
        }
    }
}

TEST(Pairs, DoublingAfterSplitTableFollowsItsGrid) {
    check_grid(kDasGrid, das, "das");
}

TEST(Pairs, NoDoublingAfterSplitTableFollowsItsGrid) {
    check_grid(kDasNoGrid, das_no, "das_no");
}

TEST(Pairs, NoSplitGivesTheHitStandAdvice) {
    struct Case {
        void (*table)(BJ&);
        int pair, up, tc;
        std::string word;
    };
    const Case cases[] = {
        {das_no, 8, 10, 6, "Stand"}, // 16 against a ten from tc 0
        {das, 11, 11, -5, "Stand"},  // a pair of aces is soft 12
        {das, 5, 6, 0, "Hit"},       // hard 10: doubling is the next table's business
        {das, 9, 10, 0, "Stand"},    {das_no, 4, 5, 5, "Hit"},
    };
    for (const Case& c : cases) {
        Table t;
        seat_pair(t.bj, c.pair, c.up, c.tc);
        const auto runs = t.bj.prob_runs;
        c.table(t.bj);
        EXPECT_EQ(std::string(word(t.bj.advice)), c.word) << c.pair << " against " << c.up;
        EXPECT_EQ(t.bj.split_cnt, 0);
        EXPECT_FALSE(t.bj.visible.split || t.bj.visible.hand1 || t.bj.visible.hand2 ||
                     t.bj.visible.nosplit);
        EXPECT_EQ(t.bj.prob_runs, runs + 1); // the hit/stand table's own refresh
    }
}

TEST(Pairs, ASplitShowsTheButtonsCountsItAndRefreshesOnce) {
    Table t;
    seat_pair(t.bj, 8, 10, 0);
    t.bj.split_cnt = 1; // a re-split
    const auto runs = t.bj.prob_runs;
    das(t.bj);
    EXPECT_EQ(t.bj.advice, Play::Split);
    EXPECT_TRUE(t.bj.visible.split && t.bj.visible.hand1 && t.bj.visible.hand2 &&
                t.bj.visible.nosplit);
    EXPECT_FALSE(t.bj.visible.hand3 || t.bj.visible.hand4);
    EXPECT_EQ(t.bj.split_cnt, 2);
    EXPECT_EQ(t.bj.prob_runs, runs + 1);
    EXPECT_EQ(t.bj.sa_one, 0); // only a split of aces sets it
}

// The advice pass runs again over an unsplit pair whenever the count or the dealer's hand
// changes: the split it advises is counted the first time only.
TEST(Pairs, ASplitAdvisedAgainForTheSamePairIsCountedOnce) {
    for (auto table : {&das, &das_no}) {
        Table t;
        seat_pair(t.bj, 8, 9, 0);
        table(t.bj);
        ASSERT_EQ(t.bj.split_cnt, 1);
        EXPECT_TRUE(t.bj.split_advised);
        t.bj.advice = Play::Hit;
        t.bj.visible = Visible{};
        const auto runs = t.bj.prob_runs;
        table(t.bj);
        EXPECT_EQ(t.bj.split_cnt, 1);
        EXPECT_EQ(t.bj.advice, Play::Split);
        EXPECT_TRUE(t.bj.visible.split && t.bj.visible.hand1 && t.bj.visible.hand2 &&
                    t.bj.visible.nosplit);
        EXPECT_EQ(t.bj.prob_runs, runs + 1);
        // A new pair (the hand's cards changed, which clears the mark) is a split of its own.
        t.bj.split_advised = false;
        table(t.bj);
        EXPECT_EQ(t.bj.split_cnt, 2);
    }
}

TEST(Pairs, SplittingAcesSetsTheOneCardAndNoResplitMarks) {
    struct Case {
        void (*table)(BJ&);
        int up;
        bool sa1, nors;
        std::int16_t nors_before;
        std::int16_t sa_one, nors_on;
    };
    const Case cases[] = {
        {das, 6, true, true, 0, 1, 1},     {das, 11, true, true, 0, 1, 1}, // against an ace as well
        {das_no, 6, true, true, 0, 1, 1},  {das_no, 11, true, true, 0, 1, 1},
        {das, 6, false, true, 0, 0, 1},    // SA2: any number of cards
        {das, 6, true, false, 1, 1, 0},    // "No Re-Split" off clears the mark
        {das, 11, true, false, 1, 1, 1},   // ... except against an ace, which leaves it
        {das_no, 6, true, false, 1, 1, 1}, // ... and in the other table
        {das_no, 6, true, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Table t;
        t.rules.select(c.sa1 ? Key::SA1 : Key::SA2);
        t.rules.set_switch(Key::Nors, c.nors);
        seat_pair(t.bj, 11, c.up, 0);
        t.bj.nors_on = c.nors_before;
        // The mark an earlier split of aces left under the other rule: every split of aces sets
        // it afresh.
        t.bj.sa_one = c.sa_one == 1 ? 0 : 1;
        c.table(t.bj);
        ASSERT_EQ(t.bj.advice, Play::Split);
        EXPECT_EQ(t.bj.sa_one, c.sa_one) << "against " << c.up;
        EXPECT_EQ(t.bj.nors_on, c.nors_on) << "against " << c.up << " Nors " << c.nors;
    }
}

} // namespace
} // namespace velmora
