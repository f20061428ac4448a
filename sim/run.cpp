// A run: the shoes handed out one at a time to as many threads as asked for, each thread with a
// player of its own and totals of its own, added up at the end. Shoe k plays the same cards
// whichever thread takes it, so the totals do not depend on the threads.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "sim/play.h"
#include "sim/sim.h"

namespace velmora::sim {
namespace {

// Writes the traced shoes in shoe order, whichever thread finishes which first.
class TraceWriter {
public:
    TraceWriter(std::ostream* out, std::uint64_t first) : out_(out), next_(first) {}
    void put(std::uint64_t shoe, std::string text) {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.emplace(shoe, std::move(text));
        for (auto it = pending_.find(next_); it != pending_.end(); it = pending_.find(next_)) {
            *out_ << it->second;
            pending_.erase(it);
            ++next_;
        }
    }

private:
    std::ostream* out_;
    std::uint64_t next_;
    std::mutex mutex_;
    std::map<std::uint64_t, std::string> pending_;
};

} // namespace

const char* version() {
    return VELMORA_VERSION;
}

Output run(const Options& options, const ProgressFn& progress, const std::atomic<bool>* cancel) {
    const Config& config = options.config;
    const Range range = options.range.value_or(Range{0, config.shoes - 1});
    const std::uint64_t count = range.last - range.first + 1;
    unsigned threads = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
    threads = static_cast<unsigned>(std::clamp<std::uint64_t>(threads, 1, count));
    const Tables tables(config);
    const std::uint64_t traced_end =
        options.trace ? range.first + std::min(options.trace_shoes, count) : range.first;
    TraceWriter trace(options.trace, range.first);

    // Shoes go out a few at a time: every thread takes from one counter and adds to two more, and
    // a cache line that every core writes at every shoe is passed from core to core, which costs
    // the more cores there are. A batch is still so short that the threads end together.
    const std::uint64_t batch = std::clamp<std::uint64_t>(count / (threads * 64ULL), 1, 8);
    alignas(64) std::atomic<std::uint64_t> next{0};
    alignas(64) std::atomic<std::uint64_t> done{0};
    std::atomic<std::int64_t> rounds{0};
    std::atomic<bool> overflow{false};
    std::vector<Totals> totals(threads);
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = threads;

    auto work = [&](Totals& result) {
        // Each thread's totals on its own stack until the end: side by side in one vector they
        // would share cache lines that every round writes.
        Totals mine;
        ShoePlayer player(config, tables);
        std::string text;
        for (;;) {
            if (cancel && cancel->load(std::memory_order_relaxed)) break;
            if (overflow.load(std::memory_order_relaxed)) break;
            const std::uint64_t first = next.fetch_add(batch, std::memory_order_relaxed);
            if (first >= count) break;
            const std::uint64_t end = std::min(count, first + batch);
            const std::int64_t before = mine.rounds;
            for (std::uint64_t i = first; i < end; ++i) {
                const std::uint64_t shoe = range.first + i;
                bool ok;
                if (shoe < traced_end) {
                    text.clear();
                    ok = player.play(shoe, mine, &text);
                    trace.put(shoe, std::move(text));
                } else {
                    ok = player.play(shoe, mine, nullptr);
                }
                if (!ok) overflow = true;
            }
            rounds.fetch_add(mine.rounds - before, std::memory_order_relaxed);
            done.fetch_add(end - first, std::memory_order_relaxed);
        }
        const std::lock_guard<std::mutex> lock(mutex);
        result = mine;
        if (--running == 0) finished.notify_all();
    };

    const auto start = std::chrono::steady_clock::now();
    auto report = [&] {
        if (!progress) return;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        progress({done.load(), count, rounds.load(), elapsed.count()});
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work, std::ref(totals[t]));
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(200),
                                  [&] { return running == 0; })) {
            lock.unlock();
            report();
            lock.lock();
        }
    }
    for (auto& t : pool)
        t.join();
    report();

    Output out;
    out.config = config;
    out.version = version();
    // Every shoe handed out is played to its end, so the shoes done are the first ones.
    const std::uint64_t played = done.load();
    out.complete = played == count;
    if (played > 0) out.shoes.push_back({range.first, range.first + played - 1});
    for (const Totals& t : totals)
        if (overflow || !out.totals.add(t))
            throw std::overflow_error("a total left the 64-bit range");
    return out;
}

} // namespace velmora::sim
