// Click to rendered window: how long a mouse click on a rank button takes through the shell and
// the engine's advice pass to a main window painted from the new table, against the same for a
// bare Qt window whose button only sets a label's text. Run offscreen:
//
//     QT_QPA_PLATFORM=offscreen bench/velmora-click-render [CLICKS] [analysis | --simulating]
//
// Two ways of rendering are timed. "Repainted" paints the whole window at once after the click
// (QWidget::repaint), an upper bound; "updated" hands the event loop the updates the click
// scheduled, which paints only the controls whose text changed, as the screen would. The click
// alone, with the window's texts set but nothing painted, is timed too, to tell the two costs
// apart. A rank's key pressed on the window is timed the same way. With the analysis window open,
// random whole hands are played and every card click, and every card key, is timed to the table
// rendered and to both windows rendered. With "analysis", only the clicks and keys with the
// analysis window open are timed. The clicks are timed one by one and their median, 90th and
// 99th percentiles and slowest printed. The program keeps its journal, as a player's run does,
// in a folder of its own for each sequence of clicks.
//
// With a simulation running on every core but one, the main window's clicks are timed again,
// beside the same clicks without one, back to back and 5 ms apart (the thread asleep in between,
// as between a player's clicks, so that its wake-up counts), each split into its time on a core,
// its time waiting in a core's queue, and the rest (asleep in the kernel, e.g. for the disk, or
// taken by the host of a virtual machine), with the slowest three taken apart; the clicks during
// which the simulation window drew its progress are shown apart, and so is a progress report
// alone. A fixed piece of arithmetic timed the same way shows what the machine itself adds.
// `--simulating` runs this part alone:
//
//     QT_QPA_PLATFORM=offscreen bench/velmora-click-render 4000 --simulating
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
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
    double median_ms = 0, p90_ms = 0, p99_ms = 0, max_ms = 0;
};

Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    const double median = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms[(n * 9) / 10], ms[(n * 99) / 100], ms.back()};
}

// Where a timed stretch's time went, in milliseconds: on a core (the thread's CPU time, which
// leaves out what the host of a virtual machine takes), waiting in a core's queue, and the rest:
// asleep in the kernel (a flush to the disk, a lock) or taken by the host. A thread's counters,
// read before and after.
struct Counters {
    double on_core = 0, queued = 0;
    long sleeps = 0;
    // The CPU time last, so that reading the rest is not counted in it.
    static Counters now() {
        Counters c;
        // Time run and time waited in the queue, in nanoseconds: this thread's, as the file was
        // opened on the thread that times.
        static const int schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY);
        std::array<char, 96> text{};
        if (::pread(schedstat, text.data(), text.size() - 1, 0) > 0) {
            unsigned long long run = 0, wait = 0;
            if (std::sscanf(text.data(), "%llu %llu", &run, &wait) == 2)
                c.queued = static_cast<double>(wait) / 1e6;
        }
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        c.sleeps = u.ru_nvcsw;
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        c.on_core = static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
        return c;
    }
};
struct Timed {
    double ms = 0, on_core = 0, queued = 0;
    double queued_to_wake = 0; // of `queued`, before the thread woke from its pause
    bool slept = false;        // in the kernel, at least once
    double rest() const { return std::max(0.0, ms - on_core - queued); }
};
// From `before` the pause, `woke` after it and `after` the work.
Timed timed(Clock::duration took, const Counters& before, const Counters& woke,
            const Counters& after) {
    return {std::chrono::duration<double, std::milli>(took).count(), after.on_core - before.on_core,
            after.queued - before.queued, woke.queued - before.queued, after.sleeps > woke.sleeps};
}

