#include "ui/rules_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "ui/artwork.h"
#include "ui/desktop.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/look.h"

namespace velmora::ui {
namespace {

struct RuleControl {
    Key key;
    const char* caption;
    const char* tip; // nullptr: none
};

// clang-format off
constexpr std::array<RuleControl, kKeyCount> kRuleControls{{
    {Key::DD1,  "Any # of Cards, Any Total", "Select this rare option if you can find such a game."},
    {Key::DD2,  "Any 1st 2 Cards", "Select this if appropriate. Common enough still."},
    {Key::DD3,  "1st 2 Cards Total 9-10-11", "Probably the most common rule."},
    {Key::DD4,  "1st 2 Cards Total 10-11",
     "A  fairly common rule. Think twice before getting involved in such a game."},
    {Key::SA1,  "Split Aces Get Only 1 Card", "Default. This is the most common rule."},
    {Key::SA2,  "Split Aces Get Any # of Hits",
     "Select if you are lucky enough to find such a game."},
    {Key::RS0,  "Not Allowed", "Not a good game to be involved in."},
    {Key::RS3,  "To Max 3 Hands", "Most common rule."},
    {Key::RS4,  "To Max 4 Hands", "Also fairly common."},
    {Key::DAS,  "Allowed", "Default. This rule has a major impact on Player advantage."},
    {Key::NDAS, "Not Allowed", nullptr},
    {Key::D4,   "4 (Best)", "Can still be found."},
    {Key::D6,   "6 (Common)", "Very common."},
    {Key::D8,   "8 (Worst)", "Play if you must."},
    {Key::Nors, "No Re-Split",
     "Default is selected as this is the most common rule. De-select if appropriate."},
    {Key::Surr, "Late Surrender", "Select this if your game allows it."},
    {Key::Burn, "Card Is Burned On Shuffle", "Commonly done."},
    {Key::ASC,  "Use Ace Side Count",
     "Default is ON. If not used, the betting strategy will use the True Count instead of the "
     "Adjusted True Count."},
}};
// clang-format on

struct Frame {
    const char* name;
    const char* caption;
    Box box; // twips, in the client area
    std::array<Key, 4> keys;
    int count;
};

// The frames by column, top to bottom; the dealer's frame is fixed and built apart.
constexpr int kRow = 330;      // one option's height in a frame
constexpr int kFrameTop = 270; // the first option's top within its frame
constexpr int kInset = 90;     // an option's left within its frame
constexpr int kLeftColumn = 90, kMiddleColumn = 2550, kRightColumn = 5220;
constexpr int kLeftWidth = 2400, kMiddleWidth = 2610, kRightWidth = 2235;

// clang-format off
const Frame kFrames[] = {
    {"frameDouble", "Double Down", {kLeftColumn, 1500, kLeftWidth, 1650},
     {Key::DD1, Key::DD2, Key::DD3, Key::DD4}, 4},
    {"frameAces", "Splitting Aces", {kMiddleColumn, 90, kMiddleWidth, 1320},
     {Key::SA1, Key::SA2, Key::Nors}, 3},
    {"frameResplit", "Re-Splitting Hands", {kMiddleColumn, 1500, kMiddleWidth, 1320},
     {Key::RS0, Key::RS3, Key::RS4}, 3},
    {"frameDas", "DD After Split", {kMiddleColumn, 2910, kMiddleWidth, 990},
     {Key::DAS, Key::NDAS}, 2},
    {"frameDecks", "Decks In Shoe", {kRightColumn, 90, kRightWidth, 1320},
     {Key::D4, Key::D6, Key::D8}, 3},
};
// clang-format on

constexpr std::array<Key, 3> kRightSwitches{Key::Surr, Key::Burn, Key::ASC};

QString object_name(const char* control) {
    // "Option2(3)" is the control array's element 3: "Option2_3" as a widget name.
    QString name = QString::fromLatin1(control);
    name.replace('(', '_');
    name.remove(')');
    return name;
}

const RuleControl& control_of(Key k) {
    return kRuleControls[static_cast<std::size_t>(k)];
}

// Every caption must show whole. On a system whose sans-serif face runs wide the captions
// narrow first, then shrink, until each fits the place the window has for it.
void fit_captions(const QList<QWidget*>& controls) {
    QFont font = sans(kBasePoints);
    // A try stops at the first caption that does not fit, and the next try starts with that
    // caption, the likeliest to fail again: each font that is too wide costs one or two
    // measurements instead of a pass over every control. The font chosen is set on all of them.
    qsizetype widest = 0;
    auto fits = [&] {
        for (qsizetype n = 0; n < controls.size(); ++n) {
            const qsizetype i = (widest + n) % controls.size();
            QWidget* w = controls[i];
            w->setFont(font);
            if (w->sizeHint().width() > w->width()) {
                widest = i;
                return false;
            }
        }
        return true;
    };
    if (!fits()) {
        font.setStretch(QFont::SemiCondensed);
        while (!fits() && font.pointSizeF() > 6.5)
            font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    for (QWidget* w : controls)
        w->setFont(font);
}

} // namespace

RulesWindow::RulesWindow(Desktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      desktop_(desktop) {
    setObjectName("config");
    setWindowTitle(kRulesCaption);
    setWindowIcon(program_icon());
    setModal(false);
    const QFont base = sans(kBasePoints);
    setFont(base);
    const double dpi = logical_dpi(this);
    setFixedSize(to_px_size(kRulesWidth, kRulesHeight, dpi));

    auto frame = [&](const char* name, const char* caption, Box box) {
        auto* group = new QGroupBox(QString::fromLatin1(caption), this);
        group->setObjectName(name);
        group->setFont(sans(kBasePoints, true));
        group->setGeometry(to_px(box, dpi));
        return group;
    };
    auto in_frame = [&](QWidget* w, int row, int frame_width) {
        w->setGeometry(
            to_px(Box{kInset, kFrameTop + row * kRow, frame_width - 2 * kInset, kRow - 30}, dpi));
        w->setFont(base);
    };

    Desktop* d = &desktop_;
    auto make_control = [&](Key k, QWidget* parent_widget) -> QAbstractButton* {
        const RuleControl& rc = control_of(k);
        const KeyInfo& ki = info(k);
        QAbstractButton* button = nullptr;
        if (ki.group == Group::Switch) {
            button = new QCheckBox(QString::fromLatin1(rc.caption), parent_widget);
            connect(button, &QAbstractButton::clicked, this, [d, k](bool checked) {
                d->act([d, k, checked] { d->shell().rules().set_switch(k, checked); });
            });
        } else {
            auto* option = new QRadioButton(QString::fromLatin1(rc.caption), parent_widget);
            // The record decides what is selected; a click only selects.
            option->setAutoExclusive(false);
            button = option;
            connect(button, &QAbstractButton::clicked, this,
                    [d, k] { d->act([d, k] { d->shell().rules().select(k); }); });
        }
        button->setObjectName(object_name(ki.control));
        if (rc.tip != nullptr) button->setToolTip(QString::fromLatin1(rc.tip));
        controls_[static_cast<std::size_t>(k)] = button;
        return button;
    };

    // The dealer's rule is fixed: the dealer stands on all 17s.
    QGroupBox* dealer = frame("frameDealer", "Dealer", {kLeftColumn, 90, kLeftWidth, 1320});
    auto* stands = new QRadioButton("Stands On All 17's", dealer);
    stands->setObjectName("Option1_0");
    stands->setChecked(true);
    stands->setToolTip("Default setting. The option below is ghosted since no one should play "
                       "such a stacked game.");
    in_frame(stands, 0, kLeftWidth);
    auto* hits = new QRadioButton("Hits Soft 17", dealer);
    hits->setObjectName("Option1_1");
    hits->setEnabled(false);
    in_frame(hits, 1, kLeftWidth);
    auto* not_available = new QLabel("Option Not Available", dealer);
    not_available->setObjectName("Label1");
    in_frame(not_available, 2, kLeftWidth);
    not_available->setIndent(to_px(240, dpi));

    for (const Frame& f : kFrames) {
        QGroupBox* group = frame(f.name, f.caption, f.box);
        for (int i = 0; i < f.count; ++i)
            in_frame(make_control(f.keys[static_cast<std::size_t>(i)], group), i, f.box.width);
    }

    auto* help = new QLabel("Press F1 Key For  Help", this);
    help->setObjectName("Label2");
    help->setGeometry(to_px(Box{kMiddleColumn, 4020, kMiddleWidth, 300}, dpi));
    help->setAlignment(Qt::AlignCenter);
    help->setFont(sans(kBasePoints, true));
    {
        // The highlight-text colour is only readable on the highlight colour.
        QPalette p = help->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
        p.setColor(QPalette::Window, p.color(QPalette::Highlight));
        help->setPalette(p);
        help->setAutoFillBackground(true);
    }

    int top = 1530;
    for (Key k : kRightSwitches) {
        QAbstractButton* box = make_control(k, this);
        box->setGeometry(
            to_px(Box{kRightColumn + kInset, top, kRightWidth - kInset, kRow - 30}, dpi));
        top += kRow;
    }
    auto* unit_label = new QLabel("Enter Base Unit", this);
    unit_label->setObjectName("Label3");
    unit_label->setGeometry(to_px(Box{kRightColumn + kInset, 2640, 1350, 300}, dpi));
    minbet_ = new QLineEdit(this);
    minbet_->setObjectName("minbet");
    minbet_->setGeometry(to_px(Box{kRightColumn + 1440, 2625, 780, 330}, dpi));
    minbet_->setToolTip(
        "Enter your base bet in units. The program uses this to suggest a betting strategy.");
    // A number of units: digits, optionally with a decimal part.
    minbet_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(\\d+(\\.\\d+)?)?")), minbet_));
    connect(minbet_, &QLineEdit::textEdited, this, [d](const QString& text) {
        d->act([d, text] { d->shell().set_minbet(text.toStdString()); });
    });

    auto* accept = new QPushButton("Accept", this);
    accept->setObjectName("accept");
    accept->setGeometry(to_px(Box{kRightColumn + 330, 3240, 1620, 420}, dpi));
    accept->setToolTip("Click this on startup or if you have made any changes to the rules. DO "
                       "NOT click this if the game is still in progress as it will reset "
                       "everything. " +
                       keys_of("accept"));
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel");
    cancel_->setGeometry(to_px(Box{kRightColumn + 330, 3810, 1620, 420}, dpi));
    cancel_->setToolTip("Click this if you are just checking. Nothing will be changed. (key: " +
                        key_names(nullptr, KeyAction::Close) + ")");
    cancel_->hide();

    QList<QWidget*> captions;
    for (QAbstractButton* b : controls_)
        captions.push_back(b);
    captions << stands << hits << not_available << unit_label;
    fit_captions(captions);
    // Return is Accept's key wherever it is typed in the window, the base unit's field
    // included: no button of the window is the default one besides.
    for (QPushButton* b : {accept, cancel_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(accept, &QPushButton::clicked, this, [d] {
        d->act([d] { d->accept(); });
        d->bring_main_to_front();
    });
    connect(cancel_, &QPushButton::clicked, this, [d] {
        d->act([d] { d->shell().cancel(); });
        d->bring_main_to_front();
    });
}

void RulesWindow::render(const Config& rules, bool cancel_shown) {
    for (const KeyInfo& k : kKeys) {
        QAbstractButton* button = controls_[static_cast<std::size_t>(k.key)];
        if (button->isChecked() != rules[k.key]) button->setChecked(rules[k.key]);
    }
    // A text still being typed ("12.") stays as it is until it is a number or empty.
    const QString unit = QString::fromStdString(rules.minbet);
    if (minbet_->text() != unit && minbet_->hasAcceptableInput()) minbet_->setText(unit);
    cancel_->setVisible(cancel_shown);
}

void RulesWindow::keyPressEvent(QKeyEvent* event) {
    if (is_help_key(event)) {
        desktop_.open_help();
        event->accept();
        return;
    }
    const auto binding = binding_for(*event);
    if (binding && binding->action == KeyAction::Control && !event->isAutoRepeat())
        if (auto* button = findChild<QPushButton*>(binding->control);
            button != nullptr && button->isVisibleTo(this)) {
            event->accept();
            button->click();
            return;
        }
    QDialog::keyPressEvent(event);
}

void RulesWindow::closeEvent(QCloseEvent* event) {
    // No close box: Accept (or Cancel) is the way on. Only the end of the program closes it.
    if (desktop_.shell().windows().ended)
        event->accept();
    else
        event->ignore();
}

void RulesWindow::reject() {
    // Escape is Cancel where the window has one; at start-up Accept is the only way on.
    if (cancel_->isVisibleTo(this)) cancel_->click();
}

} // namespace velmora::ui
