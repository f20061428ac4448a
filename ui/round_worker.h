#pragma once
// The next round's exact value, computed on a thread of its own so that no click waits for it.
// One thread, started on the first request, with its own analysis engine and a copy of the
// shoe and rules; a newer request takes the place of one not yet begun, and a computation
// already running finishes and is delivered all the same (the book decides what shows).
#include <functional>
#include <memory>

#include "ui/shell/analysis_view.h"

class QObject;

namespace velmora::ui {

class RoundWorker {
public:
    // `deliver` runs on the thread that built the worker, from its event loop.
    explicit RoundWorker(std::function<void(RoundResult)> deliver);
    // Does not wait: a computation under way (up to half a second, far longer in a checked
    // build) finishes on its own, delivers nothing and ends its thread.
    ~RoundWorker();
    RoundWorker(const RoundWorker&) = delete;
    RoundWorker& operator=(const RoundWorker&) = delete;

    void ask(const RoundKey& key);

private:
    struct Shared;
    // Starts the thread, with the lock held.
    void start();

    std::function<void(RoundResult)> deliver_;
    // Receives the results on the building thread; a result still queued when the worker goes
    // is dropped with it.
    std::unique_ptr<QObject> receiver_;
    std::shared_ptr<Shared> shared_;
};

} // namespace velmora::ui
