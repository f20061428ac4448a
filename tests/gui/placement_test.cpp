// The main window's placement through the platform's settings: restored, stored on Exit and on
// the close box, left alone when the window is minimised, and brought back onto a screen.
#include <QGuiApplication>
#include <QScreen>

#include "gui_support.h"
#include "ui/look.h"

namespace velmora::gui_test {
namespace {

int px(int twips) {
    return ui::to_px(twips, ui::logical_dpi());
}
int twips(int px) {
    return ui::to_twips(px, ui::logical_dpi());
}

TEST_F(GuiTest, PlacementRoundTripsThroughTheStore) {
    store("MainLeft", "2000");
    store("MainTop", "1500");
    start_and_accept();
    EXPECT_EQ(main().pos(), QPoint(px(2000), px(1500)));

    main().move(150, 90);
    Modals modals;
    modals.then(press(QMessageBox::Ok));
    click("Command3");
    ASSERT_EQ(ended, 1);
    EXPECT_EQ(stored("MainLeft").toInt(), twips(150));
    EXPECT_EQ(stored("MainTop").toInt(), twips(90));
    EXPECT_EQ(stored("MainWidth").toInt(), twips(main().frameGeometry().width()));
    EXPECT_EQ(stored("MainHeight").toInt(), twips(main().frameGeometry().height()));

    // The next run opens where this one ended.
    desktop_.reset();
    store_.reset();
    start_and_accept();
    EXPECT_EQ(main().pos(), QPoint(150, 90));
}

TEST_F(GuiTest, CloseBoxStoresWithoutAsking) {
    start_and_accept();
    main().move(40, 30);
    Modals modals; // any question would fail the test
    main().close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(modals.answered(), 0);
    EXPECT_EQ(stored("MainLeft").toInt(), twips(40));
    EXPECT_EQ(stored("MainTop").toInt(), twips(30));
}

TEST_F(GuiTest, ClosingWhileMinimisedStoresNothing) {
    store("MainLeft", "2000");
    store("MainTop", "1200");
    start_and_accept();
    main().showMinimized();
    ASSERT_TRUE(d().shell().windows().minimized);
    main().close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(stored("MainLeft"), "2000");
    EXPECT_EQ(stored("MainTop"), "1200");
    EXPECT_EQ(stored("MainWidth"), "<missing>");
}

TEST_F(GuiTest, PlacementOffEveryScreenComesOntoThePrimaryScreen) {
    store("MainLeft", "-300000");
    store("MainTop", "90000");
    start_and_accept();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(main().frameGeometry()));
    EXPECT_TRUE(screen.contains(main().pos()));
    // And that is where it is kept.
    Modals modals;
    modals.then(press(QMessageBox::Ok));
    click("Command3");
    EXPECT_EQ(stored("MainLeft").toInt(), twips(main().pos().x()));
}

TEST_F(GuiTest, StoreReportsAWriteThatFailed) {
    // The settings directory is a file, so nothing can be written under it.
    QFile blocker(dir_->filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());
    ui::QtSettingsStore broken;
    broken.set("Surr", "1");
    EXPECT_FALSE(broken.commit());

    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->path());
    ui::QtSettingsStore working;
    working.set("Surr", "1");
    EXPECT_TRUE(working.commit());
    EXPECT_EQ(working.get("Surr", "0"), "1");
    EXPECT_EQ(working.get("Nors", "fallback"), "fallback");
    EXPECT_EQ(stored("Surr"), "1");
}

} // namespace
} // namespace velmora::gui_test