// One click with the left button in the middle of a button, or the button's key pressed on the
// window, then the window rendered. With a pause the thread sleeps first, as it does between a
// player's clicks, and the click is timed from the moment it was due, so that a late wake-up
// counts.
Timed timed_click(QWidget& window, QAbstractButton& button, Render render,
                  Qt::Key key = Qt::Key_unknown, Clock::duration pause = {}) {
    const Counters before = Counters::now();
    auto start = Clock::now();
    if (pause > Clock::duration::zero()) {
        start += pause;
        std::this_thread::sleep_until(start);
    }
    const Counters woke = Counters::now();
    if (key != Qt::Key_unknown)
        QTest::keyClick(&window, key);
    else
        QTest::mouseClick(&button, Qt::LeftButton);
    if (render == Render::Repaint)
        window.repaint();
    else if (render == Render::Update)
        QCoreApplication::processEvents();
    const auto end = Clock::now();
    return timed(end - start, before, woke, Counters::now());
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

// The real program's windows on a store in memory and a journal in a folder of its own, with the
// rules accepted and the main window shown.
struct Program {
    QTemporaryDir folder;
    velmora::MemoryStore store;
    velmora::ui::Desktop desktop{store, [](const QString&) {},
                                 folder.filePath("journal.sqlite").toStdString()};
    Program() {
        desktop.start();
        QTest::mouseClick(&button_in(desktop.rules_window(), "accept"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The simulation window open beside the table, its run far longer than anything timed.
    // Its progress line.
    const QLabel& simulate() {
        QTest::mouseClick(&button_in(desktop.main_window(), "simulation"), Qt::LeftButton);
        velmora::ui::SimulationWindow* sim = desktop.simulation_window();
        sim->set_input(velmora::SimField::Shoes, "100000000");
        if (!sim->run()) {
            std::fprintf(stderr, "the simulation did not start\n");
            std::exit(1);
        }
        QCoreApplication::processEvents();
        return *sim->findChild<QLabel*>("progressText");
    }
};

// Each round is a complete hand with no question in it: the dealer's ten, the player's ten and
// seven, the dealer's seven, New Hand; the shoe is set up again every ten rounds so that no rank
// runs out. Only the four rank clicks are timed. `reported` gets the places of the clicks during
// which the simulation window drew a progress report.
std::vector<Timed> program_clicks(int clicks, Render render, bool by_key = false,
                                  bool simulating = false,
                                  std::vector<std::size_t>* reported = nullptr,
                                  Clock::duration pause = {}) {
    Program program;
    velmora::ui::MainWindow& window = program.desktop.main_window();
    const QLabel* progress = simulating ? &program.simulate() : nullptr;

    auto click = [&](const char* name) {
        QTest::mouseClick(&button_in(window, name), Qt::LeftButton);
    };
    std::vector<Timed> ms;
    ms.reserve(static_cast<std::size_t>(clicks));
    auto card = [&](const char* hand, const char* rank) {
        click(hand);
        QCoreApplication::processEvents();
        const Qt::Key key = !by_key                           ? Qt::Key_unknown
                            : std::string_view(rank) == "ten" ? Qt::Key_T
                                                              : Qt::Key_7;
        const QString before = progress != nullptr ? progress->text() : QString();
        ms.push_back(timed_click(window, button_in(window, rank), render, key, pause));
        if (reported != nullptr && progress != nullptr && progress->text() != before)
            reported->push_back(ms.size() - 1);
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
    if (simulating && !program.desktop.simulation_window()->running()) {
        std::fprintf(stderr, "the simulation ended before the clicks did\n");
        std::exit(1);
    }
    return ms;
}

// The machine's part: the same piece of arithmetic, about as long as a click, timed over and
// over while a simulation runs (or not), with the pause of the clicks before each. What its
// slowest times show came from the machine (other programs, the host of a virtual machine), not
// from the program.
std::vector<Timed> fixed_work(int times, bool simulating, Clock::duration pause) {
    Program program;
    if (simulating) program.simulate();
    std::vector<Timed> ms;
    std::uint64_t x = 1;
    for (int i = 0; i < times; ++i) {
        const Counters before = Counters::now();
        const auto start = Clock::now() + pause;
        std::this_thread::sleep_until(start);
        const Counters woke = Counters::now();
        for (int k = 0; k < 500'000; ++k)
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        ms.push_back(timed(Clock::now() - start, before, woke, Counters::now()));
        QCoreApplication::processEvents();
    }
    if (x == 42) std::printf(" "); // keeps the arithmetic
    return ms;
}

// The simulation window's progress reports alone: the event loop is run every millisecond
// while a simulation goes on, and each turn of it that drew a report is timed.
std::vector<double> progress_reports(int reports) {
    Program program;
    const QLabel& progress = program.simulate();
    std::vector<double> ms;
    while (static_cast<int>(ms.size()) < reports) {
        QTest::qSleep(1);
        const QString before = progress.text();
        const auto start = Clock::now();
        QCoreApplication::processEvents();
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (progress.text() != before) ms.push_back(took);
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
    Program program;
    velmora::ui::Desktop& desktop = program.desktop;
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
        ms.push_back(timed_click(window, *button, render).ms);
    return ms;
}

void report(const std::string& what, const std::vector<double>& ms) {
    const Figures f = figures(ms);
    std::printf("  %-48s median %7.3f ms   p90 %7.3f ms   p99 %7.3f ms   max %7.3f ms\n",
                what.c_str(), f.median_ms, f.p90_ms, f.p99_ms, f.max_ms);
}

std::vector<double> each(const std::vector<Timed>& t, double (*part)(const Timed&)) {
    std::vector<double> ms;
    for (const Timed& x : t)
        ms.push_back(part(x));
    return ms;
}
void report(const std::string& what, const std::vector<Timed>& t) {
    report(what, each(t, [](const Timed& x) { return x.ms; }));
}

// The times, then what they were made of, and the slowest three taken apart.
void report_parts(const std::string& what, const std::vector<Timed>& t) {
    report(what, t);
    report("  of it on a core", each(t, [](const Timed& x) { return x.on_core; }));
    report("  of it waiting for a core", each(t, [](const Timed& x) { return x.queued; }));
    report("  the rest: the host, or asleep in the kernel",
           each(t, [](const Timed& x) { return x.rest(); }));
    std::vector<Timed> slept;
    std::copy_if(t.begin(), t.end(), std::back_inserter(slept),
                 [](const Timed& x) { return x.slept; });
    if (!slept.empty())
        report("  " + std::to_string(slept.size()) + " that slept in the kernel", slept);
    std::vector<Timed> slowest = t;
    std::sort(slowest.begin(), slowest.end(),
              [](const Timed& a, const Timed& b) { return a.ms > b.ms; });
    slowest.resize(std::min<std::size_t>(3, slowest.size()));
    std::printf("    the slowest:");
    for (const Timed& x : slowest)
        std::printf("  %.1f = %.1f on a core + %.1f waiting (%.1f to wake) + %.1f rest%s;", x.ms,
                    x.on_core, x.queued, x.queued_to_wake, x.rest(), x.slept ? " (slept)" : "");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::ui::prepare_application();
    int clicks = 2000;
    bool analysis_only = false, only_simulating = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "analysis")
            analysis_only = true;
        else if (arg == "--simulating")
            only_simulating = true;
        else
            clicks = std::max(10, std::atoi(argv[i]));
    }
    fail_on_message_boxes();

    std::printf("click to rendered window, %d clicks each, %s platform\n", clicks,
                QGuiApplication::platformName().toStdString().c_str());
    if (!analysis_only) {
        // A first pass of each, unreported, so that fonts, glyphs and styles are loaded.
        program_clicks(200, Render::Repaint);
        bare_clicks(200, Render::Repaint);
    }
    if (!analysis_only && !only_simulating) {
        for (Render render : {Render::Repaint, Render::Update, Render::None}) {
            const std::string how = render == Render::Repaint  ? "window repainted"
                                    : render == Render::Update ? "window updated"
                                                               : "nothing painted";
            report("velmora, rank button, " + how, program_clicks(clicks, render));
            report("velmora, rank key, " + how, program_clicks(clicks, render, true));
            report("bare window, button, " + how, bare_clicks(clicks, render));
        }
    }
    if (!only_simulating) {
        analysis_clicks(200, Render::Repaint);
        for (Render render : {Render::Repaint, Render::Update, Render::None}) {
            const std::string how = render == Render::Repaint  ? "repainted"
                                    : render == Render::Update ? "updated"
                                                               : "nothing painted";
            for (bool by_key : {false, true}) {
                const Timings t = analysis_clicks(clicks, render, by_key);
                const std::string what =
                    std::string("analysis open, ") + (by_key ? "key" : "click");
                if (render == Render::None) {
                    report(what + ", nothing painted", t.table);
                    continue;
                }
                report(what + ", table " + how, t.table);
                report(what + ", both windows " + how, t.both);
            }
        }
    }
    if (analysis_only) return 0;
    // The clicks with and without a run beside them, one after the other, so that both meet
    // the same load from the rest of the machine; those during which the simulation window drew
    // its progress apart.
    std::printf("while a simulation runs on %u threads, and without one:\n",
                velmora::simulation_threads());
    constexpr Clock::duration kApart = std::chrono::milliseconds(5);
    for (bool simulating : {true, false})
        report_parts(std::string("the same arithmetic, 5 ms apart, ") +
                         (simulating ? "simulating" : "not simulating"),
                     fixed_work(clicks, simulating, kApart));
    report("a progress report drawn, alone", progress_reports(std::max(20, clicks / 100)));
    struct Way {
        Render render;
        Clock::duration pause;
        const char* how;
    };
    for (const Way& way :
         {Way{Render::Repaint, {}, "repainted"}, Way{Render::Update, {}, "updated"},
          Way{Render::Update, kApart, "updated, 5 ms apart"}}) {
        for (bool simulating : {true, false}) {
            std::vector<std::size_t> reported;
            const std::vector<Timed> t =
                program_clicks(clicks, way.render, false, simulating, &reported, way.pause);
            report_parts(std::string(simulating ? "simulating" : "not simulating") +
                             ", rank button, " + way.how,
                         t);
            if (reported.empty()) continue;
            std::vector<Timed> with_report, without;
            for (std::size_t i = 0, r = 0; i < t.size(); ++i) {
                const bool drawn = r < reported.size() && reported[r] == i;
                (drawn ? with_report : without).push_back(t[i]);
                r += drawn ? 1 : 0;
            }
            report("  " + std::to_string(with_report.size()) + " with a progress report",
                   with_report);
            report("  the other clicks", without);
        }
    }
    return 0;
}
