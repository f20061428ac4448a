// The hit/stand table: basic strategy for the player's total against the dealer's up card, with
// the true-count index plays, then the soft-hand rules and the one-card rule for split aces.
#include <optional>
#include <span>

#include "strategy/advise.h"
#include "strategy/tables.h"

namespace velmora {
namespace {

namespace hs = tables::hit_stand;

// The play of the first rule that matches, or none.
std::optional<Play> first_match(std::span<const hs::Rule> chain, double total, double up,
                                double tc) {
    for (const hs::Rule& r : chain) {
        if (total < r.lo || total > r.hi || up < r.up_lo || up > r.up_hi) continue;
        switch (r.play) {
        case hs::Play::Hit:
            return Play::Hit;
        case hs::Play::Stand:
            return Play::Stand;
        case hs::Play::StandFrom:
            return tc >= r.index ? Play::Stand : Play::Hit;
        }
    }
    return std::nullopt;
}

void write(Advice& a, std::optional<Play> p) {
    if (p) a.play = *p;
}

} // namespace

void hit_stand(const Spot& s, Advice& a) {
    const double tc = s.true_count;
    write(a, first_match(hs::kHard, s.total, s.up, tc));
    // The soft rules read the soft total of the cards now in the hand, so that 6 then A plays
    // like A then 6.
    if (s.cards == 2 && s.soft != 0) write(a, first_match(hs::kSoft, s.soft, s.up, tc));
    if (s.cards > 2 && s.soft != 0)
        write(a, first_match(std::span(hs::kSoft).subspan(1), s.soft, s.up, tc));
    // A split ace under the one-card rule has no choice once its card has come.
    if (a.split.one_card_aces && s.cards == 2) a.play = Play::Stand;
    a.push(Step::Kind::HitStand);
}

} // namespace velmora
