// The history and simulation windows' charts, built as the module velmora-charts: the only code
// of the program that links Qt Charts. It reads the history records and the look's colours, both
// header-only, and is handed the window's fonts, so that it needs nothing from the program's
// static libraries.
#include "ui/history_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/look.h"

namespace velmora::ui {
namespace {

constexpr Rgb kRunningColour = rgb(0, 0, 192);
constexpr Rgb kTrueColour = rgb(208, 96, 0);
constexpr Rgb kResultColour = rgb(0, 128, 0);
constexpr Rgb kOutcomeColour = rgb(128, 128, 255);
constexpr Rgb kShareColour = rgb(176, 176, 255);
constexpr Rgb kWinColour = rgb(0, 128, 0);
constexpr Rgb kRuinColour = rgb(200, 40, 40);
constexpr int kLowestCount = -10; // the simulation's true counts, -10 to +10

// The format must suit the steps the axis will get: "%d" shows whole numbers, so ticks at
// fractions would carry misleading labels. The axis belongs to no chart until addAxis hands it
// over.
QValueAxis* axis(const ChartFonts& fonts, const char* title, const char* format) {
    auto* a = new QValueAxis;
    a->setTitleText(QString::fromLatin1(title));
    a->setTitleFont(fonts.axis_title);
    a->setLabelsFont(fonts.text);
    a->setLabelFormat(QString::fromLatin1(format));
    return a;
}

// Gives each chart the common look and wraps it in a view. The parent widget owns the view, the
// view takes over the chart, and the chart owns its series and axes, so nothing here is deleted by
// hand.
QChartView* chart_view(QWidget* parent, const ChartFonts& fonts, const char* name,
                       const char* title, QChart* chart) {
    chart->setTitle(QString::fromLatin1(title));
    chart->setTitleFont(fonts.title);
    chart->legend()->setFont(fonts.text);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->setBackgroundRoundness(0);
    // Redrawn after each action: no animation to wait for.
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    // Low enough that the three fit a screen 500 pixels high, where the window may be made
    // smaller than its first size.
    view->setMinimumHeight(100);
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
    // Takes the first round step that is not below span / parts, so that `parts` steps are enough
    // to cover the span. A span of 7 in 2 parts needs 3.5: 1 and 2 are too small, so the step is
    // 5. A span of 15 needs 7.5, which passes 5 as well, and the step is 10. The floor of 1e-9
    // keeps the logarithm from meeting zero.
    const double rough = std::max(span / parts, 1e-9);
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) return m * power;
    return 10 * power;
}

// An axis from below `low` to above `high` with its ticks at whole steps.
void set_ticks(QValueAxis* a, double low, double high, double step) {
    // Both ends move outwards to multiples of the step, so the ticks fall on multiples too. From
    // -2 to 3.2 in steps of 2 the range becomes -2 to 4, with 6 / 2 + 1 = 4 ticks. The quotient is
    // whole but for floating-point error; lround removes that, where a plain cast could lose a
    // tick. The step must be above zero.
    const double from = std::floor(low / step) * step, to = std::ceil(high / step) * step;
    a->setRange(from, to);
    a->setTickCount(static_cast<int>(std::lround((to - from) / step)) + 1);
}

// The session's three charts, built once and afterwards only fed with new points. The members
// point to objects owned by the charts, which go with the parent widget, so render must not be
// called once that widget is gone.
class Charts final : public HistoryCharts {
public:
    Charts(QWidget* parent, QBoxLayout* column, const ChartFonts& fonts);
    void render(const journal::History& history) override;

private:
    QLineSeries* running_ = nullptr;
    QLineSeries* true_ = nullptr;
    QValueAxis* cards_axis_ = nullptr;
    QValueAxis* running_axis_ = nullptr;
    QValueAxis* true_axis_ = nullptr;
    QLineSeries* result_ = nullptr;
    QValueAxis* rounds_axis_ = nullptr;
    QValueAxis* units_axis_ = nullptr;
    QBarSet* outcomes_ = nullptr;
    QValueAxis* hands_axis_ = nullptr;
};

Charts::Charts(QWidget* parent, QBoxLayout* column, const ChartFonts& fonts) {
    // The count through the shoe: the running count on the left, the true count on the right.
    auto* counts = new QChart;
    running_ = line("Running count", kRunningColour);
    true_ = line("True count", kTrueColour);
    counts->addSeries(running_);
    counts->addSeries(true_);
    cards_axis_ = axis(fonts, "Cards into the shoe", "%d");
    running_axis_ = axis(fonts, "Running count", "%d");
    true_axis_ = axis(fonts, "True count", "%.1f");
    running_axis_->setLabelsColor(colour(kRunningColour));
    true_axis_->setLabelsColor(colour(kTrueColour));
    counts->addAxis(cards_axis_, Qt::AlignBottom);
    counts->addAxis(running_axis_, Qt::AlignLeft);
    counts->addAxis(true_axis_, Qt::AlignRight);
    // A series can be attached only to an axis of its own chart, so addSeries and addAxis come
    // first. The two counts share the card axis but keep separate vertical scales.
    running_->attachAxis(cards_axis_);
    running_->attachAxis(running_axis_);
    true_->attachAxis(cards_axis_);
    true_->attachAxis(true_axis_);
    // The stretch factors 4, 3 and 3 give this chart the largest part of the column's height.
    column->addWidget(
        chart_view(parent, fonts, "countChart", "The count through this shoe", counts), 4);

    // The session's result, round by round.
    auto* results = new QChart;
    result_ = line("Result in units", kResultColour);
    results->addSeries(result_);
    rounds_axis_ = axis(fonts, "Round", "%d");
    units_axis_ = axis(fonts, "Units", "%.1f");
    results->addAxis(rounds_axis_, Qt::AlignBottom);
    results->addAxis(units_axis_, Qt::AlignLeft);
    result_->attachAxis(rounds_axis_);
    result_->attachAxis(units_axis_);
    results->legend()->hide();
    column->addWidget(chart_view(parent, fonts, "resultChart", "This session's result", results),
                      3);

    // The hands by outcome.
    auto* outcome_chart = new QChart;
    outcomes_ = new QBarSet("Hands");
    outcomes_->setColor(colour(kOutcomeColour));
    outcomes_->setLabelColor(Qt::black);
    outcomes_->setLabelFont(fonts.text);
    // One bar for each outcome from the start, because render replaces values by index and does
    // not add any.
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
    kinds->setLabelsFont(fonts.text);
    kinds->setTitleText("Outcome");
    kinds->setTitleFont(fonts.axis_title);
    hands_axis_ = axis(fonts, "Hands", "%d");
    outcome_chart->addAxis(kinds, Qt::AlignBottom);
    outcome_chart->addAxis(hands_axis_, Qt::AlignLeft);
    bars->attachAxis(kinds);
    bars->attachAxis(hands_axis_);
    outcome_chart->legend()->hide();
    column->addWidget(
        chart_view(parent, fonts, "outcomeChart", "This session's hands by outcome", outcome_chart),
        3);
}

// Works from the whole history each time, so a shorter history, as after a new shoe, needs no
// separate reset. An empty one is fine: the lower limits below still give axes of 52 cards, -4 to
// 4 and -1 to 1 for the counts, 10 rounds, -2 to 2 units and 4 hands.
void Charts::render(const journal::History& h) {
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
    const int last_card = h.counts.empty() ? 0 : h.counts.back().card;
    // The axis covers whole decks, going by the last point's card, so the points must come in card
    // order. Card 51 still gives one deck; card 52 gives ceil(53 / 52) = 2. Ticks are 13 cards
    // apart up to two decks, then 26 up to four and 52 up to eight, which keeps the labels from
    // crowding.
    const double decks = std::max(1.0, std::ceil((last_card + 1) / 52.0));
    set_ticks(cards_axis_, 0, 52 * decks, decks <= 2 ? 13 : 26 * std::ceil(decks / 4));
    // Two steps either side put zero on the middle tick of both vertical axes, so the zero lines
    // coincide. A largest running count of 7 gives a step of 5 and an axis from -10 to 10. As the
    // step is at least half the limit, no point falls outside; the minimum of 4 keeps the step at
    // 2 or more, whole as "%d" needs.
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
    // The points are numbered from 0, so the last one stands at size - 1. The size is made a
    // double before the subtraction: an empty list gives -1, which the minimum of 10 replaces,
    // where unsigned arithmetic would wrap to a huge number.
    const double rounds = std::max(10.0, static_cast<double>(h.results.size()) - 1);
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

// The simulation's win by true count (a line, units won per unit bet, on the right axis) over
// the share of the rounds at each count (bars, on the left), and the result over a trip.
class RunCharts final : public SimulationCharts {
public:
    RunCharts(QWidget* parent, QBoxLayout* column, const ChartFonts& fonts);
    void render(const SimulationChartData& data) override;

private:
    QChart* count_chart_ = nullptr;
    QBarSet* shares_ = nullptr;
    QValueAxis* share_axis_ = nullptr;
    QLineSeries* win_ = nullptr;
    QValueAxis* win_axis_ = nullptr;
    QChart* trip_chart_ = nullptr;
    QLineSeries* curve_ = nullptr;
    QLineSeries* ruin_ = nullptr;
    QValueAxis* result_axis_ = nullptr;
    QValueAxis* density_axis_ = nullptr;
};

RunCharts::RunCharts(QWidget* parent, QBoxLayout* column, const ChartFonts& fonts) {
    count_chart_ = new QChart;
    shares_ = new QBarSet("Rounds");
    shares_->setColor(colour(kShareColour));
    auto* bars = new QBarSeries;
    bars->append(shares_);
    count_chart_->addSeries(bars);
    win_ = line("Won per unit bet", kWinColour);
    count_chart_->addSeries(win_);
    // A bar and a point for each true count from -10 to +10, at 0 to 20 along the axis, which
    // names every fifth.
    auto* counts = new QCategoryAxis;
    counts->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // A label stands at its count plus 10: -10 at 0, -5 at 5, 0 at 10, +5 at 15 and +10 at 20.
    // These positions must match the bar indexes that render fills.
    for (int tc = kLowestCount; tc <= -kLowestCount; tc += 5)
        counts->append((tc > 0 ? QStringLiteral("+") : QString()) + QString::number(tc),
                       tc - kLowestCount);
    // Bars are centred on their index, so half a unit beyond 0 and 20 leaves room for the whole of
    // the first and last bar.
    counts->setRange(-0.5, 2 * -kLowestCount + 0.5);
    counts->setStartValue(-0.5);
    counts->setTitleText("True count at the round's first card");
    counts->setTitleFont(fonts.axis_title);
    counts->setLabelsFont(fonts.text);
    share_axis_ = axis(fonts, "% of rounds", "%.0f");
    win_axis_ = axis(fonts, "% won", "%.0f");
    share_axis_->setLabelsColor(colour(kOutcomeColour));
    win_axis_->setLabelsColor(colour(kWinColour));
    count_chart_->addAxis(counts, Qt::AlignBottom);
    count_chart_->addAxis(share_axis_, Qt::AlignLeft);
    count_chart_->addAxis(win_axis_, Qt::AlignRight);
    bars->attachAxis(counts);
    bars->attachAxis(share_axis_);
    win_->attachAxis(counts);
    win_->attachAxis(win_axis_);
    win_->setPointsVisible(true);
    column->addWidget(
        chart_view(parent, fonts, "countWinChart", "The win by true count", count_chart_), 1);

    trip_chart_ = new QChart;
    curve_ = line("Normal curve from the run's mean and SD", kResultColour);
    ruin_ = line("The bankroll lost", kRuinColour);
    trip_chart_->addSeries(curve_);
    trip_chart_->addSeries(ruin_);
    result_axis_ = axis(fonts, "Units won", "%d");
    density_axis_ = axis(fonts, "% per unit", "%.3f");
    trip_chart_->addAxis(result_axis_, Qt::AlignBottom);
    trip_chart_->addAxis(density_axis_, Qt::AlignLeft);
    for (QLineSeries* s : {curve_, ruin_}) {
        s->attachAxis(result_axis_);
        s->attachAxis(density_axis_);
    }
    column->addWidget(chart_view(parent, fonts, "tripChart", "The result over a trip", trip_chart_),
                      1);
}

void RunCharts::render(const SimulationChartData& d) {
    // 21 slots, all zero at first, so a count the data leaves out shows no bar instead of its
    // value from the render before.
    QList<qreal> shares(2 * -kLowestCount + 1, 0);
    QList<QPointF> wins;
    double most_share = 0, win_low = -10, win_high = 10;
    for (const SimulationChartData::Count& c : d.by_true_count) {
        const int at = c.true_count - kLowestCount;
        // Counts beyond -10 to +10 have no slot and are left out of both the bars and the line;
        // they are not added to the end bars.
        if (at < 0 || at >= shares.size()) continue;
        shares[at] = 100 * c.share;
        most_share = std::max(most_share, 100 * c.share);
        // A count without a win rate gets a bar but no point, and the line runs straight between
        // its neighbours. Points are joined in the order they are added, so the data must come in
        // ascending count.
        if (c.win_rate) {
            wins.append(QPointF(at, 100 * *c.win_rate));
            win_low = std::min(win_low, 100 * *c.win_rate);
            win_high = std::max(win_high, 100 * *c.win_rate);
        }
    }
    for (qsizetype i = 0; i < shares.size(); ++i) {
        // The bar set starts empty: the first render appends the 21 values and later ones replace
        // only those that differ.
        if (i >= shares_->count())
            shares_->append(shares[i]);
        else if (shares_->at(i) != shares[i])
            shares_->replace(i, shares[i]);
    }
    replace_if_changed(win_, wins);
    // A largest share of 28 % gives a top of 30.8, a step of 10 and an axis up to 40.
    const double share_top = std::max(10.0, most_share * 1.1);
    set_ticks(share_axis_, 0, share_top, nice_step(share_top, 4));
    set_ticks(win_axis_, win_low, win_high, nice_step(win_high - win_low, 4));

    // Also guards the front() and back() calls below, which need a curve with at least one point.
    // In the title, %L1 writes the number in the locale's style, such as 3,000.
    const bool trip = d.trip_rounds > 0 && !d.curve.empty();
    trip_chart_->setTitle(trip ? QStringLiteral("The result after %L1 rounds").arg(d.trip_rounds)
                               : QStringLiteral("The result over a trip"));
    QList<QPointF> curve;
    double top = 0;
    for (const auto& [x, y] : d.curve) {
        curve.append(QPointF(x, y));
        top = std::max(top, y);
    }
    replace_if_changed(curve_, curve);
    QList<QPointF> ruin;
    // Two points with the same x make a vertical line. It reaches 5 % above the curve's peak,
    // which stays within the axis, as that is drawn to at least 10 % above.
    if (trip && d.ruin) ruin = {QPointF(*d.ruin, 0), QPointF(*d.ruin, top * 1.05)};
    replace_if_changed(ruin_, ruin);
    ruin_->setVisible(!ruin.isEmpty());
    if (trip) {
        // The curve must run from its lowest result to its highest, since its ends are taken as
        // the range. From -300 to 500 the step is 200 and the axis runs from -400 to 600. The ruin
        // line does not widen it.
        const double low = d.curve.front().first, high = d.curve.back().first;
        set_ticks(result_axis_, low, high, nice_step(high - low, 6));
        set_ticks(density_axis_, 0, top * 1.1, nice_step(top * 1.1, 4));
        // The decimals follow the step: a peak of 1 or more gives steps of at least 0.5, and one
        // of 0.1 or more at least 0.05, so one and two decimals are enough to tell the ticks
        // apart.
        density_axis_->setLabelFormat(top >= 1 ? "%.1f" : top >= 0.1 ? "%.2f" : "%.3f");
    } else {
        set_ticks(result_axis_, -100, 100, 50);
        set_ticks(density_axis_, 0, 1, 0.25);
    }
}

} // namespace
} // namespace velmora::ui

extern "C" {

// C linkage keeps the exported names unmangled, so that they can be looked up by name in the
// module. This one returns the interface number the module was compiled with.
Q_DECL_EXPORT int velmora_history_charts_interface() {
    return velmora::ui::kHistoryChartsInterface;
}

// The caller owns the returned object and must delete it; the chart views it adds to the column
// belong to `parent` instead. The fonts are read during construction only, so they need not
// outlive the call.
Q_DECL_EXPORT velmora::ui::HistoryCharts*
velmora_make_history_charts(QWidget* parent, QBoxLayout* column,
                            const velmora::ui::ChartFonts& fonts) {
    return new velmora::ui::Charts(parent, column, fonts);
}

// Ownership is as for the history charts: the object is the caller's, the views are the parent
// widget's.
Q_DECL_EXPORT velmora::ui::SimulationCharts*
velmora_make_simulation_charts(QWidget* parent, QBoxLayout* column,
                               const velmora::ui::ChartFonts& fonts) {
    return new velmora::ui::RunCharts(parent, column, fonts);
}
}
