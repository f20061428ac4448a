#include "ui/shell/analysis_spot.h"

#include <cmath>

namespace velmora {
namespace {

// A hand slot's text as a card: "11" is an ace, "10" a ten-valued card, "2" .. "9" themselves;
// "0" (or anything else) is no card.
std::optional<analysis::Card> slot_card(const std::string& slot) {
    const auto v = parse_number(slot);
    if (!v) return std::nullopt;
    if (*v == 11) return analysis::Card::A;
    if (*v == 10) return analysis::Card::T;
    if (*v >= 2 && *v <= 9 && *v == std::floor(*v))
        return analysis::card_of(static_cast<char>('0' + static_cast<int>(*v)));
    return std::nullopt;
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
    const auto up = slot_card(bj.dc1);
    if (!up || slot_card(bj.Text21)) return std::nullopt;
    analysis::Spot spot;
    for (auto slot : kPlayerSlots) {
        const auto c = slot_card(bj.*slot);
        if (!c) break;
        spot.player.push_back(*c);
    }
    if (spot.player.size() < 2) return std::nullopt;
    const auto shoe = analysis_shoe(bj);
    if (!shoe) return std::nullopt;
    spot.shoe = *shoe;
    spot.up = *up;
    spot.hands = splits_taken(bj) + 1;
    spot.rules = analysis_rules(bj.rules());
    return spot;
}

} // namespace velmora
