// The analysis window: opened and closed by F2, the Analysis button and its close box; its labels
// show what the engine returns for the table's spot; the round value shows only for the shoe on
// the table; its place is kept in the store and comes back onto a screen.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "gui_support.h"
#include "ui/analysis_window.h"
#include "ui/look.h"
#include "ui/shell/analysis_spot.h"

namespace velmora::gui_test {
namespace {

class AnalysisTest : public GuiTest {
protected:
    ui::AnalysisWindow& window() {
        ui::AnalysisWindow* w = d().analysis_window();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // The values of an open window follow the table's paint, from the event loop.
    std::string label(const char* name) {
        QCoreApplication::sendPostedEvents();
        return shown_in(window(), name);
    }
    bool label_shown(const char* name) {
        QCoreApplication::sendPostedEvents();
        auto* l = window().findChild<QLabel*>(name);
        return l != nullptr && l->isVisible();
    }
    void press(Qt::Key key, QWidget* on = nullptr) {
        QTest::keyClick(on != nullptr ? on : static_cast<QWidget*>(&main()), key);
    }
    // Lets the worker's answers in until the round figure stops being computed.
    void wait_for_round() {
        const QDeadlineTimer deadline(60000);
        while (label("round_value").find("computed") != std::string::npos && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    std::string exact_round() {
        const auto shoe = analysis_shoe(table());
        EXPECT_TRUE(shoe);
        return "Next round, exact: " +
               percent_of_bet(analysis::round_value(*shoe, analysis_rules(d().shell().rules())));
    }
};

TEST_F(AnalysisTest, OpensAndClosesByKeyButtonAndCloseBox) {
    start_and_accept();
    EXPECT_EQ(d().analysis_window(), nullptr) << "built with the first opening";
    auto* button = main().findChild<QPushButton*>("analysis");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Analysis");
    EXPECT_TRUE(button->toolTip().endsWith("(key: F2)"));

    press(Qt::Key_F2);
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), "Velmora - Analysis");
    EXPECT_FALSE(window().isModal());
    EXPECT_TRUE(main().isVisible());
    press(Qt::Key_F2);
    EXPECT_FALSE(window().isVisible());

    click("analysis");
    EXPECT_TRUE(window().isVisible());
    click("analysis");
    EXPECT_FALSE(window().isVisible());

    // F2 on the analysis window itself, and its close box.
    press(Qt::Key_F2);
    press(Qt::Key_F2, &window());
    EXPECT_FALSE(window().isVisible());
    press(Qt::Key_F2);
    window().close();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(d().analysis_open());
    press(Qt::Key_F2);
    EXPECT_TRUE(window().isVisible()) << "a closed window opens again";

    // The table's keys work from the analysis window too.
    press(Qt::Key_T, &window());
    EXPECT_EQ(velmora::shown(table(), "pc1"), "10");
    expect_captions_fit(window());
}

// Spots entered by clicks, each on a new program; every value label reads what the engine
// returns for the spot.
TEST_F(AnalysisTest, LabelsShowWhatTheEngineReturns) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> cards;
    };
    const Case cases[] = {
        {"a pair of eights against a ten", {"eight", "eight", "ten"}},
        {"sixteen against an ace", {"ten", "six", "ace"}},
        {"sixteen against a ten, where the table stands", {"ten", "six", "ten"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        start_and_accept();
        click("analysis");
        EXPECT_EQ(label("analysis_status"),
                  "Waiting for the player's two cards and the dealer's up card");
        EXPECT_TRUE(label_shown("analysis_status"));
        EXPECT_FALSE(label_shown("value_stand"));

        clicks(c.cards);
        const auto spot = analysis_spot(table());
        ASSERT_TRUE(spot);
        const analysis::Values v = analysis::analyse(*spot);
        EXPECT_FALSE(label_shown("analysis_status"));
        struct Play {
            const char* name;
            std::optional<double> value;
            analysis::Play play;
        };
        const Play plays[] = {{"stand", v.stand, analysis::Play::Stand},
                              {"hit", v.hit, analysis::Play::Hit},
                              {"double", v.doubled, analysis::Play::Double},
                              {"split", v.split, analysis::Play::Split},
                              {"surrender", v.surrender, analysis::Play::Surrender}};
        double best = v.stand;
        for (const Play& p : plays) {
            const std::string name = p.name;
            EXPECT_EQ(label(("value_" + name).c_str()),
                      p.value ? percent_of_bet(*p.value) : "not allowed")
                << name;
            EXPECT_EQ(label_shown(("best_" + name).c_str()), p.play == v.best) << name;
            if (p.play == v.best) best = *p.value;
        }
        EXPECT_EQ(label("chance_17"), show(v.dealer.t17, Pattern::Percent2));
        EXPECT_EQ(label("chance_20"), show(v.dealer.t20, Pattern::Percent2));
        EXPECT_EQ(label("chance_bust"), show(v.dealer.bust, Pattern::Percent2));
        EXPECT_EQ(label("chance_bj"), show(v.dealer_blackjack, Pattern::Percent2));
        EXPECT_EQ(label("analysis_advice"), "Table's play: " + std::string(word(table().advice)));
        const auto advised = play_of_word(word(table().advice));
        ASSERT_TRUE(advised);
        if (*advised == v.best) {
            EXPECT_EQ(label("analysis_cost"),
                      std::string(word(table().advice)) + " is the best play");
        } else {
            const std::optional<double> value = plays[static_cast<std::size_t>(*advised)].value;
            ASSERT_TRUE(value);
            EXPECT_EQ(label("analysis_cost"), std::string(word(table().advice)) + ": " +
                                                  show(best - *value, Pattern::Percent2) +
                                                  " of the bet worse than " + play_word(v.best));
        }
        EXPECT_EQ(label_shown("analysis_insurance"), v.insurance.has_value());
        if (v.insurance) {
            EXPECT_NE(label("analysis_insurance").find(percent_of_bet(*v.insurance)),
                      std::string::npos);
        }
        main().close();
        TearDown();
    }
}

// The round value is computed away from the clicks and shows only while the table holds the
// shoe it was computed for.
TEST_F(AnalysisTest, RoundValueShowsOnlyForTheShoeOnTheTable) {
    // Two hands at most: the same question, answered in half the time of four.
    store("RS0", "True");
    store("RS4", "False");
    start_and_accept();
    ASSERT_EQ(analysis_rules(d().shell().rules()).max_hands, 2);
    click("analysis");
    EXPECT_EQ(label("round_value"), "Next round, exact: being computed...");
    EXPECT_EQ(label("round_estimate"),
              "Program's estimate (BSE): " + velmora::shown(table(), "advant") + "%");
    const std::string fresh = exact_round();
    wait_for_round();
    EXPECT_EQ(label("round_value"), fresh);

    // During the round there is no next round to value.
    clicks({"ten", "nine"});
    EXPECT_EQ(label("round_value"), "Next round, exact: after this round");
    clicks({"ten", "seven"});

    // New Hand leaves another shoe, whose value is asked for at once. A card entered before it
    // comes keeps it off the window, however long it is waited for.
    click("Command2");
    EXPECT_EQ(label("round_value"), "Next round, exact: being computed...");
    const std::string next = exact_round();
    EXPECT_NE(next, fresh);
    click("ten");
    QTest::qWait(200);
    EXPECT_EQ(label("round_value"), "Next round, exact: after this round");
    // Taking the card back returns to the shoe the value was asked for.
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(velmora::shown(table(), "pc1"), "0");
    wait_for_round();
    EXPECT_EQ(label("round_value"), next);
}

// Where the first opening puts the window, for the main window's place on the 800 by 800
// offscreen screen: below it where the right has no room, left of it where that has room.
TEST_F(AnalysisTest, FirstOpeningStandsBesideTheMainWindow) {
    struct Case {
        QPoint main_at;
        const char* side;
    };
    const Case cases[] = {{QPoint(60, 60), "below"}, {QPoint(420, 0), "left"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        SetUp();
        start_and_accept();
        main().move(c.main_at);
        click("analysis");
        const QRect m = main().frameGeometry();
        const QRect a = window().frameGeometry();
        EXPECT_FALSE(a.intersects(m));
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(a));
        if (std::string_view(c.side) == "below") {
            EXPECT_GT(a.top(), m.bottom());
            EXPECT_EQ(a.left(), m.left());
        } else {
            EXPECT_LT(a.right(), m.left());
            EXPECT_EQ(a.top(), m.top());
        }
        main().close();
        TearDown();
    }
}

TEST_F(AnalysisTest, PlaceIsKeptAndComesBackOntoAScreen) {
    start_and_accept();
    click("analysis");
    window().move(200, 150);
    // Closing the window keeps its place at once.
    click("analysis");
    EXPECT_EQ(stored("AnalysisLeft").toInt(), ui::to_twips(200, ui::logical_dpi()));
    EXPECT_EQ(stored("AnalysisTop").toInt(), ui::to_twips(150, ui::logical_dpi()));

    // Open at the end of the program: Exit keeps where it stood.
    click("analysis");
    EXPECT_EQ(window().pos(), QPoint(200, 150));
    window().move(300, 250);
    Modals modals;
    modals.then(gui_test::press(QMessageBox::Ok));
    click("Command3");
    ASSERT_EQ(ended, 1);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(stored("AnalysisLeft").toInt(), ui::to_twips(300, ui::logical_dpi()));
    EXPECT_EQ(stored("AnalysisTop").toInt(), ui::to_twips(250, ui::logical_dpi()));

    // A place off every screen comes back beside the main window.
    desktop_.reset();
    store_.reset();
    ended = 0;
    store("AnalysisLeft", "-300000");
    store("AnalysisTop", "90000");
    start_and_accept();
    press(Qt::Key_F2);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window().frameGeometry()));
    // The close box of the main window ends the program with the analysis under way.
    main().close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(stored("AnalysisLeft").toInt(), ui::to_twips(window().pos().x(), ui::logical_dpi()));
}

} // namespace
} // namespace velmora::gui_test
