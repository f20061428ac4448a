#include "ui/settings_store.h"

#include <QFile>

namespace velmora::ui {
namespace {

QString key_in_section(const std::string& key) {
    return QString::fromLatin1(kSection) + QLatin1Char('/') + QString::fromStdString(key);
}

} // namespace

QtSettingsStore::QtSettingsStore() : settings_(open()) {}

std::unique_ptr<QSettings> QtSettingsStore::open() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(kApplication),
                                       QString::fromLatin1(kApplication));
}

QByteArray QtSettingsStore::file_bytes() const {
    QFile file(settings_->fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string QtSettingsStore::get(const std::string& key, const std::string& fallback) const {
    if (const auto it = pending_.find(key); it != pending_.end()) return it->second;
    const QVariant value = settings_->value(key_in_section(key));
    if (!value.isValid()) return fallback;
    return value.toString().toStdString();
}

void QtSettingsStore::set(const std::string& key, const std::string& value) {
    pending_[key] = value;
}

bool QtSettingsStore::commit() {
    if (pending_.empty()) return true;
    // A settings object reports the first error it ever met, so a write can only be judged by
    // one that has met none: after an earlier failure the file is looked at afresh.
    if (settings_->status() != QSettings::NoError) settings_ = open();
    const QSettings::Status found = settings_->status();
    // A file that cannot even be read, or a folder in its place, cannot be replaced either.
    if (found == QSettings::AccessError) return false;
    // A file that is no settings file gives what it can and goes on reporting a format error
    // after any write. The file is replaced whole or not at all, so the write went through
    // exactly when the file is no longer the one that was there.
    const QByteArray before = found == QSettings::FormatError ? file_bytes() : QByteArray();
    for (const auto& [key, value] : pending_)
        settings_->setValue(key_in_section(key), QString::fromStdString(value));
    settings_->sync();
    bool written = settings_->status() == QSettings::NoError;
    if (found == QSettings::FormatError && file_bytes() != before) {
        settings_ = open();
        written = settings_->status() == QSettings::NoError;
    }
    if (written) pending_.clear();
    return written;
}

} // namespace velmora::ui
