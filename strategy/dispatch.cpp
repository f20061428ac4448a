// The table's advice pass: the spot read from the table, the chain of strategy/advise.h asked
// for its play, and each step of the chain done on the table in the chain's order.
#include "core/shoe.h"
#include "hand/hand.h"
#include "strategy/strategy.h"

namespace velmora {
namespace {

// The play and split state the table shows, written where a step changed them.
struct Written {
    Play play;
    SplitState split;

    void write(BJ& bj, Play p, const SplitState& s) {
        if (p != play) bj.advice = p;
        if (s.splits != split.splits) bj.split_cnt = s.splits;
        if (s.counted != split.counted) bj.split_advised = s.counted;
        if (s.one_card_aces != split.one_card_aces) bj.sa_one = s.one_card_aces ? 1 : 0;
        if (s.last_aces != split.last_aces) bj.nors_on = s.last_aces ? 1 : 0;
        play = p;
        split = s;
    }
};

void show_insurance(BJ& bj, Insurance i) {
    if (i == Insurance::NotOffered) return;
    bj.insurance = i == Insurance::Decline ? InsuranceAdvice::Decline : InsuranceAdvice::Take;
    bj.visible.insurance = true;
}

// What the table does for one step of the chain, once its play and split state are written.
void run(BJ& bj, const Step& step) {
    switch (step.kind) {
    case Step::Kind::Declined:
        bj.visible.split = false;
        bj.visible.nosplit = false;
        if (bj.split_cnt == 0) {
            bj.visible.hand1 = false;
            bj.visible.hand2 = false;
        } else {
            // A declined re-split: the split hand in play must still be completed.
            if (bj.hnd1_done == 1) bj.visible.hand1 = false;
            if (bj.hnd2_done == 1) bj.visible.hand2 = false;
        }
        return;
    case Step::Kind::HitStand:
        if (step.play == Play::Stand) bj.Option1 = Hand::Dealer;
        cnt_aces(bj);
        prob(bj);
        return;
    case Step::Kind::Split:
        bj.visible.split = true;
        bj.visible.hand1 = true;
        bj.visible.hand2 = true;
        bj.visible.nosplit = true;
        prob(bj);
        return;
    case Step::Kind::Refresh:
        prob(bj);
        return;
    case Step::Kind::Double:
        bj.dbl_flag = 1;
        prob(bj);
        return;
    }
}

} // namespace

Spot spot_of(const BJ& bj) {
    Spot s;
    s.rules = &bj.rules();
    s.cards = bj.player.held;
    s.dealer_cards = bj.dealer.held;
    s.first = value_of(bj.player.cards[0]);
    s.second = value_of(bj.player.cards[1]);
    s.third = value_of(bj.player.cards[2]);
    s.hard = bj.hard;
    s.soft_shown = bj.soft;
    s.soft = soft_total(bj);
    s.total = bj.pl_total;
    s.up = value_of(bj.dealer.cards[0]);
    s.dealer_total = bj.dealer_total;
    s.true_count = bj.count.true_count.value();
    s.shown = bj.advice;
    s.split = {bj.split_cnt, bj.split_advised, bj.sa_one == 1, bj.nors_on == 1};
    s.split_hand = splits_taken(bj) > 0;
    return s;
}

void apply(BJ& bj, const Spot& spot, const Advice& advice) {
    Written shown{spot.shown, spot.split};
    for (const Step& step : advice.steps()) {
        shown.write(bj, step.play, step.split);
        run(bj, step);
    }
    shown.write(bj, advice.play, advice.split);
}

void run_parts(BJ& bj, std::initializer_list<ChainPart> parts) {
    const Spot s = spot_of(bj);
    Advice a = start(s);
    for (ChainPart part : parts)
        part(s, a);
    apply(bj, s, a);
}

void dispatch(BJ& bj) {
    // The index plays must see the true count of the cards now out, not the one the last refresh
    // left behind (the divisor changes with the cards in each hand).
    copy_shoe(bj);
    tru_cnt(bj);
    // A surrender is the two cards it was made with: a hand that has drawn, or lost a card taken
    // back, was played on, and is settled as any other hand.
    if (bj.outcome == Outcome::Surrender && bj.player.held != 2) bj.outcome = Outcome::None;

    const Spot s = spot_of(bj);
    const Advice a = advise(s);
    apply(bj, s, a);
    if (bj.rules()[Key::Surr]) settle_surrender(bj);
    show_insurance(bj, a.insurance);
}

void std_opt(BJ& bj) {
    run_parts(bj, {hit_stand});
}

void dbldn_opt(BJ& bj) {
    run_parts(bj, {double_down});
}

void das(BJ& bj) {
    run_parts(bj, {split_das});
}

void das_no(BJ& bj) {
    run_parts(bj, {split_das_no});
}

void insur(BJ& bj) {
    show_insurance(bj, insurance(spot_of(bj)));
}

} // namespace velmora
