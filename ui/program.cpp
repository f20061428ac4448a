#include "ui/program.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "ui/charts_module.h"
#include "ui/desktop.h"
#include "ui/history_window.h"
#include "ui/journal_file.h"
#include "ui/rules_window.h"
#include "ui/settings_store.h"
#include "ui/splash.h"

namespace velmora::ui {
namespace {

// Ends the event loop once the watched window has had its first paint.
class EndWhenPainted : public QObject {
public:
    explicit EndWhenPainted(int code = 0) : code_(code) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees the paint before the window handles it; the end is queued behind it.
        // exit() rather than quit(): quit() asks the windows to close, and the rules window
        // refuses until the program has ended.
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            QTimer::singleShot(0, qApp, [code = code_] { QCoreApplication::exit(code); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int code_;
    bool queued_ = false;
};

} // namespace

int run_program(int& argc, char** argv, EndWhenShown end, std::optional<std::string> journal) {
    QApplication app(argc, argv);
    prepare_application();

    // The rules window is built, hidden, before the splash shows; then the splash is shown and
    // painted once, and gives way to the rules window.
    Splash splash;
    QtSettingsStore store;
    if (!journal) journal = end == EndWhenShown::Never ? journal_file() : std::string();
    Desktop desktop(store, help_viewer(), std::move(*journal));
    desktop.on_ended = [] { QCoreApplication::quit(); };
    EndWhenPainted rules_painted;
    if (end == EndWhenShown::Rules) desktop.rules_window().installEventFilter(&rules_painted);
    splash.show_now();
    splash.close();
    desktop.start();
    std::optional<EndWhenPainted> history_painted;
    if (end == EndWhenShown::History) {
        desktop.toggle_history();
        HistoryWindow& history = desktop.history_window();
        if (!history.charts_shown())
            std::fprintf(stderr, "velmora: %s\n", qPrintable(charts_module().problem));
        history_painted.emplace(history.charts_shown() ? 0 : kNoCharts);
        history.installEventFilter(&*history_painted);
    }
    return QApplication::exec();
}

} // namespace velmora::ui
