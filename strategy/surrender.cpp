// Late surrender: an index play on the player's exact first two cards against a dealer 8, 9, ten
// or ace, and the settlement of a surrendered hand.
#include <array>
#include <optional>

#include "hand/hand.h"
#include "strategy/advise.h"
#include "strategy/strategy.h"
#include "strategy/tables.h"

namespace velmora {
namespace {

using namespace tables::surrender;

std::optional<std::size_t> column(double up) {
    for (std::size_t c = 0; c < 4; ++c)
        if (up == static_cast<double>(c + kFirstUp)) return c;
    return std::nullopt;
}

bool surrenders(double a, double b, double up, double tc) {
    const auto c = column(up);
    if (!c) return false;
    for (const Row& r : kRows) {
        if (!((a == r.first && b == r.second) || (a == r.second && b == r.first))) continue;
        const auto& from = r.from[*c];
        if (from && tc >= *from) return true;
    }
    return false;
}

} // namespace

void late_surrender(const Spot& s, Advice& a) {
    // Late surrender is offered against the up card alone: once the hole card is shown the
    // player has played the hand, and a count the dealer's cards move must not turn a hand that
    // stood into a surrender. It is offered on the hand as dealt only: a hand from a split keeps
    // the play the earlier tables gave it, a re-split included.
    if (s.cards == 2 && s.dealer_cards == 1 && !s.split_hand &&
        surrenders(s.first, s.second, s.up, s.true_count)) {
        // A pair the player surrenders is not split: the split the pair table offered goes, as
        // NoSplit would take it, or the dealer's cards would settle a split hand never played.
        if (a.play == Play::Split) decline(a);
        a.play = Play::Surrender;
    }
}

void settle_surrender(BJ& bj) {
    // A dealer's natural beats every lower hand: no late surrender is taken against it. A 21 the
    // dealer draws comes after the surrender, which then stands.
    const bool surrendered =
        bj.player.held == 2 && (bj.advice == Play::Surrender || bj.outcome == Outcome::Surrender);
    const bool dealer_natural = bj.dealer.held == 2;
    if (bj.hard < 21 && bj.dealer_total == 21 && (dealer_natural || !surrendered)) {
        bj.advice = Play::None;
        bj.outcome = Outcome::Lose;
    } else if (bj.advice == Play::Surrender) {
        bj.outcome = Outcome::Surrender;
        bj.Option1 = Hand::Dealer;
    }
}

void surr(BJ& bj) {
    run_parts(bj, {late_surrender});
    settle_surrender(bj);
}

} // namespace velmora
