// The probability refresh: the chances of the next card, the Hard/Soft label, then the count
// indices and the settlement.
#include "core/shoe.h"
#include "hand/hand.h"

namespace velmora {

void copy_shoe(BJ& bj) {
    bj.left_all = bj.cards_left;
    bj.left_a = bj.left(Rank::A);
    bj.left_t = bj.left(Rank::T);
    bj.left_9 = bj.left(Rank::N9);
    bj.left_8 = bj.left(Rank::N8);
    bj.left_7 = bj.left(Rank::N7);
    bj.left_6 = bj.left(Rank::N6);
    bj.left_5 = bj.left(Rank::N5);
    bj.left_4 = bj.left(Rank::N4);
    bj.left_3 = bj.left(Rank::N3);
    bj.left_2 = bj.left(Rank::N2);
}

void prob(BJ& bj) {
    ++bj.prob_runs;
    copy_shoe(bj);
    // Cards left of each value 2 to 9, by value.
    const std::array<std::int16_t, 10> left{0,         0,         bj.left_2, bj.left_3, bj.left_4,
                                            bj.left_5, bj.left_6, bj.left_7, bj.left_8, bj.left_9};
    const int n = bj.need;
    // Every card left is as likely the next: the hole card is not known either.
    const double d = bj.left_all;
    const bool counted = n >= 2 && n <= 9;

    if (bj.left_all < 1) {
        // An empty shoe has no next card: no chance can be given.
        bj.hit_safe = {Chance::Kind::None};
        bj.hit_bust = {Chance::Kind::None};
    } else {
        if (n >= 10) {
            bj.hit_safe = {Chance::Kind::Certain};
            bj.hit_bust = {Chance::Kind::None};
        } else if (counted) {
            long long cards = bj.left_a;
            for (int v = 2; v <= n; ++v)
                cards += left[static_cast<std::size_t>(v)];
            bj.hit_safe = Chance::of(cards / d);
        } else if (n == 1) {
            bj.hit_safe = {Chance::Kind::None};
        }
        if (n > 9) {
            bj.hit_bust = {Chance::Kind::None};
        } else if (counted) {
            long long cards = bj.left_t;
            for (int v = n + 1; v <= 9; ++v)
                cards += left[static_cast<std::size_t>(v)];
            bj.hit_bust = Chance::of(cards / d);
        }
    }
    bj.hand_kind = bj.soft > 0 && bj.player.held == 2 ? HandKind::Soft : HandKind::Hard;
    tru_cnt(bj);
    tally(bj);
}

} // namespace velmora
