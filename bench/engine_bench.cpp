// How long the engine takes for what a player does most: a card click through the whole advice
// pass, a shoe set-up, and a typical hand from the first card to New Hand.
#include <benchmark/benchmark.h>

#include "core/shoe.h"
#include "hand/hand.h"

namespace {

using namespace velmora;

class QuietHost : public Host {
public:
    void message(const std::string&) override {}
    bool question(const std::string&) override { return true; }
    std::optional<Rank> burn_card() override { return std::nullopt; }
};

struct Fixture {
    Config rules;
    Stats stats;
    QuietHost host;
    BJ bj{rules, stats, host};
    Fixture() { icount(bj); }
};

// The player's 10 against a dealer 6, then the clicked card as the player's second.
void BM_CardEntry(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        BJ bj = f.bj;
        card(bj, Rank::T);
        bj.Option1 = Hand::Dealer;
        card(bj, Rank::N6);
        state.ResumeTiming();
        card(bj, Rank::N5);
        benchmark::DoNotOptimize(bj.resp);
    }
}
BENCHMARK(BM_CardEntry);

void BM_Decks(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        decks(f.bj);
        benchmark::DoNotOptimize(f.bj.advant);
    }
}
BENCHMARK(BM_Decks);

// Player 10 and 6 against a dealer 10, a hit, the dealer's hole card and a draw, New Hand.
void BM_TypicalHand(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        if (num(f.bj.Label15) < 40)
            decks(f.bj);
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
