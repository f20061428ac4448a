// The doubling tables under each doubling rule, checked cell by cell against the printed grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "strategy/strategy.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"

namespace velmora {
namespace {

using testing::card_of_value;
using testing::Table;

// The player's first two cards (slot values) against the up card, after the hit/stand table
// has said "Hit".
void seat(BJ& bj, int first, int second, int up, int tc) {
    bj.player.cards[0] = card_of_value(first);
    bj.player.cards[1] = card_of_value(second);
    bj.player.held = 2;
    // An ace counts as 11 here, so A-2 gives 13 and A-A gives 22, more than the hand is worth in
    // play.
    bj.hard = static_cast<std::int16_t>(first + second);
    const bool ace = first == 11 || second == 11;
    // One ace is counted as 1 instead of 11: A-2 gives 11 + 2 - 10 = 3, and A-A gives 12. A hand
    // without an ace leaves 0, which also clears the value of an earlier seat on the same table.
    bj.soft = static_cast<std::int16_t>(ace ? first + second - 10 : 0);
    bj.dealer.cards[0] = card_of_value(up);
    bj.dealer_total = static_cast<std::int16_t>(up);
    bj.dealer.held = 1;
    bj.count.true_count = {tc};
    // "Hit" is the baseline: if it is still there after dbldn_opt, no double was written.
    bj.advice = Play::Hit;
}

// A cell: no double, a double at every count, or from tc n up.
struct Cell {
    // `n` has a meaning for 'F' alone; the other two kinds leave it at 0.
    char kind; // '.', 'D', 'F'
    int n = 0;
};
constexpr Cell o{'.'}, D{'D'};
constexpr Cell F(int n) {
    return {'F', n};
}
// Column order of both grids: cells[c] is the play against kUp[c], with the ace last as 11.
// Reordering one without the other would check cells against the wrong up card.
constexpr std::array<int, 10> kUp{2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

struct Row {
    int first, second; // a hand with that total
    std::array<Cell, 10> cells;
};

// clang-format off
constexpr Row kHardGrid[] = {
    //         2      3      4      5      6      7      8      9      10     A
    {6, 5,   {D,     D,     D,     D,     D,     D,     F(-5), F(-4), F(-3), F(1)}},
    {6, 4,   {D,     D,     D,     D,     D,     F(-6), F(-4), F(-1), F(5),  F(4)}},
    {5, 4,   {F(1),  F(0),  F(-2), F(-4), F(-4), F(3),  o,     o,     o,     o   }},
    {6, 2,   {o,     o,     F(5),  F(3),  F(2),  o,     o,     o,     o,     o   }},
    {5, 2,   {o,     o,     o,     o,     o,     o,     o,     o,     o,     o   }},
    {10, 2,  {o,     o,     o,     o,     o,     o,     o,     o,     o,     o   }},
};

// The ace comes first in some rows and second in others (7-A, 5-A, 2-A), so the soft rules are
// exercised with it in either slot.
constexpr Row kSoftGrid[] = {
    //         2      3      4      5      6      7  8  9  10 A
    {11, 10, {o,     o,     o,     o,     o,     o, o, o, o, o}},
    {11, 9,  {o,     o,     F(6),  F(5),  F(5),  o, o, o, o, o}},
    {11, 8,  {F(6),  F(4),  F(3),  F(1),  F(1),  o, o, o, o, o}},
    {7, 11,  {F(1),  F(-1), F(-5), D,     D,     o, o, o, o, o}},
    {11, 6,  {F(1),  F(-2), F(-5), D,     D,     o, o, o, o, o}},
    {5, 11,  {o,     F(3),  F(-1), F(-5), D,     o, o, o, o, o}},
    {11, 4,  {o,     F(5),  F(-1), F(-4), D,     o, o, o, o, o}},
    {11, 3,  {o,     F(5),  F(1),  F(-2), F(-4), o, o, o, o, o}},
    {2, 11,  {o,     F(6),  F(2),  F(-1), F(-2), o, o, o, o, o}},
    {11, 11, {o,     o,     o,     o,     o,     o, o, o, o, o}},
};
// clang-format on

std::vector<std::pair<int, bool>> expected(const Cell& c) {
    // Both sides of the index are enough to pin it: F(-5) expects no double at -6 and a double at
    // -5.
    if (c.kind == 'F') return {{c.n - 1, false}, {c.n, true}};
    // A fixed play has no index to straddle, so it is sampled at counts far apart.
    return {{-12, c.kind == 'D'}, {0, c.kind == 'D'}, {12, c.kind == 'D'}};
}

// Runs the doubling entry point for every cell of a grid; `rows` is how many of its rows apply
// under the rule (the rest never double).
void check_grid(Key rule, const Row* grid, std::size_t size, std::size_t rows) {
    for (std::size_t r = 0; r < size; ++r) {
        for (std::size_t c = 0; c < kUp.size(); ++c) {
            // The pair is taken by value because `doubles` is narrowed below for rows outside the
            // rule.
            for (auto [tc, doubles] : expected(grid[r].cells[c])) {
                // Each check needs a fresh table: dbl_flag stays set after a double, so a reused
                // one would fail the flag check at the next cell that does not double.
                Table t;
                t.rules.select(rule);
                seat(t.bj, grid[r].first, grid[r].second, kUp[c], tc);
                dbldn_opt(t.bj);
                // Rows count from the top of the grid. With rows = 2, the 5-4 row (r = 2) against
                // a 5 at tc -4 is a double by its cell, F(-4), but is expected to stay "Hit".
                doubles = doubles && r < rows;
                EXPECT_EQ(std::string(word(t.bj.advice)), doubles ? "Double" : "Hit")
                    << info(rule).name << ": " << grid[r].first << "-" << grid[r].second
                    << " against " << kUp[c] << " at tc " << tc;
                EXPECT_EQ(t.bj.dbl_flag, doubles ? 1 : 0);
            }
        }
    }
}

TEST(Doubling, HardTotalsUnderEachRule) {
    const std::size_t size = std::size(kHardGrid);
    // The row limits rely on the grid running from 11 downwards: 4 rows take in 11, 10, 9 and 8, 3
    // rows drop the 8, and 2 rows leave 11 and 10. The 7 and 12 rows at the end never double under
    // any rule.
    check_grid(Key::DD1, kHardGrid, size, 4);
    check_grid(Key::DD2, kHardGrid, size, 4);
    check_grid(Key::DD3, kHardGrid, size, 3);
    check_grid(Key::DD4, kHardGrid, size, 2);
}

TEST(Doubling, SoftTotalsOnlyWhenAnyTwoCardsMayBeDoubled) {
    // Soft 13 against a 6 is left to its own test: the extra rule doubles it at every count
    // under DD1.
    Row grid[std::size(kSoftGrid)];
    // A copy, because one cell is changed further down and the grid itself is constant.
    std::copy(std::begin(kSoftGrid), std::end(kSoftGrid), grid);
    const std::size_t size = std::size(grid);
    // This has to run before the cell is changed, as DD2 keeps the index of -2 for 2-A against a
    // 6. It also needs a new Table not to have D8 selected, which would double that hand at -3
    // too.
    check_grid(Key::DD2, grid, size, size);
    // Row 8 is 2-A and column 4 is the up card 6.
    grid[8].cells[4] = D;
    check_grid(Key::DD1, grid, size, size);
    // With 0 rows applying, every soft cell is expected to stay "Hit".
    check_grid(Key::DD3, grid, size, 0);
    check_grid(Key::DD4, grid, size, 0);
}

TEST(Doubling, SoftThirteenAgainstASixDoublesAtEveryCountWithEightDecksOrAnyCards) {
    struct Case {
        Key rule, deck;
        int tc;
        bool doubles;
        // How far dbldn_opt alone must raise prob_runs.
        unsigned long refreshes;
    };
    const Case cases[] = {
        {Key::DD2, Key::D6, -3, false, 0},
        {Key::DD2, Key::D6, -2, true, 1},
        {Key::DD2, Key::D8, -9, true, 1},
        {Key::DD2, Key::D8, -2, true, 2}, // both rules write "Double", each with its refresh
        {Key::DD1, Key::D4, -9, true, 1},
        {Key::DD3, Key::D8, -9, false, 0}, // only the any-two-cards table has the rule
    };
    for (const Case& c : cases) {
        Table t;
        t.rules.select(c.rule);
        t.rules.select(c.deck);
        seat(t.bj, 11, 2, 6, c.tc);
        const auto runs = t.bj.prob_runs;
        dbldn_opt(t.bj);
        EXPECT_EQ(std::string(word(t.bj.advice)), c.doubles ? "Double" : "Hit")
            << info(c.rule).name << " " << info(c.deck).name << " tc " << c.tc;
        // The word is "Double" whether one rule fired or both, so only the refresh count tells the
        // two apart.
        EXPECT_EQ(t.bj.prob_runs - runs, c.refreshes);
    }
}

TEST(Doubling, OnlyOnTheFirstTwoCardsAgainstTheUpCardAlone) {
    for (Key rule : {Key::DD1, Key::DD2, Key::DD3, Key::DD4}) {
        Table three;
        three.rules.select(rule);
        // 11 against a 6 doubles at every count under all four rules, so a "Hit" below can only
        // come from the number of cards held.
        seat(three.bj, 6, 5, 6, 0);
        // Only the count of cards changes; the total stays 11, so the hand would still match the
        // table by its total.
        three.bj.player.held = 3;
        dbldn_opt(three.bj);
        EXPECT_EQ(three.bj.advice, Play::Hit) << info(rule).name;

        Table dealer_drew;
        dealer_drew.rules.select(rule);
        seat(dealer_drew.bj, 6, 5, 6, 0);
        dealer_drew.bj.dealer.held = 2;
        dbldn_opt(dealer_drew.bj);
        EXPECT_EQ(dealer_drew.bj.advice, Play::Hit) << info(rule).name;
    }
}

TEST(Doubling, NoDoubleAfterASplitUnderNdasButTheRefreshStillRuns) {
    Table ndas;
    ndas.rules.select(Key::NDAS);
    seat(ndas.bj, 6, 5, 6, 0);
    // A nonzero split count marks the hand as one played after a split.
    ndas.bj.split_cnt = 1;
    const auto runs = ndas.bj.prob_runs;
    dbldn_opt(ndas.bj);
    EXPECT_EQ(ndas.bj.advice, Play::Hit);
    EXPECT_EQ(ndas.bj.dbl_flag, 0);
    // The refresh is counted even though neither the advice nor the flag changed.
    EXPECT_EQ(ndas.bj.prob_runs, runs + 1);

    // The same hand with only the rule changed, to show that NDAS is what held the double back.
    Table das;
    das.rules.select(Key::DAS);
    seat(das.bj, 6, 5, 6, 0);
    das.bj.split_cnt = 1;
    dbldn_opt(das.bj);
    EXPECT_EQ(das.bj.advice, Play::Double);
}

TEST(Doubling, EachDoubleRefreshesOnceAndTheFlagOutlivesTheAdvice) {
    Table t;
    seat(t.bj, 6, 5, 6, 0);
    const auto runs = t.bj.prob_runs;
    dbldn_opt(t.bj);
    EXPECT_EQ(t.bj.advice, Play::Double);
    EXPECT_EQ(t.bj.prob_runs, runs + 1);

    // Seating again puts the advice back to "Hit" and the held count to 2 but leaves dbl_flag
    // alone, so the 1 expected at the end comes from the first double. The third card must be set
    // after this call for the same reason.
    seat(t.bj, 6, 5, 6, 0);
    t.bj.player.held = 3;
    dbldn_opt(t.bj);
    EXPECT_EQ(t.bj.advice, Play::Hit);
    EXPECT_EQ(t.bj.dbl_flag, 1);
}

// A pair the doubling table takes over from the pair table is doubled, not split: the split it
// was offered is declined with its buttons, a re-split back to the split hand in play.
TEST(Doubling, ADoubleOverASplitDeclinesIt) {
    struct Case {
        const char* what;
        int tc;
        // The split being offered is already counted: 1 is a first split, 2 a re-split.
        std::int16_t split_cnt_before;
        std::string resp;
        std::int16_t split_cnt;
        bool buttons, hnd2;
    };
    // 4-4 is a hard 8, which doubles against a 6 from tc 2. At tc 2 the count goes back by one, 1
    // to 0 or 2 to 1, and the second hand stays visible only when a split remains. At tc 1 nothing
    // is touched.
    const Case cases[] = {
        {"doubled", 2, 1, "Double", 0, false, false},
        {"doubled instead of re-split", 2, 2, "Double", 1, false, true},
        {"split below the doubling index", 1, 1, "Split", 1, true, true},
    };
    for (const Case& c : cases) {
        Table t;
        t.rules.select(Key::DAS);
        seat(t.bj, 4, 4, 6, c.tc);
        // Must follow seat, which writes "Hit".
        t.bj.advice = Play::Split;
        t.bj.split_cnt = c.split_cnt_before;
        t.bj.hnd1_done = c.split_cnt_before > 1 ? 1 : 0;
        t.bj.visible = {.split = true, .nosplit = true, .hand1 = true, .hand2 = true};
        dbldn_opt(t.bj);
        EXPECT_EQ(std::string(word(t.bj.advice)), c.resp) << c.what;
        EXPECT_EQ(t.bj.split_cnt, c.split_cnt) << c.what;
        EXPECT_EQ(t.bj.visible.split, c.buttons) << c.what;
        EXPECT_EQ(t.bj.visible.nosplit, c.buttons) << c.what;
        EXPECT_EQ(t.bj.visible.hand2, c.hnd2) << c.what;
    }
}

TEST(Doubling, NothingWithoutADoublingRule) {
    Table t;
    // With all four rules off no doubling table is chosen, so unlike the NDAS case not even the
    // refresh runs.
    for (Key k : {Key::DD1, Key::DD2, Key::DD3, Key::DD4})
        t.rules.set(k, false);
    seat(t.bj, 6, 5, 6, 0);
    const auto runs = t.bj.prob_runs;
    dbldn_opt(t.bj);
    EXPECT_EQ(t.bj.advice, Play::Hit);
    EXPECT_EQ(t.bj.prob_runs, runs);
}

} // namespace
} // namespace velmora
