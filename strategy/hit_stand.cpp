// The hit/stand table: basic strategy for the player's total against the dealer's up card, with
// the true-count index plays, then the soft-hand rules and the one-card rule for split aces.
#include <span>

#include "hand/hand.h"
#include "strategy/strategy.h"

namespace velmora {
namespace {

// Bounds for rules that are open on one side ("18 or more", "below 11").
constexpr int kLow = -32768;
constexpr int kHigh = 32767;

// StandFrom is an index play: "Stand" from the rule's true count up, "Hit" below it.
enum class Play { Hit, Stand, StandFrom };

struct Rule {
    int rule;         // its number in the chain
    int lo, hi;       // the player's total
    int up_lo, up_hi; // the dealer's up card: 2 to 10, 11 for an ace, 0 before it is dealt
    Play play;
    int index = 0; // the true count from which StandFrom stands
};

constexpr Play H = Play::Hit;
constexpr Play S = Play::Stand;
constexpr Play I = Play::StandFrom;

// Hard totals, on the working total.
// clang-format off
constexpr Rule kHard[] = {
    { 1, 18,   kHigh, kLow, kHigh, S},
    { 2, kLow, 11,    kLow, kHigh, H},
    { 3, 17,   17,    kLow, 10,    S},
    { 3, 17,   17,    11,   11,    I, -6},
    { 4, 16,   16,    kLow, 6,     S},
    { 5, 16,   16,    7,    7,     H},
    { 5, kLow, kHigh, 11,   11,    H},
    { 6, 16,   16,    8,    8,     I,  6},
    { 6, 16,   16,    9,    9,     I,  4},
    { 6, 16,   16,    10,   10,    I,  0},
    { 7, 15,   15,    4,    6,     S},
    { 8, 15,   15,    7,    8,     H},
    { 8, kLow, kHigh, 11,   11,    H},
    { 9, 15,   15,    2,    2,     I, -5},
    { 9, 15,   15,    3,    3,     I, -6},
    { 9, 15,   15,    9,    9,     I,  6},
    { 9, 15,   15,    10,   10,    I,  3},
    {10, 14,   14,    7,    11,    H},
    {10, 14,   14,    5,    5,     S},
    {10, 14,   14,    2,    2,     I, -3},
    {10, 14,   14,    3,    3,     I, -4},
    {10, 14,   14,    4,    4,     I, -5},
    {10, 14,   14,    6,    6,     I, -6},
    {11, 13,   13,    7,    11,    H},
    {11, 13,   13,    2,    2,     I, -1},
    {11, 13,   13,    3,    3,     I, -2},
    {11, 13,   13,    4,    4,     I, -3},
    {11, 13,   13,    5,    5,     I, -4},
    {11, 13,   13,    6,    6,     I, -4},
    {12, 12,   12,    7,    11,    H},
    {12, 12,   12,    2,    2,     I,  2},
    {12, 12,   12,    3,    3,     I,  1},
    {12, 12,   12,    4,    4,     I,  0},
    {12, 12,   12,    5,    5,     I, -1},
    {12, 12,   12,    6,    6,     I, -1},
};

// Soft hands, on the total with the aces demoted. Hands of three or more cards use the chain
// without its first rule.
constexpr Rule kSoft[] = {
    {1, 9, kHigh, kLow, kHigh, S},
    {2, 3, 7,     kLow, kHigh, H},
    {3, 8, 8,     kLow, 8,     S},
    {4, 8, 8,     9,    10,    H},
    {5, 8, 8,     11,   11,    I, 1},
};
// clang-format on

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
