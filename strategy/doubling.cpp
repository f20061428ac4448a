// The doubling tables. Doubling is advised only on the player's first two cards against the
// dealer's up card alone, under every doubling rule.
#include <array>
#include <optional>
#include <span>

#include "hand/hand.h"
#include "strategy/strategy.h"
#include "strategy/tables.h"

namespace velmora {
namespace {

using namespace tables::doubling;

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
