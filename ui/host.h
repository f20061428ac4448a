#pragma once
// The engine's questions as real windows: message boxes titled "Velmora" and the burn-card
// window, each modal over the window the user is working in.
#include "core/state.h"

namespace velmora::ui {

class Desktop;

class QtHost : public Host {
public:
    explicit QtHost(Desktop& desktop) : desktop_(desktop) {}

    void message(const std::string& text) override;
    bool question(const std::string& text) override;
    std::optional<Rank> burn_card() override;

private:
    Desktop& desktop_;
};

inline constexpr const char* kBoxTitle = "Velmora";

} // namespace velmora::ui
