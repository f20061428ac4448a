// The simulator's speed and memory (`make bench`): rounds a second on one core for 6 decks, one
// seat and the program's ramp; the same on 1 to every core, with the throughput per thread and
// its ratio to one thread's; and the process's peak memory once every core has run. Each also
// reports its rounds a CPU-second (the CPU time of every thread added up), which other work on a
// shared machine lowers much less than the rounds a second of the clock: the two together tell
// the simulator's speed from the machine's load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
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

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs of 2,000 shoes a thread, each run with a seed of its own. Returns the rounds a second.
double play(benchmark::State& state, unsigned threads) {
    std::uint64_t seed = 1;
    std::int64_t rounds = 0;
    const double cpu = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        velmora::sim::Options o = six_decks(threads, 2000 * threads);
        o.config.seed = seed++;
        rounds += velmora::sim::run(o).totals.rounds;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const double rate = static_cast<double>(rounds) / wall.count();
    state.counters["rounds_per_s"] = rate;
    state.counters["per_cpu_s"] = static_cast<double>(rounds) / (cpu_seconds() - cpu);
    return rate;
}

void BM_SimOneCore(benchmark::State& state) {
    play(state, 1);
}
BENCHMARK(BM_SimOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// One thread's rounds a second, from BM_SimThreads/1, which runs first.
double one_thread = 0;

void BM_SimThreads(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    const double per_thread = play(state, threads) / threads;
    if (threads == 1) one_thread = per_thread;
    state.counters["per_thread"] = per_thread;
    // The throughput against the thread count times one thread's: 1 where threads share nothing.
    if (one_thread > 0) state.counters["vs_1_thread"] = per_thread / one_thread;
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
