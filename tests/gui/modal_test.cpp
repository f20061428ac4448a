// The modal paths, each answered by a timer as a user would: Shuffle's question both ways, the
// burn-card window, Exit; and the New Hand guard, which needs no answer and has no box.
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>

#include "gui_support.h"

namespace velmora::gui_test {
namespace {

TEST_F(GuiTest, ShuffleDuringAHandAsksFirst) {
    start_and_accept();
    clicks({"ten", "six", "nine"});
    ASSERT_EQ(shown("Label15"), "309");

    Modals modals;
    Seen cancel, ok;
    modals.then(press(QMessageBox::Cancel, &cancel));
    click("Command1");
    EXPECT_EQ(cancel.kind, "question");
    EXPECT_EQ(cancel.title, "Velmora");
    EXPECT_TRUE(cancel.ok_and_cancel);
    EXPECT_EQ(cancel.text.toStdString(),
              "Are You Sure You Want To Shuffle? The Game Is Still In Progress.");
    EXPECT_EQ(shown("pc1"), "10");
    EXPECT_EQ(shown("Label15"), "309");

    modals.then(press(QMessageBox::Ok, &ok));
    click("Command1");
    EXPECT_EQ(ok.text, cancel.text);
    EXPECT_EQ(shown("pc1"), "0");
    EXPECT_EQ(shown("dc1"), "0");
    EXPECT_EQ(shown("Label15"), "312");
    EXPECT_EQ(modals.answered(), 2);
    expect_window_matches_model();
}

TEST_F(GuiTest, BurnWindowTakesOneClickAndNothingElse) {
    start();
    click_in(rules(), "Check1"); // a card is burned on every reshuffle
    ASSERT_TRUE(d().shell().rules()[Key::Burn]);

    Modals modals;
    struct Look {
        QString title;
        bool close_box = true;
        bool modal = false;
        bool open_after_escape = false;
        int help_before = -1, help_after = -1;
        std::string count_behind;
        QColor ace, unknown;
        QString five_tip;
    } look;
    modals.then([&](QWidget* w) {
        look.title = w->windowTitle();
        look.close_box = w->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        look.modal = w->isModal();
        look.count_behind = shown("Label15");
        look.ace = w->findChild<QWidget*>("ace")->palette().color(QPalette::Button);
        look.unknown = w->findChild<QWidget*>("unknown")->palette().color(QPalette::Button);
        expect_captions_fit(*w);
        QTest::keyClick(w, Qt::Key_Escape);
        look.open_after_escape = w->isVisible();
        look.help_before = static_cast<int>(help_opened.size());
        QTest::keyClick(w, Qt::Key_F1);
        look.help_after = static_cast<int>(help_opened.size());
        look.five_tip = w->findChild<QWidget*>("five")->toolTip();
        QTest::keyClick(w, Qt::Key_5); // the rank's key, as in the main window
    });
    click_in(rules(), "accept"); // the first Accept's set-up offers the burn card once

    EXPECT_EQ(modals.answered(), 1);
    EXPECT_EQ(look.title, "Burn A Card");
    EXPECT_FALSE(look.close_box);
    EXPECT_TRUE(look.modal);
    EXPECT_TRUE(look.open_after_escape);
    EXPECT_EQ(look.help_after, look.help_before + 1);
    EXPECT_EQ(look.ace, QColor(128, 128, 255));
    EXPECT_EQ(look.unknown, QColor(255, 0, 0));
    EXPECT_EQ(look.five_tip, "(key: 5)");
    // The main window was up behind the burn window, with its first shoe.
    EXPECT_EQ(look.count_behind, "312");
    EXPECT_EQ(shown("Text10"), "23");
    EXPECT_EQ(shown("Label15"), "311");
    EXPECT_EQ(shown("rcnt"), "1");
    EXPECT_EQ(shown("tcnt"), "0");

    // Shuffle with no hand in progress: no question, the burn window again; "Unknown" by its key.
    modals.then([](QWidget* w) { QTest::keyClick(w, Qt::Key_U); });
    click("Command1");
    EXPECT_EQ(modals.answered(), 2);
    EXPECT_EQ(shown("Text10"), "24");
    EXPECT_EQ(shown("Label15"), "311");
    EXPECT_EQ(shown("rcnt"), "0");
}

TEST_F(GuiTest, ExitAsksAndOnOkEndsTheProgram) {
    start_and_accept();
    Modals modals;
    Seen cancel;
    modals.then(press(QMessageBox::Cancel, &cancel));
    click("Command3");
    EXPECT_EQ(cancel.text.toStdString(), "Are You Sure You Want To Exit Velmora?");
    EXPECT_EQ(cancel.title, "Velmora");
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(stored("MainLeft"), "<missing>");

    modals.then(press(QMessageBox::Ok));
    click("Command3");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(rules().isVisible());
    EXPECT_EQ(stored("MainLeft"), "1000");
    EXPECT_EQ(stored("MainTop"), "1000");
}

// A refused New Hand tells in the strip, selects the dealer, and stops no key: the next one
// enters the dealer's card and clears the strip.
TEST_F(GuiTest, ARefusalInTheStripDoesNotStopTheNextKey) {
    start_and_accept();
    clicks({"ten", "six", "ten", "Option1_1"}); // 16 against a dealer ten alone
    ASSERT_TRUE(main().findChild<QRadioButton*>("Option1_1")->isChecked());
    QLabel* strip = main().findChild<QLabel*>("strip");
    EXPECT_EQ(strip->text(), "");
    EXPECT_FALSE(strip->autoFillBackground());

    Modals modals; // a box would fail the test
    QTest::keyClick(&main(), Qt::Key_N);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(strip->text().toStdString(),
              "The Dealer's Hand Must Have More Than 1 Card And Total Must Be More Than 16.");
    EXPECT_TRUE(strip->autoFillBackground());
    EXPECT_TRUE(main().findChild<QRadioButton*>("Option1_0")->isChecked());
    EXPECT_EQ(shown("Label21"), "0");
    QTest::keyClick(&main(), Qt::Key_7);
    EXPECT_EQ(shown("Text21"), "7");
    EXPECT_EQ(strip->text(), "");
    EXPECT_EQ(modals.answered(), 0);

    // A message comes in a box only where the table cannot be seen: here, minimised.
    Seen seen;
    modals.then(press(QMessageBox::Ok, &seen));
    main().showMinimized();
    d().shell().table().host().message("While away.");
    EXPECT_EQ(seen.kind, "message");
    EXPECT_EQ(seen.text, "While away.");
}

} // namespace
} // namespace velmora::gui_test
