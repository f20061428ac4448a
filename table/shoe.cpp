// Setting up a shoe, Shuffle, and the statistics window's Reset All, which starts a fresh shoe.
#include "core/shoe.h"
#include "core/fields.h"
#include "hand/hand.h"
#include "table/table.h"

namespace velmora {

void decks(BJ& bj) {
    const Config& r = bj.rules();
    if (r[Key::D4])
        bj.shoe_decks = 4;
    else if (r[Key::D6])
        bj.shoe_decks = 6;
    else if (r[Key::D8])
        bj.shoe_decks = 8;
    if (r[Key::D4] || r[Key::D6] || r[Key::D8]) bj.Label17 = text(bj.shoe_decks);
    bj.shoe_cards = checked16(bj.shoe_decks * 52);
    for (const RankRow& rank : kRanks)
        bj.left(rank.rank) = checked16(bj.shoe_decks * rank.per_deck);
    bj.cards_left = bj.shoe_cards;
    bj.count.true_count = bj.count.ace_running = bj.count.ace_true = bj.count.aces = {};
    bj.decks_left = bj.shoe_cards / 52.0;
    bj.count.decks = Shown<1>::of(bj.decks_left);
    bj.bet = r.minbet;
    bj.split_tot1 = bj.split_tot2 = bj.split_tot3 = 0;
    bj.split_advised = false;

    if (bj.hands_sess <= 0) {
        bj.dbj_cnt = 0;
        bj.dbst_cnt = 0;
        // A new session: a bust on the table is counted afresh in it.
        bj.dealer_bust_counted = false;
        bj.dealer_natural_counted = false;
    } else {
        bj.hands_shoe = 0;
    }
    bj.burned_unknown = 0;

    if (bj.shoe_no > 0 && r[Key::Burn]) {
        burn(bj, bj.host().burn_card());
    } else {
        bj.count.running = 0;
    }
    bj.run_cnt = bj.count.running;
    bj.shoe_no = checked16(bj.shoe_no + 1);
    bse(bj);
    show_advantage(bj);
}

void icount(BJ& bj) {
    bj.shoe_no = 0;
    decks(bj);
}

Done shuffle(BJ& bj) {
    const Done done{Done::What::Shuffled};
    if (!(bj.dealer.held > 0 && bj.player.held > 0)) {
        decks(bj);
        return done;
    }
    if (!bj.host().question(kShuffleQuestion)) return {};
    decks(bj);
    clear_hands(bj);
    bj.bet = bj.rules().minbet;
    bj.visible.hand1 = bj.visible.hand2 = bj.visible.hand3 = bj.visible.hand4 = false;
    // A hand cut short by a reshuffle leaves no outcome, split or double behind for the next.
    bj.outcome = Outcome::None;
    bj.split_cnt = bj.dbl_flag = bj.sa_one = bj.nors_on = bj.hnd1_done = bj.hnd2_done = 0;
    bj.split_res1 = bj.split_res2 = bj.split_res3 = Outcome::None;
    bj.visible.nosplit = false;
    // The hand is not played out, so the dealer's bust or natural in it is not counted either.
    if (bj.dealer_bust_counted) bj.dbst_cnt = checked16(bj.dbst_cnt - 1);
    if (bj.dealer_natural_counted) bj.dbj_cnt = checked16(bj.dbj_cnt - 1);
    bj.dealer_bust_counted = false;
    bj.dealer_natural_counted = false;
    return done;
}

void reset_all(BJ& bj) {
    bj.stats() = {};
    bj.hands_shoe = bj.hands_sess = 0;
    bj.Label24 = "0";
    decks(bj);
}

} // namespace velmora
