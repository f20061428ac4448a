// Every window on a small screen, a large one and a scaled one (VELMORA_SCREEN, see
// ui/test_screen.h; ctest runs this suite once for each): wholly on the main window's screen,
// at a size that fits it, the analysis and history windows clear of the main window where the
// screen has room, stored places from a larger screen brought onto this one, and the zoom.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include "gui_support.h"
#include "ui/analysis_window.h"
#include "ui/help.h"
#include "ui/history_window.h"
#include "ui/look.h"
#include "ui/window_fit.h"

namespace velmora::gui_test {
namespace {

// What each screen leaves room for, beside the main window at its first place.
struct ScreenCase {
    QSize area; // as the program sees it: a scale factor of 2 halves it
    bool analysis_clear, history_clear;
};
// clang-format off
constexpr ScreenCase kScreens[] = {
    {{1024, 600},  true,  false}, // the analysis window a little smaller, right of the table
    {{1600, 1000}, true,  true},
    {{800, 500},   false, false}, // 1600 by 1000 at a scale factor of 2
};
// clang-format on

class Screens : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
        for (const ScreenCase& c : kScreens)
            if (c.area == area) screen_ = &c;
        if (screen_ == nullptr) GTEST_SKIP() << "run with VELMORA_SCREEN set";
    }

    placement::Rect area() { return ui::area_holding(ui::frame_of(main())); }
    void expect_on_screen(const QWidget& w) {
        EXPECT_TRUE(w.isVisible()) << w.objectName().toStdString();
        EXPECT_TRUE(area().contains(ui::frame_of(w))) << w.objectName().toStdString();
    }
    bool clear_of_main(const QWidget& w) {
        return placement::overlap(ui::frame_of(w), ui::frame_of(main())) == 0;
    }
    void press_key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&main(), key, mods);
    }
    ui::AnalysisWindow& analysis() { return *d().analysis_window(); }

    const ScreenCase* screen_ = nullptr;
};

TEST_F(Screens, EveryWindowOpensWhollyOnTheMainWindowsScreen) {
    store_ = std::make_unique<ui::QtSettingsStore>();
    desktop_ = std::make_unique<ui::Desktop>(*store_, ui::help_viewer());
    desktop_->on_ended = [this] { ++ended; };
    desktop_->start();
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(rules().frameGeometry()));
    click_in(rules(), "accept");
    expect_on_screen(main());
    click("Command7");
    expect_on_screen(stats());
    click_in(stats(), "Command1");
    click("Command6");
    expect_on_screen(rules());

    // The burn window, at the next Accept with the burn card asked for.
    rules().findChild<QAbstractButton*>("Check1")->click();
    Modals modals;
    modals.then([this](QWidget* burn) {
        EXPECT_EQ(burn->objectName(), "burn");
        expect_on_screen(*burn);
        burn->findChild<QAbstractButton*>("unknown")->click();
    });
    click_in(rules(), "accept");
    EXPECT_TRUE(modals.all_answered());

    press_key(Qt::Key_F2);
    expect_on_screen(analysis());
    EXPECT_EQ(clear_of_main(analysis()), screen_->analysis_clear);
    press_key(Qt::Key_F3);
    ui::HistoryWindow& history = d().history_window();
    expect_on_screen(history);
    EXPECT_EQ(clear_of_main(history), screen_->history_clear);
    if (screen_->history_clear) {
        EXPECT_EQ(placement::overlap(ui::frame_of(history), ui::frame_of(analysis())), 0);
    }

    press_key(Qt::Key_F1);
    QWidget* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "help" && w->isVisible()) help = w;
    ASSERT_NE(help, nullptr);
    expect_on_screen(*help);
    help->close();
}

TEST_F(Screens, PlacesStoredOnALargerScreenComeWhollyOntoThisOne) {
    // Where a 2560 by 1440 screen had the windows: the main window and the analysis window
    // partly off this screen, the history window wholly off it and larger than it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const double dpi = ui::logical_dpi();
    auto twips = [dpi](int px) { return QByteArray::number(ui::to_twips(px, dpi)); };
    store("MainLeft", twips(screen.width() - 200).constData());
    store("MainTop", twips(screen.height() - 100).constData());
    store("AnalysisLeft", twips(screen.width() - 100).constData());
    store("AnalysisTop", "0");
    store("HistoryLeft", twips(1400).constData());
    store("HistoryTop", twips(900).constData());
    store("HistoryWidth", twips(1100).constData());
    store("HistoryHeight", twips(700).constData());
    start_and_accept();
    expect_on_screen(main());
    press_key(Qt::Key_F2);
    expect_on_screen(analysis());
    press_key(Qt::Key_F3);
    expect_on_screen(d().history_window());

    // Where they stand now is what is kept.
    press_key(Qt::Key_F3);
    EXPECT_EQ(stored("HistoryLeft").toInt(), ui::to_twips(d().history_window().x(), dpi));
    EXPECT_LE(stored("HistoryWidth").toInt(), ui::to_twips(screen.width(), dpi));
}

TEST_F(Screens, ZoomScalesTheWindowsAsFarAsTheScreenHasRoom) {
    start_and_accept();
    press_key(Qt::Key_F2);
    press_key(Qt::Key_F3);
    const QSize at_100 = main().size();
    const QFont font_100 = main().findChild<QWidget*>("resp")->font();
    for (int i = 0; i < 8; ++i) // more steps than there are
        press_key(Qt::Key_Equal, Qt::ControlModifier);
    expect_on_screen(main());
    expect_on_screen(analysis());
    expect_on_screen(d().history_window());
    const double scale = ui::scale_of(main());
    // Two where the screen has room for it, else as large as the screen takes.
    if (placement::fitting_scale(ui::measure(main()), area().size(), 2.0) == 2.0) {
        EXPECT_DOUBLE_EQ(scale, 2.0);
        EXPECT_EQ(stored("Zoom"), "200");
    } else {
        EXPECT_LT(scale, 2.0);
        EXPECT_GT(scale, 1.0);
    }
    EXPECT_NEAR(main().width(), at_100.width() * scale, 1);
    EXPECT_NEAR(main().findChild<QWidget*>("resp")->font().pointSizeF(),
                font_100.pointSizeF() * scale, 0.01);
    EXPECT_LE(ui::scale_of(analysis()), scale + 1e-9);

    const std::string cards_left = shown("Label15");
    press_key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(main().size(), at_100);
    EXPECT_EQ(stored("Zoom"), "100");
    EXPECT_EQ(shown("Label15"), cards_left) << "Ctrl+0 entered a ten";
}

} // namespace
} // namespace velmora::gui_test
