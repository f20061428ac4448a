#include "ui/host.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/burn_window.h"
#include "ui/desktop.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"

namespace velmora::ui {
namespace {

// The window the user is working in, so that the box stands over it.
QWidget* modal_parent(Desktop& desktop) {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (desktop.main_shown()) return &desktop.main_window();
    if (desktop.rules_window().isVisible()) return &desktop.rules_window();
    return nullptr;
}

} // namespace

void QtHost::message(const std::string& text) {
    // A message that needs no answer goes into the main window's strip, so that the keys typed
    // after it still reach the table; a box only while the table is not to be seen.
    if (desktop_.shell().table_usable()) {
        desktop_.main_window().notice(text);
        return;
    }
    // The figures behind the box are current before it appears.
    desktop_.render();
    QMessageBox box(QMessageBox::Information, kBoxTitle, QString::fromStdString(text),
                    QMessageBox::Ok, modal_parent(desktop_));
    box.setObjectName("message");
    box.exec();
}

bool QtHost::question(const std::string& text) {
    desktop_.render();
    QMessageBox box(QMessageBox::Question, kBoxTitle, QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, modal_parent(desktop_));
    box.setObjectName("question");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

std::optional<Rank> QtHost::burn_card() {
    desktop_.render();
    QWidget* parent = desktop_.main_shown() ? &desktop_.main_window() : modal_parent(desktop_);
    BurnWindow window(parent, [this] { desktop_.open_help(); });
    return window.ask();
}

} // namespace velmora::ui
