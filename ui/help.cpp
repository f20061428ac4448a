/*
 * Finds the help file and shows it in one text browser that the whole program shares. The browser
 * is built, sized and centred only when none is open; otherwise a call just loads the file again
 * and brings the window to the front. Closing the window destroys it and the guarded pointer then
 * reads null, so the next request builds a fresh one and a zoom change in between has nothing to
 * update.
 */
#include "ui/help.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>

#include "ui/artwork.h"
#include "ui/look.h"
#include "ui/window_fit.h"

namespace velmora::ui {
namespace {

constexpr const char* kHelpName = "velmora.html";
// The viewer's first size at 100 %, in twips.
constexpr int kViewerWidth = 9600, kViewerHeight = 8400;

QPointer<QTextBrowser>& viewer() {
    static QPointer<QTextBrowser> v;
    return v;
}

QFont viewer_font() {
    return sans(kBasePoints * zoom());
}

// The usable area of the main window's screen; before it shows, of the window F1 was pressed in.
placement::Rect viewer_area() {
    // The window is looked up by its object name, so renaming it would silently send the viewer to
    // the fallbacks below.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "BJ" && w->isVisible()) return area_holding(frame_of(*w));
    if (const QWidget* w = QApplication::activeWindow()) return area_holding(frame_of(*w));
    return area_holding({});
}

void show_in_viewer(const QString& path) {
    QPointer<QTextBrowser>& v = viewer();
    if (v == nullptr) {
        v = new QTextBrowser;
        v->setAttribute(Qt::WA_DeleteOnClose);
        v->setObjectName("help");
        v->setWindowTitle("Velmora - Help");
        v->setWindowIcon(program_icon());
        // Its links lead within the help; nothing is handed to another program.
        v->setOpenExternalLinks(false);
        v->setFont(viewer_font());
        const placement::Rect area = viewer_area();
        const QSize wanted = to_px_size(kViewerWidth, kViewerHeight, logical_dpi() * zoom());
        placement::Window window = measure(*v);
        window.client = {wanted.width(), wanted.height()};
        // The scale is capped at 1: the viewer shrinks to fit a small screen but does not grow
        // past the wanted size on a large one. Size and position use the same scale, or the window
        // would sit off centre.
        const double s = std::min(1.0, placement::fitting_scale(window, area.size(), 1.0));
        v->resize(qRound(wanted.width() * s), qRound(wanted.height() * s));
        const placement::Rect r = placement::centred(window.at(s), area);
        v->move(r.left, r.top);
    }
    if (QFileInfo::exists(path))
        v->setSource(QUrl::fromLocalFile(path));
    else
        v->setPlainText(QString("The help file %1 is missing from this installation.").arg(path));
    v->show();
    v->raise();
    v->activateWindow();
}

} // namespace

HelpOpener help_viewer() {
    return show_in_viewer;
}

void follow_zoom_in_help() {
    if (viewer() != nullptr) viewer()->setFont(viewer_font());
}

QString help_file() {
    return help_file_in(QCoreApplication::applicationDirPath());
}

QString help_file_in(const QString& program_dir) {
    const QDir here(program_dir);
    // A program in /opt/velmora/bin gives /opt/velmora/share/velmora/velmora.html; cleanPath folds
    // the ".." away, so the path reads well when the viewer reports it missing.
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
