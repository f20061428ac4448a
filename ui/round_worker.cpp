#include "ui/round_worker.h"

#include <QObject>
#include <exception>
#include <stdexcept>

namespace velmora::ui {

RoundWorker::RoundWorker(std::function<void(RoundResult)> deliver)
    : deliver_(std::move(deliver)), receiver_(std::make_unique<QObject>()) {}

RoundWorker::~RoundWorker() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

void RoundWorker::ask(const RoundKey& key) {
    {
        const std::lock_guard lock(mutex_);
        pending_ = key;
    }
    if (!thread_.joinable())
        thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
    wake_.notify_one();
}

void RoundWorker::run(std::stop_token stop) {
    analysis::Engine engine;
    for (;;) {
        RoundKey key;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); })) return;
            key = *pending_;
            pending_.reset();
        }
        RoundResult result{key, std::nullopt, {}};
        try {
            result.value = engine.round(key.shoe, key.rules);
        } catch (const std::invalid_argument& e) {
            result.problem = e.what();
        } catch (const std::exception& e) {
            result.problem = std::string("the analysis failed: ") + e.what();
        }
        if (stop.stop_requested()) return;
        QMetaObject::invokeMethod(
            receiver_.get(), [this, result = std::move(result)] { deliver_(result); },
            Qt::QueuedConnection);
    }
}

} // namespace velmora::ui
