#include "ui/settings_store.h"

namespace velmora::ui {
namespace {

QString key_in_section(const std::string& key) {
    return QString::fromLatin1(kSection) + QLatin1Char('/') + QString::fromStdString(key);
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kApplication),
                QString::fromLatin1(kApplication)) {}

std::string QtSettingsStore::get(const std::string& key, const std::string& fallback) const {
    const QVariant value = settings_.value(key_in_section(key));
    if (!value.isValid()) return fallback;
    return value.toString().toStdString();
}

void QtSettingsStore::set(const std::string& key, const std::string& value) {
    settings_.setValue(key_in_section(key), QString::fromStdString(value));
}

bool QtSettingsStore::commit() {
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

} // namespace velmora::ui
