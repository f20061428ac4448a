// What resuming costs (`velmora-journal-bench`): keeping the table in the journal, which every
// table action adds to its click, and taking up a shoe of 1,000 actions at start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "bench/journal_support.h"
#include "bench/quiet_host.h"
#include "rules/rules.h"
#include "ui/shell/shell.h"

namespace {

using namespace velmora;
using bench::QuietHost;
using bench::TempFolder;

// One of the actions of a round as it is played: two cards each, the selector clicked back and
// forth, New Hand; a fresh shoe before the cards run out.
void play(Shell& shell, int n) {
    static constexpr Rank kCards[] = {Rank::T, Rank::N6, Rank::N9, Rank::N7};
    const int step = n % 10;
    if (step < 4)
        shell.card(kCards[step]);
    else if (step < 9)
        shell.select(step % 2 == 0 ? Hand::Player : Hand::Dealer);
    else
        shell.new_hand();
    if (shell.table().cards_left < 8) shell.shuffle();
}

// A shell after a start and an Accept, writing to a journal of its own.
struct Session {
    MemoryStore store;
    QuietHost host;
    journal::Journal journal;
    Shell shell{store, host};
    explicit Session(const std::string& path, const journal::Journal::Options& options = {}) {
        journal.open(path, options);
        shell.attach_journal(journal);
        shell.start();
        shell.accept();
        shell.keep_table();
    }
    void act(int n) {
        play(shell, n);
        shell.keep_table();
    }
};

// One table action with the table kept in the journal, on a file on the disk; the slowest one
// is reported as well: now and then one flushes a new write-ahead log's first page. Every 300
// actions the player pauses, as between rounds, and the program's timer offers the journal the
// quiet moment for its log copy, untimed: the actions never wait for that copy.
void BM_ActionKeptInJournal(benchmark::State& state) {
    TempFolder folder;
    journal::Journal::Options options;
    options.quiet_before_copy = std::chrono::milliseconds(5);
    Session s(folder.file("journal.sqlite"), options);
    int n = 0;
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.act(n++);
        slowest = std::max(slowest, std::chrono::duration<double, std::micro>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
        if (n % 300 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
            s.journal.copy_log_if_quiet();
            state.ResumeTiming();
        }
    }
    state.counters["slowest_us"] = slowest;
}
BENCHMARK(BM_ActionKeptInJournal)->Unit(benchmark::kMicrosecond);

// The same actions without a journal, to tell what keeping the table adds.
void BM_ActionWithoutJournal(benchmark::State& state) {
    MemoryStore store;
    QuietHost host;
    Shell shell(store, host);
    shell.start();
    shell.accept();
    int n = 0;
    for (auto _ : state)
        play(shell, n++);
}
BENCHMARK(BM_ActionWithoutJournal)->Unit(benchmark::kMicrosecond);

// A shoe's actions as a player takes them, from eight decks in a fixed shuffled order: each
// round the selector to the player, two cards, the selector to the dealer, the dealer's cards to
// 17 or more, New Hand; twice a round a card clicked by mistake and undone.
std::vector<std::function<void(Shell&)>> shoe_of_actions(std::size_t count) {
    std::vector<Rank> cards;
    for (const RankRow& r : kRanks)
        cards.insert(cards.end(), static_cast<std::size_t>(8 * r.per_deck), r.rank);
    std::shuffle(cards.begin(), cards.end(), std::mt19937(7));
    // The ranks run A, T, 9 down to 2.
    auto value = [](Rank r) {
        return r == Rank::A ? 1 : r == Rank::T ? 10 : 11 - static_cast<int>(r);
    };
    std::vector<std::function<void(Shell&)>> actions;
    auto card = [&](Rank r) { actions.push_back([r](Shell& s) { s.card(r); }); };
    std::size_t next = 0;
    while (actions.size() < count && next + 12 < cards.size()) {
        actions.push_back([](Shell& s) { s.select(Hand::Player); });
        card(cards[next++]);
        card(cards[next]);
        actions.push_back([](Shell& s) { s.undo(); });
        card(cards[next++]);
        actions.push_back([](Shell& s) { s.select(Hand::Dealer); });
        int total = 0;
        bool ace = false;
        for (int n = 0; n < 2 || (total + (ace && total <= 11 ? 10 : 0)) < 17; ++n) {
            total += value(cards[next]);
            ace = ace || cards[next] == Rank::A;
            if (n == 1) {
                card(cards[next]);
                actions.push_back([](Shell& s) { s.undo(); });
            }
            card(cards[next++]);
        }
        actions.push_back([](Shell& s) { s.new_hand(); });
    }
    actions.resize(std::min(count, actions.size()));
    return actions;
}

// Start-up with a shoe of 1,000 actions left in play: the journal opened, the question answered
// OK, the table, its session's rounds and the rest put back.
void BM_ResumeShoeOf1000Actions(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.file("journal.sqlite");
    {
        Session s(path);
        s.shell.rules().select(Key::D8);
        s.shell.accept();
        s.shell.keep_table();
        for (const auto& action : shoe_of_actions(1000)) {
            action(s.shell);
            s.shell.keep_table();
        }
        state.counters["cards_seen"] = 416 - s.shell.table().cards_left;
    }
    std::size_t rounds = 0;
    for (auto _ : state) {
        MemoryStore store;
        QuietHost host;
        journal::Journal journal;
        Shell shell(store, host);
        journal.open(path);
        shell.attach_journal(journal);
        shell.start();
        if (!shell.windows().main_visible) state.SkipWithError("not resumed");
        rounds = shell.rounds().closed_rounds().size();
        benchmark::DoNotOptimize(shell.table().cards_left);
    }
    state.counters["rounds"] = static_cast<double>(rounds);
}
BENCHMARK(BM_ResumeShoeOf1000Actions)->Unit(benchmark::kMillisecond);

} // namespace
