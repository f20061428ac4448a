// The count indices: decks remaining, the ace side count and the two true counts.
#include <gtest/gtest.h>

#include "core/fields.h"
#include "core/shoe.h"
#include "hand/hand.h"
#include "support/scripted_host.h"
#include "table/table.h"

namespace {

using namespace velmora;
using velmora::testing::Table;

// One row of the table: the inputs go straight into the fields tru_cnt reads, and the texts are
// what those fields must show afterwards.
struct Case {
    const char* what;
    // The shoe and the hands.
    int left_all, left_a;
    // Two separate running counts, so a row can give them different values and show which result
    // uses which.
    int rcnt, run_cnt;
    // Cards held by each side, which decide whether the true counts are written: 1 and 1, 3 and 0,
    // or 0 and 0 leave both as they were. With 2 and 1 the divisor is the shoe less one card, so a
    // single card left gives zero decks and no division; with 3 and 1 the same shoe gives 1 /
    // (1/52) = 52.
    std::int16_t plcrdtot, dlcrdtot;
    // Expected texts; tcnt and atc start as "7" and "8".
    const char *rdx, *asc, *arc, *tcnt, *atc;
};

// clang-format off
const Case kCases[] = {
    {"5 decks left, aces short",    260, 17, 4,  4,  3, 2, "5.0", "-3", "1", "1", "0"},
    {"first decision: one card less", 106, 8, 9, 9,  2, 1, "2.0", "0",  "9", "5", "5"},
    {"third card: whole shoe",      106, 8,  9,  9,  3, 1, "2.0", "0",  "9", "4", "4"},
    {"ratio 0.25 rounds to 0",      208, 16, 1,  1,  3, 2, "4.0", "0",  "1", "0", "0"},
    {"ratio 0.5 rounds to 1",       208, 16, 2,  2,  3, 2, "4.0", "0",  "2", "1", "1"},
    {"ratio 0.75 rounds to 1",      208, 16, 3,  3,  3, 2, "4.0", "0",  "3", "1", "1"},
    {"ratio -0.5 rounds to -1",     208, 16, -2, -2, 3, 2, "4.0", "0",  "-2", "-1", "-1"},
    {"small negative shows 0",      416, 32, -1, -1, 3, 2, "8.0", "0",  "-1", "0", "0"},
    {"fresh 8 decks",               416, 32, 0,  0,  2, 1, "8.0", "0",  "0", "0", "0"},
    {"65 cards",                    65,  5,  0,  0,  3, 2, "1.3", "0",  "0", "0", "0"},
    {"13 cards",                    13,  1,  0,  0,  3, 2, "0.3", "0",  "0", "0", "0"},
    {"player one card: kept",       260, 17, 4,  4,  1, 1, "5.0", "-3", "1", "7", "8"},
    {"dealer no card: kept",        260, 17, 4,  4,  3, 0, "5.0", "-3", "1", "7", "8"},
    {"no cards at all: kept",       260, 17, 4,  4,  0, 0, "5.0", "-3", "1", "7", "8"},
    // The true count divides the shown running count, the ace-adjusted one the module copy.
    {"tcnt from rcnt",              260, 20, 5,  0,  3, 2, "5.0", "0",  "0", "1", "0"},
    // atc divides the text arc shows (0), not the unrounded -0.31 (which would give -1).
    {"atc from arc as shown",       30,  2,  0,  0,  3, 2, "0.6", "0",  "0", "0", "0"},
    {"surplus just under zero",     110, 8,  0,  0,  3, 2, "2.1", "0",  "0", "0", "0"},
    {"empty shoe: no divisor",      0,   0,  3,  3,  3, 2, "0.0", "0",  "3", "7", "8"},
    {"last card, first decision",   1,   0,  1,  1,  2, 1, "0.0", "0",  "1", "7", "8"},
    {"last card, later",            1,   0,  1,  1,  3, 1, "0.0", "0",  "1", "52", "52"},
};
// clang-format on

TEST(TruCnt, Cases) {
    for (const auto& c : kCases) {
        // A new table for each row, so a kept value can only come from this row's starting values.
        Table t;
        BJ& bj = t.bj;
        bj.left_all = static_cast<std::int16_t>(c.left_all);
        bj.left_a = static_cast<std::int16_t>(c.left_a);
        bj.count.running = static_cast<std::int16_t>(c.rcnt);
        bj.run_cnt = static_cast<std::int16_t>(c.run_cnt);
        bj.player.held = c.plcrdtot;
        bj.dealer.held = c.dlcrdtot;
        // No row computes 7 or 8, so finding them afterwards proves that tru_cnt left the counts
        // alone.
        bj.count.true_count = {7};
        bj.count.ace_true = {8};
        tru_cnt(bj);
        EXPECT_EQ(shown(bj, "rdx"), c.rdx) << c.what;
        EXPECT_EQ(shown(bj, "asc"), c.asc) << c.what;
        // The running copy plus the ace side count as shown: 4 + (-3) = 1 in the first row.
        EXPECT_EQ(shown(bj, "arc"), c.arc) << c.what;
        // Halves round away from zero: 2 / 4 decks shows 1 and -2 / 4 shows -1, while -1 / 8 shows
        // 0 without a sign.
        EXPECT_EQ(shown(bj, "tcnt"), c.tcnt) << c.what;
        EXPECT_EQ(shown(bj, "atc"), c.atc) << c.what;
        // The numbers behind the texts stay unrounded: 65 cards are 1.25 decks, though rdx shows
        // 1.3.
        EXPECT_DOUBLE_EQ(bj.decks_left, c.left_all / 52.0) << c.what;
        // Set whatever the hands hold, and below zero for an empty shoe: -1/52.
        EXPECT_DOUBLE_EQ(bj.decks_left1, (c.left_all - 1) / 52.0) << c.what;
        // Aces left less four for each deck: 17 - 4 * 5 = -3 in the first row.
        EXPECT_DOUBLE_EQ(bj.ace_surplus, c.left_a - 4 * (c.left_all / 52.0)) << c.what;
    }
}

// Sets cards_left and the ace rank's own count, not left_all and left_a, so the results hold only
// if prob copies them over before it computes the counts.
TEST(TruCnt, RefreshTakesTheShoeFromTheFieldsFirst) {
    Table t;
    BJ& bj = t.bj;
    icount(bj);
    // Set after icount, so that nothing it writes can replace these values.
    bj.cards_left = 260;
    bj.left(Rank::A) = 17;
    bj.count.running = 4;
    bj.run_cnt = 4;
    bj.player.held = 3;
    bj.dealer.held = 2;
    prob(bj);
    EXPECT_EQ(bj.left_all, 260);
    EXPECT_EQ(bj.left_a, 17);
    EXPECT_EQ(shown(bj, "rdx"), "5.0");
    EXPECT_EQ(shown(bj, "asc"), "-3");
    EXPECT_EQ(shown(bj, "tcnt"), "1");
    // The ace-adjusted count is 4 - 3 = 1, and 1 / 5 decks = 0.2 rounds to 0.
    EXPECT_EQ(shown(bj, "atc"), "0");
}

} // namespace
