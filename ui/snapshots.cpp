// velmora-snapshots DIR: renders every window to PNG, offscreen, from a scripted session with a
// store in memory (the user's settings are never read or written).
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "journal/history.h"
#include "ui/analysis_window.h"
#include "ui/burn_window.h"
#include "ui/charts_module.h"
#include "ui/desktop.h"
#include "ui/history_window.h"
#include "ui/look.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"
#include "ui/simulation_window.h"
#include "ui/splash.h"
#include "ui/stats_window.h"
#include "ui/test_screen.h"
#include "ui/window_fit.h"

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

// The screen as the windows stand on it: each window where it is, the later ones over the
// earlier, each frame outlined (the main window's in red) so that what covers what shows.
bool save_screen(const std::vector<QWidget*>& windows, const QDir& dir, const char* name) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen->devicePixelRatio();
    QImage image(screen->geometry().size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(96, 104, 112));
    QPainter painter(&image);
    for (QWidget* w : windows)
        if (w != nullptr && w->isVisible()) painter.drawPixmap(w->geometry().topLeft(), w->grab());
    for (QWidget* w : windows)
        if (w != nullptr && w->isVisible()) {
            painter.setPen(QPen(w == windows.front() ? Qt::red : Qt::yellow, 2));
            painter.drawRect(w->frameGeometry().adjusted(1, 1, -1, -1));
        }
    painter.end();
    const QString path = dir.filePath(QString::fromLatin1(name) + ".png");
    if (!image.save(path)) {
        std::fprintf(stderr, "velmora-snapshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A made-up session of three shoes of six decks, dealt from a seeded shuffle so that the
// pictures stay the same: plain play, splits of aces and eights, doubles on 10 and 11, a
// surrender of 16 against a ten; from the second shoe on, the cards of two other seats; the third
// shoe is a third of the way through, a round in play.
struct MadeUpSession {
    std::vector<velmora::journal::Round> written;
    velmora::journal::Round in_play;
};

MadeUpSession made_up_session() {
    using velmora::journal::Card;
    using velmora::journal::PlayerHand;
    using velmora::journal::Round;
    std::mt19937 random(2026);
    MadeUpSession session;
    auto value = [](char c) { return c == 'A' ? 1 : c == 'T' ? 10 : c - '0'; };
    auto total = [&](const std::string& cards) {
        int sum = 0;
        bool ace = false;
        for (char c : cards) {
            sum += value(c);
            ace = ace || c == 'A';
        }
        return ace && sum + 10 <= 21 ? sum + 10 : sum;
    };
    for (int shoe = 1; shoe <= 3; ++shoe) {
        std::string cards;
        for (int deck = 0; deck < 6; ++deck)
            cards += "AT98765432TTTAT98765432TTTAT98765432TTTAT98765432TTT";
        std::shuffle(cards.begin(), cards.end(), random);
        std::size_t next = 0;
        int rc = 0;
        auto true_count = [&] {
            const double decks = static_cast<double>(cards.size() - next) / 52;
            return std::round(rc / decks * 10) / 10;
        };
        auto draw = [&](Round& r, int hand) {
            const char c = cards[next++];
            rc += c == 'T' ? -1 : (c >= '3' && c <= '6') ? 1 : 0;
            r.cards.push_back(Card{c, hand, rc, true_count()});
            return c;
        };
        const std::size_t cut = shoe == 3 ? cards.size() / 3 : cards.size() * 3 / 4;
        while (next + 16 < cut) {
            Round r;
            r.shoe = shoe;
            r.running_count = rc;
            r.true_count = true_count();
            r.advantage = std::round((-0.45 + 0.515 * r.true_count) * 100) / 100;
            r.bet_units = r.true_count <= 1 ? 1 : std::min(6.0, std::floor(r.true_count));
            r.bet = std::to_string(static_cast<int>(10 * r.bet_units));
            if (next % 3 == 0) r.exact_value = r.advantage / 100;
            std::vector<PlayerHand> hands(1);
            hands[0].cards += draw(r, 1);
            r.dealer += draw(r, 0);
            hands[0].cards += draw(r, 1);
            // From the second shoe on two other seats play: their cards count and fill no hand.
            if (shoe >= 2)
                for (int k = 0; k < 4; ++k)
                    draw(r, velmora::journal::kOthers);
            if (shoe == 3 && next + 40 >= cut) { // the round in play: the player to act
                r.hands = hands;
                r.advice.push_back({1, 3, total(hands[0].cards) < 17 ? "Hit" : "Stand"});
                session.in_play = r;
                break;
            }
            const char up = r.dealer[0];
            if (hands[0].cards[0] == hands[0].cards[1] &&
                (hands[0].cards[0] == 'A' || hands[0].cards[0] == '8')) {
                r.advice.push_back({1, 3, "Split"});
                hands.push_back(PlayerHand{std::string(1, hands[0].cards[1]), "", false});
                hands[0].cards.pop_back();
            }
            for (std::size_t i = 0; i < hands.size(); ++i) {
                PlayerHand& h = hands[i];
                const int hand = static_cast<int>(i) + 1;
                if (h.cards.size() == 1) h.cards += draw(r, hand);
                const int t = total(h.cards);
                const auto at = static_cast<int>(r.cards.size());
                if (hands.size() == 1 && (t == 10 || t == 11) && value(up) < 10 && up != 'A') {
                    r.advice.push_back({hand, at, "Double"});
                    h.doubled = true;
                    h.cards += draw(r, hand);
                    continue;
                }
                if (hands.size() == 1 && t == 16 && up == 'T' && h.cards.size() == 2) {
                    r.advice.push_back({hand, at, "Surrender"});
                    h.outcome = "Srnd";
                    continue;
                }
                while (total(h.cards) < (value(up) >= 7 || up == 'A' ? 17 : 13)) {
                    r.advice.push_back({hand, static_cast<int>(r.cards.size()), "Hit"});
                    h.cards += draw(r, hand);
                }
                if (total(h.cards) <= 21)
                    r.advice.push_back({hand, static_cast<int>(r.cards.size()), "Stand"});
            }
            while (total(r.dealer) < 17)
                r.dealer += draw(r, 0);
            const int dealer = total(r.dealer);
            for (PlayerHand& h : hands) {
                if (!h.outcome.empty()) continue;
                const int t = total(h.cards);
                if (hands.size() == 1 && h.cards.size() == 2 && t == 21)
                    h.outcome = "Blackjack!";
                else if (t > 21)
                    h.outcome = "BUST!";
                else if (dealer > 21 || t > dealer)
                    h.outcome = "Win";
                else
                    h.outcome = t == dealer ? "Push" : "Lose";
            }
            r.hands = hands;
            r.id = static_cast<std::int64_t>(session.written.size()) + 1;
            session.written.push_back(r);
        }
    }
    return session;
}

// The analysis window once the round value it waits for has come, or after ten seconds.
bool save_analysis(Desktop& d, const QDir& dir, const char* name) {
    velmora::ui::AnalysisWindow* window = d.analysis_window();
    if (window == nullptr) return false;
    QCoreApplication::sendPostedEvents(); // the values follow the table's paint
    const QDeadlineTimer deadline(10000);
    while (window->findChild<QLabel*>("round_value")->text().contains("computed") &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return save(*window, dir, name);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-snapshots DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "velmora-snapshots: cannot create %s\n", argv[1]);
        return 1;
    }
    if (!velmora::ui::use_test_screen(dir.path())) {
        std::fprintf(stderr, "velmora-snapshots: VELMORA_SCREEN is WIDTHxHEIGHT[xFACTOR]\n");
        return 2;
    }
    QApplication app(argc, argv);
    velmora::ui::prepare_application();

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
    // A journal of its own, so that the simulation window has runs to keep.
    QTemporaryDir journal_dir;
    Desktop d(
        store, [](const QString&) {},
        QDir(journal_dir.path()).filePath("journal.sqlite").toStdString());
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
    // Split hand 1 stands on 18 and the selector goes to the dealer: the window says H first.
    ok = save(d.main_window(), dir, "main-split-hand") && ok;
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

    // Other seats' cards under Others, then a message that needs no answer, in the strip.
    click(d.main_window(), "Option1_2");
    cards(d, {"five", "ten", "two"});
    d.act([&d] { d.shell().take(velmora::Hand::Player, 7); });
    ok = save(d.main_window(), dir, "main-others-strip") && ok;

    // The windows beside the table as they open on this screen, then at 200 % (or as large as
    // the screen takes), then back at 100 %.
    d.toggle_history();
    QApplication::processEvents();
    const std::vector<QWidget*> side_by_side{&d.main_window(), d.analysis_window(),
                                             &d.history_window()};
    ok = save_screen(side_by_side, dir, "screen") && ok;
    for (std::size_t i = 0; i < velmora::placement::kZoomSteps.size(); ++i)
        d.zoom(1);
    QApplication::processEvents();
    std::printf("zoom %d%%, the main window at %.0f%%\n", d.zoom_percent(),
                100 * velmora::ui::scale_of(d.main_window()));
    ok = save(d.main_window(), dir, "main-zoom") && ok;
    ok = save_analysis(d, dir, "analysis-zoom") && ok;
    ok = save(d.history_window(), dir, "history-zoom") && ok;
    ok = save_screen({&d.main_window(), d.analysis_window(), &d.history_window()}, dir,
                     "screen-zoom") &&
         ok;
    d.toggle_history();
    click(d.main_window(), "Command7");
    ok = save(d.stats_window(), dir, "stats-zoom") && ok;
    click(d.stats_window(), "Command1");
    click(d.main_window(), "Command6");
    ok = save(d.rules_window(), dir, "rules-zoom") && ok;
    click(d.rules_window(), "cancel");
    d.zoom(0);

    velmora::ui::BurnWindow burn(&d.main_window(), {});
    burn.show();
    ok = save(burn, dir, "burn") && ok;
    burn.hide();

    // The history of a made-up session, and of a run before its first card.
    const MadeUpSession session = made_up_session();
    velmora::ui::HistoryWindow history(&d.main_window());
    history.show();
    history.render(velmora::journal::make_history(session.written, session.in_play));
    QApplication::processEvents(); // the charts lay out their axes when the loop runs
    ok = save(history, dir, "history") && ok;
    velmora::journal::Round fresh;
    fresh.shoe = 1;
    history.render(velmora::journal::make_history({}, fresh));
    QApplication::processEvents();
    ok = save(history, dir, "history-empty") && ok;
    history.hide();

    // The same session where the charts' module is missing.
    velmora::ui::HistoryWindow no_charts(
        &d.main_window(),
        velmora::ui::load_charts_module(dir.filePath("missing/velmora-charts.so")));
    no_charts.show();
    no_charts.render(velmora::journal::make_history(session.written, session.in_play));
    QApplication::processEvents();
    ok = save(no_charts, dir, "history-no-charts") && ok;
    no_charts.hide();

    // The simulation window before a run, during one, and after it, on seeds that keep the
    // figures the same from one set of pictures to the next.
    using velmora::SimField;
    d.toggle_simulation();
    velmora::ui::SimulationWindow& sim = *d.simulation_window();
    // At its first size: the offscreen screen is smaller than a desk's.
    sim.resize(velmora::ui::to_px_size(velmora::ui::kSimulationWidth,
                                       velmora::ui::kSimulationHeight,
                                       velmora::ui::logical_dpi(&sim)));
    sim.set_input(SimField::Seed, "20261221");
    sim.set_input(SimField::Shoes, "1000");
    QApplication::processEvents();
    ok = save(sim, dir, "simulation-before") && ok;
    sim.run();
    auto wait_while = [](auto&& condition) {
        const QDeadlineTimer deadline(300000);
        while (condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    wait_while([&] { return sim.running(); });
    sim.set_input(SimField::Shoes, "300000");
    sim.run();
    wait_while([&] {
        return sim.running() &&
               !sim.findChild<QLabel*>("progressText")->text().contains("rounds a second");
    });
    ok = save(sim, dir, "simulation-running") && ok;
    wait_while([&] { return sim.running(); });
    QApplication::processEvents();
    ok = save(sim, dir, "simulation-after") && ok;
    // A cancelled run, marked as partial.
    sim.set_input(SimField::Seed, "7");
    sim.run();
    wait_while([&] {
        return sim.running() &&
               !sim.findChild<QLabel*>("progressText")->text().contains("rounds a second");
    });
    sim.cancel();
    wait_while([&] { return sim.running(); });
    QApplication::processEvents();
    ok = save(sim, dir, "simulation-cancelled") && ok;
    // The same at 200 %, at its first size at that zoom.
    for (std::size_t i = 0; i < velmora::placement::kZoomSteps.size(); ++i)
        d.zoom(1);
    sim.resize(velmora::ui::to_px_size(velmora::ui::kSimulationWidth,
                                       velmora::ui::kSimulationHeight,
                                       velmora::ui::logical_dpi(&sim) * velmora::ui::zoom()));
    QApplication::processEvents();
    std::printf("zoom %d%%, the simulation window built at %.0f%%\n", d.zoom_percent(),
                100 * sim.built_zoom());
    ok = save(sim, dir, "simulation-zoom") && ok;
    d.zoom(0);
    return ok ? 0 : 1;
}
