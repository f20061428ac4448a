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
    // Writes the values out; false when the platform could not keep them. The file is replaced
    // whole or not at all, so a failed write leaves the old settings as they were.
    bool commit() override;

private:
    static std::unique_ptr<QSettings> open();
    QByteArray file_bytes() const;

    std::unique_ptr<QSettings> settings_;
    std::map<std::string, std::string> pending_;
};

} // namespace velmora::ui
