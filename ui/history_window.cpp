#include "ui/history_window.h"

#include <QAbstractTableModel>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/artwork.h"
#include "ui/help.h"
#include "ui/look.h"

namespace velmora::ui {
namespace {

// The window's colours and sizes.
constexpr Rgb kDealerColour = rgb(176, 0, 0);
constexpr Rgb kPlayerColour = rgb(0, 0, 192);
constexpr Rgb kRunningColour = rgb(0, 0, 192);
constexpr Rgb kTrueColour = rgb(208, 96, 0);
constexpr Rgb kResultColour = rgb(0, 128, 0);
constexpr Rgb kOutcomeColour = rgb(128, 128, 255);
constexpr Rgb kInPlayFill = rgb(255, 255, 192);
constexpr double kHeadingPoints = 9.75;
constexpr double kChartPoints = 8.25;
constexpr double kTapePoints = 9;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QString signed_units(double v) {
    if (v == 0) return QStringLiteral("0");
    return (v > 0 ? QStringLiteral("+") : QString()) + QString::number(v, 'g', 6);
}

QString plural(int n, const char* one, const char* many) {
    return QString::number(n) + ' ' + QString::fromLatin1(n == 1 ? one : many);
}

QString html_colour(Rgb c) {
    return colour(c).name();
}

} // namespace

// The session's rounds as a table; texts are made only for the rows on screen.
class SessionModel : public QAbstractTableModel {
public:
    enum Column {
        Number,
        Shoe,
        Player,
        Dealer,
        Outcome,
        Result,
        Bet,
        Rc,
        Tc,
        Advantage,
        Exact,
        Advice,
        kColumns
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Only the rows that changed are replaced (an action changes the last one or two), so the
    // view does not lay out a long session again at every click. True when rows came or went.
    bool set(std::vector<journal::Round> rounds, bool in_play) {
        const std::size_t settled = rounds_.size() - (in_play_ ? 1 : 0);
        std::size_t keep = 0;
        while (keep < settled && keep < rounds.size() && rounds[keep] == rounds_[keep])
            ++keep;
        if (keep == rounds.size() && keep == rounds_.size() && in_play == in_play_) return false;
        const bool resized = rounds.size() != rounds_.size();
        if (keep < rounds_.size()) {
            beginRemoveRows(QModelIndex(), static_cast<int>(keep),
                            static_cast<int>(rounds_.size()) - 1);
            rounds_.resize(keep);
            endRemoveRows();
        }
        in_play_ = in_play;
        if (keep < rounds.size()) {
            beginInsertRows(QModelIndex(), static_cast<int>(keep),
                            static_cast<int>(rounds.size()) - 1);
            rounds_.insert(rounds_.end(), std::make_move_iterator(rounds.begin() + keep),
                           std::make_move_iterator(rounds.end()));
            endInsertRows();
        }
        return resized;
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rounds_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : kColumns;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char* const kNames[kColumns] = {"#",       "Shoe",  "Player", "Dealer",
                                                     "Outcome", "Units", "Bet",    "RC",
                                                     "TC",      "Adv.",  "Exact",  "Advice"};
        static const char* const kTips[kColumns] = {
            "The round's number in this session",
            "The shoe the round was dealt from",
            "The player's cards, hand by hand after a split",
            "The dealer's cards",
            "Each hand's outcome",
            "What the round won or lost, in units of the suggested bet",
            "The bet suggested for the round",
            "The running count when the round began",
            "The true count when the round began",
            "The advantage estimate when the round began",
            "The exact value of the round, where the analysis worked it out",
            "The advice shown at each of the player's decisions"};
        if (o != Qt::Horizontal || section < 0 || section >= kColumns) return {};
        if (role == Qt::DisplayRole) return QString::fromLatin1(kNames[section]);
        if (role == Qt::ToolTipRole) return QString::fromLatin1(kTips[section]);
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rounds_.size())) return {};
        const journal::Round& r = rounds_[static_cast<std::size_t>(index.row())];
        const bool playing = in_play_ && index.row() + 1 == static_cast<int>(rounds_.size());
        if (role == Qt::BackgroundRole && playing) return colour(kInPlayFill);
        if (role == Qt::TextAlignmentRole)
            return index.column() == Player || index.column() == Dealer ||
                           index.column() == Outcome || index.column() == Advice
                       ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        // A cell too narrow for its text shows it whole in its tip.
        if (role == Qt::ToolTipRole) role = Qt::DisplayRole;
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
        case Number:
            return index.row() + 1;
        case Shoe:
            return r.shoe;
        case Player:
            return q(journal::player_text(r));
        case Dealer: {
            QString d;
            for (char c : r.dealer)
                d += (d.isEmpty() ? QString() : QStringLiteral(" ")) + QChar::fromLatin1(c);
            return d;
        }
        case Outcome: {
            const QString o = q(journal::outcome_text(r));
            if (playing) return o.isEmpty() ? QStringLiteral("in play") : o + " (in play)";
            return r.complete ? o
                              : (o.isEmpty() ? QStringLiteral("cut short") : o + " (cut short)");
        }
        case Result:
            return signed_units(journal::round_result(r));
        case Bet:
            return q(r.bet);
        case Rc:
            return r.running_count;
        case Tc:
            return QString::number(r.true_count, 'f', 1);
        case Advantage:
            return QString::number(r.advantage, 'f', 2);
        case Exact:
            return r.exact_value ? QString::number(*r.exact_value, 'f', 4) : QString();
        case Advice:
            return q(journal::advice_text(r));
        default:
            return {};
        }
    }

