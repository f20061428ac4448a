// Velmora: a desktop advisor for live blackjack.
//
// The program has one option, a measuring aid for start-up time: with --quit-when-shown it ends
// as soon as the rules window has been painted, without saving anything (bench/measure-startup
// times it against a bare Qt window that does the same).
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstring>

#include "ui/desktop.h"
#include "ui/rules_window.h"
#include "ui/settings_store.h"
#include "ui/splash.h"

namespace {

// Ends the event loop once the watched window has had its first paint.
class QuitWhenPainted : public QObject {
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool quit_when_shown = argc > 1 && std::strcmp(argv[1], "--quit-when-shown") == 0;
    velmora::ui::prepare_application();

    // The rules window is built while the splash picture is drawn on a worker thread; then the
    // splash is shown and painted once, and gives way to the rules window.
    velmora::ui::Splash splash;
    velmora::ui::QtSettingsStore store;
    velmora::ui::Desktop desktop(store);
    desktop.on_ended = [] { QCoreApplication::quit(); };
    QuitWhenPainted quit_when_painted;
    if (quit_when_shown) desktop.rules_window().installEventFilter(&quit_when_painted);
    splash.show_now();
    splash.close();
    desktop.start();
    return QApplication::exec();
}
