// The main window's keys: each runs its control's own handler, a held key enters one card, and
// a whole hand can be typed.
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <map>
#include <memory>

#include "gui_support.h"
#include "ui/analysis_window.h"
#include "ui/history_window.h"
#include "ui/keys.h"

namespace velmora::gui_test {
namespace {

void key(QWidget& w, Qt::Key code, Qt::KeyboardModifiers mods = Qt::NoModifier,
         bool repeat = false) {
    QKeyEvent down(QEvent::KeyPress, code, mods, QString(), repeat);
    QApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, code, mods, QString(), repeat);
    QApplication::sendEvent(&w, &up);
}

TEST_F(GuiTest, EachKeyClicksItsControl) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* control;
    };
    // clang-format off
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "ace"},       {Qt::Key_A, Qt::ShiftModifier, "ace"},
        {Qt::Key_1, Qt::NoModifier, "ace"},       {Qt::Key_1, Qt::KeypadModifier, "ace"},
        {Qt::Key_T, Qt::NoModifier, "ten"},       {Qt::Key_0, Qt::NoModifier, "ten"},
        {Qt::Key_J, Qt::NoModifier, "ten"},       {Qt::Key_Q, Qt::ShiftModifier, "ten"},
        {Qt::Key_K, Qt::NoModifier, "ten"},       {Qt::Key_9, Qt::NoModifier, "nine"},
        {Qt::Key_8, Qt::KeypadModifier, "eight"}, {Qt::Key_7, Qt::NoModifier, "seven"},
        {Qt::Key_6, Qt::NoModifier, "six"},       {Qt::Key_5, Qt::KeypadModifier, "five"},
        {Qt::Key_4, Qt::NoModifier, "four"},      {Qt::Key_3, Qt::NoModifier, "three"},
        {Qt::Key_2, Qt::KeypadModifier, "two"},   {Qt::Key_D, Qt::NoModifier, "Option1_0"},
        {Qt::Key_P, Qt::ShiftModifier, "Option1_1"}, {Qt::Key_N, Qt::NoModifier, "Command2"},
        {Qt::Key_S, Qt::NoModifier, "Command1"},  {Qt::Key_B, Qt::NoModifier, "dlrbj"},
        {Qt::Key_B, Qt::ShiftModifier, "plbj"},
    };
    // clang-format on
    start_and_accept();
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
    for (const auto& b : ui::key_bindings())
        if (b.action == ui::KeyAction::Control)
            spies[b.control] = std::make_unique<QSignalSpy>(
                main().findChild<QAbstractButton*>(b.control), &QAbstractButton::clicked);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.key));
        std::map<std::string, qsizetype> before;
        for (const auto& [name, spy] : spies)
            before[name] = spy->count();
        Modals modals; // New Hand's guard, Shuffle's question, a natural refused
        modals.then(press(QMessageBox::Ok)).then(press(QMessageBox::Ok));
        key(main(), c.key, c.mods);
        // One key, one control.
        for (const auto& [name, spy] : spies)
            EXPECT_EQ(spy->count(), before[name] + (name == c.control ? 1 : 0)) << name;
    }
    // With Ctrl or Alt a letter is no card.
    const std::string left = shown("Label15");
    key(main(), Qt::Key_A, Qt::ControlModifier);
    key(main(), Qt::Key_7, Qt::AltModifier);
    EXPECT_EQ(shown("Label15"), left);

    key(main(), Qt::Key_F1);
    EXPECT_EQ(help_opened.size(), 1);
}

TEST_F(GuiTest, AHeldKeyEntersOneCard) {
    start_and_accept();
    key(main(), Qt::Key_7);
    for (int i = 0; i < 5; ++i)
        key(main(), Qt::Key_7, Qt::NoModifier, true);
    EXPECT_EQ(shown("pc1"), "7");
    EXPECT_EQ(shown("pc2"), "0");
    EXPECT_EQ(shown("Text8"), "23");
}

// A whole hand typed as it is dealt: the player's cards, the dealer's up card, a draw, the
// dealer's cards, New Hand; then a slip undone and redone.
TEST_F(GuiTest, AWholeHandTypedOnTheKeyboard) {
    start_and_accept();
    QTest::keyClicks(&main(), "t6");
    QTest::keyClick(&main(), Qt::Key_K);
    EXPECT_EQ(shown("pc1"), "10");
    EXPECT_EQ(shown("pc2"), "6");
    EXPECT_EQ(shown("dc1"), "10");
    EXPECT_EQ(shown("resp"), table().resp);
    QTest::keyClicks(&main(), "p4");
    EXPECT_EQ(shown("pc3"), "4");
    QTest::keyClicks(&main(), "d7");
    EXPECT_EQ(shown("Text21"), "7");
    EXPECT_EQ(shown("Label22"), "Win");
    QTest::keyClick(&main(), Qt::Key_N);
    EXPECT_EQ(shown("Label21"), "1");
    EXPECT_EQ(shown_in(stats(), "Label4"), "1");
    expect_window_matches_model();

    QTest::keyClick(&main(), Qt::Key_9);
    EXPECT_EQ(shown("pc1"), "9");
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown("pc1"), "0");
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown("Label21"), "0"); // New Hand undone: the hand is back on the table
    EXPECT_EQ(shown("Text21"), "7");
    EXPECT_EQ(shown_in(stats(), "Label4"), "0");
    QTest::keyClick(&main(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shown("Label21"), "1");
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown("pc1"), "9");
    // Nothing left to redo: nothing happens, and no box asks about it.
    QTest::keyClick(&main(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shown("pc1"), "9");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    expect_window_matches_model();
}

} // namespace
} // namespace velmora::gui_test

namespace velmora::gui_test {
namespace {

// F3 opens the history beside the table and it follows every action; F3 again closes it.
TEST_F(GuiTest, F3ShowsTheRoundsAsTheyArePlayed) {
    start_and_accept();
    QTest::keyClicks(&main(), "t9t7n");
    QTest::keyClick(&main(), Qt::Key_F3);
    ASSERT_TRUE(d().history_shown());
    auto* rounds = d().history_window().findChild<QTableView*>("rounds");
    ASSERT_NE(rounds, nullptr);
    EXPECT_EQ(rounds->model()->rowCount(), 1);
    QTest::keyClicks(&main(), "5");
    EXPECT_EQ(rounds->model()->rowCount(), 2); // the round in play
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rounds->model()->rowCount(), 1); // New Hand undone: the round is in play again
    QTest::keyClick(&main(), Qt::Key_F3);
    EXPECT_FALSE(d().history_shown());
}

} // namespace
} // namespace velmora::gui_test

namespace velmora::gui_test {
namespace {

// With the analysis open, the round that starts on a valued shoe carries that value into the
// journal's record; a round started before the value came has none.
TEST_F(GuiTest, ARoundKeepsTheExactValueOfItsShoe) {
    start_and_accept();
    QTest::keyClick(&main(), Qt::Key_F2);
    ASSERT_TRUE(d().analysis_open());
    QTest::keyClicks(&main(), "t9t7n"); // dealt before the first value is in
    auto* figure = d().analysis_window()->findChild<QLabel*>("round_value");
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !figure->text().contains("computed"); }, 60000));
    QTest::keyClicks(&main(), "t9t7n");
    const auto rounds = d().shell().rounds().closed_rounds();
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_FALSE(rounds[0].exact_value.has_value());
    ASSERT_TRUE(rounds[1].exact_value.has_value());
    EXPECT_LT(std::abs(*rounds[1].exact_value), 0.05);
}

} // namespace
} // namespace velmora::gui_test
