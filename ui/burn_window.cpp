/*
 * Asks which card was burned and does not let go until it has an answer. The constructor lays out
 * a button for each rank and one for "Unknown", and each of them leads to choose(). A key bound to
 * one of these buttons clicks it, so keyboard and mouse take the same path. choose() stores the
 * answer and ends the modal loop that ask() runs; until then closing and rejecting have no effect.
 */
#include "ui/burn_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/artwork.h"
#include "ui/keys.h"
#include "ui/look.h"
#include "ui/window_fit.h"

namespace velmora::ui {
namespace {

// In twips, as the window's size is. Five columns end at 240 + 4 * 855 + 780 = 4440, which leaves
// the same 240 at the right of 4680.
constexpr int kButtonLeft = 240, kButtonPitch = 855, kButtonWidth = 780, kButtonHeight = 450;
constexpr int kFirstRow = 120, kSecondRow = 660;

} // namespace

BurnWindow::BurnWindow(QWidget* parent, std::function<void()> help)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      help_(std::move(help)) {
    setObjectName("burn");
    setWindowTitle(kBurnCaption);
    setWindowIcon(program_icon());
    setModal(true);
    setFont(sans(kBasePoints));
    const double dpi = logical_dpi(this);
    setFixedSize(to_px_size(kBurnWidth, kBurnHeight, dpi));

    // A, T, 9, 8, 7 above 6, 5, 4, 3, 2, in the main window's colours.
    for (std::size_t i = 0; i < kRanks.size(); ++i) {
        const RankRow& r = kRanks[i];
        auto* button = new QPushButton(QString::fromLatin1(r.caption), this);
        button->setObjectName(r.button);
        // For i = 7 this gives column 2 of the second row, at left 240 + 2 * 855 = 1950.
        const int column = static_cast<int>(i % 5);
        const int top = i < 5 ? kFirstRow : kSecondRow;
        button->setGeometry(
            to_px(Box{kButtonLeft + column * kButtonPitch, top, kButtonWidth, kButtonHeight}, dpi));
        apply(button, {.points = 9.75, .bold = true, .fill = rgb(r.red, r.green, r.blue)});
        button->setToolTip("(key: " + key_names(r.button) + ")");
        // Otherwise Return would press the rank that has the focus.
        button->setAutoDefault(false);
        const Rank rank = r.rank;
        connect(button, &QPushButton::clicked, this, [this, rank] { choose(rank); });
    }

    auto* label =
        new QLabel("Click on 1 of the above buttons to indicate which card was burned", this);
    label->setObjectName("Label1");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(to_px(Box{120, 1170, 4440, 480}, dpi));

    auto* unknown = new QPushButton("Unknown", this);
    unknown->setObjectName("unknown");
    unknown->setToolTip("Click here if you are not shown the burn card. " + keys_of("unknown"));
    unknown->setGeometry(to_px(Box{(kBurnWidth - 1560) / 2, 1770, 1560, 480}, dpi));
    apply(unknown, {.bold = true, .fill = kRed});
    unknown->setAutoDefault(false);
    connect(unknown, &QPushButton::clicked, this, [this] { choose(std::nullopt); });
}

std::optional<Rank> BurnWindow::ask() {
    // On the screen of the window it stands over, the main window's.
    centre_fitted(*this, area_holding(parentWidget() != nullptr ? frame_of(*parentWidget())
                                                                : placement::Rect{}));
    // An answer from an earlier call must not end this one.
    chosen_ = false;
    choice_.reset();
    // exec() also returns when the dialog is merely hidden, so only chosen_ ends the wait.
    while (!chosen_)
        exec();
    return choice_;
}

void BurnWindow::choose(std::optional<Rank> rank) {
    // An empty choice_ is a valid answer, "Unknown"; chosen_ is what tells it from no answer yet.
    // Both are set before accept() ends exec().
    choice_ = rank;
    chosen_ = true;
    accept();
}

void BurnWindow::keyPressEvent(QKeyEvent* event) {
    if (is_help_key(event)) {
        if (help_) help_();
        event->accept();
        return;
    }
    // The rank keys of the main window, and U for Unknown.
    const auto binding = binding_for(*event);
    // A key bound to a control that this window lacks finds no button and goes on to QDialog.
    if (binding && binding->action == KeyAction::Control)
        if (auto* button = findChild<QPushButton*>(binding->control)) {
            event->accept();
            // A held key is swallowed without a click, so its repeats cannot answer the question.
            if (!event->isAutoRepeat()) button->click();
            return;
        }
    QDialog::keyPressEvent(event);
}

void BurnWindow::closeEvent(QCloseEvent* event) {
    if (chosen_)
        event->accept();
    else
        event->ignore();
}

void BurnWindow::reject() {
    // Escape: the burned card still has to be told.
}

} // namespace velmora::ui
