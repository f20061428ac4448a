// How long the engine takes for what a player does most: a card click through the whole advice
// pass, a shoe set-up, and a typical hand from the first card to New Hand.
#include <benchmark/benchmark.h>

#include "bench/quiet_host.h"

#include "core/shoe.h"
#include "hand/hand.h"
#include "strategy/strategy.h"
#include "table/table.h"

namespace {

using namespace velmora;

using bench::QuietHost;

struct Fixture {
    Config rules;
    Stats stats;
    QuietHost host;
    BJ bj{rules, stats, host};
    Fixture() { icount(bj); }
};

// The player's third card against a dealer 6, through the whole advice pass (two probability
// refreshes, the most a card to the player makes after its first decision). Each iteration
// starts from a copy of the same table, so the time includes one copy of the state.
void BM_CardEntry(benchmark::State& state) {
    Fixture f;
    card(f.bj, Rank::T);
    card(f.bj, Rank::N2);
    card(f.bj, Rank::N6);
    for (auto _ : state) {
        BJ bj = f.bj;
        bj.Option1 = Hand::Player; // a hit after the "Stand" advice for 12 against a 6
        card(bj, Rank::N5);
        benchmark::DoNotOptimize(bj.advice);
    }
}

// The copy alone, to read BM_CardEntry without it; `bytes` is the size of one copy.
void BM_TableCopy(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        BJ bj = f.bj;
        benchmark::DoNotOptimize(bj.advice);
    }
    state.counters["bytes"] = static_cast<double>(sizeof(BJ));
}
BENCHMARK(BM_TableCopy);
BENCHMARK(BM_CardEntry);

// The strategy chain alone on the spot of BM_CardEntry's hit, as the simulator will ask it: no
// texts, no table.
void BM_Advise(benchmark::State& state) {
    Fixture f;
    card(f.bj, Rank::T);
    card(f.bj, Rank::N2);
    card(f.bj, Rank::N6);
    f.bj.Option1 = Hand::Player;
    card(f.bj, Rank::N5);
    const Spot spot = spot_of(f.bj);
    for (auto _ : state) {
        Advice a = advise(spot);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Advise);

void BM_Decks(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        icount(f.bj); // decks itself, with the shoe count kept from growing past its range
        benchmark::DoNotOptimize(f.bj.count.advantage);
    }
}
BENCHMARK(BM_Decks);

// Player 10 and 6 against a dealer 10, a hit, the dealer's hole card and a draw, New Hand.
void BM_TypicalHand(benchmark::State& state) {
    Fixture f;
    long hands = 0;
    for (auto _ : state) {
        // A fresh shoe and session every ten hands, before a rank runs out (each hand takes two
        // of the 24 sixes) and while the hand counters stay small.
        if (++hands % 10 == 0) reset_all(f.bj);
        card(f.bj, Rank::T);
        card(f.bj, Rank::N6);
        card(f.bj, Rank::T);
        card(f.bj, Rank::N2);
        f.bj.Option1 = Hand::Dealer;
        card(f.bj, Rank::N6);
        card(f.bj, Rank::N3);
        new_hand(f.bj);
        benchmark::DoNotOptimize(f.bj.bet);
    }
}
BENCHMARK(BM_TypicalHand);

} // namespace

BENCHMARK_MAIN();
