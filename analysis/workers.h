#pragma once
// A few threads kept for an engine's life that take their share of a question's independent
// jobs. The caller's thread works too, and waits only for jobs already taken: a helper that
// the system does not get round to running just does fewer of them.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::analysis::detail {

class Workers {
public:
    // job(j, thread): `thread` is 0 for the caller, 1 .. helpers for the others.
    using Job = std::function<void(std::size_t, std::size_t)>;

    Workers() = default;
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs job(0 .. jobs - 1) on the caller's thread and up to `helpers` others, and returns
    // once every job is done. The jobs must not throw.
    void run(std::size_t jobs, std::size_t helpers, const Job& job);

private:
    void start(std::size_t helpers);
    void serve(std::size_t me);
    // The next job of round `round`, if there is one left.
    bool take(std::uint32_t round, std::size_t& j);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
    // Under mutex_: whether to end, the round of jobs, its job and how many helpers it wants.
    bool stop_ = false;
    std::uint32_t round_ = 0;
    const Job* job_ = nullptr;
    std::size_t wanted_ = 0;
    // The round in the high half, the next job in the low half: a helper that wakes late finds
    // that its round has ended instead of taking another round's job.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<std::size_t> jobs_{0};
    std::atomic<std::size_t> done_{0};
};

} // namespace velmora::analysis::detail
