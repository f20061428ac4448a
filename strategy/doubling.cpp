// The doubling tables. Doubling is advised only on the player's first two cards against the
// dealer's up card alone, under every doubling rule.
#include <array>
#include <optional>
#include <span>

#include "strategy/advise.h"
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

void advise_double(Advice& a) {
    // A pair the player doubles is not split: the split the pair table offered goes, as NoSplit
    // would take it, or the dealer's cards would settle a split hand never played.
    if (a.play == Play::Split) decline(a);
    a.play = Play::Double;
    a.push(Step::Kind::Double);
}

// The first cell of the chain that fires advises the double and ends the chain.
bool apply(Advice& a, std::span<const Row> rows, double total, double up, double tc) {
    const auto c = column(up);
    if (!c) return false;
    for (const Row& r : rows) {
        if (total == r.total && fires(r.up[*c], tc)) {
            advise_double(a);
            return true;
        }
    }
    return false;
}

bool first_two_cards(const Spot& s) {
    return s.dealer_cards == 1 && s.cards == 2;
}

void hard_rows(const Spot& s, Advice& a, std::size_t rows) {
    apply(a, std::span(kHard).first(rows), s.hard, s.dealer_total, s.true_count);
}

void any_two_cards(const Spot& s, Advice& a) {
    if (!first_two_cards(s)) return;
    // The soft total as the hand holds it now: refreshed if the hit/stand table has run.
    const int soft = a.ran(Step::Kind::HitStand) ? s.soft : s.soft_shown;
    const double up = s.dealer_total;
    const double tc = s.true_count;
    // Hard and soft rows are one chain: the first cell that fires ends it.
    if (!apply(a, std::span(kHard).first(kHardAny), s.hard, up, tc)) apply(a, kSoft, soft, up, tc);

    // Soft 13 against a 6 doubles at every count when any number of cards may be doubled or
    // the shoe holds 8 decks.
    const Config& rules = *s.rules;
    if ((rules[Key::DD1] || rules[Key::D8]) && soft == 3 && s.dealer_total == 6) advise_double(a);
}

} // namespace

void double_down(const Spot& s, Advice& a) {
    const Config& rules = *s.rules;
    if (a.split.splits > 0 && rules[Key::NDAS]) {
        a.push(Step::Kind::Refresh);
        return;
    }
    if (rules[Key::DD3]) {
        if (first_two_cards(s)) hard_rows(s, a, kHardNineUp);
        return;
    }
    if (rules[Key::DD4]) {
        if (first_two_cards(s)) hard_rows(s, a, kHardTenUp);
        return;
    }
    if (rules[Key::DD1] || rules[Key::DD2]) any_two_cards(s, a);
}

} // namespace velmora
