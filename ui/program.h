#pragma once
// The whole program: the splash, the rules window, and the event loop until the main window
// ends it.
#include <optional>
#include <string>

namespace velmora::ui {

// Measuring and checking aids, never set by a player: the run ends as soon as a window has been
// painted, and saves nothing. Rules: the rules window, as the start-up benchmark times it
// (bench/startup.cpp). History: the history window, opened at once, as the package test sees
// that an installed program finds its charts; the run ends with kNoCharts when it has none.
enum class EndWhenShown { Never, Rules, History };
inline constexpr int kNoCharts = 3;

// `journal`: the journal file that the start checks for a shoe left in play and the session is
// written to. Without one, a player's run has the per-user journal, and the measuring and
// checking runs have none: a shoe left in play by the player's own runs is not theirs to ask
// about.
int run_program(int& argc, char** argv, EndWhenShown end,
                std::optional<std::string> journal = std::nullopt);

} // namespace velmora::ui