private:
    std::vector<journal::Round> rounds_;
    bool in_play_ = false;
};

namespace {

QFont chart_font(bool bold = false) {
    return sans(kChartPoints, bold);
}

QValueAxis* axis(const char* title, const char* format) {
    auto* a = new QValueAxis;
    a->setTitleText(QString::fromLatin1(title));
    a->setTitleFont(chart_font(true));
    a->setLabelsFont(chart_font());
    a->setLabelFormat(QString::fromLatin1(format));
    return a;
}

QChartView* chart_view(QWidget* parent, const char* name, const char* title, QChart* chart) {
    chart->setTitle(QString::fromLatin1(title));
    chart->setTitleFont(sans(kHeadingPoints, true));
    chart->legend()->setFont(chart_font());
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->setBackgroundRoundness(0);
    // Redrawn after each action: no animation to wait for.
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(150);
    return view;
}

QLineSeries* line(const char* name, Rgb c) {
    auto* s = new QLineSeries;
    s->setName(QString::fromLatin1(name));
    QPen pen(colour(c));
    pen.setWidthF(1.5);
    s->setPen(pen);
    return s;
}

// A chart is drawn again only when its points changed.
void replace_if_changed(QLineSeries* series, const QList<QPointF>& points) {
    if (series->points() != points) series->replace(points);
}

// A step of 1, 2 or 5 times a power of ten that cuts a span into about `parts`.
double nice_step(double span, int parts) {
    const double rough = std::max(span / parts, 1e-9);
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) return m * power;
    return 10 * power;
}

// An axis from below `low` to above `high` with its ticks at whole steps.
void set_ticks(QValueAxis* a, double low, double high, double step) {
    const double from = std::floor(low / step) * step, to = std::ceil(high / step) * step;
    a->setRange(from, to);
    a->setTickCount(static_cast<int>(std::lround((to - from) / step)) + 1);
}

} // namespace

