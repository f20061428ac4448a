#include "ui/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "ui/artwork.h"

namespace velmora::ui {
namespace {

constexpr const char* kHelpName = "velmora.html";

void show_in_own_viewer(const QString& path) {
    // One viewer for the whole run, raised again on the next F1.
    static QPointer<QTextBrowser> viewer;
    if (viewer == nullptr) {
        viewer = new QTextBrowser;
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setObjectName("help");
        viewer->setWindowTitle("Velmora - Help");
        viewer->setWindowIcon(program_icon());
        viewer->setOpenExternalLinks(true);
        viewer->resize(640, 560);
    }
    if (QFileInfo::exists(path))
        viewer->setSource(QUrl::fromLocalFile(path));
    else
        viewer->setPlainText(
            QString("The help file %1 is missing from this installation.").arg(path));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

} // namespace

HelpOpener system_help_opener() {
    return [](const QString& path) {
        if (QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
        show_in_own_viewer(path);
    };
}

QString help_file() {
    return help_file_in(QCoreApplication::applicationDirPath());
}

QString help_file_in(const QString& program_dir) {
    const QDir here(program_dir);
    const QString installed =
        QDir::cleanPath(here.filePath(QString("../share/velmora/") + kHelpName));
    if (QFileInfo::exists(installed)) return installed;
    const QString beside = here.filePath(kHelpName);
    if (QFileInfo::exists(beside)) return beside;
    return installed;
}

bool is_help_key(const QKeyEvent* event) {
    return event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier;
}

} // namespace velmora::ui
