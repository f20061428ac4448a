/*
 * Fills, shows, hides and places the analysis window beside the table. Control enters at
 * AnalysisDesk::render, which reads the table and the round book. The presenter turns them into an
 * AnalysisView, and AnalysisWindow::render copies that onto labels and bars built once in the
 * constructor. A window already on screen is refreshed through a posted event, while one just
 * opening is filled, placed and then shown, in that order. Worker results go into the book first
 * and then cause another render if the window is open. Closing goes back through the desk, so that
 * the window's place is read before it is hidden.
 */
#include "ui/analysis_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/artwork.h"
#include "ui/desktop.h"
#include "ui/key_router.h"
#include "ui/look.h"
#include "ui/window_fit.h"

namespace velmora::ui {

// A bar drawn from a fraction: a play's value across a zero line in the middle (-1 to 1, drawn
// left of the line for a loss), or a chance up from the bottom (0 to 1).
class Bar : public QWidget {
public:
    enum class Kind { Value, Chance };
    Bar(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {}

    // Clamps before comparing, so 1.2 followed by 1.5 in the same colour counts as no change and
    // causes no repaint. A Chance bar raises negative input to 0, where a Value bar keeps it down
    // to -1.
    void set(double fraction, Rgb colour) {
        fraction = std::clamp(fraction, kind_ == Kind::Value ? -1.0 : 0.0, 1.0);
        if (fraction == fraction_ && colour.r == colour_.r && colour.g == colour_.g &&
            colour.b == colour_.b)
            return;
        fraction_ = fraction;
        colour_ = colour;
        update();
    }
    // The fraction after clamping, which may differ from what was passed to set().
    double fraction() const { return fraction_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, colour(kTrack));
        if (kind_ == Kind::Value) {
            // A full bar covers one half of the width. At 100 px wide, mid is 50 and -0.5 gives a
            // length of 25, drawn from x = 25 up to the line at 50.
            const int mid = r.width() / 2;
            const int length = static_cast<int>(std::lround(std::fabs(fraction_) * mid));
            const QRect bar = fraction_ < 0 ? QRect(mid - length, 0, length, r.height())
                                            : QRect(mid, 0, length, r.height());
            p.fillRect(bar, colour(colour_));
            // Drawn after the bar, because a gain starts at mid and would otherwise cover the zero
            // line.
            p.fillRect(QRect(mid, 0, 1, r.height()), Qt::black);
        } else {
            // Qt's y grows downwards, so the bar starts at height minus length to stand on the
            // bottom edge: 0.25 of 100 px is 25 px, from y = 75.
            const int length = static_cast<int>(std::lround(fraction_ * r.height()));
            p.fillRect(QRect(0, r.height() - length, r.width(), length), colour(colour_));
        }
    }

private:
    static constexpr Rgb kTrack = rgb(240, 240, 240);
    Kind kind_;
    double fraction_ = 0;
    Rgb colour_ = rgb(0, 0, 0);
};

namespace {

constexpr Rgb kGain = rgb(0, 160, 0);
constexpr Rgb kLoss = rgb(200, 40, 40);
constexpr Rgb kDealerBar = rgb(64, 64, 200);
constexpr Rgb kBlackjackBar = kDarkPurple;

constexpr Look kPlain{};
constexpr Look kBold{.bold = true};
constexpr Look kHeading{.bold = true, .text = kBlue};
constexpr Look kValue{.align = Qt::AlignRight | Qt::AlignVCenter};
constexpr Look kBest{.bold = true, .text = kGain};
constexpr Look kSmallCentred{.points = 7.5, .align = Qt::AlignCenter};
constexpr Look kFigure{.bold = true};

// The layout, in twips: the spot on top, a row per play, the table's word, insurance, the
// dealer's chart, and the round's figures at the foot.
constexpr int kMargin = 120, kInner = kAnalysisWidth - 2 * kMargin;
constexpr Box kHandBox{kMargin, 90, kInner, 270};
constexpr Box kHeadingBox{kMargin, 420, kInner, 240};
// Shares its area with the first play rows, which also start at 720. That works because render()
// shows either the status or the rows, never both.
constexpr Box kStatusBox{kMargin, 720, kInner, 570};
// Row i starts at 720 + 330 * i, so the fifth starts at 2040 and ends at 2325, clear of the advice
// at 2430. A sixth row would run into it.
constexpr int kPlayTop = 720, kPlayPitch = 330, kPlayHeight = 285;
constexpr int kNameLeft = kMargin, kNameWidth = 1020;
constexpr int kBarLeft = 1170, kBarWidth = 2700;
constexpr int kValueLeft = 3900, kValueWidth = 1080;
constexpr int kBestLeft = 5040, kBestWidth = 540;
constexpr Box kAdviceBox{kMargin, 2430, kInner, 270};
constexpr Box kNoteBox{kMargin, 2700, kInner, 270};
constexpr Box kInsuranceBox{kMargin, 2970, kInner, 270};
constexpr Box kDealerHeadingBox{kMargin, 3300, kInner, 240};
// The division drops the remainder. With eight columns the pitch is 5460 / 8 = 682, which leaves
// 22 between columns 660 wide.
constexpr int kColumnPitch = kInner / static_cast<int>(kDealerColumns), kColumnWidth = 660;
constexpr int kChanceTop = 3570, kChanceHeight = 240;
constexpr int kChartTop = 3840, kChartHeight = 870;
constexpr int kColumnNameTop = 4740, kColumnNameHeight = 240;
constexpr Box kRoundBox{kMargin, 5100, kInner, 270};
constexpr Box kEstimateBox{kMargin, 5370, kInner, 270};

// Parts of the object names, not the words shown. The order must match analysis::Play, because the
// constructor casts the same index to a Play for the row's visible word.
constexpr std::array<const char*, 5> kPlayNames{"stand", "hit", "double", "split", "surrender"};
constexpr std::array<const char*, kDealerColumns> kColumnNames{"17", "18",   "19",   "20",
                                                               "21", "bust", "less", "bj"};
// Same order as kColumnNames and view.dealer, since one index serves them all. The blackjack
// column must stay last, as render() picks its colour by position.
constexpr std::array<const char*, kDealerColumns> kColumnTips{
    "The dealer ends on 17",
    "The dealer ends on 18",
    "The dealer ends on 19",
    "The dealer ends on 20",
    "The dealer ends on 21",
    "The dealer busts",
    "The shoe runs out with the dealer below 17",
    "The dealer has a blackjack: the chance before the look"};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Leaves a label alone when its text is unchanged, so render() can pass every value each time at
// little cost.
void set_text(QLabel* label, const std::string& text) {
    const QString t = q(text);
    if (label->text() != t) label->setText(t);
}

} // namespace

// Builds every widget once, as children of the window, which therefore deletes them. Later renders
// change only text, fonts, bars and visibility.
AnalysisWindow::AnalysisWindow(AnalysisDesk& desk, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      desk_(desk) {
    setObjectName("analysis_window");
    setWindowTitle(kAnalysisCaption);
    setWindowIcon(program_icon());
    setModal(false);
    // Beside the table, without taking the keyboard from it; the table's keys typed here reach
    // the table.
    setAttribute(Qt::WA_ShowWithoutActivating);
    send_table_keys(*this);
    setFont(sans(kBasePoints));
    const double dpi = logical_dpi(this);
    setFixedSize(to_px_size(kAnalysisWidth, kAnalysisHeight, dpi));

    // Both strings are copied into QStrings here, so the temporary names the loops build with
    // c_str() need to last only for the call.
    auto label = [&](const char* name, Box box, const Look& look, const char* text = "") {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(name);
        l->setGeometry(to_px(box, dpi));
        apply(l, look);
        return l;
    };
    hand_ = label("analysis_hand", kHandBox, kBold);
    heading_ = label("analysis_heading", kHeadingBox, kHeading,
                     "Each play's value, in per cent of the bet");
    status_ = label("analysis_status", kStatusBox, kPlain);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (std::size_t i = 0; i < plays_.size(); ++i) {
        const int top = kPlayTop + static_cast<int>(i) * kPlayPitch;
        const std::string n = kPlayNames[i];
        PlayWidgets& w = plays_[i];
        w.name = label(("name_" + n).c_str(), {kNameLeft, top, kNameWidth, kPlayHeight}, kPlain,
                       play_word(static_cast<analysis::Play>(i)));
        w.bar = new Bar(Bar::Kind::Value, this);
        w.bar->setObjectName(q("bar_" + n));
        // Inset by 45 at top and bottom, so the bar is 195 high in a row of 285 and neighbouring
        // bars stay apart.
        w.bar->setGeometry(to_px(Box{kBarLeft, top + 45, kBarWidth, kPlayHeight - 90}, dpi));
        w.value =
            label(("value_" + n).c_str(), {kValueLeft, top, kValueWidth, kPlayHeight}, kValue);
        w.best =
            label(("best_" + n).c_str(), {kBestLeft, top, kBestWidth, kPlayHeight}, kBest, "best");
    }
    advice_ = label("analysis_advice", kAdviceBox, kPlain);
    advice_note_ = label("analysis_cost", kNoteBox, kPlain);
    insurance_ = label("analysis_insurance", kInsuranceBox, kPlain);
    dealer_heading_ = label("dealer_heading", kDealerHeadingBox, kHeading,
                            "Dealer's final total (BJ: before the look)");

    for (std::size_t i = 0; i < kDealerColumns; ++i) {
        const int left = kMargin + static_cast<int>(i) * kColumnPitch;
        const std::string n = kColumnNames[i];
        DealerWidgets& w = dealer_[i];
        w.chance = label(("chance_" + n).c_str(), {left, kChanceTop, kColumnWidth, kChanceHeight},
                         kSmallCentred);
        w.bar = new Bar(Bar::Kind::Chance, this);
        w.bar->setObjectName(q("chart_" + n));
        // 120 is left free on each side, which centres a bar 420 wide under its 660 wide chance.
        w.bar->setGeometry(
            to_px(Box{left + 120, kChartTop, kColumnWidth - 240, kChartHeight}, dpi));
        w.name =
            label(("column_" + n).c_str(), {left, kColumnNameTop, kColumnWidth, kColumnNameHeight},
                  kSmallCentred, kDealerColumnNames[i]);
        // The three parts are separate widgets, so each needs the tip for it to appear anywhere
        // over the column.
        for (QWidget* part : {static_cast<QWidget*>(w.chance), static_cast<QWidget*>(w.bar),
                              static_cast<QWidget*>(w.name)})
            part->setToolTip(QString::fromUtf8(kColumnTips[i]));
    }
    round_ = label("round_value", kRoundBox, kFigure);
    round_->setToolTip("The exact expected return of the next round dealt from this shoe, "
                       "every hand played by its best play");
    estimate_ = label("round_estimate", kEstimateBox, kPlain);
    estimate_->setToolTip("The player's advantage as the main window's BSE field shows it");
}

// Hidden widgets are updated too, so nothing stale appears when a spot returns. The round's value
// and the estimate do not depend on view.spot and are never hidden here.
void AnalysisWindow::render(const AnalysisView& view) {
    set_text(hand_, view.hand);
    set_text(status_, view.status);
    status_->setVisible(!view.spot);
    heading_->setVisible(view.spot);

    // All bars share one scale, the largest absolute value, so their lengths compare. With values
    // 0.1 and -0.5 the scale is 0.5, and the bars are 0.2 to the right and a full half to the
    // left.
    double scale = 0;
    for (const PlayRow& row : view.plays)
        if (row.value) scale = std::max(scale, std::fabs(*row.value));
    // Small values keep a scale of a quarter of the bet, so that a near-even hand's bars stay
    // short rather than fill the row.
    scale = std::max(scale, 0.25);
    for (std::size_t i = 0; i < plays_.size(); ++i) {
        const PlayRow& row = view.plays[i];
        PlayWidgets& w = plays_[i];
        set_text(w.value, row.text);
        // A play without a value counts as 0 here only to give the bar a number; the bar itself is
        // hidden below.
        const double v = row.value.value_or(0);
        w.bar->set(v / scale, v < 0 ? kLoss : kGain);
        QFont f = w.name->font();
        // The font is set only when the best play changes, since setting it makes the label lay
        // itself out and paint again.
        if (f.bold() != row.best) {
            f.setBold(row.best);
            w.name->setFont(f);
        }
        for (QWidget* part : {static_cast<QWidget*>(w.name), static_cast<QWidget*>(w.value)})
            part->setVisible(view.spot);
        w.bar->setVisible(view.spot && row.value.has_value());
        w.best->setVisible(view.spot && row.best);
    }

    set_text(advice_, view.advice);
    set_text(advice_note_, view.advice_note);
    set_text(insurance_, view.insurance);
    for (QWidget* w : {advice_, advice_note_})
        w->setVisible(view.spot);
    insurance_->setVisible(view.spot && !view.insurance.empty());
    dealer_heading_->setVisible(view.spot);

    // The bars are relative to the tallest shown column: with a tallest chance of 0.28, a chance
    // of 0.14 fills half the height. The exact chance is in the text above the bar. When nothing
    // is above zero, the test below avoids dividing by zero.
    double tallest = 0;
    for (const DealerColumn& c : view.dealer)
        if (c.shown) tallest = std::max(tallest, c.chance);
    for (std::size_t i = 0; i < kDealerColumns; ++i) {
        const DealerColumn& c = view.dealer[i];
        DealerWidgets& w = dealer_[i];
        set_text(w.chance, c.text);
        w.bar->set(tallest > 0 ? c.chance / tallest : 0,
                   i + 1 == kDealerColumns ? kBlackjackBar : kDealerBar);
        const bool shown = view.spot && c.shown;
        for (QWidget* part : {static_cast<QWidget*>(w.chance), static_cast<QWidget*>(w.bar),
                              static_cast<QWidget*>(w.name)})
            part->setVisible(shown);
    }

    set_text(round_, view.round);
    set_text(estimate_, view.estimate);
}

// The stored place is only a wish, handed to spot_beside together with the order of sides to try.
// The returned place is where the window was really put.
AnalysisPlace AnalysisWindow::place(const std::optional<AnalysisPlace>& stored, const QWidget& main,
                                    std::span<const placement::Rect> others) {
    const double dpi = logical_dpi(this);
    std::optional<QPoint> at;
    if (stored) at = QPoint(to_px(stored->left, dpi), to_px(stored->top, dpi));
    // Right of the main window first, where the eye goes from the table's own advice; it may
    // shrink by a quarter to stand clear of the main window's figures.
    constexpr placement::Side kOrder[] = {placement::Side::Right, placement::Side::Left,
                                          placement::Side::Below, placement::Side::Above};
    const placement::Spot spot =
        spot_beside(measure(*this), zoom(), 0.75 * zoom(), at, main, others, kOrder);
    // The spot was worked out for this scale, so the two belong together: moving without scaling
    // could leave a window of another size at that position.
    set_scale(*this, spot.scale);
    move(spot.frame.left, spot.frame.top);
    // If the window landed on the stored pixel, the stored twips are returned unchanged, so
    // repeated openings cannot shift them by rounding. An empty `at` never equals a point, so
    // `stored` is set whenever it is read here.
    if (at == QPoint(spot.frame.left, spot.frame.top)) return *stored;
    return {to_twips(spot.frame.left, dpi), to_twips(spot.frame.top, dpi)};
}

AnalysisPlace AnalysisWindow::placed() const {
    const double dpi = logical_dpi(this);
    const QRect frame = frameGeometry();
    return {to_twips(frame.x(), dpi), to_twips(frame.y(), dpi)};
}

void AnalysisWindow::closeEvent(QCloseEvent* event) {
    // The close box closes the window as F2 does; at the end the program closes it itself.
    if (isVisible() && desk_.open()) {
        desk_.toggle();
        // Ignoring the event keeps Qt from hiding the window itself; AnalysisDesk::render does
        // that after it has read the place.
        event->ignore();
        return;
    }
    event->accept();
}

void AnalysisWindow::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Moves of a hidden window, such as the one made by place() before showing, are not recorded
    // from here; the desk writes that place itself.
    if (isVisible()) desk_.moved();
}

// QDialog calls this for Escape. The base version is not called, because it would hide the window
// while the desk still counted it as open.
void AnalysisWindow::reject() {
    if (desk_.open()) desk_.toggle();
}

namespace {

// The window's values, due after the table's paint. The paint is posted at low priority, and so
// is this, behind it: posted events of one priority come in the order they were posted.
const QEvent::Type kViewDue = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

// A QObject to receive the posted event, since AnalysisDesk is not one. Qt drops events still
// pending for a destroyed QObject, so none can reach a desk that is gone.
class AnalysisDesk::ViewDue : public QObject {
public:
    explicit ViewDue(AnalysisDesk& desk) : desk_(desk) {}

