/*
 * Joins the journal's file name to the per-user data folder and returns the path in the file
 * system's own encoding.
 */
#include "ui/journal_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "journal/journal.h"

namespace velmora::ui {

std::string journal_file() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) return {};
    return QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(journal::kFileName)))
        .toStdString();
}

} // namespace velmora::ui
