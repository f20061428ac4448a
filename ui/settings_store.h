#pragma once
// The per-user settings store on the platform's own settings: organisation and application
// "Velmora", group "Settings".
#include <QSettings>
#include <map>
#include <memory>

#include "rules/rules.h"

namespace velmora::ui {

class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();

    std::string get(const std::string& key, const std::string& fallback) const override;
    // Kept here until commit(), so that nothing reaches the file but through commit().
    void set(const std::string& key, const std::string& value) override;
    // Writes the values out; false, with the old settings as they were, when the platform could
    // not keep them. A settings file is replaced only by one that has been read back whole.
    bool commit() override;

private:
    static std::unique_ptr<QSettings> open();
    bool replace_file() const;

    std::unique_ptr<QSettings> settings_;
    std::map<std::string, std::string> pending_;
};

} // namespace velmora::ui