    bool event(QEvent* e) override {
        if (e->type() != kViewDue) return QObject::event(e);
        desk_.show_view();
        return true;
    }

private:
    AnalysisDesk& desk_;
};

AnalysisDesk::AnalysisDesk(Desktop& desktop, QWidget& main)
    : desktop_(desktop), main_(main), worker_([this](RoundResult result) {
          // Stored even when the window is closed, so that a later render can pass the value to
          // the journal.
          book_.deliver(std::move(result));
          if (open_ && !desktop_.shell().windows().ended) render(desktop_.shell().table());
      }),
      window_(std::make_unique<AnalysisWindow>(*this, &main)),
      view_due_(std::make_unique<ViewDue>(*this)) {}

// The window goes before the worker, whose results it would show.
AnalysisDesk::~AnalysisDesk() {
    window_.reset();
}

// The exact value is set on every call, even with the window closed, and is cleared when not
// known, so an earlier round's value does not linger. The worker is asked only while the window is
// to be shown.
void AnalysisDesk::render(const BJ& bj) {
    // The journal keeps the next round's exact value with the round, where it is known.
    const RoundBook::Figure figure = book_.figure(bj);
    desktop_.shell().rounds().set_exact_value(figure.state == RoundBook::State::Known
                                                  ? std::optional<double>(figure.value)
                                                  : std::nullopt);
    const bool ended = desktop_.shell().windows().ended;
    const bool shown = open_ && !ended && main_.isVisible();
    if (!shown) {
        if (window_->isVisible()) {
            // Must come before hide(), while the frame still has its position on the screen.
            keep_place(true);
            window_->hide();
        }
        return;
    }
    if (const auto key = book_.request(bj)) worker_.ask(*key);
    if (window_->isVisible()) {
        // The table is painted first; the spot's values (most of the work) follow at once.
        if (!view_posted_) {
            // One event at most is pending: several renders before the event loop runs lead to a
            // single update, which reads the table as it is by then.
            view_posted_ = true;
            QCoreApplication::postEvent(view_due_.get(), new QEvent(kViewDue),
                                        Qt::LowEventPriority);
        }
        return;
    }
    // A window that opens shows its values from the start.
    window_->render(presenter_.view(bj, book_));
    // The place is read, adjusted to the present screen and written back before show(), so the
    // window does not appear first somewhere else.
    SettingsStore& store = desktop_.shell().store();
    write_analysis_place(
        window_->place(read_analysis_place(store), main_, desktop_.frames_beside(window_.get())),
        store);
    window_->show();
}

void AnalysisDesk::show_view() {
    // Cleared before anything else, and even when the window has been hidden since the post;
    // otherwise later renders would never post again.
    view_posted_ = false;
    if (window_->isVisible()) window_->render(presenter_.view(desktop_.shell().table(), book_));
}

// Clearing open_ first sends render() down its hiding path, which also commits the place. A later
// close event then finds the desk closed and is accepted.
void AnalysisDesk::end() {
    open_ = false;
    render(desktop_.shell().table());
}

// Leaves open_ alone and passes the request to the Desktop; the flag itself is changed through
// set_open().
void AnalysisDesk::toggle() {
    desktop_.toggle_analysis();
}

void AnalysisDesk::moved() {
    keep_place(false);
}

void AnalysisDesk::keep_place(bool commit) {
    SettingsStore& store = desktop_.shell().store();
    write_analysis_place(window_->placed(), store);
    // Closing keeps the place at once; a move only notes it, so that dragging the window does
    // not write the settings file at every step.
    if (commit) static_cast<void>(store.commit());
}

} // namespace velmora::ui
