// The main window's keys: each runs its control's own handler, a held key enters one card, and
// a whole hand can be typed.
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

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

// The one key table: what each key (with its modifiers) runs, and what nothing runs.
TEST(KeyTable, EachKeyRunsItsAction) {
    using ui::KeyAction;
    constexpr auto kNone = Qt::NoModifier, kShift = Qt::ShiftModifier, kAlt = Qt::AltModifier,
                   kCtrl = Qt::ControlModifier, kPad = Qt::KeypadModifier;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::optional<KeyAction> action; // nullopt: no key
        const char* control;
    };
    // clang-format off
    const Case cases[] = {
        {Qt::Key_A, kNone, KeyAction::Control, "ace"},    {Qt::Key_A, kShift, KeyAction::Control, "ace"},
        {Qt::Key_1, kPad, KeyAction::Control, "ace"},     {Qt::Key_0, kNone, KeyAction::Control, "ten"},
        {Qt::Key_Q, kShift, KeyAction::Control, "ten"},   {Qt::Key_8, kPad, KeyAction::Control, "eight"},
        {Qt::Key_2, kNone, KeyAction::Control, "two"},    {Qt::Key_D, kNone, KeyAction::Control, "Option1_0"},
        {Qt::Key_P, kShift, KeyAction::Control, "Option1_1"},
        {Qt::Key_O, kNone, KeyAction::Control, "Option1_2"},
        {Qt::Key_N, kNone, KeyAction::Control, "Command2"}, {Qt::Key_S, kNone, KeyAction::Control, "Command1"},
        {Qt::Key_B, kNone, KeyAction::Control, "dlrbj"},  {Qt::Key_B, kShift, KeyAction::Control, "plbj"},
        // Another seat's card: Alt with any of the rank's keys, Shift or the keypad as they come.
        {Qt::Key_A, kAlt, KeyAction::Others, "ace"},      {Qt::Key_1, kAlt | kShift, KeyAction::Others, "ace"},
        {Qt::Key_0, kAlt, KeyAction::Others, "ten"},      {Qt::Key_K, kAlt, KeyAction::Others, "ten"},
        {Qt::Key_5, kAlt | kPad, KeyAction::Others, "five"},
        {Qt::Key_X, kNone, KeyAction::Control, "Command4"}, {Qt::Key_X, kShift, KeyAction::Control, "nosplit"},
        {Qt::Key_H, kNone, KeyAction::SplitHand, "hnd"},  {Qt::Key_H, kShift, KeyAction::SplitHand, "hnd"},
        {Qt::Key_U, kNone, KeyAction::Control, "unknown"},
        {Qt::Key_Return, kNone, KeyAction::Control, "accept"},
        {Qt::Key_Enter, kPad, KeyAction::Control, "accept"},
        {Qt::Key_Escape, kNone, KeyAction::Close, nullptr}, {Qt::Key_F1, kNone, KeyAction::Help, nullptr},
        {Qt::Key_F2, kNone, KeyAction::Analysis, "analysis"}, {Qt::Key_F3, kNone, KeyAction::History, "history"},
        {Qt::Key_Z, kCtrl, KeyAction::Undo, nullptr},     {Qt::Key_Y, kCtrl, KeyAction::Redo, nullptr},
        {Qt::Key_Z, kCtrl | kShift, KeyAction::Redo, nullptr},
        // With Ctrl, Meta or Alt beside it a rank is no card; Alt is only for the ranks.
        {Qt::Key_A, kCtrl, std::nullopt, nullptr},        {Qt::Key_7, kCtrl | kAlt, std::nullopt, nullptr},
        {Qt::Key_7, Qt::MetaModifier, std::nullopt, nullptr}, {Qt::Key_D, kAlt, std::nullopt, nullptr},
        {Qt::Key_H, kAlt, std::nullopt, nullptr},         {Qt::Key_Return, kShift, std::nullopt, nullptr},
        {Qt::Key_Space, kNone, std::nullopt, nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
        const auto b = ui::binding_for(QKeyEvent(QEvent::KeyPress, c.key, c.mods));
        ASSERT_EQ(b.has_value(), c.action.has_value());
        if (!b) continue;
        EXPECT_EQ(b->action, *c.action);
        EXPECT_STREQ(b->control, c.control);
    }
    // No row is hidden behind another: each is what its own key finds.
    for (const ui::KeyBinding& b : ui::key_bindings()) {
        const auto found = ui::binding_for(QKeyEvent(QEvent::KeyPress, b.key, b.modifiers));
        ASSERT_TRUE(found.has_value()) << b.shown;
        EXPECT_STREQ(found->shown, b.shown);
    }
    // The tool tips name them.
    EXPECT_EQ(ui::keys_of("ace").toStdString(), "(key: A or 1; another seat's: Alt+A or Alt+1)");
    EXPECT_EQ(ui::keys_of("nosplit").toStdString(), "(key: Shift+X)");
    EXPECT_EQ(ui::keys_of("hnd3").toStdString(), "(key: H, for the split hand in play)");
    EXPECT_EQ(ui::keys_of("Command3").toStdString(), "");
}

