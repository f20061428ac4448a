/*
 * Translates the table into the input of the exact analysis: the rules record into the analysis
 * rules, the remaining counts into a shoe, and the card slots into a spot. analysis_spot draws on
 * the other two and returns nullopt as soon as a needed part is lacking, so a caller gets a whole
 * spot or none.
 */
#include "ui/shell/analysis_spot.h"

#include <cmath>

namespace velmora {
namespace {

// A hand slot's card as the analysis names it.
std::optional<analysis::Card> slot_card(Slot slot) {
    if (!slot) return std::nullopt;
    return analysis::card_of(row(*slot).key);
}

} // namespace

analysis::Rules analysis_rules(const Config& rules) {
    analysis::Rules r;
    if (rules[Key::DD1])
        r.doubling = analysis::Doubling::AnyHand;
    else if (rules[Key::DD3])
        r.doubling = analysis::Doubling::NineToEleven;
    else if (rules[Key::DD4])
        r.doubling = analysis::Doubling::TenOrEleven;
    else
        r.doubling = analysis::Doubling::AnyTwo;
    r.split_aces_one_card = !rules[Key::SA2];
    // RS0 is tested before RS3: with both set the limit is 2 hands, with neither it is 4.
    r.max_hands = rules[Key::RS0] ? 2 : rules[Key::RS3] ? 3 : 4;
    r.double_after_split = !rules[Key::NDAS];
    r.no_resplit_aces = rules[Key::Nors];
    r.surrender = rules[Key::Surr];
    return r;
}

std::optional<analysis::Shoe> analysis_shoe(const BJ& bj) {
    // The rank table and the analysis both list the ranks ace, ten, nine down to two.
    if (bj.shoe_no == 0) return std::nullopt; // no shoe set up yet
    analysis::Shoe shoe;
    for (std::size_t i = 0; i < kRankCount; ++i)
        shoe.count[i] = bj.shoe_left[i];
    return shoe;
}

std::optional<analysis::Spot> analysis_spot(const BJ& bj) {
    const auto up = slot_card(bj.dealer.cards[0]);
    if (!up || bj.dealer.cards[1]) return std::nullopt;
    analysis::Spot spot;
    for (Slot slot : bj.player.cards) {
        const auto c = slot_card(slot);
        // Reading stops at the first empty slot, so the cards must fill the slots from the front.
        if (!c) break;
        spot.player.push_back(*c);
    }
    if (spot.player.size() < 2) return std::nullopt;
    const auto shoe = analysis_shoe(bj);
    if (!shoe) return std::nullopt;
    spot.shoe = *shoe;
    spot.up = *up;
    // No split taken means 1 hand, one split means 2.
    spot.hands = splits_taken(bj) + 1;
    spot.rules = analysis_rules(bj.rules());
    return spot;
}

} // namespace velmora
