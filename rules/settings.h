#pragma once
// The settings beside the table rules: the zoom every window follows, and where the history and
// simulation windows stand and how large they are. Each is kept as the text of a whole number under
// its key.
#include <array>
#include <optional>

#include "rules/rules.h"

namespace velmora {

struct ViewSetting {
    const char* name;
    std::optional<int> fallback; // none: the window places itself the first time
};

inline constexpr ViewSetting kZoomKey{"Zoom", 100}; // per cent
// The history window's frame corner and client size, in twips.
inline constexpr ViewSetting kHistoryLeftKey{"HistoryLeft", std::nullopt};
inline constexpr ViewSetting kHistoryTopKey{"HistoryTop", std::nullopt};
inline constexpr ViewSetting kHistoryWidthKey{"HistoryWidth", std::nullopt};
inline constexpr ViewSetting kHistoryHeightKey{"HistoryHeight", std::nullopt};
// The simulation window's, likewise.
inline constexpr ViewSetting kSimulationLeftKey{"SimulationLeft", std::nullopt};
inline constexpr ViewSetting kSimulationTopKey{"SimulationTop", std::nullopt};
inline constexpr ViewSetting kSimulationWidthKey{"SimulationWidth", std::nullopt};
inline constexpr ViewSetting kSimulationHeightKey{"SimulationHeight", std::nullopt};

// One row a key. The main window's place (MainLeft ...) is read with its own rules in
// ui/shell/shell.cpp, the analysis window's (AnalysisLeft, AnalysisTop) in
// ui/shell/analysis_view.cpp.
inline constexpr std::array<ViewSetting, 9> kViewSettings{
    kZoomKey,          kHistoryLeftKey,     kHistoryTopKey,
    kHistoryWidthKey,  kHistoryHeightKey,   kSimulationLeftKey,
    kSimulationTopKey, kSimulationWidthKey, kSimulationHeightKey};

// The stored whole number, or the key's fallback when the key is missing or its text is not a
// whole number (digits with an optional minus sign) that an int holds.
std::optional<int> read_setting(const SettingsStore& store, const ViewSetting& setting);
void write_setting(SettingsStore& store, const ViewSetting& setting, int value);

} // namespace velmora