// In the main window a key clicks its control, and only a control the window shows.
TEST_F(GuiTest, EachKeyClicksItsControl) {
    const std::pair<Qt::Key, const char*> cases[] = {
        {Qt::Key_A, "ace"},       {Qt::Key_T, "ten"},        {Qt::Key_9, "nine"},
        {Qt::Key_8, "eight"},     {Qt::Key_7, "seven"},      {Qt::Key_6, "six"},
        {Qt::Key_5, "five"},      {Qt::Key_4, "four"},       {Qt::Key_3, "three"},
        {Qt::Key_2, "two"},       {Qt::Key_D, "Option1_0"},  {Qt::Key_P, "Option1_1"},
        {Qt::Key_O, "Option1_2"}, {Qt::Key_N, "Command2"},   {Qt::Key_S, "Command1"},
        {Qt::Key_B, "dlrbj"},     {Qt::Key_X, nullptr},      {Qt::Key_H, nullptr},
        {Qt::Key_U, nullptr},     {Qt::Key_Return, nullptr}, {Qt::Key_Escape, nullptr},
    };
    start_and_accept();
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
    for (auto* b : main().findChildren<QAbstractButton*>())
        if (b->window() == &main()) // not the windows that stand over it
            spies[b->objectName().toStdString()] =
                std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked);
    Modals modals; // Shuffle's question, with the hand in play; a message would have no box
    Seen shuffle;
    modals.then(press(QMessageBox::Ok, &shuffle));
    for (const auto& [key, control] : cases) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        std::map<std::string, qsizetype> before;
        for (const auto& [name, spy] : spies)
            before[name] = spy->count();
        QTest::keyClick(&main(), key);
        // One key, one control; none for the split buttons while they are hidden, nor for the
        // keys of the other windows.
        for (const auto& [name, spy] : spies)
            EXPECT_EQ(spy->count(), before[name] + (control != nullptr && name == control ? 1 : 0))
                << name;
    }
    EXPECT_TRUE(shuffle.kind.isEmpty() || shuffle.kind == "question");
    QTest::keyClick(&main(), Qt::Key_F1);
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
    EXPECT_EQ(shown("resp"), word(table().advice));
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

