// Click to rendered window: how long a mouse click on a rank button takes through the shell and
// the engine's advice pass to a main window painted from the new table, against the same for a
// bare Qt window whose button only sets a label's text. Run offscreen:
//
//     QT_QPA_PLATFORM=offscreen bench/velmora-click-render [CLICKS] [analysis]
//
// Two ways of rendering are timed. "Repainted" paints the whole window at once after the click
// (QWidget::repaint), an upper bound; "updated" hands the event loop the updates the click
// scheduled, which paints only the controls whose text changed, as the screen would. The click
// alone, with the window's texts set but nothing painted, is timed too, to tell the two costs
// apart. A rank's key pressed on the window is timed the same way. With the analysis window open,
// random whole hands are played and every card click, and every card key, is timed to both
// windows rendered. With a simulation running on every core but one, the main window's clicks
// are timed again. The clicks are timed one by one and the medians printed. With "analysis", only
// the clicks and keys with the analysis window open are timed.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rules.h"
#include "ui/analysis_window.h"
#include "ui/desktop.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"
#include "ui/simulation_window.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Render { Repaint, Update, None };

struct Figures {
    double median_ms = 0, p90_ms = 0, max_ms = 0;
};

Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    const double median = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms[(n * 9) / 10], ms.back()};
}

// One click with the left button in the middle of a button, or the button's key pressed on the
// window, then the window rendered.
double timed_click(QWidget& window, QAbstractButton& button, Render render,
                   Qt::Key key = Qt::Key_unknown) {
    const auto start = Clock::now();
    if (key != Qt::Key_unknown)
        QTest::keyClick(&window, key);
    else
        QTest::mouseClick(&button, Qt::LeftButton);
    if (render == Render::Repaint)
        window.repaint();
    else if (render == Render::Update)
        QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QAbstractButton& button_in(QWidget& window, const char* name) {
    auto* button = window.findChild<QAbstractButton*>(name);
    if (button == nullptr || !button->isVisible()) {
        std::fprintf(stderr, "no visible button %s\n", name);
        std::exit(1);
    }
    return *button;
}

// A message box would stop the clicks; the sequence below is chosen so that none appears, and
// if one does the measurement is void.
void fail_on_message_boxes() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            std::fprintf(stderr, "unexpected window %s: %s\n",
                         modal->objectName().toStdString().c_str(),
                         box != nullptr ? box->text().toStdString().c_str() : "");
            std::exit(1);
        }
    });
    timer->start(50);
}

// The real program's windows on a store in memory, with the rules accepted and the main window
// shown. Each round is a complete hand with no question in it: the dealer's ten, the player's
// ten and seven, the dealer's seven, New Hand; the shoe is set up again every ten rounds so that
// no rank runs out. Only the four rank clicks are timed.
std::vector<double> program_clicks(int clicks, Render render, bool by_key = false,
                                   bool simulating = false) {
    velmora::MemoryStore store;
    velmora::ui::Desktop desktop(store, [](const QString&) {});
    desktop.start();
    QTest::mouseClick(&button_in(desktop.rules_window(), "accept"), Qt::LeftButton);
    velmora::ui::MainWindow& window = desktop.main_window();
    QCoreApplication::processEvents();
    if (simulating) {
        // The simulation window open beside the table, its run far longer than the clicks.
        QTest::mouseClick(&button_in(window, "simulation"), Qt::LeftButton);
        velmora::ui::SimulationWindow* sim = desktop.simulation_window();
        sim->set_input(velmora::SimField::Shoes, "100000000");
        if (!sim->run()) {
            std::fprintf(stderr, "the simulation did not start\n");
            std::exit(1);
        }
        QCoreApplication::processEvents();
    }

    auto click = [&](const char* name) {
        QTest::mouseClick(&button_in(window, name), Qt::LeftButton);
    };
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(clicks));
    auto card = [&](const char* hand, const char* rank) {
        click(hand);
        QCoreApplication::processEvents();
        const Qt::Key key = !by_key                           ? Qt::Key_unknown
                            : std::string_view(rank) == "ten" ? Qt::Key_T
                                                              : Qt::Key_7;
        ms.push_back(timed_click(window, button_in(window, rank), render, key));
    };
    for (int round = 0; static_cast<int>(ms.size()) < clicks; ++round) {
        if (round % 10 == 0) click("Command1");
        card("Option1_0", "ten");
        card("Option1_1", "ten");
        card("Option1_1", "seven");
        card("Option1_0", "seven");
        click("Command2");
        QCoreApplication::processEvents();
    }
    ms.resize(static_cast<std::size_t>(clicks));
    if (simulating && !desktop.simulation_window()->running()) {
        std::fprintf(stderr, "the simulation ended before the clicks did\n");
        std::exit(1);
    }
    return ms;
}

