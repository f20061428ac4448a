// The exact analysis on a fresh 8-deck shoe: a spot without a split (the slowest starting
// hand, found by BM_SpotSurvey), a spot with a split under RS4, and the next round's value.
// One Engine is kept across iterations, as the analysis window keeps one. The round under the
// table's default rules (RS4) has a budget of 50 ms of wall time, on the engine's own number of
// threads; BM_Round8DecksOneThread is the same round on one thread, BM_Round8DecksThreads on 3
// to 8, BM_Round8DecksRS0 shows what the further splits cost, BM_Round6DecksH17 a shoe dealt
// under H17. The rounds' CPU column counts every thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "analysis/analysis.h"

namespace {

using namespace velmora::analysis;

Shoe fresh(int decks) {
    Shoe s;
    for (std::size_t i = 0; i < kCards; ++i)
        s.count[i] = decks * (static_cast<Card>(i) == Card::T ? 16 : 4);
    return s;
}

Spot spot_of(Card a, Card b, Card up) {
    Spot spot;
    spot.shoe = fresh(8);
    --spot.shoe[a];
    --spot.shoe[b];
    --spot.shoe[up];
    spot.player = {a, b};
    spot.up = up;
    return spot;
}

void run_spot(benchmark::State& state, Card a, Card b, Card up) {
    Engine engine;
    const Spot spot = spot_of(a, b, up);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.spot(spot));
}

// Every starting hand against every up card, once each: the label names the slowest, which
// BM_SpotSlowest and BM_SpotSplitRS4 then time properly. `pairs` picks the pairs (split
// under RS4) or the hands that are not pairs.
std::string slowest(bool pairs) {
    Engine engine;
    double worst = 0;
    std::string name;
    for (std::size_t a = 0; a < kCards; ++a)
        for (std::size_t b = pairs ? a : a + 1; b < (pairs ? a + 1 : kCards); ++b)
            for (std::size_t u = 0; u < kCards; ++u) {
                const Spot spot =
                    spot_of(static_cast<Card>(a), static_cast<Card>(b), static_cast<Card>(u));
                // The best of three, so that a moment's load on the machine does not pick it.
                double best = 1e9;
                for (int run = 0; run < 3; ++run) {
                    const auto t0 = std::chrono::steady_clock::now();
                    benchmark::DoNotOptimize(engine.spot(spot));
                    const std::chrono::duration<double, std::milli> t =
                        std::chrono::steady_clock::now() - t0;
                    best = std::min(best, t.count());
                }
                if (best > worst) {
                    worst = best;
                    name = std::string(1, key_of(spot.player[0])) + key_of(spot.player[1]) + " v " +
                           key_of(spot.up) + " " + std::to_string(best) + " ms";
                }
            }
    return name;
}

void BM_SpotSurvey(benchmark::State& state) {
    std::string name;
    for (auto _ : state)
        name = slowest(false);
    state.SetLabel("slowest " + name);
}
BENCHMARK(BM_SpotSurvey)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SplitSurvey(benchmark::State& state) {
    std::string name;
    for (auto _ : state)
        name = slowest(true);
    state.SetLabel("slowest " + name);
}
BENCHMARK(BM_SplitSurvey)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ace-two against a 2, the slowest that BM_SpotSurvey finds: soft 13 has the most cards to
// draw before it can bust.
void BM_SpotSlowest(benchmark::State& state) {
    run_spot(state, Card::A, Card::N2, Card::N2);
}
BENCHMARK(BM_SpotSlowest)->Unit(benchmark::kMillisecond);

void BM_SpotHard5(benchmark::State& state) {
    run_spot(state, Card::N3, Card::N2, Card::N2);
}
BENCHMARK(BM_SpotHard5)->Unit(benchmark::kMillisecond);

// Twos against a 2, the slowest that BM_SplitSurvey finds, split up to four hands.
void BM_SpotSplitRS4(benchmark::State& state) {
    run_spot(state, Card::N2, Card::N2, Card::N2);
}
BENCHMARK(BM_SpotSplitRS4)->Unit(benchmark::kMillisecond);

void BM_SpotSplitAcesSA2(benchmark::State& state) {
    Engine engine;
    Spot spot = spot_of(Card::A, Card::A, Card::N2);
    spot.rules.split_aces_one_card = false;
    spot.rules.no_resplit_aces = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.spot(spot));
}
BENCHMARK(BM_SpotSplitAcesSA2)->Unit(benchmark::kMillisecond);

// `threads` 0 leaves the engine its own number: one fewer than the cores, at most 8.
void run_round(benchmark::State& state, int decks, const Rules& rules, std::size_t threads = 0) {
    Engine engine;
    if (threads > 0) engine.set_threads(threads);
    const Shoe shoe = fresh(decks);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.round(shoe, rules));
}

void BM_Round8Decks(benchmark::State& state) {
    run_round(state, 8, Rules{});
    state.SetLabel("RS4, budget 50 ms");
}
BENCHMARK(BM_Round8Decks)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_Round8DecksOneThread(benchmark::State& state) {
    run_round(state, 8, Rules{}, 1);
}
BENCHMARK(BM_Round8DecksOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same round on as many threads as a player's machine of four to eight cores gives it.
void BM_Round8DecksThreads(benchmark::State& state) {
    run_round(state, 8, Rules{}, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_Round8DecksThreads)
    ->Arg(3)
    ->Arg(4)
    ->Arg(6)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_Round8DecksRS0(benchmark::State& state) {
    Rules rules;
    rules.max_hands = 2;
    run_round(state, 8, rules);
}
BENCHMARK(BM_Round8DecksRS0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_Round6DecksH17(benchmark::State& state) {
    Rules rules;
    rules.dealer_hits_soft_17 = true;
    run_round(state, 6, rules);
}
BENCHMARK(BM_Round6DecksH17)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_EngineConstruction(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        benchmark::DoNotOptimize(engine);
    }
}
BENCHMARK(BM_EngineConstruction)->Unit(benchmark::kMicrosecond);

} // namespace
