// The pair-splitting tables, one for each rule on doubling after a split. A table that finds no
// split for the pair hands it to the hit/stand table as an ordinary hand.
#include <span>

#include "hand/hand.h"
#include "strategy/strategy.h"

namespace velmora {
namespace {

constexpr int kLow = -32768;
constexpr int kHigh = 32767;

// When a rule splits: at every count, from its true count up, or below its true count.
enum class When { Always, From, Below };

struct Rule {
    int rule;         // its number in the chain
    int pair;         // the value of each card: 2 to 10, 11 for aces
    int up_lo, up_hi; // the dealer's up card
    When when = When::Always;
    int index = 0;
};

constexpr When P = When::Always;
constexpr When F = When::From;
constexpr When B = When::Below;

// Doubling after a split allowed.
// clang-format off
constexpr Rule kDas[] = {
    { 1, 11, kLow, 10,    P},
    { 2, 11, 11,   11,    F, -4},
    { 3,  8, kLow, kHigh, P},
    { 4, 10, 4,    4,     F,  6},
    { 4, 10, 5,    5,     F,  4},
    { 4, 10, 6,    6,     F,  4},
    { 5,  9, 2,    2,     F, -2},
    { 5,  9, 3,    3,     F, -3},
    { 5,  9, 4,    4,     F, -5},
    { 5,  9, 5,    5,     F, -6},
    { 5,  9, 6,    6,     F, -5},
    { 5,  9, 7,    7,     F,  3},
    { 5,  9, 11,   11,    F,  4},
    { 5,  9, 8,    9,     P},
    { 6,  2, 4,    7,     P},
    { 6,  2, 2,    2,     F, -4},
    { 6,  2, 3,    3,     F, -5},
    { 7,  3, 4,    7,     P},
    { 7,  3, 2,    2,     F, -2},
    { 7,  3, 3,    3,     F, -6},
    { 8,  6, 6,    6,     P},
    { 8,  6, 2,    2,     F, -1},
    { 8,  6, 3,    3,     F, -3},
    { 8,  6, 4,    4,     F, -4},
    { 8,  6, 5,    5,     F, -6},
    { 9,  7, kLow, 7,     P},
    { 9,  7, 8,    8,     F,  1},
    {10,  4, 4,    4,     F,  3},
    {10,  4, 5,    5,     F,  1},
    {10,  4, 6,    6,     F,  0},
};

// Doubling after a split not allowed.
constexpr Rule kDasNo[] = {
    {1, 11, kLow, 10, P},
    {2, 11, 11,   11, F, -4},
    {3,  8, kLow, 9,  P},
    {3,  8, 11,   11, P},
    {3,  8, 10,   10, B,  6},
    {4, 10, 4,    4,  F,  6},
    {4, 10, 5,    5,  F,  4},
    {4, 10, 6,    6,  F,  4},
    {5,  9, 2,    2,  F, -1},
    {5,  9, 3,    3,  F, -2},
    {5,  9, 4,    4,  F, -3},
    {5,  9, 5,    5,  F, -5},
    {5,  9, 6,    6,  F, -3},
    {5,  9, 7,    7,  F,  6},
    {5,  9, 11,   11, F,  6},
    {5,  9, 8,    9,  P},
    {6,  2, 6,    7,  P},
    {6,  2, 2,    2,  F,  6},
    {6,  2, 3,    3,  F,  1},
    {6,  2, 4,    4,  F, -3},
    {6,  2, 5,    5,  F, -6},
    {7,  3, 6,    7,  P},
    {7,  3, 4,    4,  F,  0},
    {7,  3, 3,    3,  F,  4},
    {7,  3, 5,    5,  F, -2},
    {8,  6, 6,    6,  F, -5},
    {8,  6, 2,    2,  F,  2},
    {8,  6, 3,    3,  F,  0},
    {8,  6, 4,    4,  F, -1},
    {8,  6, 5,    5,  F, -4},
    {9,  7, kLow, 7,  P},
};
// clang-format on

bool holds(const Rule& r, double tc) {
    switch (r.when) {
    case When::Always:
        return true;
    case When::From:
        return tc >= r.index;
    case When::Below:
        return tc < r.index;
    }
    return false;
}

const Rule* first_match(std::span<const Rule> chain, double first, double second, double up,
                        double tc) {
    for (const Rule& r : chain)
        if (first == r.pair && second == r.pair && up >= r.up_lo && up <= r.up_hi && holds(r, tc))
            return &r;
    return nullptr;
}

// `resets_nors` is the number of the rule whose split of aces also clears the no-re-split mark
// when "No Re-Split" is off; 0 for a table where no rule does.
void split_table(BJ& bj, std::span<const Rule> chain, int resets_nors) {
    const Rule* r = first_match(chain, num(bj.pc1), num(bj.pc2), num(bj.dc1), num(bj.tcnt));
    if (!r) {
        std_opt(bj);
        return;
    }
    bj.resp = "Split";
    bj.visible.Command4 = true;
    bj.visible.hnd1 = true;
    bj.visible.hnd2 = true;
    bj.visible.nosplit = true;
    if (!bj.split_advised) {
        bj.split_cnt = checked16(bj.split_cnt + 1);
        bj.split_advised = true;
    }
    if (r->pair == 11) {
        const Config& rules = bj.rules();
        bj.sa_one = rules[Key::SA1] ? 1 : 0;
        // Under "No Re-Split" every split of aces is the last one, whichever rule advised it.
        if (r->rule == resets_nors)
            bj.nors_on = (bj.split_cnt > 0 && rules[Key::Nors]) ? 1 : 0;
        else if (rules[Key::Nors])
            bj.nors_on = 1;
    }
    prob(bj);
}

} // namespace

void das(BJ& bj) {
    split_table(bj, kDas, 1);
}

void das_no(BJ& bj) {
    split_table(bj, kDasNo, 0);
}

} // namespace velmora