// A split played from the keyboard: X splits, H completes the hand in play, and the window says
// which hand that is and, once a hand has stood, that H comes before the next hand's card.
TEST_F(GuiTest, SplitKeysFollowTheHandInPlay) {
    start_and_accept();
    QTest::keyClicks(&main(), "88t"); // a pair of eights against a ten
    ASSERT_EQ(table().advice, Play::Split);
    QTest::keyClick(&main(), Qt::Key_H); // nothing to complete before the split is taken
    EXPECT_EQ(shown("pc2"), "8");
    EXPECT_EQ(shown("splitHand"), "");
    QTest::keyClick(&main(), Qt::Key_X);
    EXPECT_EQ(shown("pc2"), "0");
    EXPECT_EQ(shown("splitHand"), "Split hand 1 of 2 in play. H when it is complete.");
    EXPECT_TRUE(main().findChild<QPushButton*>("hnd1")->font().bold());

    QTest::keyClick(&main(), Qt::Key_T); // 18 stands: the selector goes to the dealer
    ASSERT_EQ(table().Option1, Hand::Dealer);
    EXPECT_EQ(shown("splitHand"),
              "Split hand 1 of 2 in play. Press H first: the next card is for hand 2.");
    QTest::keyClick(&main(), Qt::Key_H);
    EXPECT_EQ(table().split_tot1, 18);
    EXPECT_EQ(table().Option1, Hand::Player);
    EXPECT_EQ(shown("splitHand"),
              "Split hand 2 of 2 in play. The last: the dealer's cards follow.");
    EXPECT_FALSE(main().findChild<QPushButton*>("hnd1")->font().bold());
    EXPECT_TRUE(main().findChild<QPushButton*>("hnd2")->font().bold());
    QTest::keyClicks(&main(), "39"); // hand 2: 20
    QTest::keyClick(&main(), Qt::Key_H);
    EXPECT_FALSE(table().visible.hand2);
    EXPECT_EQ(shown("splitHand"), "");
    QTest::keyClicks(&main(), "d9"); // the dealer's 19
    EXPECT_STREQ(word(table().split_res1), "Lose");
    EXPECT_EQ(shown("Label22"), "Win");

    // Shift+X declines the next pair's split.
    QTest::keyClick(&main(), Qt::Key_N);
    QTest::keyClicks(&main(), "99");
    QTest::keyClick(&main(), Qt::Key_6);
    ASSERT_TRUE(table().visible.nosplit);
    QTest::keyClick(&main(), Qt::Key_X, Qt::ShiftModifier);
    EXPECT_EQ(table().split_cnt, 0);
    EXPECT_FALSE(table().visible.split);
    EXPECT_EQ(shown("pc2"), "9");
    expect_window_matches_model();
}

// A round at a table of five seats, typed in the order of the deal: four other seats' cards
// with Alt, the player's own, the dealer's. Every card is counted, and only the player's and
// the dealer's fill a hand.
TEST_F(GuiTest, AFullTableTypedInDealingOrderKeepsTheCount) {
    start_and_accept();
    struct Typed {
        Qt::Key key;
        bool others;
        Rank rank;
    };
    const auto other = [](Qt::Key k, Rank r) { return Typed{k, true, r}; };
    const auto own = [](Qt::Key k, Rank r) { return Typed{k, false, r}; };
    std::vector<Typed> round = {
        other(Qt::Key_5, Rank::N5), other(Qt::Key_K, Rank::T), other(Qt::Key_2, Rank::N2),
        other(Qt::Key_9, Rank::N9), own(Qt::Key_T, Rank::T),
    };
    for (const Typed& t : round)
        QTest::keyClick(&main(), t.key, t.others ? Qt::AltModifier : Qt::NoModifier);
    EXPECT_EQ(table().Option1, Hand::Player); // no other seat's card moved it
    QTest::keyClick(&main(), Qt::Key_D);
    const std::vector<Typed> rest = {
        own(Qt::Key_6, Rank::N6), // the dealer's up card
        other(Qt::Key_3, Rank::N3), other(Qt::Key_0, Rank::T), other(Qt::Key_A, Rank::A),
        other(Qt::Key_4, Rank::N4), own(Qt::Key_7, Rank::N7), // the player's 17 stands
        other(Qt::Key_8, Rank::N8), other(Qt::Key_Q, Rank::T), other(Qt::Key_6, Rank::N6),
        own(Qt::Key_J, Rank::T),    own(Qt::Key_9, Rank::N9), // the dealer's 16, then 25
    };
    for (const Typed& t : rest) {
        const Hand before = table().Option1;
        QTest::keyClick(&main(), t.key, t.others ? Qt::AltModifier : Qt::NoModifier);
        if (t.others) {
            EXPECT_EQ(table().Option1, before);
        }
        round.push_back(t);
    }

    std::map<Rank, int> out;
    int count = 0;
    for (const Typed& t : round) {
        ++out[t.rank];
        count += row(t.rank).tag;
    }
    const int decks = 6;
    for (const RankRow& r : kRanks)
        EXPECT_EQ(shown(count_field(r.rank)), std::to_string(r.per_deck * decks - out[r.rank]))
            << count_field(r.rank);
    EXPECT_EQ(shown("Label15"), std::to_string(52 * decks - static_cast<int>(round.size())));
    EXPECT_EQ(shown("rcnt"), std::to_string(count));
    EXPECT_EQ(shown("pc1"), "10");
    EXPECT_EQ(shown("pc2"), "7");
    EXPECT_EQ(shown("pc3"), "0");
    EXPECT_EQ(shown("dc1"), "6");
    EXPECT_EQ(shown("Text21"), "10");
    EXPECT_EQ(shown("Text22"), "9");
    EXPECT_EQ(shown("Text23"), "0");
    EXPECT_EQ(shown("Label22"), "Win");
    EXPECT_FALSE(main().findChild<QRadioButton*>("Option1_2")->isChecked());

    // Under Others the plain keys are other seats' cards too, until the selector moves.
    QTest::keyClick(&main(), Qt::Key_N);
    QTest::keyClick(&main(), Qt::Key_O);
    QTest::keyClicks(&main(), "55");
    EXPECT_TRUE(main().findChild<QRadioButton*>("Option1_2")->isChecked());
    EXPECT_EQ(shown("pc1"), "0");
    EXPECT_EQ(shown("rcnt"), std::to_string(count + 2));
    expect_window_matches_model();
}

