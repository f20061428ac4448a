// The first half of the advice pass: both hands' totals, the needed card, the working total and
// the selector, then the strategy dispatch.
#include "hand/hand.h"
#include "strategy/strategy.h"

namespace velmora {
namespace {

int aces_in(const BJ& bj, const Slots& slots) {
    int n = 0;
    for (auto slot : slots)
        if (num(bj.*slot) == 11) ++n;
    return n;
}

// With two or more aces, one stays at 11 when the rest of the hand fits in 21; else all count 1.
long long demoted(long long total, int aces, std::int16_t& rest) {
    rest = checked16(total - 11LL * aces);
    if (rest + 10 + aces <= 21) return total - 10LL * (aces - 1);
    return total - 10LL * aces;
}

} // namespace

std::int16_t sum_slots(const BJ& bj, const Slots& slots, std::array<std::int16_t, 8>& values,
                       std::size_t count) {
    long long sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = int16(bj.*slots[i]);
        sum += values[i];
    }
    return checked16(sum);
}

void cnt_aces(BJ& bj) {
    const int n = aces_in(bj, kPlayerSlots);
    const long long hard = int16(bj.hrdtot);
    if (n == 0)
        bj.sftot = "0";
    else if (n == 1)
        bj.sftot = text(checked16(hard - 10));
    else
        bj.sftot = text(checked16(demoted(hard, n, bj.pl_ace_cnt)));
}

int soft_total(const BJ& bj) {
    const int n = aces_in(bj, kPlayerSlots);
    const long long hard = static_cast<long long>(num(bj.hrdtot));
    if (n == 0) return 0;
    if (n == 1) return static_cast<int>(hard - 10);
    std::int16_t rest = 0;
    return static_cast<int>(demoted(hard, n, rest));
}

void dcnt_aces(BJ& bj) {
    const int n = aces_in(bj, kDealerSlots);
    const long long total = int16(bj.dlrtot);
    if (n == 1)
        bj.dlrtot = text(checked16(total - 10));
    else if (n >= 2)
        bj.dlrtot = text(checked16(demoted(total, n, bj.dl_ace_cnt)));
    bj.dl_total = int16(bj.dlrtot);
}

void adv(BJ& bj) {
    bj.pl_total = sum_slots(bj, kPlayerSlots, bj.pl_vals);
    bj.hrdtot = text(bj.pl_total);
    bj.dl_total = sum_slots(bj, kDealerSlots, bj.dl_vals);
    bj.dlrtot = text(bj.dl_total);

    double hard = num(bj.hrdtot);
    double soft = num(bj.sftot);
    if (hard > 0 && hard <= 21 && soft == 0) {
        bj.need = text(checked16(21 - bj.pl_total));
    } else {
        cnt_aces(bj);
        bj.soft_total = int16(bj.sftot);
        bj.need = text(checked16(21 - bj.soft_total));
    }

    hard = num(bj.hrdtot);
    soft = num(bj.sftot);
    if (hard > 21)
        bj.pl_total = soft > 0 ? int16(bj.sftot) : int16(bj.hrdtot);
    else
        bj.pl_total =
            (soft > 0 && soft <= 21 && 21 - soft <= 21 - hard) ? int16(bj.sftot) : int16(bj.hrdtot);

    if (bj.dl_total > 21) dcnt_aces(bj);

    if (num(bj.plcrdtot) == 2) bj.Option1 = Hand::Dealer;
    if (num(bj.dlcrdtot) == 1) bj.Option1 = Hand::Player;
    if (num(bj.plcrdtot) == 3 && bj.dbl_flag == 1) bj.Option1 = Hand::Dealer;

    dispatch(bj);
}

} // namespace velmora
