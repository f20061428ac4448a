// The first half of the advice pass: both hands' totals, the needed card, the working total and
// the selector, then the strategy dispatch.
#include "hand/hand.h"
#include "strategy/strategy.h"

namespace velmora {
namespace {

int aces_in(const HandCards& hand) {
    int n = 0;
    for (Slot slot : hand.cards)
        if (slot == Rank::A) ++n;
    return n;
}

// With two or more aces, one stays at 11 when the rest of the hand fits in 21; else all count 1.
long long demoted(long long total, int aces, std::int16_t& rest) {
    // With aces summed as 11, this is what the other cards add up to. The caller's field keeps it.
    rest = checked16(total - 11LL * aces);
    // A, A, 9 sums to 31: rest 9 gives 9 + 10 + 2 = 21, so the total is 21. With a ten instead, 22
    // is too many and both aces count 1, giving 12.
    if (rest + 10 + aces <= 21) return total - 10LL * (aces - 1);
    return total - 10LL * aces;
}

} // namespace

std::int16_t sum_slots(const HandCards& hand, std::array<std::int16_t, 8>& values,
                       std::size_t count) {
    long long sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = static_cast<std::int16_t>(value_of(hand.cards[i]));
        sum += values[i];
    }
    return checked16(sum);
}

void cnt_aces(BJ& bj) {
    const int n = aces_in(bj.player);
    const long long hard = bj.hard;
    if (n == 0)
        bj.soft = 0;
    else if (n == 1)
        bj.soft = checked16(hard - 10);
    else
        bj.soft = checked16(demoted(hard, n, bj.pl_ace_cnt));
}

int soft_total(const BJ& bj) {
    const int n = aces_in(bj.player);
    const long long hard = bj.hard;
    if (n == 0) return 0;
    if (n == 1) return static_cast<int>(hard - 10);
    // A local receives the rest, so a const hand can be asked without touching pl_ace_cnt.
    std::int16_t rest = 0;
    return static_cast<int>(demoted(hard, n, rest));
}

void dcnt_aces(BJ& bj) {
    const int n = aces_in(bj.dealer);
    const long long total = bj.dealer_total;
    if (n == 1)
        bj.dealer_total = checked16(total - 10);
    else if (n >= 2)
        bj.dealer_total = checked16(demoted(total, n, bj.dl_ace_cnt));
    // Settlement compares dl_total while the bust count reads dealer_total, so both must leave
    // here equal.
    bj.dl_total = bj.dealer_total;
}

void adv(BJ& bj) {
    bj.pl_total = sum_slots(bj.player, bj.pl_vals);
    bj.hard = bj.pl_total;
    bj.dl_total = sum_slots(bj.dealer, bj.dl_vals);
    bj.dealer_total = bj.dl_total;

    // A + 6 on a fresh hand stays at hard 17 with soft 0 and needs 4. Once soft is non-zero, it is
    // worked out again on each pass.
    if (bj.hard > 0 && bj.hard <= 21 && bj.soft == 0) {
        bj.need = checked16(21 - bj.pl_total);
    } else {
        cnt_aces(bj);
        bj.soft_total = bj.soft;
        bj.need = checked16(21 - bj.soft_total);
    }

    const int hard = bj.hard;
    const int soft = bj.soft;
    // A, 6, 9 has hard 26 and soft 16, so 16 is played. Up to 21 the higher total wins, which
    // keeps an ace at 11.
    if (hard > 21)
        bj.pl_total = soft > 0 ? bj.soft : bj.hard;
    else
        bj.pl_total = (soft > 0 && soft <= 21 && 21 - soft <= 21 - hard) ? bj.soft : bj.hard;

    if (bj.dl_total > 21) dcnt_aces(bj);

    // Later lines override earlier ones: two player cards against one dealer card select the
    // player, and a third card with dbl_flag set selects the dealer.
    if (bj.player.held == 2) bj.Option1 = Hand::Dealer;
    if (bj.dealer.held == 1) bj.Option1 = Hand::Player;
    if (bj.player.held == 3 && bj.dbl_flag == 1) bj.Option1 = Hand::Dealer;

    dispatch(bj);
}

} // namespace velmora