// The analysis window open beside the main window, over random whole hands from a seeded deal:
// the player's two cards, the dealer's up card, the player's hits to 13 or more, the dealer's
// cards to 17 or more, New Hand; a new shoe every five rounds so that no rank runs out. Every
// card click (or key) is timed to the table rendered, and to both windows rendered: the spot's
// values follow the table's paint from the event loop, the next round's value comes from the
// worker. "Nothing painted" times the click alone, without the values that follow it.
struct Timings {
    std::vector<double> table, both;
};
Timings analysis_clicks(int clicks, Render render, bool by_key = false) {
    velmora::MemoryStore store;
    velmora::ui::Desktop desktop(store, [](const QString&) {});
    desktop.start();
    QTest::mouseClick(&button_in(desktop.rules_window(), "accept"), Qt::LeftButton);
    velmora::ui::MainWindow& window = desktop.main_window();
    QTest::mouseClick(&button_in(window, "analysis"), Qt::LeftButton);
    velmora::ui::AnalysisWindow* analysis = desktop.analysis_window();
    if (analysis == nullptr || !analysis->isVisible()) {
        std::fprintf(stderr, "the analysis window did not open\n");
        std::exit(1);
    }
    QCoreApplication::processEvents();

    struct Rank {
        const char* button;
        int value; // an ace counts 1 here
        Qt::Key key;
    };
    static constexpr std::array<Rank, 13> kDeck{{{"ace", 1, Qt::Key_A},
                                                 {"two", 2, Qt::Key_2},
                                                 {"three", 3, Qt::Key_3},
                                                 {"four", 4, Qt::Key_4},
                                                 {"five", 5, Qt::Key_5},
                                                 {"six", 6, Qt::Key_6},
                                                 {"seven", 7, Qt::Key_7},
                                                 {"eight", 8, Qt::Key_8},
                                                 {"nine", 9, Qt::Key_9},
                                                 {"ten", 10, Qt::Key_T},
                                                 {"ten", 10, Qt::Key_J},
                                                 {"ten", 10, Qt::Key_Q},
                                                 {"ten", 10, Qt::Key_K}}};
    std::mt19937 deal(20261221);
    auto click = [&](const char* name) {
        QTest::mouseClick(&button_in(window, name), Qt::LeftButton);
    };
    Timings ms;
    auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    auto timed = [&](const Rank& rank) {
        const auto start = Clock::now();
        if (by_key)
            QTest::keyClick(&window, rank.key);
        else
            QTest::mouseClick(&button_in(window, rank.button), Qt::LeftButton);
        if (render == Render::Repaint) {
            window.repaint();
            ms.table.push_back(since(start));
            QCoreApplication::sendPostedEvents();
            analysis->repaint();
        } else if (render == Render::Update) {
            // The table's paint alone first, as the event loop runs it first.
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
            ms.table.push_back(since(start));
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        } else {
            ms.table.push_back(since(start));
        }
        ms.both.push_back(since(start));
    };
    // A hand's best total: an ace counts 11 where that does not pass 21.
    auto best = [](int hard, bool ace) { return ace && hard + 10 <= 21 ? hard + 10 : hard; };
    struct Hand {
        int hard = 0;
        bool ace = false;
    };
    auto draw = [&](const char* side, Hand& hand) {
        const Rank& r = kDeck[deal() % kDeck.size()];
        click(side);
        QCoreApplication::processEvents();
        timed(r);
        hand.hard += r.value;
        hand.ace = hand.ace || r.value == 1;
    };
    for (int round = 0; static_cast<int>(ms.both.size()) < clicks; ++round) {
        if (round % 5 == 0) click("Command1");
        Hand player, dealer;
        draw("Option1_1", player);
        draw("Option1_1", player);
        draw("Option1_0", dealer);
        while (best(player.hard, player.ace) < 13)
            draw("Option1_1", player);
        while (best(dealer.hard, dealer.ace) < 17)
            draw("Option1_0", dealer);
        click("Command2");
        QCoreApplication::processEvents();
    }
    ms.table.resize(static_cast<std::size_t>(clicks));
    ms.both.resize(static_cast<std::size_t>(clicks));
    return ms;
}

