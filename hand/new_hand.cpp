// Closing a hand: the New Hand guard, counting the outcome into the session statistics, the
// advantage and the next bet.
#include "core/shoe.h"
#include "hand/hand.h"

namespace velmora {
namespace {

// The statistics counter of an outcome, or nullptr for one it does not count.
std::int16_t* counter_for(Stats& s, Outcome o, bool with_naturals) {
    switch (o) {
    case Outcome::Win:
        return &s.wins;
    case Outcome::Lose:
        return &s.losses;
    case Outcome::Bust:
        return &s.busts;
    case Outcome::Push:
        return &s.pushes;
    case Outcome::Blackjack:
        return with_naturals ? &s.naturals : nullptr;
    case Outcome::Surrender:
        return with_naturals ? &s.surrenders : nullptr;
    case Outcome::None:
        break;
    }
    return nullptr;
}

void count_hand(BJ& bj) {
    bj.hands_shoe = checked16(bj.hands_shoe + 1);
    bj.hands_sess = checked16(bj.hands_sess + 1);
}

void count_split_hand(BJ& bj, Outcome result) {
    if (std::int16_t* counter = counter_for(bj.stats(), result, false))
        *counter = checked16(*counter + 1);
    count_hand(bj);
}

} // namespace

void clear_hands(BJ& bj) {
    bj.player = bj.dealer = {};
    bj.soft = bj.need = 0;
    bj.advice = Play::None;
    bj.hit_safe = bj.hit_bust = {};
    bj.hard = bj.dealer_total = 0;
    bj.Option1 = Hand::Player;
    bj.visible.split = false;
    bj.visible.insurance = false;
}

Done new_hand(BJ& bj) {
    const int hard = bj.hard;
    const int soft = bj.soft;
    const int dealer = bj.dealer.held;
    if (hard >= 21 || (soft >= 21 && dealer > 1))
        new_h(bj);
    else if (bj.advice == Play::Surrender || bj.outcome == Outcome::Surrender)
        new_h(bj);
    else if (dealer < 2 || bj.dealer_total < 17) {
        bj.host().message(kNewHandGuardMessage);
        bj.Option1 = Hand::Dealer;
        return {};
    } else
        new_h(bj);
    return {Done::What::HandClosed};
}

void new_h(BJ& bj) {
    Stats& s = bj.stats();
    // 1. Clear the hands.
    clear_hands(bj);
    // 2. Count the hand.
    count_hand(bj);
    // 3. The round's state. NoSplit goes with the other split buttons, so it can never take a
    // split off a later hand.
    bj.split_cnt = bj.dbl_flag = bj.sa_one = bj.nors_on = bj.hnd1_done = bj.hnd2_done = 0;
    bj.split_advised = false;
    bj.visible.hand1 = bj.visible.hand2 = bj.visible.hand3 = bj.visible.hand4 = false;
    bj.visible.nosplit = false;
    bj.dealer_bust_counted = false;
    bj.dealer_natural_counted = false;
    // 4. The completed split hands, each one more hand played.
    if (bj.split_res1 != Outcome::None) count_split_hand(bj, bj.split_res1);
    if (bj.split_tot2 != 0 && bj.split_res2 != Outcome::None) count_split_hand(bj, bj.split_res2);
    if (bj.split_tot3 != 0 && bj.split_res3 != Outcome::None) count_split_hand(bj, bj.split_res3);
    // 5. The hand in the slots.
    if (std::int16_t* counter = counter_for(s, bj.outcome, true))
        *counter = checked16(*counter + 1);
    // 6. Totals and rates.
    s.total_won = checked16(s.wins + s.naturals);
    s.total_lost = checked16(s.busts + s.losses);
    const std::int16_t played = checked16(bj.hands_sess - s.pushes);
    const double hands = bj.hands_sess;
    s.natural_rate = Rate::of(s.naturals / hands);
    s.bust_rate = Rate::of(s.busts / hands);
    s.dealer_natural_rate = Rate::of(bj.dbj_cnt / hands);
    s.dealer_bust_rate = Rate::of(bj.dbst_cnt / hands);
    // 7. Winning percentage.
    bj.Label24 = played != 0
                     ? show((s.wins + s.naturals) / static_cast<double>(played), Pattern::Percent1)
                     : "0.0%";
    // 8. The outcome is counted.
    bj.outcome = Outcome::None;
    // 9. Advantage.
    show_advantage(bj);
    // 10. The next bet, in units of the base unit.
    const double c = (bj.rules()[Key::ASC] ? bj.count.ace_true : bj.count.true_count).value();
    const std::string& minbet = bj.rules().minbet;
    const auto unit = parse_number(minbet);
    if (c <= 1 || !unit)
        bj.bet = minbet; // a base unit that is not a number is shown as typed
    else
        bj.bet = text_of(*unit * (c > 5 ? 6 : c));
    // 11. Clear the split results.
    bj.split_res1 = bj.split_res2 = bj.split_res3 = Outcome::None;
    bj.split_tot2 = bj.split_tot3 = 0;
}

} // namespace velmora
