// The rules window and the statistics window: what they show, that a change reaches the record
// at once, what Cancel keeps, and F1 in every window.
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include "gui_support.h"

namespace velmora::gui_test {
namespace {

// One row for each control. The name is what findChild looks up, so a renamed control fails the
// test even if its text is right. Captions and tips are compared character for character, double
// spaces included.
struct Expected {
    const char* name;
    const char* caption;
    const char* tip; // nullptr: none
};

// clang-format off
const Expected kRuleControls[] = {
    {"Option1_0", "Stands On All 17's",
     "Default setting. The option below is ghosted since no one should play such a stacked game."},
    {"Option1_1", "Hits Soft 17", nullptr},
    {"Option2_3", "Any # of Cards, Any Total", "Select this rare option if you can find such a game."},
    {"Option2_0", "Any 1st 2 Cards", "Select this if appropriate. Common enough still."},
    {"Option2_1", "1st 2 Cards Total 9-10-11", "Probably the most common rule."},
    {"Option2_2", "1st 2 Cards Total 10-11",
     "A  fairly common rule. Think twice before getting involved in such a game."},
    {"Option3_0", "Split Aces Get Only 1 Card", "Default. This is the most common rule."},
    {"Option3_1", "Split Aces Get Any # of Hits", "Select if you are lucky enough to find such a game."},
    {"chkNors", "No Re-Split",
     "Default is selected as this is the most common rule. De-select if appropriate."},
    {"Option4_1", "Not Allowed", "Not a good game to be involved in."},
    {"Option4_2", "To Max 3 Hands", "Most common rule."},
    {"Option4_0", "To Max 4 Hands", "Also fairly common."},
    {"Option5_0", "Allowed", "Default. This rule has a major impact on Player advantage."},
    {"Option5_1", "Not Allowed", nullptr},
    {"Option6_0", "4 (Best)", "Can still be found."},
    {"Option6_1", "6 (Common)", "Very common."},
    {"Option6_2", "8 (Worst)", "Play if you must."},
    {"Check2", "Late Surrender", "Select this if your game allows it."},
    {"Check1", "Card Is Burned On Shuffle", "Commonly done."},
    {"chkUseAce", "Use Ace Side Count",
     "Default is ON. If not used, the betting strategy will use the True Count instead of the "
     "Adjusted True Count."},
    {"accept", "Accept",
     "Click this on startup or if you have made any changes to the rules. DO NOT click this if "
     "the game is still in progress as it will reset everything. (key: Return or Enter)"},
    {"cancel", "Cancel",
     "Click this if you are just checking. Nothing will be changed. (key: Escape)"},
};
// clang-format on

TEST_F(GuiTest, RulesWindowAtStartUp) {
    // Nothing has been accepted yet, so the rules window stands alone and has no Cancel button.
    // The button appears once the window is opened again from the main window.
    start();
    EXPECT_TRUE(rules().isVisible());
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(rules().windowTitle(), "Velmora - Configure Game Rules");
    EXPECT_FALSE(rules().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(rules().isModal());
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(rules().minimumSize(), rules().maximumSize());
    EXPECT_FALSE(rules().findChild<QWidget*>("cancel")->isVisible());

    // A missing control ends the test here, because the lines after the lookup dereference it. A
    // wrong text is only recorded, so one run reports every mismatch in the table.
    for (const Expected& e : kRuleControls) {
        SCOPED_TRACE(e.name);
        auto* b = rules().findChild<QAbstractButton*>(e.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text().toStdString(), e.caption);
        // A control without a tip returns an empty string, so nullptr is turned into "" first.
        // Comparing a std::string with a null pointer would be undefined.
        EXPECT_EQ(b->toolTip().toStdString(), e.tip != nullptr ? e.tip : "");
    }
    expect_captions_fit(rules());
    for (const char* frame : {"Dealer", "Double Down", "Splitting Aces", "Re-Splitting Hands",
                              "DD After Split", "Decks In Shoe"}) {
        // The frames are found by title, not by object name. The list is kept in a local so that
        // begin and end belong to the same container.
        const auto frames = rules().findChildren<QGroupBox*>();
        const auto it = std::find_if(frames.begin(), frames.end(),
                                     [&](QGroupBox* g) { return g->title() == frame; });
        ASSERT_NE(it, frames.end()) << frame;
        EXPECT_TRUE((*it)->font().bold()) << frame;
    }
    EXPECT_EQ(rules().findChild<QLineEdit*>("minbet")->toolTip().toStdString(),
              "Enter your base bet in units. The program uses this to suggest a betting "
              "strategy.");

    // The first-start rules, as the record holds them.
    const auto checked = [&](const char* name) {
        // There is no null check here. Each name passed below is also in kRuleControls, and the
        // loop above has already asserted that those controls exist.
        return rules().findChild<QAbstractButton*>(name)->isChecked();
    };
    // One button from each of the six option groups, plus the two check boxes that start on. Six
    // decks give the 312 cards (6 x 52) that other tests expect in a new shoe.
    for (const char* on : {"Option1_0", "Option2_0", "Option3_0", "chkNors", "Option4_0",
                           "Option5_0", "Option6_1", "chkUseAce"})
        EXPECT_TRUE(checked(on)) << on;
    for (const char* off : {"Option1_1", "Option2_1", "Option4_2", "Check1", "Check2"})
        EXPECT_FALSE(checked(off)) << off;
    EXPECT_EQ(rules().findChild<QLineEdit*>("minbet")->text(), "10");

    // "Hits Soft 17" can never be selected.
    auto* hits = rules().findChild<QRadioButton*>("Option1_1");
    EXPECT_FALSE(hits->isEnabled());
    // The click must change neither this button nor its neighbour: a group that lost its selection
    // would leave the dealer's rule unset.
    QTest::mouseClick(hits, Qt::LeftButton);
    EXPECT_FALSE(hits->isChecked());
    EXPECT_TRUE(checked("Option1_0"));

    // Escape and the window system's close do not get past it.
    QTest::keyClick(&rules(), Qt::Key_Escape);
    rules().close();
    EXPECT_TRUE(rules().isVisible());
}

// Follows late surrender through three places that can differ: the record in memory, the stored
// settings and the advice on the table. The record changes with the click on the check box, the
// stored text only with Accept.
TEST_F(GuiTest, ARuleChangedInTheOpenWindowIsReadByTheNextClick) {
    start_and_accept();
    EXPECT_EQ(stored("Surr"), "0");
    clicks({"ten", "six", "ten"});
    EXPECT_NE(shown("resp"), "Surrender"); // 16 against a ten, no surrender offered
    Modals modals;
    // The answer is queued before the click, because a modal box holds up the click that opens it
    // until someone answers.
    modals.then(press(QMessageBox::Ok));
    click("Command1"); // the hand goes with the shoe
    ASSERT_EQ(shown("Label15"), "312");

    click("Command6");
    EXPECT_TRUE(rules().isVisible());
    EXPECT_TRUE(rules().findChild<QWidget*>("cancel")->isVisible());
    EXPECT_TRUE(main().isVisible());
    click_in(rules(), "Check2"); // late surrender, the window left open
    EXPECT_TRUE(d().shell().rules()[Key::Surr]);
    // The same three cards as before, so only the changed rule can account for the new advice.
    // They also take the shoe from 312 to 309, the count checked after Escape.
    clicks({"ten", "six", "ten"});
    EXPECT_EQ(shown("resp"), "Surrender");
    EXPECT_EQ(shown("Label22"), "Srnd");

    // Cancel (Escape) keeps the rule for this run, stores nothing and leaves the shoe alone.
    QTest::keyClick(&rules(), Qt::Key_Escape);
    EXPECT_FALSE(rules().isVisible());
    EXPECT_TRUE(d().shell().rules()[Key::Surr]);
    EXPECT_EQ(stored("Surr"), "0");
    EXPECT_EQ(shown("Label15"), "309");

    // Accept (Return, also in the base unit's field) stores it and sets up a new shoe.
    click("Command6");
    // The check box is not clicked again after reopening. The "1" stored here comes from the
    // record, which kept the change through Cancel.
    QTest::keyClick(rules().findChild<QLineEdit*>("minbet"), Qt::Key_Return);
    EXPECT_FALSE(rules().isVisible());
    EXPECT_EQ(stored("Surr"), "1");
    EXPECT_EQ(shown("Label15"), "312");
    EXPECT_TRUE(modals.all_answered());
}

TEST_F(GuiTest, BaseUnitTakesOnlyANumberAndGoesBackWhenLeftEmpty) {
    start();
    auto* unit = rules().findChild<QLineEdit*>("minbet");
    // With the old text selected, the first key replaces the 10. The letter and the minus sign are
    // then dropped while the digits around them stay, so "2x5-" leaves 25.
    unit->selectAll();
    QTest::keyClicks(unit, "2x5-");
    EXPECT_EQ(unit->text(), "25");
    EXPECT_EQ(d().shell().rules().minbet, "25");
    QTest::keyClicks(unit, ".");
    EXPECT_EQ(unit->text(), "25."); // still being typed
    // Field and record differ for a moment: the record stays at 25 while the text ends in a point,
    // and becomes 25.5 with the next digit.
    EXPECT_EQ(d().shell().rules().minbet, "25");
    QTest::keyClicks(unit, "5");
    EXPECT_EQ(d().shell().rules().minbet, "25.5");
    QTest::keyClick(unit, Qt::Key_Return); // Accept, from the field as from the window
    ASSERT_TRUE(main().isVisible());
    EXPECT_EQ(shown("bet"), "25.5");

    click("Command6");
    unit->selectAll();
    QTest::keyClick(unit, Qt::Key_Backspace);
    EXPECT_EQ(d().shell().rules().minbet, "");
    // The empty text has already reached the record, so Accept has to restore a value. It is the
    // last accepted 25.5, not the first-start 10.
    click_in(rules(), "accept");
    EXPECT_EQ(unit->text(), "25.5");
    EXPECT_EQ(shown("bet"), "25.5");
}

TEST_F(GuiTest, StatisticsWindowFollowsEveryNewHandWhileOpen) {
    start_and_accept();
    click("Command7");
    ASSERT_TRUE(stats().isVisible());
    EXPECT_EQ(stats().windowTitle(), "Velmora - Statistics");
    EXPECT_FALSE(stats().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(stats().isModal());
    EXPECT_TRUE(stats().findChild<QLabel*>("Label13")->font().bold()); // "Total Won"
    // Object names repeat between windows: Label15 is a heading here but the count of cards left
    // in the main window. Use shown_in for this window and shown for the main one.
    EXPECT_TRUE(stats().findChild<QLabel*>("Label15")->font().bold()); // "Total Lost"
    EXPECT_EQ(shown_in(stats(), "Label4"), "0");
    expect_captions_fit(stats());

    // The player's ten and nine make 19, and the dealer's ten and seven make 17.
    clicks({"ten", "nine", "ten", "Option1_0", "seven"}); // 19 against 17
    ASSERT_EQ(shown("Label22"), "Win");
    // The finished round is checked in the statistics after this click starts the next hand, with
    // the window open throughout.
    click("Command2");
    EXPECT_TRUE(stats().isVisible());
    EXPECT_EQ(shown_in(stats(), "Label4"), "1");
    EXPECT_EQ(shown_in(stats(), "Label14"), "1");
    EXPECT_EQ(shown_in(stats(), "pbj"), table().stats().natural_rate.text());
    // Each label is compared with the model's own text, so a label tied to the wrong figure shows
    // up even where no number is written out here.
    for (const StatsField& f : kStatsFields)
        EXPECT_EQ(shown_in(stats(), f.name), f.show(table().stats())) << f.name;

    // Close keeps the values; Reset All zeroes them and closes the window.
    click_in(stats(), "Command1");
    EXPECT_FALSE(stats().isVisible());
    click("Command7");
    EXPECT_EQ(shown_in(stats(), "Label4"), "1");
    click_in(stats(), "reset");
    EXPECT_FALSE(stats().isVisible());
    // The window is hidden, not destroyed, so its labels can still be read after it closes.
    EXPECT_EQ(shown_in(stats(), "Label4"), "0");
    EXPECT_EQ(shown("Label21"), "0");
}

TEST_F(GuiTest, F1InEveryWindowOpensTheHelpFile) {
    start();
    QTest::keyClick(&rules(), Qt::Key_F1);
    // From a control inside the window too.
    QTest::keyClick(rules().findChild<QLineEdit*>("minbet"), Qt::Key_F1);
    click_in(rules(), "accept");
    QTest::keyClick(&main(), Qt::Key_F1);
    click("Command7");
    QTest::keyClick(&stats(), Qt::Key_F1);
    // Two presses in the rules window, one in the main window and one in the statistics window.
    // Without this count the loop below would pass on an empty list.
    ASSERT_EQ(help_opened.size(), 4);
    for (const QString& path : help_opened) {
        EXPECT_TRUE(path.endsWith("/velmora.html")) << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
}

} // namespace
} // namespace velmora::gui_test
