// Cards in and out of the shoe: card entry, the burn card and the shoe count correction. Each
// applies or reverses the rank's count tag on the running count.
#include "hand/hand.h"
#include "table/table.h"

namespace velmora {

Done card(BJ& bj, Rank r) {
    const RankRow& rank = row(r);
    std::int16_t& left = bj.left(r);
    if (left <= 0) {
        bj.host().message(kExhaustedMessage);
        return {};
    }
    const Done done{Done::What::Card, bj.Option1};
    --left;
    bj.cards_left = checked16(bj.cards_left - 1);

    const bool others = bj.Option1 == Hand::Others;
    if (!others) {
        const bool player = bj.Option1 == Hand::Player;
        if (player) bj.split_advised = false; // a new hand for the pair tables
        HandCards& hand = bj.hand(bj.Option1);
        const std::int16_t n = hand.held;
        (player ? bj.pl_slot : bj.dl_slot) = n;
        if (n >= 0 && n <= 7) {
            hand.cards[static_cast<std::size_t>(n)] = r;
            hand.held = static_cast<std::int16_t>(n + 1);
        }
    }
    if (rank.tag != 0) {
        bj.run_cnt = checked16(bj.count.running + rank.tag);
        bj.count.running = bj.run_cnt;
    }
    adv(bj);
    // The advice pass moves the selector as play moves between the hands; the other seats' cards
    // come in runs, so it stays on Others until the user (or a button of a hand) moves it.
    if (others) bj.Option1 = Hand::Others;
    return done;
}

Done others_card(BJ& bj, Rank r) {
    const Hand selected = bj.Option1;
    bj.Option1 = Hand::Others;
    const Done done = card(bj, r);
    bj.Option1 = selected;
    return done;
}

void burn(BJ& bj, std::optional<Rank> card) {
    if (card) {
        const RankRow& rank = row(*card);
        bj.left(*card) = checked16(bj.left(*card) - 1);
        bj.cards_left = checked16(bj.cards_left - 1);
        // The set-up has just reset the count, so the tag is written, not added.
        bj.count.running = static_cast<std::int16_t>(rank.tag);
    } else {
        bj.cards_left = checked16(bj.cards_left - 1);
        bj.count.running = 0;
        bj.burned_unknown = checked16(bj.burned_unknown + 1);
    }
    bj.count.true_count = {};
}

void fix(BJ& bj, Rank r) {
    const RankRow& rank = row(r);
    // Refused past the 16-bit range of the counts.
    bj.left(r) = checked16(bj.left(r) + 1);
    bj.cards_left = checked16(bj.cards_left + 1);
    if (rank.tag != 0) {
        bj.count.running = checked16(bj.count.running - rank.tag);
        bj.run_cnt = checked16(bj.run_cnt - rank.tag);
    }
    prob(bj);
    bj.host().message(kUndoStep1Message);
}

} // namespace velmora
