/*
 * Builds the table's main window from lists of names, boxes and looks, shows the game's state in
 * it and passes the user's input on to the shell. The object name given to each widget joins the
 * parts: handlers, display fields, visibility flags and key bindings find their widgets by it, so
 * the widgets must exist before anything is connected. Clicks and double-clicks that act on the
 * game run a shell call through the desktop's act, and a key bound to a control clicks that
 * control, so both take one path. Rendering goes the other way, copying the state into the widgets
 * through bindings gathered while building.
 */
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "core/fields.h"
#include "ui/artwork.h"
#include "ui/desktop.h"
#include "ui/field.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/look.h"
#include "ui/shell/split_play.h"
#include "ui/window_fit.h"

namespace velmora::ui {
namespace {

// Chooses the widget that build makes for a row. Picture is a push button with an icon in place of
// a caption.
enum class Kind { Label, Field, Button, Picture, Option };

// One row of the layout. The name becomes the widget's object name, so renaming a control here
// means renaming it in each table and handler that looks it up. Field rows leave the caption null
// because build does not read it for them.
struct Control {
    const char* name;
    Kind kind;
    const char* caption; // buttons, options and fixed labels
    const char* tip;     // nullptr: none
    Box box;             // twips, within the client area
    Look look;
};

constexpr Rgb kCyan = rgb(0, 255, 255);
constexpr Rgb kButtonGrey = rgb(224, 224, 224);
constexpr Rgb kStatsBlue = rgb(192, 192, 255);
constexpr Rgb kConfigureGreen = rgb(192, 255, 192);

// Members not named in a look keep the defaults of Look, so a look without a text or fill colour
// leaves the widget's palette as it was.
constexpr Look kPlain{};
constexpr Look kBold{.bold = true};
constexpr Look kBoldCentred{.bold = true, .align = Qt::AlignCenter};
constexpr Look kBlueLabel{.text = kBlue};
constexpr Look kBlueBold{.bold = true, .text = kBlue};
constexpr Look kHeading{.points = 9.75, .bold = true, .text = kBlue, .align = Qt::AlignCenter};
constexpr Look kDecks{.points = 9.75, .bold = true, .text = kBlue};
constexpr Look kCardsLeft{.points = 12,
                          .bold = true,
                          .text = kRed,
                          .tooltip_fill = true,
                          .align = Qt::AlignCenter,
                          .border = true};
constexpr Look kExpectation{.fill = kLightYellow};
constexpr Look kAdvice{.points = 13.5, .align = Qt::AlignCenter};
constexpr Look kInsurance{
    .bold = true, .text = kRed, .fill = kLightGrey, .align = Qt::AlignCenter, .border = true};
constexpr Look kBet{.points = 12};
constexpr Look kOutcome{.points = 12, .bold = true};
constexpr Look kCentred{.align = Qt::AlignCenter};

// The window buttons above end at 4170 + 420 = 4590 twips, which leaves 60 twips before the strip.
// A control moved lower than that would run into it.
constexpr int kStripTop = 4650, kStripHeight = 420;
// The strip's font shrinks down to this for a long message (the journal's name a file).
constexpr double kStripLeastPoints = 6.5;

// A long message shrinks until it shows whole in its label.
void shrink_to_fit(QLabel* label, QFont font) {
    // The label must have the font before the first measurement, because heightForWidth measures
    // with the label's current font.
    label->setFont(font);
    while (label->heightForWidth(label->width()) > label->height() &&
           font.pointSizeF() > kStripLeastPoints) {
        // The limit is tested before the half point comes off, so a start of 8.25 points goes
        // through 7.75, 7.25 and 6.75 and can end at 6.25. The font is a copy, and the caller's
        // own stays as it was.
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
}

// Everything but the rank row and the hand slots, which follow their own tables. Regions:
// the shoe panel top left, the round buttons under the rank row, the dealer's hand on the left,
// the advice and the counts in the centre, the player's totals and the split buttons, the
// player's hand on the right, the session counters, bet and outcome and window buttons below.
// clang-format off
const Control kControls[] = {
    // Shoe panel.
    {"Label1",  Kind::Label, "Decks Used", nullptr, {60, 60, 1020, 240}, kPlain},
    {"Label17", Kind::Label, "", "Shows Number Of Decks In Shoe", {1110, 30, 390, 285}, kDecks},
    {"Label15", Kind::Label, "", "Shows total cards remaining in shoe.", {60, 330, 900, 360},
     kCardsLeft},
    {"rdx",     Kind::Field, nullptr, "Shows Decks Remaining In Shoe", {60, 720, 900, 285}, kPlain},
    {"Label29", Kind::Label, "ASC", nullptr, {1050, 390, 420, 240}, kPlain},
    {"asc",     Kind::Field, nullptr,
     "Ace Side-Count. Shows whether the shoe has a deficiency or surplus of Aces",
     {1470, 360, 720, 285}, kPlain},
    {"Label30", Kind::Label, "BSE", nullptr, {1050, 750, 420, 240}, kPlain},
    {"advant",  Kind::Field, nullptr,
     "Shows Basic Strategy Expectation which is a measure of the player's advantage",
     {1470, 720, 720, 285}, kExpectation},

    // Round buttons.
    {"dlrbj",    Kind::Picture, "", "Click here if Dealer has a natural Blackjack",
     {2520, 765, 480, 480}, {.fill = kDarkPurple}},
    {"Command2", Kind::Button, "New Hand", "Click to start a new hand.",
     {3480, 810, 1440, 390}, {.fill = kCyan}},
    {"Command1", Kind::Button, "Shuffle", "Click ONLY when the game shoe has been reshuffled.",
     {5400, 810, 1440, 390}, {.fill = kButtonGrey}},
    {"plbj",     Kind::Picture, "", "Click here if you have a natural Blackjack",
     {7320, 765, 480, 480}, {.fill = kDarkPurple}},

    // Dealer's hand, and the selector's third position beside it.
    {"Option1_0", Kind::Option, "Dealer", "Is activated when entering the dealer's cards.",
     {90, 1290, 1050, 270}, kBold},
    {"Option1_2", Kind::Option, "Others",
     "Activated when entering the other players' cards. Alt with a rank's key enters one "
     "without selecting Others.",
     {1170, 1290, 1080, 270}, kBold},
    {"dlrtot",    Kind::Field, nullptr, "Shows The Dealer's Total", {1410, 2055, 660, 285}, kPlain},
    {"ins",       Kind::Label, "Insurance",
     "Only appears if Dealer's upcard is an Ace. Recommends whether or not to take the "
     "insurance side-bet.",
     {90, 2910, 2040, 330}, kInsurance},

    // Advice.
    {"Label2",  Kind::Label, "Your Optimum Play", nullptr, {2280, 1290, 2700, 255}, kHeading},
    {"resp",    Kind::Field, nullptr,
     "Shows your optimal playing strategy based on the current condition of the shoe as "
     "reflected by the True Count..",
     {2400, 1560, 2460, 450}, kAdvice},
    {"safe",    Kind::Field, nullptr,
     "Shows the probability of safely hitting your current hand..", {2400, 2070, 1170, 285},
     kPlain},
    {"bust",    Kind::Field, nullptr,
     "Shows the raw mathematical probability that you will bust on the next card.",
     {3690, 2070, 1170, 285}, kPlain},
    {"lblSafe", Kind::Label, "Safe", nullptr, {2400, 2370, 1170, 225}, kBoldCentred},
    {"lblBust", Kind::Label, "Bust", nullptr, {3690, 2370, 1170, 225}, kBoldCentred},

    // Counts.
    {"lblRC",  Kind::Label, "RC", nullptr, {2400, 2700, 390, 240}, kBlueLabel},
    {"rcnt",   Kind::Field, nullptr, "Shows the Running Count of the shoe.",
     {2820, 2670, 750, 285}, kPlain},
    {"lblARC", Kind::Label, "ARC", nullptr, {3690, 2700, 420, 240}, kBlueLabel},
    {"arc",    Kind::Field, nullptr,
     "This shows the Adjusted Running Count when using the Ace Side-Count option.",
     {4110, 2670, 750, 285}, kPlain},
    {"lblTC",  Kind::Label, "TC", nullptr, {2400, 3030, 390, 240}, kBlueLabel},
    {"tcnt",   Kind::Field, nullptr,
     "Shows the True Count of the shoe. This is the count used for recommending your optimal "
     "play.",
     {2820, 3000, 750, 285}, kPlain},
    {"lblATC", Kind::Label, "ATC", nullptr, {3690, 3030, 420, 240}, kBlueLabel},
    {"atc",    Kind::Field, nullptr,
     "This shows the Adjusted True Count when using the Ace Side-Count option. This figure is "
     "used to recommend your betting strategy.",
     {4110, 3000, 750, 285}, kPlain},

    // Player's totals.
    {"Label3", Kind::Label, "Hard", nullptr, {5040, 1350, 540, 240}, kPlain},
    {"hrdtot", Kind::Field, nullptr, "Shows the total for your hand without Aces.",
     {5580, 1320, 600, 285}, kPlain},
    {"Label4", Kind::Label, "Or", nullptr, {5040, 1680, 540, 240}, kPlain},
    {"sftot",  Kind::Field, nullptr, "Shows the total for your hand if it contains Aces.",
     {5580, 1650, 600, 285}, kPlain},
    {"Label5", Kind::Label, "Need", nullptr, {5040, 2010, 540, 240}, kPlain},
    {"need",   Kind::Field, nullptr,
     "Shows the card value needed on the next hit in order to achieve 21.",
     {5580, 1980, 600, 285}, kPlain},

    // Split buttons: Split on the row of the hard total, H1 to H4 below it and a little to the
    // right, NoSplit in the place of H3.
    {"Command4", Kind::Button, "Split",
     "This button appears only when you have the option of splitting your hand.",
     {6240, 1290, 870, 315}, kPlain},
    {"hnd1",     Kind::Button, "H1", "Click this button after completing your 1st split hand.",
     {6390, 1620, 870, 315}, kPlain},
    {"hnd2",     Kind::Button, "H2", "Click this button after completing your 2nd split hand.",
     {6390, 1950, 870, 315}, kPlain},
    {"hnd3",     Kind::Button, "H3", "Click this button after completing your 3rd split hand",
     {6390, 2280, 870, 315}, kPlain},
    {"hnd4",     Kind::Button, "H4", "Click this button after completing your 4th split hand.",
     {6390, 2610, 870, 315}, kPlain},
    {"nosplit",  Kind::Button, "NoSplit",
     "Click this if you choose to NOT split your hand this time.", {6390, 2280, 870, 315},
     kPlain},
    // Which split hand is in play and the key that completes it, beside the H buttons.
    {"splitHand", Kind::Label, "", nullptr, {5040, 2340, 1300, 780}, kBold},

    // Player's hand.
    {"Option1_1", Kind::Option, "Player", "Activated when entering YOUR cards.",
     {7380, 1290, 1200, 270}, kBold},

    // Session counters.
    {"Label18", Kind::Label, "Hands Played This Shoe",
     "Shows the number of hands played for each shoe.", {90, 3600, 2250, 240}, kPlain},
    {"Label19", Kind::Label, "", nullptr, {2370, 3600, 750, 240}, kPlain},
    {"Label20", Kind::Label, "Hands Played This Session",
     "Shows the total number of hands played for all shoes in the current session.",
     {90, 3930, 2250, 240}, kPlain},
    {"Label21", Kind::Label, "", nullptr, {2370, 3930, 750, 240}, kPlain},
    {"Label23", Kind::Label, "Winning Percentage",
     "Shows the number of hands won as a percentage of total hands played. This will generally "
     "plateau at about 46-48% after sufficient play.",
     {90, 4260, 2250, 240}, kPlain},
    {"Label24", Kind::Label, "", nullptr, {2370, 4260, 750, 240}, kPlain},

    // Bet and outcome.
    {"Label25", Kind::Label, "Bet Strategy", nullptr, {3150, 3930, 1260, 270}, kBlueBold},
    {"bet",     Kind::Field, nullptr,
     "This shows how many units to bet on the next hand based on the number you enter in the "
     "configuration screen.",
     {4440, 3870, 870, 390}, kBet},
    {"Label22", Kind::Label, "", "Shows the outcome of the current hand",
     {5340, 3870, 1530, 390}, kOutcome},

    // Window buttons: Stats above Configure, Exit right of Configure.
    {"Command7", Kind::Button, "Stats", "Click this to bring up the Statistics Window.",
     {6930, 3660, 1050, 420}, {.fill = kStatsBlue}},
    {"Command6", Kind::Button, "Configure",
     "Click this to bring up the Configuration window if you want to check or change the "
     "rules you are playing with.",
     {6930, 4170, 1050, 420}, {.fill = kConfigureGreen}},
    {"Command3", Kind::Button, "Exit", "Click to Exit this program.", {8040, 4170, 840, 420},
     {.fill = kRed}},
    // The windows beside the table: above Stats, where the layout leaves room, the simulation's
    // left of them.
    {"analysis", Kind::Button, "Analysis",
     "Click this to show or hide the Analysis Window: the exact value of every play.",
     {6930, 3150, 945, 420}, {.fill = kLightYellow}},
    {"history", Kind::Button, "History",
     "Click this to show or hide the History Window: this shoe's cards, the session's rounds "
     "and their charts.",
     {7935, 3150, 945, 420}, {.fill = kLightYellow}},
    {"simulation", Kind::Button, "Simulation",
     "Click this to show or hide the Simulation Window: these rules played over many shoes "
     "with the program's advice and bet.",
     {5745, 3150, 1125, 420}, {.fill = kLightYellow}},

    // The messages that need no answer, along the bottom edge, so that no box stops the keys.
    {"strip", Kind::Label, "", nullptr, {60, kStripTop, 8835, kStripHeight}, kPlain},
};
// clang-format on

// The rank row: buttons along the top edge right of the shoe panel, the remaining counts under
// them.
constexpr int kRankLeft = 2250, kRankPitch = 666, kRankWidth = 645;
// The buttons end at 30 + 375 = 405 twips and the counts run from 435 to 720, which keeps them
// clear of the round buttons that start at 765.
constexpr int kRankTop = 30, kRankHeight = 375, kCountTop = 435, kCountHeight = 285;

// The hand slots: two columns of four on each side.
constexpr int kSlotTop = 1590, kSlotPitch = 315, kSlotHeight = 285;
// The first column ends at 90 + 570 = 660, 60 twips before the second, which ends at 1290, short
// of the dealer's total at 1410.
constexpr std::array<int, 2> kDealerColumns{90, 720};
constexpr int kDealerSlotWidth = 570;
// The same 60 twip gap lies between these columns: 7380 + 690 = 8070, and the second starts at
// 8130.
constexpr std::array<int, 2> kPlayerColumns{7380, 8130};
constexpr int kPlayerSlotWidth = 690;

// Only the first two ranks have a tip for their count, so build tests the index before it reads
// this array.
constexpr const char* kCountTips[] = {"Shows remaining Aces in shoe.",
                                      "Shows remaining K-Q-J-10's in shoe."};
constexpr const char* kRankTips[] = {
    "Click for each ace that is exposed.",   "Click for each ten or face card that is exposed.",
    "Click for each nine that is exposed.",  "Click for each eight that is exposed.",
    "Click for each seven that is exposed.", "Click for each six that is exposed.",
    "Click for each five that is exposed.",  "Click for each four that is exposed.",
    "Click for each three that is exposed.", "Click for each two that is exposed."};
// The tips are paired with kRanks by position. This check catches a tip left out, but not two in
// the wrong order, so a change in the order of the ranks must be made here as well.
static_assert(std::size(kRankTips) == kRankCount);
constexpr const char* kFirstSlotTip = "This area shows the individual cards dealt to your hand.";

// Both overloads read the text as UTF-8, so words from the tables and words from the model come
// out alike.
QString q(const char* text) {
    return QString::fromUtf8(text);
}
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// CustomizeWindowHint turns off the default title bar, and the hints after it bring back the parts
// wanted. Maximize is not among them, in keeping with the fixed size set in build.
MainWindow::MainWindow(Desktop& desktop)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      desktop_(desktop) {
    setObjectName("BJ");
    setWindowTitle(kMainCaption);
    setWindowIcon(program_icon());
    setFont(sans(kBasePoints));
    // The order matters: connect_handlers looks up by name the widgets that build creates, and
    // uses what it finds without testing for null.
    build();
    connect_handlers();
}

void MainWindow::build() {
    // One resolution serves the whole layout, so boxes that line up in twips also line up on the
    // screen.
    const double dpi = logical_dpi(this);
    // The controls sit at absolute places with no layout to move them, so the window must not be
    // resized.
    setFixedSize(to_px_size(kMainWidth, kMainHeight, dpi));

    // Gives a widget its name, place, look and tool tip. Every control made in build goes through
    // here, which is what makes it possible to find it by name later.
    auto place_widget = [&](QWidget* w, const char* name, Box box, const Look& look,
                            const char* tip) {
        w->setObjectName(name);
        w->setGeometry(to_px(box, dpi));
        apply(w, look);
        // A control with a key names it at the end of its tip.
        const QString keys = keys_of(name);
        // The button Command2 gets "Click to start a new hand. (key: N)". A control without a tip
        // shows the key text alone, and one with neither gets no tool tip.
        if (tip != nullptr)
            w->setToolTip(keys.isEmpty() ? q(tip) : q(tip) + " " + keys);
        else if (!keys.isEmpty())
            w->setToolTip(keys);
    };

    for (const Control& c : kControls) {
        if (c.name == nullptr) continue;
        QWidget* w = nullptr;
        switch (c.kind) {
        case Kind::Label: {
            auto* label = new QLabel(q(c.caption), this);
            w = label;
            break;
        }
        case Kind::Field:
            w = new Field(this);
            break;
        case Kind::Button:
            w = new QPushButton(q(c.caption), this);
            break;
        case Kind::Picture: {
            auto* button = new QPushButton(this);
            // The name picks the picture: true for dlrbj, false for plbj, the other row of this
            // kind.
            button->setIcon(natural_picture(std::string_view(c.name) == "dlrbj"));
            const QRect r = to_px(c.box, dpi);
            // The icon is 6 pixels smaller than the button each way, to leave room for the
            // button's edge: at 96 dpi a box of 480 twips is 32 pixels and its icon 26.
            button->setIconSize(r.size() - QSize(6, 6));
            w = button;
            break;
        }
        case Kind::Option: {
            auto* option = new QRadioButton(q(c.caption), this);
            // The model decides which hand is selected; a click only asks for it.
            option->setAutoExclusive(false);
            w = option;
            break;
        }
        }
        // The switch has a case for each Kind, so w is set by now. A new Kind needs a case of its
        // own, or a null pointer would be passed on here.
        place_widget(w, c.name, c.box, c.look, c.tip);
        // A button with the focus takes Space as a click, and a click would move the focus to it.
        // Without focus the buttons leave the keyboard to the window. Radio buttons are not push
        // buttons and keep their own policy.
        if (auto* button = qobject_cast<QPushButton*>(w)) button->setFocusPolicy(Qt::NoFocus);
    }

    for (std::size_t i = 0; i < kRanks.size(); ++i) {
        const RankRow& r = kRanks[i];
        // The pitch is 21 twips more than the width, which is the gap between buttons. The tenth
        // starts at 2250 + 9 * 666 = 8244 and ends at 8889.
        const int left = kRankLeft + static_cast<int>(i) * kRankPitch;
        auto* button = new QPushButton(q(r.caption), this);
        button->setFocusPolicy(Qt::NoFocus);
        place_widget(button, r.button, {left, kRankTop, kRankWidth, kRankHeight},
                     {.points = 9.75, .bold = true, .fill = rgb(r.red, r.green, r.blue)},
                     kRankTips[i]);
        auto* count = new Field(this);
        // The count sits right under its button, sharing its left edge and width. Its name comes
        // from count_field, which connect_handlers uses again to find it.
        place_widget(count, count_field(r.rank), {left, kCountTop, kRankWidth, kCountHeight},
                     r.rank == Rank::T ? kCentred : kPlain, i < 2 ? kCountTips[i] : nullptr);
    }

    // Lays out eight slots, down the first column and then down the second. Index 5 gives column 5
    // / 4 = 1 and row 5 % 4 = 1, so for the dealer it lands at left 720 and top 1590 + 315 = 1905.
    auto hand_slots = [&](const std::array<const char*, 8>& names,
                          const std::array<int, 2>& columns, int width) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto* slot = new Field(this);
            const int left = columns[i / 4];
            const int top = kSlotTop + static_cast<int>(i % 4) * kSlotPitch;
            place_widget(slot, names[i], {left, top, width, kSlotHeight}, kPlain, nullptr);
        }
    };
    hand_slots(kDealerSlotFields, kDealerColumns, kDealerSlotWidth);
    hand_slots(kPlayerSlotFields, kPlayerColumns, kPlayerSlotWidth);
    // The tip goes on the first of the player's slots alone; hand_slots gives none to the others.
    findChild<Field*>(kPlayerSlotFields[0])->setToolTip(q(kFirstSlotTip));

