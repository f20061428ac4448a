#include "ui/round_worker.h"

#include <QObject>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace velmora::ui {

// What the thread and the worker share. The thread owns a share of it, so that it can finish a
// computation after the worker has gone.
struct RoundWorker::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<RoundKey> pending;
    bool started = false;
    bool stopped = false;
    QObject* receiver = nullptr;
    RoundWorker* worker = nullptr;
};

namespace {

RoundResult compute(analysis::Engine& engine, const RoundKey& key) {
    RoundResult result{key, std::nullopt, {}};
    try {
        result.value = engine.round(key.shoe, key.rules);
    } catch (const std::invalid_argument& e) {
        result.problem = e.what();
    } catch (const std::exception& e) {
        result.problem = std::string("the analysis failed: ") + e.what();
    }
    return result;
}

} // namespace

RoundWorker::RoundWorker(std::function<void(RoundResult)> deliver)
    : deliver_(std::move(deliver)), receiver_(std::make_unique<QObject>()),
      shared_(std::make_shared<Shared>()) {
    shared_->receiver = receiver_.get();
    shared_->worker = this;
}

RoundWorker::~RoundWorker() {
    // From here on the thread posts nothing: it posts only under the lock and while not stopped.
    const std::lock_guard lock(shared_->mutex);
    shared_->stopped = true;
    shared_->pending.reset();
    shared_->wake.notify_all();
}

void RoundWorker::ask(const RoundKey& key) {
    const std::lock_guard lock(shared_->mutex);
    shared_->pending = key;
    shared_->wake.notify_all();
    if (shared_->started) return;
    try {
        start();
    } catch (const std::system_error&) {
        // No thread to be had: the figure stays "being computed" and the table goes on.
    }
}

void RoundWorker::start() {
    std::thread thread([shared = shared_] {
        analysis::Engine engine;
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->wake.wait(lock, [&] { return shared->stopped || shared->pending; });
            if (shared->stopped) return;
            const RoundKey key = *shared->pending;
            shared->pending.reset();
            lock.unlock();
            RoundResult result = compute(engine, key);
            lock.lock();
            if (shared->stopped) return;
            RoundWorker* worker = shared->worker;
            QMetaObject::invokeMethod(
                shared->receiver,
                [worker, result = std::move(result)] { worker->deliver_(result); },
                Qt::QueuedConnection);
        }
    });
    thread.detach();
    shared_->started = true;
}

} // namespace velmora::ui
