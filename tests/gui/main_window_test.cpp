// The main window: its controls as the user sees them, and a round played by clicks.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui_support.h"
#include "ui/field.h"
#include "ui/look.h"

namespace velmora::gui_test {
namespace {

// Looks up widgets by object name and compares their text, tool tips, colours, fonts and
// visibility with literal values written here. One table of expected controls is checked both
// ways: each row must have a widget, and each visible kind of direct child must have a row or be
// one of six named captions. The later tests click cards into a hand and read the fields back,
// often ending with a comparison against the table model that drives the window. Each test first
// calls start_and_accept, so it begins with a full shoe and an empty hand, and the order of clicks
// decides which hand a card joins.
struct Expected {
    const char* name;
    const char* caption; // nullptr: not checked (a field, or a picture)
    const char* tip;     // nullptr: no tool tip
};

// clang-format off
const Expected kMainControls[] = {
    {"ace", "A",
     "Click for each ace that is exposed. (key: A or 1; another seat's: Alt+A or Alt+1)"},
    {"ten", "T",
     "Click for each ten or face card that is exposed. (key: T, 0, J, Q or K; another seat's: "
     "Alt+T, Alt+0, Alt+J, Alt+Q or Alt+K)"},
    {"nine", "9", "Click for each nine that is exposed. (key: 9; another seat's: Alt+9)"},
    {"eight", "8", "Click for each eight that is exposed. (key: 8; another seat's: Alt+8)"},
    {"seven", "7", "Click for each seven that is exposed. (key: 7; another seat's: Alt+7)"},
    {"six", "6", "Click for each six that is exposed. (key: 6; another seat's: Alt+6)"},
    {"five", "5", "Click for each five that is exposed. (key: 5; another seat's: Alt+5)"},
    {"four", "4", "Click for each four that is exposed. (key: 4; another seat's: Alt+4)"},
    {"three", "3", "Click for each three that is exposed. (key: 3; another seat's: Alt+3)"},
    {"two", "2", "Click for each two that is exposed. (key: 2; another seat's: Alt+2)"},
    {"Text1", nullptr, "Shows remaining Aces in shoe."},
    {"Text5", nullptr, "Shows remaining K-Q-J-10's in shoe."},
    {"Text6", nullptr, nullptr}, {"Text7", nullptr, nullptr}, {"Text8", nullptr, nullptr},
    {"Text9", nullptr, nullptr}, {"Text10", nullptr, nullptr}, {"Text11", nullptr, nullptr},
    {"Text12", nullptr, nullptr}, {"Text13", nullptr, nullptr},
    {"Label1", "Decks Used", nullptr},
    {"Label17", nullptr, "Shows Number Of Decks In Shoe"},
    {"Label15", nullptr, "Shows total cards remaining in shoe."},
    {"rdx", nullptr, "Shows Decks Remaining In Shoe"},
    {"Label29", "ASC", nullptr},
    {"asc", nullptr, "Ace Side-Count. Shows whether the shoe has a deficiency or surplus of Aces"},
    {"Label30", "BSE", nullptr},
    {"advant", nullptr,
     "Shows Basic Strategy Expectation which is a measure of the player's advantage"},
    {"dlrbj", nullptr, "Click here if Dealer has a natural Blackjack (key: B)"},
    {"Command2", "New Hand", "Click to start a new hand. (key: N)"},
    {"Command1", "Shuffle", "Click ONLY when the game shoe has been reshuffled. (key: S)"},
    {"plbj", nullptr, "Click here if you have a natural Blackjack (key: Shift+B)"},
    {"Option1_0", "Dealer", "Is activated when entering the dealer's cards. (key: D)"},
    {"Option1_2", "Others",
     "Activated when entering the other players' cards. Alt with a rank's key enters one without "
     "selecting Others. (key: O)"},
    {"dc1", nullptr, nullptr}, {"Text21", nullptr, nullptr}, {"Text22", nullptr, nullptr},
    {"Text23", nullptr, nullptr}, {"Text24", nullptr, nullptr}, {"Text4", nullptr, nullptr},
    {"Text36", nullptr, nullptr}, {"Text37", nullptr, nullptr},
    {"dlrtot", nullptr, "Shows The Dealer's Total"},
    {"ins", "Insurance",
     "Only appears if Dealer's upcard is an Ace. Recommends whether or not to take the "
     "insurance side-bet."},
    {"Label2", "Your Optimum Play", nullptr},
    {"resp", nullptr,
     "Shows your optimal playing strategy based on the current condition of the shoe as "
     "reflected by the True Count.."},
    {"safe", nullptr, "Shows the probability of safely hitting your current hand.."},
    {"bust", nullptr,
     "Shows the raw mathematical probability that you will bust on the next card."},
    {"rcnt", nullptr, "Shows the Running Count of the shoe."},
    {"arc", nullptr,
     "This shows the Adjusted Running Count when using the Ace Side-Count option."},
    {"tcnt", nullptr,
     "Shows the True Count of the shoe. This is the count used for recommending your optimal "
     "play."},
    {"atc", nullptr,
     "This shows the Adjusted True Count when using the Ace Side-Count option. This figure is "
     "used to recommend your betting strategy."},
    {"Label3", "Hard", nullptr},
    {"hrdtot", nullptr, "Shows the total for your hand without Aces."},
    {"Label4", "Or", nullptr},
    {"sftot", nullptr, "Shows the total for your hand if it contains Aces."},
    {"Label5", "Need", nullptr},
    {"need", nullptr, "Shows the card value needed on the next hit in order to achieve 21."},
    {"Command4", "Split",
     "This button appears only when you have the option of splitting your hand. (key: X)"},
    {"nosplit", "NoSplit",
     "Click this if you choose to NOT split your hand this time. (key: Shift+X)"},
    {"hnd1", "H1",
     "Click this button after completing your 1st split hand. (key: H, for the split hand in "
     "play)"},
    {"hnd2", "H2",
     "Click this button after completing your 2nd split hand. (key: H, for the split hand in "
     "play)"},
    {"hnd3", "H3",
     "Click this button after completing your 3rd split hand (key: H, for the split hand in "
     "play)"},
    {"hnd4", "H4",
     "Click this button after completing your 4th split hand. (key: H, for the split hand in "
     "play)"},
    {"splitHand", "", nullptr},
    {"Option1_1", "Player", "Activated when entering YOUR cards. (key: P)"},
    {"pc1", nullptr, "This area shows the individual cards dealt to your hand."},
    {"pc2", nullptr, nullptr}, {"pc3", nullptr, nullptr}, {"pc4", nullptr, nullptr},
    {"Text18", nullptr, nullptr}, {"Text19", nullptr, nullptr}, {"Text2", nullptr, nullptr},
    {"Text3", nullptr, nullptr},
    {"Label18", "Hands Played This Shoe", "Shows the number of hands played for each shoe."},
    {"Label19", nullptr, nullptr},
    {"Label20", "Hands Played This Session",
     "Shows the total number of hands played for all shoes in the current session."},
    {"Label21", nullptr, nullptr},
    {"Label23", "Winning Percentage",
     "Shows the number of hands won as a percentage of total hands played. This will generally "
     "plateau at about 46-48% after sufficient play."},
    {"Label24", nullptr, nullptr},
    {"Label25", "Bet Strategy", nullptr},
    {"bet", nullptr,
     "This shows how many units to bet on the next hand based on the number you enter in the "
     "configuration screen."},
    {"Label22", nullptr, "Shows the outcome of the current hand"},
    {"Command7", "Stats", "Click this to bring up the Statistics Window."},
    {"Command6", "Configure",
     "Click this to bring up the Configuration window if you want to check or change the rules "
     "you are playing with."},
    {"Command3", "Exit", "Click to Exit this program."},
    {"analysis", "Analysis",
     "Click this to show or hide the Analysis Window: the exact value of every play. (key: F2)"},
    {"history", "History",
     "Click this to show or hide the History Window: this shoe's cards, the session's rounds and "
     "their charts. (key: F3)"},
    {"simulation", "Simulation",
     "Click this to show or hide the Simulation Window: these rules played over many shoes with "
     "the program's advice and bet. (key: F4)"},
    {"strip", "", nullptr},
};
// clang-format on

QString caption_of(QWidget* w) {
    // Push buttons and radio buttons both take this branch, since each derives from
    // QAbstractButton. A line edit matches neither cast and gives an empty string, so a field's
    // row must leave its caption nullptr: its content is not a caption and changes with play.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

QColor face(QWidget* w) {
    // The colour comes from the palette's Button role and not from painted pixels, so the result
    // does not depend on how the style draws the button's edges or shading.
    return w->palette().color(QPalette::Button);
}

TEST_F(GuiTest, MainWindowControlsHaveTheirNamesCaptionsAndToolTips) {
    start_and_accept();
    for (const Expected& e : kMainControls) {
        SCOPED_TRACE(e.name);
        // The search goes through all descendants, so a row may name a control nested inside
        // another. The reverse check further down looks at direct children only.
        QWidget* w = main().findChild<QWidget*>(e.name);
        // A missing control ends the test here, because the lines below dereference the pointer.
        // The trace set above names the row that failed.
        ASSERT_NE(w, nullptr);
        // An empty caption is not the same as nullptr: splitHand and strip have "" in the table,
        // so they are checked and must be blank at the opening.
        if (e.caption != nullptr) {
            EXPECT_EQ(caption_of(w).toStdString(), e.caption);
        }
        // Unlike the caption, a nullptr tip is still checked: it becomes "", so a control that
        // gains a tool tip without a change to the table fails.
        EXPECT_EQ(w->toolTip().toStdString(), e.tip != nullptr ? e.tip : "");
    }
    // Nothing the user can see has a name the table lacks.
    for (QWidget* w : main().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // To Qt a separate window with the main window as parent is still a direct child, so it
        // would turn up in this list and be reported as unlisted.
        if (w->isWindow()) continue; // the rules and statistics windows stand over it
        const std::string name = w->objectName().toStdString();
        // One side is a std::string, so == compares the characters and not two pointers.
        const bool listed = std::any_of(std::begin(kMainControls), std::end(kMainControls),
                                        [&](const Expected& e) { return name == e.name; });
        // These six are accepted by name alone; neither their text nor their tool tips are
        // compared in this test. A new control belongs in the table unless it is to be let through
        // in the same way.
        const bool own_caption = name == "lblSafe" || name == "lblBust" || name == "lblRC" ||
                                 name == "lblARC" || name == "lblTC" || name == "lblATC";
        // A direct child without an object name arrives here as an empty string, matches nothing
        // and fails, so new widgets need a name as well as a row.
        EXPECT_TRUE(listed || own_caption) << "unlisted control " << name;
    }
}

TEST_F(GuiTest, MainWindowFrameCaptionSizeAndLooks) {
    start_and_accept();
    EXPECT_EQ(main().objectName(), "BJ");
    EXPECT_EQ(main().windowTitle(), "Velmora 1.1  Press F1 Key For Help");
    // The expected size is converted with the window's own DPI, by the same function for width and
    // height, so the check holds on screens of different scaling.
    const double dpi = ui::logical_dpi(&main());
    EXPECT_EQ(main().size(), QSize(ui::to_px(8955, dpi), ui::to_px(ui::kMainHeight, dpi)));
    // Equal minimum and maximum sizes are what keep the user from resizing the window; the missing
    // maximize button below goes with that.
    EXPECT_EQ(main().minimumSize(), main().maximumSize());
    const Qt::WindowFlags flags = main().windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // Rank buttons in their colours, bold 9.75 pt; the counts under them.
    struct Colour {
        const char* name;
        QColor colour;
    };
    // Some ranks share a colour: nine and seven are both green, six and two both pale yellow.
    // Ranks absent from this list are not checked for colour.
    const Colour colours[] = {
        {"ace", QColor(128, 128, 255)},      {"ten", QColor(255, 128, 128)},
        {"nine", QColor(0, 255, 0)},         {"seven", QColor(0, 255, 0)},
        {"six", QColor(255, 255, 192)},      {"two", QColor(255, 255, 192)},
        {"dlrbj", QColor(64, 0, 64)},        {"plbj", QColor(64, 0, 64)},
        {"Command2", QColor(0, 255, 255)},   {"Command1", QColor(224, 224, 224)},
        {"Command7", QColor(192, 192, 255)}, {"Command6", QColor(192, 255, 192)},
        {"Command3", QColor(255, 0, 0)},
    };
    for (const Colour& c : colours)
        EXPECT_EQ(face(main().findChild<QWidget*>(c.name)), c.colour) << c.name;
    const QFont rank = main().findChild<QWidget*>("ace")->font();
    EXPECT_TRUE(rank.bold());
    // The size is read as a floating-point value because 9.75 cannot be held by the integer
    // pointSize.
    EXPECT_DOUBLE_EQ(rank.pointSizeF(), 9.75);
    // Alignment is a set of flags, so the horizontal bit is masked out and the vertical alignment
    // may be anything.
    EXPECT_TRUE(main().findChild<QLineEdit*>("Text5")->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(main().findChild<QLineEdit*>("resp")->alignment() & Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(main().findChild<QWidget*>("resp")->font().pointSizeF(), 13.5);
    EXPECT_DOUBLE_EQ(main().findChild<QWidget*>("Label15")->font().pointSizeF(), 12);
    // A label draws its text in the WindowText role, while a line edit fills its background from
    // Base; the role has to suit the kind of widget being asked.
    EXPECT_EQ(main().findChild<QWidget*>("Label15")->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_EQ(main().findChild<QWidget*>("advant")->palette().color(QPalette::Base),
              QColor(255, 255, 192));

    // The user reads the fields and never types into them.
    for (auto* field : main().findChildren<QLineEdit*>()) {
        // findChildren also descends into windows parented to this one. Their line edits may be
        // editable, as the rules window's base unit is, so fields whose top-level window is
        // another are passed over.
        if (field->window() != &main()) continue;
        EXPECT_TRUE(field->isReadOnly()) << field->objectName().toStdString();
        // With NoFocus neither a click nor Tab can move the keyboard into a field, so key presses
        // are not caught there.
        EXPECT_EQ(field->focusPolicy(), Qt::NoFocus) << field->objectName().toStdString();
    }
    // The fields that take a double-click say so with their own cursor.
    const Qt::CursorShape undo = main().findChild<QWidget*>("Text1")->cursor().shape();
    // BitmapCursor is the shape Qt reports for a cursor made from a picture, so the comparisons
    // below concern the kind of cursor and not its image.
    EXPECT_EQ(undo, Qt::BitmapCursor);
    for (const char* name : {"Text13", "pc1", "Text3", "dc1", "Text37"})
        EXPECT_EQ(main().findChild<QWidget*>(name)->cursor().shape(), undo) << name;
    // The counter-example: a field with no double-click action must keep another cursor, or the
    // cursor would tell the user nothing.
    EXPECT_NE(main().findChild<QWidget*>("rcnt")->cursor().shape(), undo);

    // At the opening: split buttons and insurance hidden, the player selected, the first shoe.
    for (const char* name : {"Command4", "nosplit", "hnd1", "hnd2", "hnd3", "hnd4", "ins"})
        EXPECT_FALSE(main().findChild<QWidget*>(name)->isVisible()) << name;
    // The first card clicked after the opening therefore goes to the player; the rounds below rely
    // on this and do not select the hand first.
    EXPECT_TRUE(main().findChild<QRadioButton*>("Option1_1")->isChecked());
    EXPECT_FALSE(main().findChild<QRadioButton*>("Option1_0")->isChecked());
    // 312 is six full decks of 52 cards.
    EXPECT_EQ(shown("Label15"), "312");
    EXPECT_EQ(shown("bet"), "10");
}

TEST_F(GuiTest, EveryCaptionAndTheLongestTextsShowWhole) {
    start_and_accept();
    expect_captions_fit(main());
    // The widest texts the table writes into its fields and labels.
    struct Longest {
        const char* name;
        const char* text;
    };
    // The texts are extremes, not values from one round. For example 416 is eight decks of 52, and
    // 128 is the sixteen ten-valued cards of each of those eight decks. A longer text written to
    // one of these fields needs its row changed here.
    const Longest longest[] = {
        {"Label22", "Blackjack!"}, {"resp", "Surrender"}, {"ins", "Take Insurance"},
        {"safe", "100.00%"},       {"bust", "100.00%"},   {"Label24", "100.0%"},
        {"Label15", "416"},        {"advant", "-10.00"},  {"bet", "600"},
        {"rcnt", "-100"},          {"Label19", "1000"},   {"Text5", "128"},
        {"hrdtot", "30"},          {"pc1", "11"},         {"dc1", "11"},
    };
    for (const Longest& l : longest) {
        QWidget* w = main().findChild<QWidget*>(l.name);
        ASSERT_NE(w, nullptr) << l.name;
        // A line edit has 8 pixels held back from its full width, so one 80 pixels wide leaves 72
        // for text. Other widgets use contentsRect, which already excludes their frame and
        // margins.
        const int room =
            qobject_cast<QLineEdit*>(w) != nullptr ? w->width() - 8 : w->contentsRect().width();
        // The text is measured in the widget's own font without being put into it, so the window
        // still shows the state of the table afterwards.
        EXPECT_LE(w->fontMetrics().horizontalAdvance(l.text), room) << l.name;
    }
}

TEST_F(GuiTest, RoundPlayedByClicksShowsWhatTheEngineWorkedOut) {
    start_and_accept();
    expect_window_matches_model();

    clicks({"ten", "six"}); // the player's two cards
    // The second card moves the selector to the dealer without a click, which is why the next ten
    // becomes the up card and not a third player card.
    EXPECT_TRUE(main().findChild<QRadioButton*>("Option1_0")->isChecked());
    click("ten"); // the dealer's up card
    EXPECT_EQ(shown("pc1"), "10");
    EXPECT_EQ(shown("pc2"), "6");
    EXPECT_EQ(shown("dc1"), "10");
    // Six decks hold 96 ten-valued cards and 24 sixes. Two tens and one six are out, which leaves
    // 94 and 23, and 312 - 3 = 309 cards in all.
    EXPECT_EQ(shown("Text5"), "94");
    EXPECT_EQ(shown("Text9"), "23");
    EXPECT_EQ(shown("Label15"), "309");
    EXPECT_EQ(shown("rcnt"), "-1");
    // Asks only that some advice appears, so this line does not tie the test to a particular play.
    EXPECT_FALSE(shown("resp").empty());
    expect_window_matches_model();

    // The hand is selected explicitly for the draw, so the four joins the player's hand wherever
    // the selector stood after the up card.
    click("Option1_1");
    click("four"); // the player draws to 20
    click("Option1_0");
    EXPECT_EQ(table().Option1, Hand::Dealer);
    // The dealer has 10 + 7 = 17 against the player's 10 + 6 + 4 = 20. The outcome shows as soon
    // as this card is in, before New Hand is clicked.
    click("seven"); // dealer 17
    EXPECT_EQ(shown("Text21"), "7");
    EXPECT_EQ(shown("Label22"), "Win");
    expect_window_matches_model();

    // New Hand clears both hands and the outcome, and it is also the step that counts the round,
    // so the counters are read after it.
    click("Command2");
    EXPECT_EQ(shown("pc1"), "0");
    EXPECT_EQ(shown("dc1"), "0");
    EXPECT_EQ(shown("Label22"), "");
    EXPECT_EQ(shown("Label19"), "1");
    EXPECT_EQ(shown("Label21"), "1");
    // The statistics window has its own Label4, distinct from the main window's label of the same
    // name that reads "Or", so the window must be given. It is up to date although this test never
    // clicks Stats.
    EXPECT_EQ(shown_in(stats(), "Label4"), "1");
    expect_window_matches_model();
}

TEST_F(GuiTest, SplitButtonsFollowTheModelAndTakeClicks) {
    start_and_accept();
    clicks({"eight", "eight", "ten"});
    // Stops here if splitting is not the advice, since the rest of the test depends on the split
    // being offered.
    ASSERT_EQ(table().advice, Play::Split);
    // H1 and H2 already appear while the split is merely offered, before Split has been clicked.
    for (const char* name : {"Command4", "nosplit", "hnd1", "hnd2"})
        EXPECT_TRUE(main().findChild<QWidget*>(name)->isVisible()) << name;
    // Taking the split removes the second eight from the hand on show: pc2 returns to 0 and the
    // hard total falls from 16 to 8. Both choice buttons go, as the decision has been made.
    click("Command4");
    EXPECT_FALSE(main().findChild<QWidget*>("Command4")->isVisible());
    EXPECT_FALSE(main().findChild<QWidget*>("nosplit")->isVisible());
    EXPECT_EQ(shown("pc2"), "0");
    EXPECT_EQ(shown("hrdtot"), "8");
    // The ten completes the first hand at 8 + 10 = 18. The hnd1 click then stores that total in
    // split_tot1 and hides its own button.
    click("ten");
    click("hnd1");
    EXPECT_FALSE(main().findChild<QWidget*>("hnd1")->isVisible());
    EXPECT_EQ(table().split_tot1, 18);
    expect_window_matches_model();
}

TEST_F(GuiTest, InsuranceShowsAgainstTheDealersAce) {
    start_and_accept();
    // The order matters: the first two cards are the player's, so the ace arrives as the dealer's
    // up card, the case in which the insurance label appears.
    clicks({"ten", "six", "ace"});
    QWidget* ins = main().findChild<QWidget*>("ins");
    EXPECT_TRUE(ins->isVisible());
    // The label is shown even when the advice is to decline, so visibility alone does not mean
    // that insurance should be taken.
    EXPECT_EQ(shown("ins"), "No Insurance");
}

TEST_F(GuiTest, DoubleClicksReachTheShoeCorrectionAndTheCardUndo) {
    start_and_accept();
    click("five");
    ASSERT_EQ(shown("Text10"), "23");
    ASSERT_EQ(shown("rcnt"), "1");

    // Each step tells in the strip, with no box to answer.
    Modals modals; // any box fails the test
    // The first step works on the shoe alone: the five goes back, 23 to 24, and the running count
    // returns from 1 to 0. The card stays in pc1 until the second step, so the shoe and the hand
    // disagree in between.
    QTest::mouseDClick(main().findChild<QWidget*>("Text10"), Qt::LeftButton);
    EXPECT_EQ(shown("strip"),
              "Undo Step 1 Successful! Now undo the last card from the correct hand.");
    EXPECT_EQ(shown("Text10"), "24");
    EXPECT_EQ(shown("rcnt"), "0");
    EXPECT_EQ(shown("pc1"), "5");

    // The second step takes the card out of the hand and leaves the shoe to the first; together
    // they undo one click on a rank button.
    QTest::mouseDClick(main().findChild<QWidget*>("pc1"), Qt::LeftButton);
    EXPECT_EQ(shown("strip"), "Undo Step 2 Complete! Continue play.");
    EXPECT_EQ(shown("pc1"), "0");
    EXPECT_EQ(modals.answered(), 0);
}

TEST_F(GuiTest, NaturalButtonsEnterBothCards) {
    start_and_accept();
    click("plbj");
    // The ace goes in first and is shown as 11, then a ten. Both leave the shoe, 312 - 2 = 310,
    // although only one button was clicked.
    EXPECT_EQ(shown("pc1"), "11");
    EXPECT_EQ(shown("pc2"), "10");
    EXPECT_EQ(shown("Label15"), "310");
    // Starts a fresh hand, so that the dealer's natural is entered on an empty table and not
    // against the player's.
    click("Command2");
    click("dlrbj");
    // For the dealer the ace is the up card and the ten the next card, so the two values land in
    // dc1 and Text21.
    EXPECT_EQ(shown("dc1"), "11");
    EXPECT_EQ(shown("Text21"), "10");
    expect_window_matches_model();
}

} // namespace
} // namespace velmora::gui_test
