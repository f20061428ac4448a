// The simulator's speed and memory (`make bench`): rounds a second on one core for 6 decks, one
// seat and the program's ramp; the same on 1 to every core, with the throughput per thread; and
// the process's peak memory once every core has run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <thread>

#include "sim/sim.h"

namespace {

velmora::sim::Options six_decks(unsigned threads, std::uint64_t shoes) {
    velmora::sim::Options o; // the rules window's first-start rules: 6 decks
    o.config.shoes = shoes;
    o.threads = threads;
    return o;
}

// The peak resident memory of this process, in MB.
double peak_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

void BM_SimOneCore(benchmark::State& state) {
    std::uint64_t seed = 1;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        velmora::sim::Options o = six_decks(1, 2000);
        o.config.seed = seed++;
        rounds += velmora::sim::run(o).totals.rounds;
    }
    state.counters["rounds_per_s"] =
        benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_SimThreads(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    std::uint64_t seed = 1;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        velmora::sim::Options o = six_decks(threads, 2000 * threads);
        o.config.seed = seed++;
        rounds += velmora::sim::run(o).totals.rounds;
    }
    state.counters["rounds_per_s"] =
        benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
    state.counters["per_thread"] =
        benchmark::Counter(static_cast<double>(rounds) / threads, benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_SimThreads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2)
    ->Apply([](benchmark::internal::Benchmark* b) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        for (int t = 1; t < cores; t *= 2)
            b->Arg(t);
        b->Arg(cores);
    });

} // namespace

BENCHMARK_MAIN();
