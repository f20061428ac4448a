#pragma once
// The next round's exact value, computed on a thread of its own so that no click waits for it.
// One thread, started on the first request, with its own analysis engine and a copy of the
// shoe and rules; a newer request takes the place of one not yet begun, and a computation
// already running finishes and is delivered all the same (the book decides what shows).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "ui/shell/analysis_view.h"

class QObject;

namespace velmora::ui {

class RoundWorker {
public:
    // `deliver` runs on the thread that built the worker, from its event loop.
    explicit RoundWorker(std::function<void(RoundResult)> deliver);
    // Waits for a computation under way, so that nothing outlives the worker.
    ~RoundWorker();
    RoundWorker(const RoundWorker&) = delete;
    RoundWorker& operator=(const RoundWorker&) = delete;

    void ask(const RoundKey& key);

private:
    void run(std::stop_token stop);

    std::function<void(RoundResult)> deliver_;
    // Receives the results on the building thread; a result still queued when the worker goes
    // is dropped with it.
    std::unique_ptr<QObject> receiver_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<RoundKey> pending_;
    std::jthread thread_;
};

} // namespace velmora::ui
