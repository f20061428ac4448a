// The doubling tables. Doubling is advised only on the player's first two cards against the
// dealer's up card alone, under every doubling rule.
#include <array>
#include <optional>
#include <span>

#include "hand/hand.h"
#include "strategy/strategy.h"

namespace velmora {
namespace {

// A cell: no double, a double at every count, or a double from a true count up.
struct Cell {
    enum Kind { Never, Always, From } kind;
    int index;
};
constexpr Cell no{Cell::Never, 0};
constexpr Cell D{Cell::Always, 0};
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
constexpr Row kHard[] = {
    //        2       3       4       5       6       7       8       9       10      A
    {1, 11, {D,      D,      D,      D,      D,      D,      at(-5), at(-4), at(-3), at(1)}},
    {2, 10, {D,      D,      D,      D,      D,      at(-6), at(-4), at(-1), at(5),  at(4)}},
    {3,  9, {at(1),  at(0),  at(-2), at(-4), at(-4), at(3),  no,     no,     no,     no   }},
    {4,  8, {no,     no,     at(5),  at(3),  at(2),  no,     no,     no,     no,     no   }},
};

// Soft totals, on the total with the ace counted 1 (A-9 is 10, A-2 is 3).
constexpr Row kSoft[] = {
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

constexpr std::size_t kHardAny = 4, kHardNineUp = 3, kHardTenUp = 2;

std::optional<std::size_t> column(double up) {
    for (std::size_t c = 0; c < 10; ++c)
        if (up == static_cast<double>(c + 2)) return c;
    return std::nullopt;
}

bool fires(const Cell& cell, double tc) {
    switch (cell.kind) {
    case Cell::Never:
        return false;
    case Cell::Always:
        return true;
    case Cell::From:
        return tc >= cell.index;
    }
    return false;
}

void advise_double(BJ& bj) {
    // A pair the player doubles is not split: the split the pair table offered goes, as NoSplit
    // would take it, or the dealer's cards would settle a split hand never played.
    if (bj.resp == "Split") decline_split(bj);
    bj.resp = "Double";
    bj.dbl_flag = 1;
    prob(bj);
}

// The first cell of the chain that fires advises the double and ends the chain.
bool apply(BJ& bj, std::span<const Row> rows, double total, double up, double tc) {
    const auto c = column(up);
    if (!c) return false;
    for (const Row& r : rows) {
        if (total == r.total && fires(r.up[*c], tc)) {
            advise_double(bj);
            return true;
        }
    }
    return false;
}

bool first_two_cards(const BJ& bj) {
    return num(bj.dlcrdtot) == 1 && num(bj.plcrdtot) == 2;
}

void hard_rows(BJ& bj, std::size_t rows) {
    apply(bj, std::span(kHard).first(rows), num(bj.hrdtot), num(bj.dlrtot), num(bj.tcnt));
}

} // namespace

void dbldn_opt(BJ& bj) {
    const Config& rules = bj.rules();
    if (bj.split_cnt > 0 && rules[Key::NDAS]) {
        prob(bj);
        return;
    }
    if (rules[Key::DD3]) {
        if (first_two_cards(bj)) hard_rows(bj, kHardNineUp);
        return;
    }
    if (rules[Key::DD4]) {
        if (first_two_cards(bj)) hard_rows(bj, kHardTenUp);
        return;
    }
    if (rules[Key::DD1] || rules[Key::DD2]) dd_any_opt(bj);
}

void dd_any_opt(BJ& bj) {
    if (!first_two_cards(bj)) return;
    const double up = num(bj.dlrtot);
    const double tc = num(bj.tcnt);
    // Hard and soft rows are one chain: the first cell that fires ends it.
    if (!apply(bj, std::span(kHard).first(kHardAny), num(bj.hrdtot), up, tc))
        apply(bj, kSoft, num(bj.sftot), up, tc);

    // Soft 13 against a 6 doubles at every count when any number of cards may be doubled or
    // the shoe holds 8 decks.
    const Config& rules = bj.rules();
    if ((rules[Key::DD1] || rules[Key::D8]) && num(bj.sftot) == 3 && num(bj.dlrtot) == 6)
        advise_double(bj);
}

} // namespace velmora
