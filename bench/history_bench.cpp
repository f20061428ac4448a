// Undo and redo on the engine, and what a full history of steps holds.
#include <benchmark/benchmark.h>

#include "bench/quiet_host.h"

#include "rules/rules.h"
#include "ui/shell/shell.h"

namespace {

using namespace velmora;

using bench::QuietHost;

// A shell after a start and an Accept, with a full history of whole hands played.
struct Session {
    MemoryStore store;
    QuietHost host;
    Shell shell{store, host};
    Session() {
        shell.start();
        shell.accept();
        const Rank hand[] = {Rank::T, Rank::N6, Rank::N9, Rank::N4, Rank::T};
        while (shell.history().undo_steps() < History::kSteps) {
            for (Rank r : hand)
                shell.card(r);
            shell.select(Hand::Dealer);
            shell.new_hand();
            // A fresh shoe long before any rank runs out.
            if (shell.table().hands_shoe >= 15) shell.shuffle();
        }
    }
};

// One undo and one redo an iteration, in the middle of a full history.
void BM_UndoRedo(benchmark::State& state) {
    Session s;
    for (int i = 0; i < 250; ++i)
        s.shell.undo();
    for (auto _ : state) {
        s.shell.undo();
        s.shell.redo();
        benchmark::DoNotOptimize(s.shell.table().count.running);
    }
    state.counters["history_bytes"] = static_cast<double>(s.shell.history().bytes());
    state.counters["steps"] = static_cast<double>(s.shell.history().undo_steps());
}
BENCHMARK(BM_UndoRedo);

// Two selector clicks, each a step added to a full history (the oldest step dropped).
void BM_SelectorSteps(benchmark::State& state) {
    Session s;
    for (auto _ : state) {
        s.shell.select(Hand::Dealer);
        s.shell.select(Hand::Player);
        benchmark::DoNotOptimize(s.shell.table().Option1);
    }
}
BENCHMARK(BM_SelectorSteps);

} // namespace