// The bare window: a button whose click sets a label's text.
std::vector<double> bare_clicks(int clicks, Render render) {
    QWidget window;
    window.resize(597, 313);
    auto* button = new QPushButton("Click", &window);
    button->setGeometry(10, 10, 80, 25);
    auto* label = new QLabel(&window);
    label->setGeometry(100, 10, 200, 25);
    int count = 0;
    QObject::connect(button, &QPushButton::clicked,
                     [&] { label->setText(QString::number(++count)); });
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(clicks));
    for (int i = 0; i < clicks; ++i)
        ms.push_back(timed_click(window, *button, render));
    return ms;
}

void report(const char* what, const std::vector<double>& ms) {
    const Figures f = figures(ms);
    std::printf("  %-44s median %7.3f ms   p90 %7.3f ms   max %7.3f ms\n", what, f.median_ms,
                f.p90_ms, f.max_ms);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::ui::prepare_application();
    const int clicks = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    const bool analysis_only = argc > 2 && std::string_view(argv[2]) == "analysis";
    fail_on_message_boxes();

    std::printf("click to rendered window, %d clicks each, %s platform\n", clicks,
                QGuiApplication::platformName().toStdString().c_str());
    if (!analysis_only) {
        // A first pass of each, unreported, so that fonts, glyphs and styles are loaded.
        program_clicks(200, Render::Repaint);
        bare_clicks(200, Render::Repaint);
        for (Render render : {Render::Repaint, Render::Update, Render::None}) {
            const std::string how = render == Render::Repaint  ? "window repainted"
                                    : render == Render::Update ? "window updated"
                                                               : "nothing painted";
            report(("velmora, rank button, " + how).c_str(), program_clicks(clicks, render));
            report(("velmora, rank key, " + how).c_str(), program_clicks(clicks, render, true));
            report(("bare window, button, " + how).c_str(), bare_clicks(clicks, render));
        }
    }
    analysis_clicks(200, Render::Repaint);
    for (Render render : {Render::Repaint, Render::Update, Render::None}) {
        const std::string how = render == Render::Repaint  ? "repainted"
                                : render == Render::Update ? "updated"
                                                           : "nothing painted";
        for (bool by_key : {false, true}) {
            const Timings t = analysis_clicks(clicks, render, by_key);
            const std::string what = std::string("analysis open, ") + (by_key ? "key" : "click");
            if (render == Render::None) {
                report((what + ", nothing painted").c_str(), t.table);
                continue;
            }
            report((what + ", table " + how).c_str(), t.table);
            report((what + ", both windows " + how).c_str(), t.both);
        }
    }
    if (analysis_only) return 0;
    std::printf("while a simulation runs on %u threads:\n", velmora::simulation_threads());
    for (Render render : {Render::Repaint, Render::Update}) {
        const std::string how = render == Render::Repaint ? "repainted" : "updated";
        report(("velmora, rank button, " + how).c_str(),
               program_clicks(clicks, render, false, true));
    }
    return 0;
}
