/*
 * Spreads numbered jobs over the caller and parked threads through one atomic counter. A call to
 * run publishes a round under the mutex and wakes the helpers; caller and helpers then claim job
 * numbers until none is left, and the caller waits for the finished count. Only one run may be in
 * progress at a time, since the threads and the round's state are shared.
 */
#include "analysis/workers.h"

#include <algorithm>
#include <system_error>

namespace velmora::analysis::detail {

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The lock is released by now: a woken helper needs it to see stop_ and return.
    for (std::thread& t : threads_)
        t.join();
}

void Workers::start(std::size_t helpers) {
    while (threads_.size() < helpers) {
        try {
            threads_.emplace_back([this, me = threads_.size() + 1] { serve(me); });
        } catch (const std::system_error&) {
            return; // no thread to be had: the others, the caller among them, do its share
        }
    }
}

bool Workers::take(std::uint32_t round, std::size_t& j) {
    std::uint64_t v = next_.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<std::uint32_t>(v >> 32) != round) return false;
        const std::size_t at = static_cast<std::size_t>(v & 0xFFFFFFFFu);
        if (at >= jobs_.load(std::memory_order_acquire)) return false;
        // A failed exchange reloads v, so round and bound are checked again; adding 1 to round 3,
        // job 5 gives round 3, job 6.
        if (next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel,
                                        std::memory_order_acquire)) {
            j = at;
            return true;
        }
    }
}

void Workers::serve(std::size_t me) {
    std::uint32_t seen = 0;
    for (;;) {
        std::uint32_t round = 0;
        const Job* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || round_ != seen; });
            if (stop_) return;
            seen = round = round_;
            // seen is already updated, so an unwanted helper sleeps until the next round instead
            // of spinning.
            if (me > wanted_) continue;
            job = job_;
        }
        // A job taken belongs to a round that has not ended, so its job is still there.
        for (std::size_t j; take(round, j);) {
            (*job)(j, me);
            done_.fetch_add(1, std::memory_order_release);
        }
    }
}

void Workers::run(std::size_t jobs, std::size_t helpers, const Job& job) {
    start(helpers);
    helpers = std::min(helpers, threads_.size());
    if (helpers == 0 || jobs < 2) {
        for (std::size_t j = 0; j < jobs; ++j)
            job(j, 0);
        return;
    }
    std::uint32_t round;
    {
        std::lock_guard lock(mutex_);
        round = ++round_;
        job_ = &job;
        wanted_ = helpers;
        done_.store(0, std::memory_order_relaxed);
        jobs_.store(jobs, std::memory_order_relaxed);
        next_.store(static_cast<std::uint64_t>(round) << 32, std::memory_order_release);
    }
    wake_.notify_all();
    for (std::size_t j; take(round, j);) {
        job(j, 0);
        done_.fetch_add(1, std::memory_order_release);
    }
    // Helpers may still be inside their last jobs; acquire makes their writes visible to the
    // caller.
    while (done_.load(std::memory_order_acquire) < jobs)
        std::this_thread::yield();
}

} // namespace velmora::analysis::detail