    // Bind the display fields by name; the counters that are never visible have no control.
    for (const velmora::Field& f : kFields) {
        // Field is the widget here, while velmora::Field is the table row with its name and the
        // function that gives its text. A row whose name belongs to neither a field nor a label is
        // passed over.
        if (auto* field = findChild<Field*>(f.name))
            fields_.push_back({field, f.show});
        else if (auto* label = findChild<QLabel*>(f.name))
            labels_.push_back({label, f.show});
    }
    // The widget is not tested for null here or in render, so each name in kVisibleFlags must
    // belong to a control built above.
    for (const VisibleFlag& f : kVisibleFlags)
        shown_.push_back({findChild<QWidget*>(f.name), f.member});
    dealer_ = findChild<QRadioButton*>("Option1_0");
    player_ = findChild<QRadioButton*>("Option1_1");
    others_ = findChild<QRadioButton*>("Option1_2");
    // The array counts from 0 and the hands from 1, so hand 1's button, hnd1, is at index 0;
    // render_split relies on this shift.
    for (std::size_t i = 0; i < split_buttons_.size(); ++i)
        split_buttons_[i] = findChild<QPushButton*>(QString("hnd%1").arg(i + 1));
    // Set after the table's look has been applied, because apply sets the alignment too and would
    // put back the centred line.
    split_hand_ = findChild<QLabel*>("splitHand");
    split_hand_->setWordWrap(true);
    split_hand_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    strip_ = findChild<QLabel*>("strip");
    strip_->setWordWrap(true);
    strip_->setIndent(4);
    // The colour is prepared here but stays unseen: the strip's look has no fill, so the
    // background is not painted until notice turns filling on.
    QPalette shown = strip_->palette();
    shown.setColor(QPalette::Window, colour(kLightYellow));
    strip_->setPalette(shown);
}

void MainWindow::connect_handlers() {
    // Local pointers, so that the handlers below can hold copies that stay good after this method
    // returns.
    Desktop* d = &desktop_;
    Shell* s = &desktop_.shell();
    // Searches for QAbstractButton, which covers push buttons and radio buttons alike. The window
    // is the context of the connection, so Qt drops the connection when the window is destroyed.
    auto on_click = [this, d](const char* name, auto handler) {
        auto* button = findChild<QAbstractButton*>(name);
        connect(button, &QAbstractButton::clicked, this, [d, handler] { d->act(handler); });
    };
    // A click on a rank's button enters a card of that rank, and a double-click on the count under
    // it asks the shell to fix that rank. Both capture the rank by value, so they do not depend on
    // the loop's variables.
    for (const RankRow& r : kRanks) {
        const Rank rank = r.rank;
        on_click(r.button, [s, rank] { s->card(rank); });
        findChild<Field*>(count_field(r.rank))->on_double_click([d, s, rank] {
            d->act([s, rank] { s->fix(rank); });
        });
    }
    // A double-click on a slot asks the shell to take the card there. Slots are numbered from 0 in
    // the order of the names, the first column before the second.
    auto slot_handlers = [&](const std::array<const char*, 8>& names, Hand hand) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const int slot = static_cast<int>(i);
            findChild<Field*>(names[i])->on_double_click(
                [d, s, hand, slot] { d->act([s, hand, slot] { s->take(hand, slot); }); });
        }
    };
    slot_handlers(kDealerSlotFields, Hand::Dealer);
    slot_handlers(kPlayerSlotFields, Hand::Player);

    // The three radio buttons ask the shell for a hand; which one shows as checked is settled in
    // render from the model.
    on_click("Option1_0", [s] { s->select(Hand::Dealer); });
    on_click("Option1_1", [s] { s->select(Hand::Player); });
    on_click("Option1_2", [s] { s->select(Hand::Others); });
    on_click("Command2", [s] { s->new_hand(); });
    on_click("Command1", [s] { s->shuffle(); });
    on_click("dlrbj", [s] { s->dealer_bj(); });
    on_click("plbj", [s] { s->player_bj(); });
    on_click("Command4", [s] { s->split(); });
    on_click("nosplit", [s] { s->nosplit(); });
    // The shell is given hand numbers from 1, matching the digit in the button's name.
    on_click("hnd1", [s] { s->hnd(1); });
    on_click("hnd2", [s] { s->hnd(2); });
    on_click("hnd3", [s] { s->hnd(3); });
    on_click("hnd4", [s] { s->hnd(4); });
    on_click("Command7", [s] { s->show_stats(); });
    on_click("Command6", [s] { s->configure(); });
    // The three windows beside the table are toggled on the desktop directly, not through act,
    // just as their keys do in keyPressEvent.
    connect(findChild<QAbstractButton*>("analysis"), &QAbstractButton::clicked, this,
            [d] { d->toggle_analysis(); });
    connect(findChild<QAbstractButton*>("history"), &QAbstractButton::clicked, this,
            [d] { d->toggle_history(); });
    connect(findChild<QAbstractButton*>("simulation"), &QAbstractButton::clicked, this,
            [d] { d->toggle_simulation(); });
    // The placement is reported before the exit, as in closeEvent. Once the program has ended,
    // neither closeEvent nor moveEvent reports anything more.
    on_click("Command3", [d, s] {
        d->report_placement();
        s->exit();
    });
}

