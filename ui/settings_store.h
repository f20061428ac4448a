#pragma once
// The per-user settings store on the platform's own settings: organisation and application
// "Velmora", group "Settings".
#include <QSettings>

#include "rules/rules.h"

namespace velmora::ui {

class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();

    std::string get(const std::string& key, const std::string& fallback) const override;
    void set(const std::string& key, const std::string& value) override;
    // Writes the values out; false when the platform could not keep them.
    bool commit() override;

private:
    QSettings settings_;
};

} // namespace velmora::ui
