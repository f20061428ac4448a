/*
 * Reads and writes one view setting as decimal text, falling back to the setting's own default
 * when the text does not parse.
 */
#include "rules/settings.h"

#include <charconv>
#include <string>

namespace velmora {

std::optional<int> read_setting(const SettingsStore& store, const ViewSetting& setting) {
    const std::string text = store.get(setting.name, "");
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Requiring stop to reach the end rejects trailing text: "90%" parses as 90 but gives the
    // fallback.
    if (text.empty() || error != std::errc() || stop != end) return setting.fallback;
    return value;
}

void write_setting(SettingsStore& store, const ViewSetting& setting, int value) {
    store.set(setting.name, std::to_string(value));
}

} // namespace velmora