// The table's keys typed in a window beside the table reach the table; the windows open
// without taking the keyboard; F2 and F3 work from every window; Escape closes.
TEST_F(GuiTest, KeysTypedBesideTheTableActOnIt) {
    start_and_accept();
    QTest::keyClick(&main(), Qt::Key_F3);
    ui::HistoryWindow& history = d().history_window();
    ASSERT_TRUE(history.isVisible());
    EXPECT_TRUE(history.testAttribute(Qt::WA_ShowWithoutActivating));
    // The rounds' table would take a digit for its own search, the tape for nothing.
    auto* rounds = history.findChild<QTableView*>("rounds");
    history.activateWindow();
    rounds->setFocus();
    QTest::keyClick(rounds, Qt::Key_7);
    EXPECT_EQ(shown("pc1"), "7");
    QTest::keyClick(history.findChild<QTextEdit*>("tape"), Qt::Key_5, Qt::AltModifier);
    EXPECT_EQ(shown("Text10"), "23");
    EXPECT_EQ(shown("pc2"), "0");
    QTest::keyClick(rounds, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown("Text10"), "24");
    QTest::keyClick(rounds, Qt::Key_F2); // the analysis opens from here
    EXPECT_TRUE(d().analysis_open());
    QTest::keyClick(rounds, Qt::Key_F3);
    EXPECT_FALSE(history.isVisible());

    // The analysis window: a card, then F2 and Escape close it.
    ui::AnalysisWindow& analysis = *d().analysis_window();
    QTest::keyClick(&analysis, Qt::Key_8);
    EXPECT_EQ(shown("pc2"), "8");
    QTest::keyClick(&analysis, Qt::Key_Escape);
    EXPECT_FALSE(d().analysis_open());

    // The statistics window: Reset All never takes Space or Return; Escape closes.
    click("Command7");
    ASSERT_TRUE(stats().isVisible());
    auto* reset = stats().findChild<QPushButton*>("reset");
    EXPECT_EQ(reset->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(reset->isDefault() || reset->autoDefault());
    QTest::keyClick(&stats(), Qt::Key_Space);
    QTest::keyClick(&stats(), Qt::Key_Return);
    QTest::keyClick(&stats(), Qt::Key_D);
    QTest::keyClick(&stats(), Qt::Key_4);
    EXPECT_EQ(shown("dc1"), "4");
    EXPECT_EQ(shown("Label15"), "309"); // nothing reset
    QTest::keyClick(&stats(), Qt::Key_Escape);
    EXPECT_FALSE(stats().isVisible());

    // The rules window keeps its keys, F2 and F3 aside: a digit goes into the base unit.
    click("Command6");
    QTest::keyClick(&main(), Qt::Key_Return); // Accept is the rules window's key, not the table's
    EXPECT_TRUE(rules().isVisible());
    auto* unit = rules().findChild<QLineEdit*>("minbet");
    unit->selectAll();
    QTest::keyClick(unit, Qt::Key_2);
    EXPECT_EQ(unit->text(), "2");
    EXPECT_EQ(shown("Label15"), "309");
    QTest::keyClick(unit, Qt::Key_F3);
    EXPECT_TRUE(history.isVisible());
    QTest::keyClick(&rules(), Qt::Key_Escape); // Cancel
    EXPECT_FALSE(rules().isVisible());
    EXPECT_EQ(shown("Label15"), "309");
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
