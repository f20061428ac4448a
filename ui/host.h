#pragma once
// The engine's questions as real windows: questions in boxes titled "Velmora" and the burn-card
// window, each modal over the window the user is working in. A message that needs no answer is
// shown in the main window's strip while the table is to be seen, in a box otherwise.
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
