#pragma once
// The settings beside the table rules: the zoom every window follows, and where the history
// window stands and how large it is. Each is kept as the text of a whole number under its key.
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

// One row a key. The main window's place (MainLeft ...) is read with its own rules in
// ui/shell/shell.cpp, the analysis window's (AnalysisLeft, AnalysisTop) in
// ui/shell/analysis_view.cpp.
inline constexpr std::array<ViewSetting, 5> kViewSettings{kZoomKey, kHistoryLeftKey, kHistoryTopKey,
                                                          kHistoryWidthKey, kHistoryHeightKey};

// The stored whole number, or the key's fallback when the key is missing or its text is not a
// whole number (digits with an optional minus sign) that an int holds.
std::optional<int> read_setting(const SettingsStore& store, const ViewSetting& setting);
void write_setting(SettingsStore& store, const ViewSetting& setting, int value);

} // namespace velmora
