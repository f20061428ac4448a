#include "ui/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace velmora::ui {
namespace {

QString key_in_section(const std::string& key) {
    return QString::fromLatin1(kSection) + QLatin1Char('/') + QString::fromStdString(key);
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Puts one file in another's place in a single step.
bool move_over(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
#endif

} // namespace

QtSettingsStore::QtSettingsStore() : settings_(open()) {}

std::unique_ptr<QSettings> QtSettingsStore::open() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(kApplication),
                                       QString::fromLatin1(kApplication));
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
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const bool written = replace_file();
#else
    // Where the platform keeps the values itself, a fresh settings object reports this write
    // alone, not the first error any earlier one met.
    settings_ = open();
    for (const auto& [key, value] : pending_)
        settings_->setValue(key_in_section(key), QString::fromStdString(value));
    settings_->sync();
    const bool written = settings_->status() == QSettings::NoError;
#endif
    if (!written) return false;
    settings_ = open();
    pending_.clear();
    return true;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The platform's settings write through a save file, but a write that runs out of room (a full
// disk, a file size limit) can still be reported as done and leave the file empty or cut short.
// So the new file is written beside the old one, read back, and only then put in its place.
bool QtSettingsStore::replace_file() const {
    // A link is kept as a link: the file it points to is the one replaced.
    const QFileInfo named(settings_->fileName());
    const QString file = named.isSymLink() && !named.canonicalFilePath().isEmpty()
                             ? named.canonicalFilePath()
                             : named.absoluteFilePath();
    const QSettings::Format format = settings_->format();
    // A file the user may not write, or a folder in its place, stays as it is.
    if (QFileInfo::exists(file)) {
        QFile existing(file);
        if (!existing.open(QIODevice::ReadWrite)) return false;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;

    // What the file holds now, as far as it reads as texts, with the new values over it.
    std::map<QString, QString> values;
    {
        const QSettings current(file, format);
        for (const QString& key : current.allKeys()) {
            // Only what can be written back exactly: a text, named and worded in whole
            // characters.
            if (key.isEmpty() || key.endsWith(QLatin1Char('/')) || !key.isValidUtf16()) continue;
            const QVariant value = current.value(key);
            if (value.typeId() == QMetaType::QString && value.toString().isValidUtf16())
                values[key] = value.toString();
        }
    }
    for (const auto& [key, value] : pending_)
        values[key_in_section(key)] = QString::fromStdString(value);

    QTemporaryFile written(file + QStringLiteral(".XXXXXX"));
    QTemporaryFile checked(file + QStringLiteral(".XXXXXX"));
    if (!written.open() || !checked.open()) return false;
    written.close();
    checked.close();
    {
        QSettings out(written.fileName(), format);
        for (const auto& [key, value] : values)
            out.setValue(key, value);
        out.sync();
        if (out.status() != QSettings::NoError) return false;
    }
    // Read back under a name no settings object of this process has opened, so that what is read
    // is what is on the disk.
    if (!move_over(written.fileName(), checked.fileName())) return false;
    {
        const QSettings back(checked.fileName(), format);
        if (back.status() != QSettings::NoError) return false;
        for (const auto& [key, value] : values) {
            const QVariant read = back.value(key);
            if (read.typeId() != QMetaType::QString || read.toString() != value) return false;
        }
    }
    QFile::setPermissions(checked.fileName(),
                          QFileInfo::exists(file)
                              ? QFileInfo(file).permissions()
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return move_over(checked.fileName(), file);
}
#endif

} // namespace velmora::ui