// Brings the window in line with the state it is given. Apart from the split hand's line, nothing
// of an earlier state is kept, so it can be called after any change.
void MainWindow::render(const BJ& bj) {
    for (const FieldBinding& b : fields_) {
        const QString text = q(b.show(bj));
        // Writing just the texts that differ spares the other widgets a needless update.
        if (b.field->text() != text) b.field->setText(text);
    }
    for (const LabelBinding& b : labels_) {
        const QString text = q(b.show(bj));
        if (b.label->text() != text) b.label->setText(text);
    }
    // The binding holds a pointer to a member, not to a value, so the flag is read from the state
    // passed in on this call.
    for (const ShownBinding& b : shown_)
        b.widget->setVisible(bj.visible.*b.flag);
    // All three are set each time because, with auto-exclusion off, a click flips the clicked
    // button alone: it leaves the old choice checked, or unchecks the one already chosen.
    dealer_->setChecked(bj.Option1 == Hand::Dealer);
    player_->setChecked(bj.Option1 == Hand::Player);
    others_->setChecked(bj.Option1 == Hand::Others);
    render_split(bj);
}

void MainWindow::render_split(const BJ& bj) {
    // A hand number of 0 means that no split hand is in play.
    const SplitPlay play = split_play(bj);
    // The selector matters only to the words for a hand in play.
    const Hand option = play.hand != 0 ? bj.Option1 : Hand::Player;
    // Hand, number of hands and selector are compared with those last drawn, and with no change
    // there is nothing to do. With no hand in play the selector counts as Player, so moving it
    // then causes no redraw. Words that came to depend on anything more would need it in this test
    // as well.
    if (play.hand == play_.hand && play.hands == play_.hands && option == play_option_) return;
    // The H button of the hand in play stands out, bold.
    auto bold = [this](int hand, bool on) {
        if (hand != 0) split_buttons_[hand - 1]->setFont(sans(kBasePoints, on));
    };
    // Must come before play_ is overwritten, as it is the old number that tells which button to
    // set back to normal weight.
    bold(play_.hand, false);
    play_ = play;
    play_option_ = option;
    // The empty state has been stored already, so the next render without a split hand returns
    // early.
    if (play.hand == 0) {
        split_hand_->clear();
        return;
    }
    bold(play.hand, true);
    const QString key = key_names("hnd", KeyAction::SplitHand);
    // With H as the key, hand 2 of 3 reads "Split hand 2 of 3 in play. H when it is complete."
    // while the player or the others are selected. With the dealer selected it ends "Press H
    // first: the next card is for hand 3." and turns red.
    QString text = QString("Split hand %1 of %2 in play.").arg(play.hand).arg(play.hands);
    bool warn = false;
    // Tested before the selector, because on the last hand it is right for the dealer to be
    // selected and no warning is due.
    if (play.last()) {
        text += " The last: the dealer's cards follow.";
    } else if (bj.Option1 != Hand::Dealer) {
        text += QString(" %1 when it is complete.").arg(key);
    } else {
        // The hand has stood, doubled or bust and the selector has gone to the dealer: the next
        // card is most likely the next split hand's, which only the H button brings on.
        text +=
            QString(" Press %1 first: the next card is for hand %2.").arg(key).arg(play.hand + 1);
        warn = true;
    }
    // The normal ink is taken from the window's palette, since the label's own may still hold the
    // red of an earlier warning.
    QPalette ink = split_hand_->palette();
    ink.setColor(QPalette::WindowText, warn ? colour(kRed) : palette().color(QPalette::WindowText));
    split_hand_->setPalette(ink);
    split_hand_->setText(text);
    // Above the window buttons: a long text shrinks rather than runs under them.
    shrink_to_fit(split_hand_, sans(kBasePoints, true));
}

