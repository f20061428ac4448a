// The hit/stand table: basic strategy for the player's total against the dealer's up card, with
// the true-count index plays, then the soft-hand rules and the one-card rule for split aces.
#include <span>

#include "hand/hand.h"
#include "strategy/strategy.h"
#include "strategy/tables.h"

namespace velmora {
namespace {

using namespace tables::hit_stand;

// The word of the first rule that matches, or nullptr when none does.
const char* play(std::span<const Rule> chain, double total, double up, double tc) {
    for (const Rule& r : chain) {
        if (total < r.lo || total > r.hi || up < r.up_lo || up > r.up_hi) continue;
        switch (r.play) {
        case Play::Hit:
            return "Hit";
        case Play::Stand:
            return "Stand";
        case Play::StandFrom:
            return tc >= r.index ? "Stand" : "Hit";
        }
    }
    return nullptr;
}

void write(BJ& bj, const char* word) {
    if (word) bj.resp = word;
}

} // namespace

void std_opt(BJ& bj) {
    const double up = num(bj.dc1);
    const double tc = num(bj.tcnt);
    const double cards = num(bj.plcrdtot);

    write(bj, play(kHard, bj.pl_total, up, tc));

    // A hand whose first ace came as its latest card still carries the soft total of the card
    // before; refresh it so that 6 then A plays like A then 6.
    cnt_aces(bj);
    const double soft = num(bj.sftot);
    if (cards == 2 && soft != 0) write(bj, play(kSoft, soft, up, tc));
    if (cards > 2 && soft != 0) write(bj, play(std::span(kSoft).subspan(1), soft, up, tc));

    // A split ace under the one-card rule has no choice once its card has come.
    if (bj.sa_one == 1 && cards == 2) bj.resp = "Stand";

    if (bj.resp == "Stand") bj.Option1 = Hand::Dealer;

    cnt_aces(bj);
    prob(bj);
}

} // namespace velmora
