#pragma once
// The strategy tables as data: the hit/stand, doubling, pair-splitting, late surrender and
// insurance rules, each in the order its chain tests them, with the shapes of their rules and the
// bounds of the open-ended ones. The table's advice pass and the simulator read these same
// arrays, so that both play one strategy.
#include <array>
#include <cstddef>
#include <optional>

namespace velmora::tables {

// Bounds for rules that are open on one side ("18 or more", "below 11").
inline constexpr int kLow = -32768;
inline constexpr int kHigh = 32767;

// The hit/stand table.
namespace hit_stand {

// StandFrom is an index play: "Stand" from the rule's true count up, "Hit" below it.
enum class Play { Hit, Stand, StandFrom };

struct Rule {
    int rule;         // its number in the chain
    int lo, hi;       // the player's total
    int up_lo, up_hi; // the dealer's up card: 2 to 10, 11 for an ace, 0 before it is dealt
    Play play;
    int index = 0; // the true count from which StandFrom stands
};

inline constexpr Play H = Play::Hit;
inline constexpr Play S = Play::Stand;
inline constexpr Play I = Play::StandFrom;

// Hard totals, on the working total.
// clang-format off
inline constexpr Rule kHard[] = {
    { 1, 18,   kHigh, kLow, kHigh, S},
    { 2, kLow, 11,    kLow, kHigh, H},
    { 3, 17,   17,    kLow, 10,    S},
    { 3, 17,   17,    11,   11,    I, -6},
    { 4, 16,   16,    kLow, 6,     S},
    { 5, 16,   16,    7,    7,     H},
    { 5, kLow, kHigh, 11,   11,    H},
    { 6, 16,   16,    8,    8,     I,  6},
    { 6, 16,   16,    9,    9,     I,  4},
    { 6, 16,   16,    10,   10,    I,  0},
    { 7, 15,   15,    4,    6,     S},
    { 8, 15,   15,    7,    8,     H},
    { 8, kLow, kHigh, 11,   11,    H},
    { 9, 15,   15,    2,    2,     I, -5},
    { 9, 15,   15,    3,    3,     I, -6},
    { 9, 15,   15,    9,    9,     I,  6},
    { 9, 15,   15,    10,   10,    I,  3},
    {10, 14,   14,    7,    11,    H},
    {10, 14,   14,    5,    5,     S},
    {10, 14,   14,    2,    2,     I, -3},
    {10, 14,   14,    3,    3,     I, -4},
    {10, 14,   14,    4,    4,     I, -5},
    {10, 14,   14,    6,    6,     I, -6},
    {11, 13,   13,    7,    11,    H},
    {11, 13,   13,    2,    2,     I, -1},
    {11, 13,   13,    3,    3,     I, -2},
    {11, 13,   13,    4,    4,     I, -3},
    {11, 13,   13,    5,    5,     I, -4},
    {11, 13,   13,    6,    6,     I, -4},
    {12, 12,   12,    7,    11,    H},
    {12, 12,   12,    2,    2,     I,  2},
    {12, 12,   12,    3,    3,     I,  1},
    {12, 12,   12,    4,    4,     I,  0},
    {12, 12,   12,    5,    5,     I, -1},
    {12, 12,   12,    6,    6,     I, -1},
};

// Soft hands, on the total with the aces demoted. Hands of three or more cards use the chain
// without its first rule.
inline constexpr Rule kSoft[] = {
    {1, 9, kHigh, kLow, kHigh, S},
    {2, 3, 7,     kLow, kHigh, H},
    {3, 8, 8,     kLow, 8,     S},
    {4, 8, 8,     9,    10,    H},
    {5, 8, 8,     11,   11,    I, 1},
};
// clang-format on

} // namespace hit_stand

// The doubling tables. Doubling is advised only on the player's first two cards against the
// dealer's up card alone.
namespace doubling {

// A cell: no double, a double at every count, or a double from a true count up.
struct Cell {
    enum Kind { Never, Always, From } kind;
    int index;
};
inline constexpr Cell no{Cell::Never, 0};
inline constexpr Cell D{Cell::Always, 0};
constexpr Cell at(int n) {
    return {Cell::From, n};
}

// One row of a table: its number in the chain, the total it applies to and a cell for each up
// card 2 to 10 and ace. Rows are tested from the first down, each from the lowest up card.
struct Row {
    int rule;
    int total;
    std::array<Cell, 10> up;
};

// Hard totals, on the plain sum. Doubling on any two cards uses all four rows, on 9 to 11 the
// first three, on 10 and 11 the first two.
// clang-format off
inline constexpr Row kHard[] = {
    //        2       3       4       5       6       7       8       9       10      A
    {1, 11, {D,      D,      D,      D,      D,      D,      at(-5), at(-4), at(-3), at(1)}},
    {2, 10, {D,      D,      D,      D,      D,      at(-6), at(-4), at(-1), at(5),  at(4)}},
    {3,  9, {at(1),  at(0),  at(-2), at(-4), at(-4), at(3),  no,     no,     no,     no   }},
    {4,  8, {no,     no,     at(5),  at(3),  at(2),  no,     no,     no,     no,     no   }},
};

// Soft totals, on the total with the ace counted 1 (A-9 is 10, A-2 is 3).
inline constexpr Row kSoft[] = {
    //        2       3       4       5       6       7       8       9       10      A
    {1, 10, {no,     no,     at(6),  at(5),  at(5),  no,     no,     no,     no,     no   }},
    {2,  9, {at(6),  at(4),  at(3),  at(1),  at(1),  no,     no,     no,     no,     no   }},
    {3,  8, {at(1),  at(-1), at(-5), D,      D,      no,     no,     no,     no,     no   }},
    {4,  7, {at(1),  at(-2), at(-5), D,      D,      no,     no,     no,     no,     no   }},
    {5,  6, {no,     at(3),  at(-1), at(-5), D,      no,     no,     no,     no,     no   }},
    {6,  5, {no,     at(5),  at(-1), at(-4), D,      no,     no,     no,     no,     no   }},
    {7,  4, {no,     at(5),  at(1),  at(-2), at(-4), no,     no,     no,     no,     no   }},
    {8,  3, {no,     at(6),  at(2),  at(-1), at(-2), no,     no,     no,     no,     no   }},
};
// clang-format on

inline constexpr std::size_t kHardAny = 4, kHardNineUp = 3, kHardTenUp = 2;

} // namespace doubling

// The pair-splitting tables, one for each rule on doubling after a split.
namespace pairs {

// When a rule splits: at every count, from its true count up, or below its true count.
enum class When { Always, From, Below };

struct Rule {
    int rule;         // its number in the chain
    int pair;         // the value of each card: 2 to 10, 11 for aces
    int up_lo, up_hi; // the dealer's up card
    When when = When::Always;
    int index = 0;
};

inline constexpr When P = When::Always;
inline constexpr When F = When::From;
inline constexpr When B = When::Below;

// Doubling after a split allowed.
// clang-format off
inline constexpr Rule kDas[] = {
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
inline constexpr Rule kDasNo[] = {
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

// The number of the rule whose split of aces also clears the no-re-split mark when "No
// Re-Split" is off; 0 for a table where no rule does.
inline constexpr int kDasResetsNors = 1;
inline constexpr int kDasNoResetsNors = 0;

} // namespace pairs

// Late surrender: an index play on the player's exact first two cards.
namespace surrender {

// A row: its number, the two cards (matched in either order) and, for each up card 8, 9, 10 and
// ace, the true count from which the hand surrenders, or none.
struct Row {
    int rule;
    int first, second;
    std::array<std::optional<int>, 4> from;
};

inline constexpr std::optional<int> no;
inline constexpr int kFirstUp = 8; // the up card of the first column

// clang-format off
inline constexpr Row kRows[] = {
    //              8    9    10   A
    { 1, 10, 6, {{ 4,   1,  -2,   0}}},
    { 2,  9, 7, {{ 4,   1,  -2,   0}}},
    { 3,  8, 8, {{no,  no,   1,  no}}},
    { 4, 10, 5, {{ 5,   2,  -1,   1}}},
    { 5,  9, 6, {{ 6,   2,   0,   2}}},
    { 6,  8, 7, {{ 6,   2,   1,   2}}},
    { 7, 10, 4, {{no,   6,   3,   5}}},
    { 8,  9, 5, {{no,   6,   3,   6}}},
    { 9,  8, 6, {{no,   5,   3,   5}}},
    {10,  7, 7, {{no,   4,   2,   4}}},
    {11,  8, 5, {{no,  no,   6,  no}}},
    {12,  7, 6, {{no,  no,   6,  no}}},
};
// clang-format on

} // namespace surrender

// Insurance is advised from this true count up, against an ace.
namespace insurance {
inline constexpr int kTakeFrom = 3;
} // namespace insurance

} // namespace velmora::tables