void MainWindow::notice(const std::string& text) {
    // Messages pile up, one to a line, until clear_notices; a new one does not push out an earlier
    // one.
    notices_ << q(text);
    const QString all = notices_.join("\n");
    strip_->setAutoFillBackground(true);
    strip_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    strip_->setText(all);
    // Starts again from the base size each time, so a short message after a long one is not left
    // in small type.
    shrink_to_fit(strip_, sans(kBasePoints));
    // The tool tip holds the whole text in case it does not fit the strip even at the smallest
    // size.
    strip_->setToolTip(all);
}

void MainWindow::clear_notices() {
    // With no messages the strip is already bare, and there is nothing to undo.
    if (notices_.isEmpty()) return;
    notices_.clear();
    strip_->clear();
    strip_->setToolTip({});
    // Filling and frame go back to how build left them, so the empty strip cannot be told from the
    // window. The yellow stays in the palette for the next notice.
    strip_->setAutoFillBackground(false);
    strip_->setFrameStyle(QFrame::NoFrame);
}

// Moves the window to a stored place and returns the place it really got, in twips, with the
// stored width and height passed through unchanged.
Placement MainWindow::place(const Placement& stored) {
    const double dpi = logical_dpi(this);
    const QPoint at(to_px(stored.left, dpi), to_px(stored.top, dpi));
    // A place on no screen gives way to where a first start puts the window.
    const placement::Rect frame = place_stored(
        *this, at, QPoint(to_px(kDefaultPlacement.left, dpi), to_px(kDefaultPlacement.top, dpi)));
    Placement went = stored;
    // Each coordinate is converted back just when the window went elsewhere than asked. At 96 dpi
    // a stored 100 twips means pixel 7, which would come back as 105, so converting every time
    // would alter the stored figure of a window that went where it was told.
    if (frame.left != at.x()) went.left = to_twips(frame.left, dpi);
    if (frame.top != at.y()) went.top = to_twips(frame.top, dpi);
    return went;
}

