// The hit/stand table, checked cell by cell against the printed strategy grid (an independent
// form of the same table) and on the hands where its chains overlap.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "strategy/strategy.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"

namespace velmora {
namespace {

using testing::card_of_value;
using testing::Table;

// The player's cards as slot values (11 for an ace), the dealer's up card (0: none yet) and the
// true count; the totals as the first half of the pass leaves them, with `sftot` still from an
// earlier card, as it is when the hand's first ace has just come.
void seat(BJ& bj, const std::vector<int>& cards, int up, int tc) {
    int hard = 0, low = 0;
    bool ace = false;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        bj.player.cards[i] = card_of_value(cards[i]);
        hard += cards[i];
        low += cards[i] == 11 ? 1 : cards[i];
        ace = ace || cards[i] == 11;
    }
    bj.player.held = static_cast<std::int16_t>(cards.size());
    bj.hard = static_cast<std::int16_t>(hard);
    bj.pl_total = static_cast<std::int16_t>(ace && low + 10 <= 21 ? low + 10 : low);
    bj.soft = 0;
    bj.dealer.cards[0] = card_of_value(up);
    bj.dealer.held = up > 0 ? 1 : 0;
    bj.count.true_count = {tc};
}

// A hard hand of the given total and card count, no ace.
void seat_hard(BJ& bj, int total, int up, int tc, int cards = 2) {
    seat(bj, {}, up, tc);
    bj.player.held = static_cast<std::int16_t>(cards);
    bj.hard = static_cast<std::int16_t>(total);
    bj.pl_total = static_cast<std::int16_t>(total);
}

std::string advice(Table& t) {
    std_opt(t.bj);
    return word(t.bj.advice);
}

// A cell of the printed grid: always Hit, always Stand, or Stand from tc n and Hit below.
struct Cell {
    char play; // 'H', 'S' or 'I'
    int n = 0;
};
constexpr Cell H{'H'}, S{'S'};
constexpr Cell I(int n) {
    return {'I', n};
}
constexpr std::array<int, 10> kUp{2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// clang-format off
struct HardRow { int total; std::array<Cell, 10> cells; };
constexpr HardRow kHardGrid[] = {
    //     2      3      4      5      6      7  8      9      10     A
    { 4, {H,     H,     H,     H,     H,     H, H,     H,     H,     H    }},
    {11, {H,     H,     H,     H,     H,     H, H,     H,     H,     H    }},
    {12, {I(2),  I(1),  I(0),  I(-1), I(-1), H, H,     H,     H,     H    }},
    {13, {I(-1), I(-2), I(-3), I(-4), I(-4), H, H,     H,     H,     H    }},
    {14, {I(-3), I(-4), I(-5), S,     I(-6), H, H,     H,     H,     H    }},
    {15, {I(-5), I(-6), S,     S,     S,     H, H,     I(6),  I(3),  H    }},
    {16, {S,     S,     S,     S,     S,     H, I(6),  I(4),  I(0),  H    }},
    {17, {S,     S,     S,     S,     S,     S, S,     S,     S,     I(-6)}},
    {18, {S,     S,     S,     S,     S,     S, S,     S,     S,     S    }},
    {21, {S,     S,     S,     S,     S,     S, S,     S,     S,     S    }},
    {26, {S,     S,     S,     S,     S,     S, S,     S,     S,     S    }},
};
// clang-format on

// The counts at which a cell is checked: both sides of its index, or far apart for a fixed play.
std::vector<std::pair<int, std::string>> expected(const Cell& c) {
    if (c.play == 'I') return {{c.n - 1, "Hit"}, {c.n, "Stand"}};
    const std::string word = c.play == 'S' ? "Stand" : "Hit";
    return {{-12, word}, {0, word}, {12, word}};
}

TEST(HitStand, HardTotalsFollowTheGridOnBothSidesOfEachIndex) {
    for (const HardRow& row : kHardGrid) {
        for (std::size_t c = 0; c < kUp.size(); ++c) {
            for (const auto& [tc, word] : expected(row.cells[c])) {
                for (int cards : {2, 3}) {
                    Table t;
                    seat_hard(t.bj, row.total, kUp[c], tc, cards);
                    EXPECT_EQ(advice(t), word) << row.total << " against " << kUp[c] << " at tc "
                                               << tc << ", " << cards << " cards";
                }
            }
        }
    }
}

// clang-format off
struct SoftRow { std::vector<int> cards; std::array<Cell, 10> cells; };
const SoftRow kSoftGrid[] = {
    //                  2  3  4  5  6  7  8  9  10 A
    {{11, 2},          {H, H, H, H, H, H, H, H, H, H}},
    {{11, 6},          {H, H, H, H, H, H, H, H, H, H}},
    {{6, 11},          {H, H, H, H, H, H, H, H, H, H}},
    {{11, 5},          {H, H, H, H, H, H, H, H, H, H}},
    {{11, 7},          {S, S, S, S, S, S, S, H, H, I(1)}},
    {{7, 11},          {S, S, S, S, S, S, S, H, H, I(1)}},
    {{11, 8},          {S, S, S, S, S, S, S, S, S, S}},
    {{11, 10},         {S, S, S, S, S, S, S, S, S, S}},
    {{11, 11},         {S, S, S, S, S, S, S, S, S, S}},
    // Three cards or more: soft 13 to 17 hit, soft 18 by its own row, the rest by the hard total.
    {{11, 2, 2},       {H, H, H, H, H, H, H, H, H, H}},
    {{11, 2, 5},       {S, S, S, S, S, S, S, H, H, I(1)}},
    {{2, 11, 5},       {S, S, S, S, S, S, S, H, H, I(1)}},
    {{11, 4, 4},       {S, S, S, S, S, S, S, S, S, S}},
    {{11, 6, 8},       {I(-5), I(-6), S, S, S, H, H, I(6), I(3), H}},
};
// clang-format on

TEST(HitStand, SoftHandsFollowTheGridWhicheverCardCameFirst) {
    for (const SoftRow& row : kSoftGrid) {
        for (std::size_t c = 0; c < kUp.size(); ++c) {
            for (const auto& [tc, word] : expected(row.cells[c])) {
                Table t;
                seat(t.bj, row.cards, kUp[c], tc);
                std::string hand;
                for (int v : row.cards)
                    hand += text(v) + " ";
                EXPECT_EQ(advice(t), word) << hand << "against " << kUp[c] << " at tc " << tc;
            }
        }
    }
}

TEST(HitStand, StandMovesCardEntryToTheDealerAndHitDoesNot) {
    struct Case {
        std::vector<int> cards;
        int up;
        std::string word;
        Hand next;
    };
    const Case cases[] = {
        {{10, 9}, 10, "Stand", Hand::Dealer},
        {{10, 6, 9}, 10, "Stand", Hand::Dealer}, // a hard 25 is "Stand" too
        {{11, 7}, 9, "Hit", Hand::Player},       // hard rules say Stand, soft 18 says Hit
        {{10, 2}, 7, "Hit", Hand::Player},
    };
    for (const Case& c : cases) {
        Table t;
        seat(t.bj, c.cards, c.up, 0);
        t.bj.Option1 = Hand::Player;
        EXPECT_EQ(advice(t), c.word);
        EXPECT_EQ(t.bj.Option1, c.next) << c.word;
    }
}

TEST(HitStand, BeforeTheUpCardOnlyTheOpenEndedRulesSpeak) {
    struct Case {
        int total;
        std::string before, after;
        Hand next;
    };
    const Case cases[] = {
        {15, "Hit", "Hit", Hand::Player},     // no rule: the earlier word stands
        {15, "Stand", "Stand", Hand::Dealer}, // ... and still moves entry to the dealer
        {13, "", "", Hand::Player},           {16, "Hit", "Stand", Hand::Dealer},
        {17, "Hit", "Stand", Hand::Dealer},   {11, "Stand", "Hit", Hand::Player},
        {19, "Hit", "Stand", Hand::Dealer},
    };
    for (const Case& c : cases) {
        Table t;
        seat_hard(t.bj, c.total, 0, 0);
        t.bj.advice = play_of(c.before);
        EXPECT_EQ(advice(t), c.after) << c.total << " after \"" << c.before << "\"";
        EXPECT_EQ(t.bj.Option1, c.next) << c.total;
    }
}

TEST(HitStand, AOneCardSplitAceStandsOnItsSecondCardOnly) {
    Table two;
    seat(two.bj, {11, 2}, 10, 0);
    two.bj.sa_one = 1;
    EXPECT_EQ(advice(two), "Stand");
    EXPECT_EQ(two.bj.Option1, Hand::Dealer);

    Table three;
    seat(three.bj, {11, 2, 2}, 10, 0);
    three.bj.sa_one = 1;
    EXPECT_EQ(advice(three), "Hit");
}

TEST(HitStand, LeavesTheSoftTotalCurrentAndRefreshesOnce) {
    Table t;
    seat(t.bj, {6, 11}, 10, 0);
    const auto before = t.bj.prob_runs;
    std_opt(t.bj);
    EXPECT_EQ(shown(t.bj, "sftot"), "7");
    EXPECT_EQ(shown(t.bj, "Label3"), "Soft");
    EXPECT_EQ(t.bj.prob_runs, before + 1);
}

} // namespace
} // namespace velmora
