/*
 * Builds a dialog of caption and value labels from one table, and fills in the values whenever it
 * is given fresh statistics. The constructor ties each value label to a statistics field by name,
 * and rendering then works by field index alone. The buttons, Escape and the help key change
 * nothing here directly: they call the desktop or its shell, which holds the state. The window
 * therefore stays open until the shell hides it or the program's windows have ended.
 */
#include "ui/stats_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <string_view>

#include "ui/artwork.h"
#include "ui/desktop.h"
#include "ui/help.h"
#include "ui/key_router.h"
#include "ui/keys.h"
#include "ui/look.h"

namespace velmora::ui {
namespace {

// One entry makes two labels side by side. `value` is also the key matched against the field names
// in kStatsFields, so renaming it on one side only breaks the link.
struct Row {
    const char* value; // the value label, one of the statistics fields
    const char* name;  // the caption label
    const char* caption;
    const char* tip;
    int left, top; // twips, the caption's corner; the value stands right of it
    bool bold;
};

constexpr int kLeftColumn = 180, kRightColumn = 2580;
// Twips. A left row runs 180 + 1380 + 720 = 2280, short of the right column at 2580; a right row
// ends at 2580 + 1860 + 720 = 5160, inside the window's 5235.
constexpr int kLeftCaption = 1380, kRightCaption = 1860, kValueWidth = 720, kRowHeight = 270;

// clang-format off
constexpr Row kRows[] = {
    {"Label2",  "Label1",  "Blackjack",
     "Shows how many natural Blackjacks have occurred for the player.", kLeftColumn, 210, false},
    {"Label4",  "Label3",  "Win",
     "Shows how many hands have been won by the Player by any means other than a Blackjack.",
     kLeftColumn, 600, false},
    {"Label6",  "Label5",  "Lose",
     "Shows how many hands have been lost by the Player by any means other than busting.",
     kLeftColumn, 990, false},
    {"Label8",  "Label7",  "Bust", "Shows how many times the Player has busted.",
     kLeftColumn, 1380, false},
    {"Label10", "Label9",  "Push", "Shows how Pushes have occurred.", kLeftColumn, 1770, false},
    {"Label12", "Label11", "Surrender",
     "Shows how many hands the Player has Surrendered (if allowed).", kLeftColumn, 2160, false},
    {"Label14", "Label13", "Total Won", "Shows Total Winning Hands for the Player.",
     kRightColumn, 210, true},
    {"pbj",     "Label17", "Blackjack %",
     "Shows the percentage of Player's hands that were natural Blackjacks.", kRightColumn, 600,
     false},
    {"Label16", "Label15", "Total Lost", "Shows Total hands lost by the Player.",
     kRightColumn, 1140, true},
    {"pbst",    "Label18", "Bust %", "Shows the percentage of busted hands for the Player.",
     kRightColumn, 1530, false},
    {"dbj",     "Label19", "Dealer Blackjack %",
     "Shows the number of Dealer Blackjacks as a percentage of total hands played.",
     kRightColumn, 2250, false},
    {"dbst",    "Label20", "Dealer Bust %",
     "Shows number of Dealer busts as a percentage of total hands played.", kRightColumn, 2640,
     false},
};
// clang-format on

} // namespace

StatsWindow::StatsWindow(Desktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      desktop_(desktop) {
    setObjectName("stats");
    setWindowTitle(kStatsCaption);
    setWindowIcon(program_icon());
    setModal(false);
    // It opens without taking the keyboard from the table, and the table's keys typed in it
    // still reach the table.
    setAttribute(Qt::WA_ShowWithoutActivating);
    send_table_keys(*this);
    setFont(sans(kBasePoints));
    const double dpi = logical_dpi(this);
    setFixedSize(to_px_size(kStatsWidth, kStatsHeight, dpi));

    for (const Row& r : kRows) {
        // The caption's width follows from the column alone, so a row with any `left` other than
        // kLeftColumn gets the right column's width.
        const int caption_width = r.left == kLeftColumn ? kLeftCaption : kRightCaption;
        auto* caption = new QLabel(QString::fromLatin1(r.caption), this);
        caption->setObjectName(r.name);
        caption->setToolTip(QString::fromLatin1(r.tip));
        caption->setGeometry(to_px(Box{r.left, r.top, caption_width, kRowHeight}, dpi));
        caption->setFont(sans(kBasePoints, r.bold));
        auto* value = new QLabel(this);
        value->setObjectName(r.value);
        value->setGeometry(to_px(Box{r.left + caption_width, r.top, kValueWidth, kRowHeight}, dpi));
        value->setFont(sans(kBasePoints, r.bold));
        // Fields may be listed in another order than the rows, so the label goes into the slot of
        // the field with the same name. Each field needs a row here, because render() uses every
        // slot without a null check.
        for (std::size_t i = 0; i < kStatsFields.size(); ++i)
            if (std::string_view(kStatsFields[i].name) == r.value) values_[i] = value;
    }

    // The button handlers copy this pointer rather than capture a reference to a local, since they
    // run long after the constructor has returned. The desktop must outlive the window.
    Desktop* d = &desktop_;
    auto* reset = new QPushButton("Reset All", this);
    reset->setObjectName("reset");
    reset->setToolTip("Click this ONLY if you want to reset the statistics AND perform a "
                      "shuffle. Sets everything back to zero.");
    reset->setGeometry(to_px(Box{900, 3330, 1440, 450}, dpi));
    connect(reset, &QPushButton::clicked, this, [d] { d->act([d] { d->shell().reset_all(); }); });
    auto* close = new QPushButton("Close", this);
    close->setObjectName("Command1");
    close->setToolTip("Click this to return to the main screen. (key: " +
                      key_names(nullptr, KeyAction::Close) + ")");
    close->setGeometry(to_px(Box{2895, 3330, 1440, 450}, dpi));
    connect(close, &QPushButton::clicked, this, [d] { d->act([d] { d->shell().close_stats(); }); });
    // Push buttons in a QDialog are auto-default, so Return would press one even without a click
    // on it; this turns that off for both.
    for (QPushButton* b : {reset, close})
        b->setAutoDefault(false);
    // Reset All zeroes the session: never the button a stray Space or Return presses.
    reset->setFocusPolicy(Qt::NoFocus);
}

// Needs the label slots filled by the constructor. Each field formats its own text, and a label is
// touched only when that text differs, so rendering after every action costs little when nothing
// has changed.
void StatsWindow::render(const Stats& stats) {
    for (std::size_t i = 0; i < kStatsFields.size(); ++i) {
        const QString text = QString::fromStdString(kStatsFields[i].show(stats));
        if (values_[i]->text() != text) values_[i]->setText(text);
    }
}

void StatsWindow::keyPressEvent(QKeyEvent* event) {
    // Help is taken first; the rest goes on to QDialog, which turns Escape into a call to
    // reject().
    if (is_help_key(event)) {
        desktop_.open_help();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// An ignored close event leaves the window open, so a close request from the system has no effect
// until `ended` is set.
void StatsWindow::closeEvent(QCloseEvent* event) {
    // No close box: Close hides the window through the shell.
    if (desktop_.shell().windows().ended)
        event->accept();
    else
        event->ignore();
}

// Escape closes the window as Close does.
void StatsWindow::reject() {
    // QDialog::reject() is not called: hiding is left to the shell, so its record and the screen
    // change together. A hidden window has nothing to close.
    if (isVisible()) desktop_.act([this] { desktop_.shell().close_stats(); });
}

} // namespace velmora::ui