// Gives the window's present place in twips, measured against the last known one.
Placement MainWindow::placement(const Placement& known) const {
    const double dpi = logical_dpi(this);
    // The frame takes in the title bar and borders.
    const QRect frame = frameGeometry();
    // The comparison is made in pixels, so a side that has not moved keeps its exact twips. At 96
    // dpi a known 100 stays 100 while the window is at pixel 7, and becomes 120 once it is at
    // pixel 8.
    auto keep = [dpi](int known_twips, int now_px) {
        return to_px(known_twips, dpi) == now_px ? known_twips : to_twips(now_px, dpi);
    };
    return {keep(known.left, frame.x()), keep(known.top, frame.y()),
            keep(known.width, frame.width()), keep(known.height, frame.height())};
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Exit has already ended the program when its window goes; the close box ends it here.
    if (!desktop_.shell().windows().ended) {
        // Reported first, while the window still has its place and the shell has not yet closed.
        desktop_.report_placement();
        desktop_.act([this] { desktop_.shell().close(); });
    }
    // The window goes in either case; nothing here can refuse the close.
    event->accept();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    const Shell& s = desktop_.shell();
    // Moves while the window is hidden or minimized, before the shell has the main window or after
    // the program has ended, are not places to remember.
    if (!isVisible() || isMinimized() || !s.windows().main_created || s.windows().ended) return;
    const Placement now = placement(s.placement());
    // An event that leaves both coordinates on the same pixel passes nothing on. The handler
    // refers to the local now, so it has to run before this method returns.
    if (now.left != s.placement().left || now.top != s.placement().top)
        desktop_.act([&] { desktop_.shell().move(now.left, now.top); });
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const bool minimized = isMinimized();
    // Compared with what the shell has on record, so a change it knows of already, or one that
    // does not concern minimizing, is not passed on again.
    if (minimized != desktop_.shell().windows().minimized)
        desktop_.act([this, minimized] {
            if (minimized)
                desktop_.shell().minimize();
            else
                desktop_.shell().restore();
        });
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const auto binding = binding_for(*event);
    // A key without a binding goes to Qt's own handling, which lets it travel on.
    if (!binding) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted before the test for repeats, so that a held key's repeats end here instead of being
    // passed on as unhandled.
    event->accept();
    // A key held down enters one card, not a run of them.
    if (event->isAutoRepeat()) return;
    Shell* s = &desktop_.shell();
    // The control's own click: the same handler, refusals and messages as the mouse. A hidden
    // control cannot be clicked, nor one of the windows that stand over this one (the rules
    // window's Accept).
    auto click = [this](const QString& name) {
        auto* button = findChild<QAbstractButton*>(name, Qt::FindDirectChildrenOnly);
        // isVisibleTo asks whether the control itself has been hidden, whatever the state of the
        // window around it. X therefore does nothing while the Split button is hidden.
        if (button != nullptr && button->isVisibleTo(this) && button->isEnabled()) button->click();
    };
    switch (binding->action) {
    case KeyAction::Control:
        click(binding->control);
        break;
    case KeyAction::Others:
        // The binding carries the name of the rank's button, so the rank is found by searching
        // kRanks for that name. The string_view compares the text itself, not the addresses of two
        // strings.
        for (const RankRow& r : kRanks)
            if (std::string_view(r.button) == binding->control) {
                const Rank rank = r.rank;
                desktop_.act([s, rank] { s->others_card(rank); });
            }
        break;
    case KeyAction::SplitHand:
        // The key stands for whichever hand is in play: with hand 2 it clicks hnd2, under the same
        // conditions as the mouse. With no split hand in play it does nothing.
        if (const SplitPlay play = split_play(s->table()); play.hand != 0)
            click(QString("hnd%1").arg(play.hand));
        break;
    // Escape is taken but has no effect here, so pressing it at the table does not end the
    // program.
    case KeyAction::Close:
        break;
    case KeyAction::Help:
        desktop_.open_help();
        break;
    case KeyAction::Analysis:
        desktop_.toggle_analysis();
        break;
    case KeyAction::History:
        desktop_.toggle_history();
        break;
    case KeyAction::Simulation:
        desktop_.toggle_simulation();
        break;
    case KeyAction::Undo:
        // Undo and redo go through act like the buttons' handlers, though they have no button in
        // this window.
        desktop_.act([s] { s->undo(); });
        break;
    case KeyAction::Redo:
        desktop_.act([s] { s->redo(); });
        break;
    case KeyAction::ZoomIn:
        // The sign gives the direction of the zoom, and 0 asks for the reset.
        desktop_.zoom(1);
        break;
    case KeyAction::ZoomOut:
        desktop_.zoom(-1);
        break;
    case KeyAction::ZoomReset:
        desktop_.zoom(0);
        break;
    }
}

} // namespace velmora::ui
