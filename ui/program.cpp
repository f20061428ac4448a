#include "ui/program.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include "ui/desktop.h"
#include "ui/journal_file.h"
#include "ui/rules_window.h"
#include "ui/settings_store.h"
#include "ui/splash.h"

namespace velmora::ui {
namespace {

// Ends the event loop once the watched window has had its first paint.
class EndWhenPainted : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees the paint before the window handles it; the end is queued behind it.
        // exit() rather than quit(): quit() asks the windows to close, and the rules window
        // refuses until the program has ended.
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool queued_ = false;
};

} // namespace

int run_program(int& argc, char** argv, bool end_when_shown) {
    QApplication app(argc, argv);
    prepare_application();

    // The rules window is built, hidden, before the splash shows; then the splash is shown and
    // painted once, and gives way to the rules window.
    Splash splash;
    QtSettingsStore store;
    Desktop desktop(store, system_help_opener(), journal_file());
    desktop.on_ended = [] { QCoreApplication::quit(); };
    EndWhenPainted end_when_painted;
    if (end_when_shown) desktop.rules_window().installEventFilter(&end_when_painted);
    splash.show_now();
    splash.close();
    desktop.start();
    return QApplication::exec();
}

} // namespace velmora::ui
