// velmora-snapshots DIR: renders every window to PNG, offscreen, from a scripted session with a
// store in memory (the user's settings are never read or written).
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "ui/analysis_window.h"
#include "ui/burn_window.h"
#include "ui/desktop.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"
#include "ui/splash.h"
#include "ui/stats_window.h"

namespace {

using velmora::Rank;
using velmora::ui::Desktop;

bool save(QWidget& window, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name) + ".png");
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "velmora-snapshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void click(QWidget& window, const char* name) {
    if (auto* button = window.findChild<QAbstractButton*>(name))
        button->click();
    else
        std::fprintf(stderr, "velmora-snapshots: no control %s\n", name);
}

void cards(Desktop& d, std::initializer_list<const char*> buttons) {
    for (const char* b : buttons)
        click(d.main_window(), b);
}

// The analysis window once the round value it waits for has come, or after ten seconds.
bool save_analysis(Desktop& d, const QDir& dir, const char* name) {
    velmora::ui::AnalysisWindow* window = d.analysis_window();
    if (window == nullptr) return false;
    const QDeadlineTimer deadline(10000);
    while (window->findChild<QLabel*>("round_value")->text().contains("computed") &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return save(*window, dir, name);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-snapshots DIR\n");
        return 2;
    }
    velmora::ui::prepare_application();
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "velmora-snapshots: cannot create %s\n", argv[1]);
        return 1;
    }

    // A box that would wait for an answer is answered at once: nothing here may block.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = QApplication::activeModalWidget()) box->close();
    });
    answer.start(50);

    bool ok = true;
    velmora::ui::Splash splash;
    splash.show_now();
    ok = save(splash, dir, "splash") && ok;
    splash.close();

    velmora::MemoryStore store;
    Desktop d(store, [](const QString&) {});
    d.start();
    ok = save(d.rules_window(), dir, "rules-start") && ok;

    click(d.rules_window(), "accept");
    ok = save(d.main_window(), dir, "main-fresh") && ok;
    // The analysis window stays open from here on; first with no spot yet.
    click(d.main_window(), "analysis");
    ok = save_analysis(d, dir, "analysis-waiting") && ok;

    // A pair of eights against a ten: the advice is to split, and the split buttons show.
    cards(d, {"eight", "eight", "ten"});
    ok = save(d.main_window(), dir, "main-split") && ok;
    ok = save_analysis(d, dir, "analysis-pair") && ok;
    click(d.main_window(), "Command4");
    cards(d, {"ten"});
    click(d.main_window(), "hnd1");
    cards(d, {"three", "nine"});
    click(d.main_window(), "hnd2");
    cards(d, {"nine"});
    ok = save(d.main_window(), dir, "main-split-settled") && ok;
    click(d.main_window(), "Command2");

    // The dealer's ace up: the insurance advice shows.
    cards(d, {"ten", "six", "ace"});
    ok = save(d.main_window(), dir, "main-insurance") && ok;
    ok = save_analysis(d, dir, "analysis-ace-up") && ok;
    cards(d, {"ten"});
    click(d.main_window(), "Command2");

    // A natural for the player, settled once the dealer holds two cards.
    click(d.main_window(), "plbj");
    cards(d, {"nine", "seven"});
    ok = save(d.main_window(), dir, "main-blackjack") && ok;
    click(d.main_window(), "Command2");

    // Two more hands, then the statistics.
    cards(d, {"ten", "nine", "seven", "ten"});
    click(d.main_window(), "Command2");
    cards(d, {"ten", "six", "ten", "ten"});
    click(d.main_window(), "Command2");
    click(d.main_window(), "Command7");
    ok = save(d.stats_window(), dir, "stats") && ok;
    ok = save(d.main_window(), dir, "main-after-hands") && ok;
    click(d.stats_window(), "Command1");

    click(d.main_window(), "Command6");
    ok = save(d.rules_window(), dir, "rules-configure") && ok;
    click(d.rules_window(), "cancel");

    // Sixteen against a ten from a new shoe: the table's chart stands at this count, the
    // exact values for the cards left hit.
    click(d.main_window(), "Command1");
    cards(d, {"ten", "six", "ten"});
    ok = save_analysis(d, dir, "analysis-table-differs") && ok;

    velmora::ui::BurnWindow burn(&d.main_window(), {});
    burn.show();
    ok = save(burn, dir, "burn") && ok;
    burn.hide();
    return ok ? 0 : 1;
}
