// The simulation window: opened and closed by F4 and the Simulation button; the rules in force
// shown; a bad field refused with its reason; a run with its progress that leaves the table
// free, Cancel marking what it had as partial; the figures exported as velmora-sim writes them;
// a kept run shown again as it was; and its place beside the main window.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <sstream>

#include "gui_support.h"
#include "ui/analysis_window.h"
#include "ui/simulation_window.h"

namespace velmora::gui_test {
namespace {

class SimulationTest : public GuiTest {
protected:
    // The program with a journal of its own, as the real one has.
    void start_with_journal() {
        store_ = std::make_unique<ui::QtSettingsStore>();
        desktop_ = std::make_unique<ui::Desktop>(
            *store_, [](const QString&) {}, dir_->filePath("journal.sqlite").toStdString());
        desktop_->start();
        click_in(rules(), "accept");
    }
    ui::SimulationWindow& window() {
        ui::SimulationWindow* w = d().simulation_window();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    QLineEdit& field(const char* name) {
        auto* f = window().findChild<QLineEdit*>(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
    void type(const char* name, const char* text) {
        QLineEdit& f = field(name);
        f.selectAll();
        QTest::keyClicks(&f, text);
    }
    QPushButton& button(const char* name) {
        auto* b = window().findChild<QPushButton*>(name);
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    bool shown(const char* name) {
        auto* w = window().findChild<QWidget*>(name);
        return w != nullptr && w->isVisible();
    }
    std::string text(const char* name) { return shown_in(window(), name); }
    // The run's reports come in through the event loop.
    void wait_for_end() {
        const QDeadlineTimer deadline(120000);
        while (window().running() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(window().running());
    }
    // The figures as shown, name and value a row.
    std::vector<std::string> figures() {
        std::vector<std::string> out;
        for (int i = 0;; ++i) {
            const std::string n = std::to_string(i);
            auto* name = window().findChild<QLabel*>(QString::fromStdString("figureName" + n));
            auto* value = window().findChild<QLabel*>(QString::fromStdString("figureValue" + n));
            if (name == nullptr || !name->isVisible()) return out;
            out.push_back(name->text().toStdString() + ": " + value->text().toStdString());
        }
    }
    std::string export_file(const QString& name) {
        const QString path = dir_->filePath(name);
        window().choose_export_file = [path] { return path; };
        QTest::mouseClick(&button("export"), Qt::LeftButton);
        std::ifstream in(path.toStdString());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SimulationTest, OpensAndClosesByKeyAndButtonAndFollowsTheRules) {
    start_and_accept();
    EXPECT_EQ(d().simulation_window(), nullptr) << "built with the first opening";
    auto* b = main().findChild<QPushButton*>("simulation");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), "Simulation");
    EXPECT_TRUE(b->toolTip().endsWith("(key: F4)"));

    QTest::keyClick(&main(), Qt::Key_F4);
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), "Velmora - Simulation");
    EXPECT_FALSE(window().isModal());
    EXPECT_EQ(text("rules"), rules_in_words(d().shell().rules()));
    EXPECT_FALSE(field("seed").text().isEmpty()) << "a fresh seed to begin with";
    QTest::keyClick(&window(), Qt::Key_F4);
    EXPECT_FALSE(window().isVisible());
    click("simulation");
    EXPECT_TRUE(window().isVisible());
    window().close();
    EXPECT_FALSE(window().isVisible());
    click("simulation");
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible());

    // A rule changed in the rules window shows at once.
    click("simulation");
    click("Command6");
    click_in(rules(), "Check2");
    EXPECT_NE(text("rules").find("late surrender"), std::string::npos) << text("rules");
    click_in(rules(), "cancel");
}

TEST_F(SimulationTest, ABadFieldIsRefusedWithItsReasonAndRunWaits) {
    start_and_accept();
    click("simulation");
    EXPECT_TRUE(button("run").isEnabled());
    EXPECT_FALSE(shown("seatsProblem"));
    type("seats", "9");
    EXPECT_TRUE(shown("seatsProblem"));
    EXPECT_EQ(text("seatsProblem"), "The players at the table, you included: from 1 to 7.");
    EXPECT_FALSE(button("run").isEnabled());
    EXPECT_FALSE(window().run());
    type("seats", "3");
    EXPECT_FALSE(shown("seatsProblem"));
    EXPECT_TRUE(button("run").isEnabled());
    // The estimate follows the fields.
    type("shoes", "1000");
    const std::string three_seats = text("roundsEstimate");
    type("seats", "1");
    EXPECT_NE(text("roundsEstimate"), three_seats);
    EXPECT_EQ(text("roundsEstimate").rfind("about ", 0), 0u) << text("roundsEstimate");
}

// What the window runs is what velmora-sim runs: the exported file is the tool's own output for
// the same rules, seed and shoes, and the figures shown are worked out from it.
TEST_F(SimulationTest, TheFiguresAreVelmoraSimsForTheSameSeedAndShoes) {
    start_and_accept();
    click("simulation");
    type("shoes", "250");
    type("seed", "31337");
    type("bankroll", "500");
    type("trip", "2000");
    QTest::mouseClick(&button("run"), Qt::LeftButton);
    ASSERT_TRUE(window().running());
    wait_for_end();
    EXPECT_EQ(text("reportHeading").rfind("250 shoes, ", 0), 0u) << text("reportHeading");
    EXPECT_FALSE(shown("partialNote"));
    ASSERT_TRUE(window().shown());
    EXPECT_EQ(figures().front(),
              "Won per 100 rounds: " + report(*window().shown()).figures[0].value);

    const std::string ours = export_file("window.json");
    const QString tool_file = dir_->filePath("tool.json");
    const std::string command =
        std::string(VELMORA_SIM) + " --rules " + sim::rule_keys(d().shell().rules()) +
        " --shoes 250 --seed 31337 --bankroll 500 --trip 2000 --out " + tool_file.toStdString();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(tool_file.toStdString());
    std::stringstream tool;
    tool << in.rdbuf();
    EXPECT_EQ(ours, tool.str());
}

TEST_F(SimulationTest, ARunShowsItsProgressLeavesTheTableFreeAndCancelKeepsWhatItHad) {
    start_and_accept();
    click("simulation");
    type("shoes", "100000000");
    EXPECT_FALSE(shown("progress"));
    QTest::mouseClick(&button("run"), Qt::LeftButton);
    ASSERT_TRUE(window().running());
    EXPECT_FALSE(button("run").isEnabled());
    EXPECT_TRUE(button("cancel").isEnabled());
    EXPECT_TRUE(shown("progress"));
    // The table takes cards meanwhile.
    clicks({"ten", "six"});
    EXPECT_EQ(velmora::shown(table(), "pc1"), "10");
    EXPECT_EQ(velmora::shown(table(), "pc2"), "6");
    const QDeadlineTimer deadline(60000);
    while (text("progressText").find(" rounds a second") == std::string::npos &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(QRegularExpression("^[0-9,]+ of 100,000,000 shoes, [0-9,]+ rounds a second, "
                                   "about .* left$")
                    .match(QString::fromStdString(text("progressText")))
                    .hasMatch())
        << text("progressText");
    QTest::mouseClick(&button("cancel"), Qt::LeftButton);
    wait_for_end();
    EXPECT_FALSE(shown("progress"));
    EXPECT_TRUE(shown("partialNote"));
    EXPECT_EQ(text("reportHeading").rfind("Cancelled: ", 0), 0u) << text("reportHeading");
    EXPECT_EQ(text("status").rfind("Cancelled after ", 0), 0u) << text("status");
    ASSERT_TRUE(window().shown());
    EXPECT_FALSE(window().shown()->complete);
}

TEST_F(SimulationTest, AKeptRunShownAgainIsIdentical) {
    start_with_journal();
    click("simulation");
    auto* kept = window().findChild<QTableWidget*>("kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->rowCount(), 0);
    type("shoes", "120");
    type("seed", "4242");
    window().run();
    wait_for_end();
    EXPECT_NE(text("status").find("Kept in the journal."), std::string::npos) << text("status");
    const std::vector<std::string> first = figures();
    const std::string first_file = export_file("first.json");
    const std::string heading = text("reportHeading");

    type("seed", "99");
    type("seats", "4");
    QRadioButton* flat = window().findChild<QRadioButton*>("flat");
    ASSERT_NE(flat, nullptr);
    flat->click();
    window().run();
    wait_for_end();
    ASSERT_EQ(kept->rowCount(), 2);
    EXPECT_EQ(kept->item(0, 5)->text(), "99") << "newest first";
    EXPECT_EQ(kept->item(0, 3)->text(), "flat");
    EXPECT_NE(figures(), first);

    // Shown again after the program has started afresh over the same journal.
    window().close();
    desktop_.reset();
    start_with_journal();
    click("simulation");
    kept = window().findChild<QTableWidget*>("kept");
    ASSERT_EQ(kept->rowCount(), 2);
    kept->selectRow(1);
    QTest::mouseClick(&button("showKept"), Qt::LeftButton);
    EXPECT_EQ(text("reportHeading"), heading);
    EXPECT_EQ(figures(), first);
    EXPECT_EQ(export_file("again.json"), first_file);
}

// Ctrl+= typed here zooms every window: this one is built again at the factor, its fonts and
// charts with it, while its fields, the run under way, the run shown and the kept runs go on.
TEST_F(SimulationTest, FollowsTheZoomWithItsRunGoingOn) {
    start_with_journal();
    click("simulation");
    ASSERT_EQ(window().built_zoom(), 1.0);
    type("shoes", "120");
    window().run();
    wait_for_end();
    const std::vector<std::string> kept_run = figures();
    auto points = [this](const char* name) {
        auto* label = window().findChild<QLabel*>(name);
        EXPECT_NE(label, nullptr) << name;
        return label != nullptr ? label->font().pointSizeF() : 0.0;
    };
    // A caption, a plain text and a heading.
    const char* const labels[] = {"seatsCaption", "rules", "keptHeading"};
    std::vector<double> at_100;
    for (const char* l : labels)
        at_100.push_back(points(l));

    type("seats", "3");
    type("shoes", "100000000");
    QTest::mouseClick(&button("run"), Qt::LeftButton);
    ASSERT_TRUE(window().running());
    QTest::keyClick(&window(), Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_GT(d().zoom_percent(), 100);
    const double z = d().zoom_percent() / 100.0;
    EXPECT_EQ(window().built_zoom(), z);
    for (std::size_t i = 0; i < std::size(labels); ++i)
        EXPECT_NEAR(points(labels[i]), at_100[i] * z, 0.01) << labels[i];
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().charts_shown(), window().findChild<QWidget*>("countWinChart") != nullptr);
    EXPECT_EQ(field("seats").text(), "3");
    EXPECT_TRUE(window().running());
    EXPECT_TRUE(shown("progress"));
    EXPECT_EQ(window().findChild<QTableWidget*>("kept")->rowCount(), 1);

    QTest::mouseClick(&button("cancel"), Qt::LeftButton);
    wait_for_end();
    EXPECT_TRUE(shown("partialNote"));
    const std::vector<std::string> cancelled = figures();
    QTest::keyClick(&window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(window().built_zoom(), 1.0);
    EXPECT_EQ(figures(), cancelled);
    EXPECT_NEAR(points("rules"), at_100[1], 0.01);
    EXPECT_NE(figures(), kept_run);
}

// Wholly on the main window's screen, shrunk to it where the first size is larger (the
// offscreen screen is 800 by 800).
TEST_F(SimulationTest, OpensWhollyOnTheMainWindowsScreen) {
    start_and_accept();
    main().move(0, 0);
    click("simulation");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window().frameGeometry()));
}

// On a screen of 1920 by 1080 (gui.simulation.large_screen runs this test on one), beside the
// main window, clear of it and of the analysis window; where it was left when opened again.
TEST_F(SimulationTest, OnALargeScreenItStandsClearOfTheOtherWindows) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (screen.width() < 1920 || screen.height() < 1080)
        GTEST_SKIP() << "needs the large screen of gui.simulation.large_screen";
    struct Case {
        QPoint main_at;
        bool analysis;
    };
    const Case cases[] = {{{0, 0}, false}, {{0, 0}, true}, {{1300, 100}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main_at.x());
        SetUp();
        start_and_accept();
        main().move(c.main_at);
        if (c.analysis) click("analysis");
        click("simulation");
        const QRect s = window().frameGeometry();
        EXPECT_TRUE(screen.contains(s));
        EXPECT_FALSE(s.intersects(main().frameGeometry()));
        if (c.analysis) {
            EXPECT_FALSE(s.intersects(d().analysis_window()->frameGeometry()));
        }
        // Moved along the screen and closed, it opens where it was left.
        const QPoint moved = s.topLeft() + QPoint(s.left() >= 20 ? -20 : 20, 0);
        window().move(moved);
        click("simulation");
        click("simulation");
        EXPECT_EQ(window().frameGeometry().topLeft(), moved);
        TearDown();
    }
}

} // namespace
} // namespace velmora::gui_test
