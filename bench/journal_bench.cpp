// The journal's costs (`velmora-journal-bench`): writing a round, which New Hand adds to its
// click; opening a journal of 100,000 rounds, which start-up adds; reading this session's
// rounds from it, which opening the history window adds.
#include <benchmark/benchmark.h>

#include "bench/journal_support.h"

namespace {

using velmora::bench::fill_journal;
using velmora::bench::TempFolder;
using velmora::journal::Journal;
using velmora::testing::made_up_round;

constexpr int kJournalRounds = 100000;

// One file of 100,000 rounds for every benchmark that reads.
const std::string& big_journal() {
    static TempFolder folder;
    static const std::string path = [] {
        const std::string p = folder.file("journal.sqlite");
        if (!fill_journal(p, kJournalRounds)) std::abort();
        return p;
    }();
    return path;
}

void BM_WriteRound(benchmark::State& state) {
    TempFolder folder;
    Journal j;
    if (!j.open(folder.file("journal.sqlite"))) state.SkipWithError("cannot open");
    j.begin_session({"", "6 decks"});
    j.begin_shoe({1, 6, ""});
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(j.write_round(made_up_round(n++)));
}
BENCHMARK(BM_WriteRound)->Unit(benchmark::kMicrosecond);

void BM_WriteRoundInto100kJournal(benchmark::State& state) {
    Journal j;
    if (!j.open(big_journal())) state.SkipWithError("cannot open");
    j.begin_session({"", "6 decks"});
    j.begin_shoe({1, 6, ""});
    std::vector<std::int64_t> ids;
    int n = 0;
    for (auto _ : state)
        ids.push_back(j.write_round(made_up_round(n++)));
    // The file stays at 100,000 rounds for the others.
    for (std::int64_t id : ids)
        j.remove_round(id);
}
BENCHMARK(BM_WriteRoundInto100kJournal)->Unit(benchmark::kMicrosecond);

void BM_Open100kJournal(benchmark::State& state) {
    const std::string& path = big_journal();
    for (auto _ : state) {
        Journal j;
        benchmark::DoNotOptimize(j.open(path));
        j.begin_session({"", "6 decks"});
    }
}
BENCHMARK(BM_Open100kJournal)->Unit(benchmark::kMicrosecond);

// This session's rounds, the session being the last of a file of 100,000 rounds.
void BM_ReadSessionOf100kJournal(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.file("journal.sqlite");
    std::filesystem::copy_file(big_journal(), path);
    Journal j;
    if (!j.open(path)) state.SkipWithError("cannot open");
    j.begin_session({"", "6 decks"});
    j.begin_shoe({1, 6, ""});
    for (int n = 0; n < state.range(0); ++n)
        j.write_round(made_up_round(n));
    for (auto _ : state)
        benchmark::DoNotOptimize(j.session_rounds());
    state.counters["rounds"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadSessionOf100kJournal)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