HistoryWindow::HistoryWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName("history");
    setWindowTitle(kHistoryCaption);
    setWindowIcon(program_icon());
    setModal(false);
    setFont(sans(kBasePoints));
    const double dpi = logical_dpi(this);
    resize(to_px_size(kHistoryWidth, kHistoryHeight, dpi));
    setSizeGripEnabled(true);

    shoe_heading_ = new QLabel(this);
    shoe_heading_->setObjectName("shoeHeading");
    shoe_heading_->setFont(sans(kHeadingPoints, true));
    apply(shoe_heading_, Look{.points = kHeadingPoints, .bold = true, .text = kBlue});

    tape_ = new QTextEdit(this);
    tape_->setObjectName("tape");
    tape_->setReadOnly(true);
    tape_->setFont(sans(kTapePoints));
    tape_->setToolTip("Every card of this shoe in the order it was entered, round by round: D "
                      "the dealer's, P the player's (P1 to P4 the hands of a split), then the "
                      "round's outcome.");

    session_heading_ = new QLabel(this);
    session_heading_->setObjectName("sessionHeading");
    apply(session_heading_, Look{.points = kHeadingPoints, .bold = true, .text = kBlue});

    model_ = new SessionModel(this);
    rounds_ = new QTableView(this);
    rounds_->setObjectName("rounds");
    rounds_->setModel(model_);
    rounds_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rounds_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rounds_->setWordWrap(false);
    rounds_->setCornerButtonEnabled(false);
    rounds_->verticalHeader()->hide();
    // Fixed row heights and column widths: a long session costs nothing to lay out.
    rounds_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rounds_->verticalHeader()->setDefaultSectionSize(rounds_->fontMetrics().height() + 4);
    rounds_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    rounds_->horizontalHeader()->setStretchLastSection(true);
    {
        const QFontMetrics m = rounds_->fontMetrics();
        // Wide enough for its title and a typical value.
        const char* const samples[SessionModel::kColumns] = {
            "999", "Shoe", "8 3 T (doubled)", "T 6 A 2", "Win / Lose", "+1.5", "100",
            "-99", "-9.9", "-1.25",           "-0.0123", "Hit, Stand"};
        for (int c = 0; c < SessionModel::kColumns; ++c) {
            const QString title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            rounds_->setColumnWidth(
                c, std::max(m.horizontalAdvance(title), m.horizontalAdvance(samples[c])) + 14);
        }
    }

    // The count through the shoe: the running count on the left, the true count on the right.
    auto* counts = new QChart;
    running_ = line("Running count", kRunningColour);
    true_ = line("True count", kTrueColour);
    counts->addSeries(running_);
    counts->addSeries(true_);
    cards_axis_ = axis("Cards into the shoe", "%d");
    running_axis_ = axis("Running count", "%d");
    true_axis_ = axis("True count", "%.1f");
    running_axis_->setLabelsColor(colour(kRunningColour));
    true_axis_->setLabelsColor(colour(kTrueColour));
    counts->addAxis(cards_axis_, Qt::AlignBottom);
    counts->addAxis(running_axis_, Qt::AlignLeft);
    counts->addAxis(true_axis_, Qt::AlignRight);
    running_->attachAxis(cards_axis_);
    running_->attachAxis(running_axis_);
    true_->attachAxis(cards_axis_);
    true_->attachAxis(true_axis_);
    QChartView* count_view = chart_view(this, "countChart", "The count through this shoe", counts);

    // The session's result, round by round.
    auto* results = new QChart;
    result_ = line("Result in units", kResultColour);
    results->addSeries(result_);
    rounds_axis_ = axis("Round", "%d");
    units_axis_ = axis("Units", "%.1f");
    results->addAxis(rounds_axis_, Qt::AlignBottom);
    results->addAxis(units_axis_, Qt::AlignLeft);
    result_->attachAxis(rounds_axis_);
    result_->attachAxis(units_axis_);
    results->legend()->hide();
    QChartView* result_view = chart_view(this, "resultChart", "This session's result", results);

    // The hands by outcome.
    auto* outcome_chart = new QChart;
    outcomes_ = new QBarSet("Hands");
    outcomes_->setColor(colour(kOutcomeColour));
    outcomes_->setLabelColor(Qt::black);
    outcomes_->setLabelFont(chart_font());
    for (std::size_t i = 0; i < journal::kOutcomeCount; ++i)
        outcomes_->append(0);
    auto* bars = new QBarSeries;
    bars->append(outcomes_);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    outcome_chart->addSeries(bars);
    auto* kinds = new QBarCategoryAxis;
    for (const char* name : journal::kOutcomeNames)
        kinds->append(QString::fromLatin1(name));
    kinds->setLabelsFont(chart_font());
    kinds->setTitleText("Outcome");
    kinds->setTitleFont(chart_font(true));
    hands_axis_ = axis("Hands", "%d");
    outcome_chart->addAxis(kinds, Qt::AlignBottom);
    outcome_chart->addAxis(hands_axis_, Qt::AlignLeft);
    bars->attachAxis(kinds);
    bars->attachAxis(hands_axis_);
    outcome_chart->legend()->hide();
    QChartView* outcome_view =
        chart_view(this, "outcomeChart", "This session's hands by outcome", outcome_chart);

    auto* export_button = new QPushButton("Export...", this);
    export_button->setObjectName("export");
    export_button->setToolTip("Saves this session's rounds as a CSV file, one row per hand, "
                              "for a spreadsheet.");
    export_button->setAutoDefault(false);
    connect(export_button, &QPushButton::clicked, this, [this] { export_rounds(); });
    auto* close_button = new QPushButton("Close", this);
    close_button->setObjectName("close");
    close_button->setToolTip("Click this to return to the main screen.");
    close_button->setAutoDefault(false);
    connect(close_button, &QPushButton::clicked, this, [this] {
        if (on_close)
            on_close();
        else
            hide();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(shoe_heading_);
    left->addWidget(tape_, 2);
    left->addWidget(session_heading_);
    left->addWidget(rounds_, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(count_view, 4);
    right->addWidget(result_view, 3);
    right->addWidget(outcome_view, 3);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(export_button);
    buttons->addWidget(close_button);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(columns, 1);
    all->addLayout(buttons);

    render(journal::make_history({}, journal::Round{}));
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::render(const journal::History& h) {
    written_.assign(h.session.begin(), h.session.end() - (h.in_play ? 1 : 0));
    const int shoe_rounds = static_cast<int>(h.shoe_rounds.size());
    const int cards = static_cast<int>(h.counts.size()) - 1;
    shoe_heading_->setText(h.shoe == 0 ? QStringLiteral("This shoe")
                                       : QStringLiteral("Shoe %1: %2, %3")
                                             .arg(h.shoe)
                                             .arg(plural(shoe_rounds, "round", "rounds"),
                                                  plural(cards, "card", "cards")));
    const int rounds = static_cast<int>(h.session.size());
    session_heading_->setText(
        QStringLiteral("This session: %1, %2 units")
            .arg(plural(rounds, "round", "rounds"), signed_units(h.results.back())));
    render_tape(h);
    if (model_->set(h.session, h.in_play) && rounds > 0) rounds_->scrollToBottom();
    render_charts(h);
}

void HistoryWindow::render_tape(const journal::History& h) {
    const QString dealer = html_colour(kDealerColour), player = html_colour(kPlayerColour);
    const int first = static_cast<int>(h.session.size() - h.shoe_rounds.size()) + 1;
    QStringList lines;
    for (std::size_t i = 0; i < h.shoe_rounds.size(); ++i) {
        const journal::Round& r = h.shoe_rounds[i];
        const bool split = r.hands.size() > 1;
        QString line = QStringLiteral("<b>%1</b>&nbsp;&nbsp;").arg(first + static_cast<int>(i));
        for (const journal::Card& c : r.cards) {
            const bool is_dealer = c.hand == journal::kDealer;
            const QString who = is_dealer ? QStringLiteral("D")
                                : split   ? QStringLiteral("P%1").arg(c.hand)
                                          : QStringLiteral("P");
            line += QStringLiteral("<span style=\"color:%1\">%2&nbsp;%3</span>&nbsp;&nbsp;")
                        .arg(is_dealer ? dealer : player, who, QChar::fromLatin1(c.rank));
        }
        const bool playing = h.in_play && i + 1 == h.shoe_rounds.size();
        QString outcome = q(journal::outcome_text(r)).toHtmlEscaped();
        if (playing)
            outcome =
                outcome.isEmpty() ? QStringLiteral("<i>in play</i>") : outcome + " <i>in play</i>";
        else if (!r.complete)
            outcome += QStringLiteral(" <i>cut short</i>");
        line += QStringLiteral("&nbsp;<b>%1</b>").arg(outcome);
        lines.append(line);
    }
    if (lines.isEmpty()) lines.append(QStringLiteral("<i>No cards entered in this shoe yet.</i>"));

    // An action changes the last round or two: the lines before them stay as they are laid out,
    // which keeps a full shoe's tape from being parsed and laid out again at every click.
    qsizetype keep = 0;
    while (keep < lines.size() && keep < tape_lines_.size() && lines[keep] == tape_lines_[keep])
        ++keep;
    if (keep == lines.size() && keep == tape_lines_.size()) return;
    QTextDocument* doc = tape_->document();
    QTextCursor cursor(doc);
    if (keep == 0) {
        doc->clear();
    } else if (keep < tape_lines_.size()) {
        cursor.setPosition(doc->findBlockByNumber(static_cast<int>(keep)).position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
    for (qsizetype i = keep; i < lines.size(); ++i) {
        if (i > 0) cursor.insertBlock();
        cursor.setCharFormat(QTextCharFormat());
        cursor.insertHtml(lines[i]);
    }
    tape_lines_ = lines;
    tape_->moveCursor(QTextCursor::End);
    tape_->ensureCursorVisible();
}

void HistoryWindow::render_charts(const journal::History& h) {
    QList<QPointF> running, trues;
    running.reserve(static_cast<qsizetype>(h.counts.size()));
    trues.reserve(static_cast<qsizetype>(h.counts.size()));
    double rc_limit = 0, tc_limit = 0;
    for (const journal::CountPoint& p : h.counts) {
        running.append(QPointF(p.card, p.running_count));
        trues.append(QPointF(p.card, p.true_count));
        rc_limit = std::max(rc_limit, std::abs(static_cast<double>(p.running_count)));
        tc_limit = std::max(tc_limit, std::abs(p.true_count));
    }
    replace_if_changed(running_, running);
    replace_if_changed(true_, trues);
    // Both counts about one zero line, two steps each way.
    const int last_card = h.counts.back().card;
    const double decks = std::max(1.0, std::ceil((last_card + 1) / 52.0));
    set_ticks(cards_axis_, 0, 52 * decks, decks <= 2 ? 13 : 26 * std::ceil(decks / 4));
    const double rc = nice_step(std::max(4.0, rc_limit), 2);
    set_ticks(running_axis_, -2 * rc, 2 * rc, rc);
    const double tc = nice_step(std::max(1.0, tc_limit), 2);
    set_ticks(true_axis_, -2 * tc, 2 * tc, tc);

    QList<QPointF> results;
    results.reserve(static_cast<qsizetype>(h.results.size()));
    double low = -2, high = 2;
    for (std::size_t i = 0; i < h.results.size(); ++i) {
        results.append(QPointF(static_cast<double>(i), h.results[i]));
        low = std::min(low, h.results[i]);
        high = std::max(high, h.results[i]);
    }
    replace_if_changed(result_, results);
    const double rounds = std::max(10.0, static_cast<double>(h.results.size() - 1));
    set_ticks(rounds_axis_, 0, rounds, nice_step(rounds, 5));
    const double unit_step = nice_step(high - low, 4);
    set_ticks(units_axis_, low, high, unit_step);
    units_axis_->setLabelFormat(unit_step < 1 ? "%.1f" : "%d");

    int most = 0;
    for (std::size_t i = 0; i < journal::kOutcomeCount; ++i) {
        if (outcomes_->at(static_cast<qsizetype>(i)) != h.outcomes[i])
            outcomes_->replace(static_cast<qsizetype>(i), h.outcomes[i]);
        most = std::max(most, h.outcomes[i]);
    }
    // Room above the tallest bar for its label.
    const double top = std::max(4.0, most * 1.15);
    set_ticks(hands_axis_, 0, top, std::max(1.0, nice_step(top, 4)));
}

void HistoryWindow::export_rounds() {
    QString path;
    if (choose_export_file) {
        path = choose_export_file();
    } else {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString name = QStringLiteral("velmora-session-%1.csv")
                                 .arg(QDate::currentDate().toString(Qt::ISODate));
        path = QFileDialog::getSaveFileName(this, "Export the session's rounds",
                                            QDir(folder).filePath(name), "CSV files (*.csv)");
    }
    if (path.isEmpty()) return;
    const std::string problem =
        journal::export_csv(written_, QFile::encodeName(path).toStdString());
    if (!problem.empty()) {
        QMessageBox box(QMessageBox::Warning, kHistoryCaption, q(problem), QMessageBox::Ok, this);
        box.setObjectName("message");
        box.exec();
    }
}

void HistoryWindow::keyPressEvent(QKeyEvent* event) {
    if (is_help_key(event) && on_help) {
        on_help();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void HistoryWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (on_close)
        on_close();
    else
        hide();
}

// Escape closes like the Close button.
void HistoryWindow::reject() {
    if (on_close)
        on_close();
    else
        hide();
}

} // namespace velmora::ui
