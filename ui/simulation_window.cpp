/*
 * Runs the dialog where a simulation is set up, played, shown and kept. Each user action or report
 * from the run first changes the window's own state (inputs_, rules_, progress_, running_, shown_,
 * status_) and then calls render(), which checks the inputs again and brings the controls in line
 * with that state. The run works on other threads, but its reports come back as queued tasks on
 * the window's thread, so the state needs no lock. Because the state lives apart from the
 * controls, build() can make them anew at another zoom; it must have run before any render. The
 * report and charts are redrawn only when shown_number_ has moved on from reported_.
 */
#include "ui/simulation_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "journal/journal.h"
#include "ui/artwork.h"
#include "ui/charts_module.h"
#include "ui/help.h"
#include "ui/history_charts.h"
#include "ui/keys.h"
#include "ui/look.h"
#include "ui/window_fit.h"

namespace velmora::ui {
namespace {

// Font sizes here are in points at zoom 1; build() multiplies them by the zoom. A Look that names
// no size gets kBasePoints there.
constexpr double kHeadingPoints = 9.75;
constexpr double kChartPoints = 8.25;
constexpr Rgb kProblemColour = rgb(200, 0, 0);
constexpr Rgb kPartialColour = rgb(176, 96, 0);
constexpr Look kHeading{.points = kHeadingPoints, .bold = true, .text = kBlue};
constexpr Look kProblem{.text = kProblemColour};
constexpr Look kName{.bold = true};
// The most figures a report has, and so the rows kept ready for them.
constexpr std::size_t kFigureRows = 14;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Leaves a label alone when it already shows the text, since render() goes over the labels at each
// keystroke.
void set_text(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

// One input row of the window. The name is also the stem for the labels around the field: "pen"
// gives "penCaption", "penUnit" and "penProblem". The order of the table settles only the order on
// screen; edits_ and problems_ are indexed by the SimField value.
struct FieldInfo {
    SimField field;
    const char* name;    // the control's object name
    const char* caption; // beside the field
    const char* unit;    // after it
    const char* tip;
};
// clang-format off
constexpr std::array<FieldInfo, kSimFields> kFields{{
    {SimField::Penetration, "pen", "Cut card after", "of the shoe",
     "The share of the shoe dealt before the cut card comes out: 0.5 to 0.9 (or 50% to 90%)."},
    {SimField::Seats, "seats", "Seats", "at the table",
     "The players at the table, you included: 1 to 7. The others play a fixed simple chart."},
    {SimField::Seat, "seat", "Your seat", "1 is dealt first",
     "Your seat at the table: 1 is the first dealt and the first to play."},
    {SimField::Shoes, "shoes", "Shoes", "",
     "How many shoes to play. The more, the narrower the interval of the figures."},
    {SimField::Bankroll, "bankroll", "Bankroll", "units",
     "Your bankroll in units of the base bet, for the risk of ruin; empty for none."},
    {SimField::Trip, "trip", "Trip", "rounds",
     "The rounds of a trip, for the risk of ruin within it and the chart of its result; "
     "empty for none."},
    {SimField::MaxBet, "maxBet", "At most", "units a round",
     "A cap on the program's ramp of 1 to 6 units; empty for none."},
    {SimField::Seed, "seed", "Seed", "",
     "The seed fixes the shoes: the same seed and shoes play the same cards, here and in "
     "velmora-sim. A fresh one is given when the window opens; New gives another."},
}};
// clang-format on

SimulationChartData chart_data(const SimReport& report) {
    SimulationChartData d;
    for (const sim::Results::Bucket& b : report.by_true_count)
        d.by_true_count.push_back({b.true_count, b.share, b.win_rate});
    // Without a trip these keep their defaults, and only the true count buckets reach the charts.
    if (report.trip) {
        d.trip_rounds = report.trip->rounds;
        d.curve = report.trip->points;
        d.ruin = report.trip->ruin;
    }
    return d;
}

} // namespace

// Takes the charts from the program's module; the constructor below lets a caller hand in another
// one, such as one that cannot make charts.
SimulationWindow::SimulationWindow(QWidget* parent, journal::Journal& journal)
    : SimulationWindow(parent, journal, charts_module()) {}

// The order in the body matters: the outer layout must exist before build(), which adds the
// content to it, and build() must set zoom_ and the controls before resize() and render() use
// them.
SimulationWindow::SimulationWindow(QWidget* parent, journal::Journal& journal,
                                   const ChartsModule& charts)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      journal_(journal), charts_module_(charts),
      // The run's reports are handed to the window's thread, behind its events.
      job_([this](std::function<void()> task) {
          // Queued, so a report made on the simulator's threads runs later, from the window's
          // event loop. With the window as context object, Qt drops calls still waiting when the
          // window is destroyed.
          QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
      }) {
    setObjectName("simulation");
    setWindowTitle(kSimulationCaption);
    setWindowIcon(program_icon());
    setModal(false);
    setSizeGripEnabled(true);
    // Set in the inputs, not in a control, as there is none yet; the first render() writes it into
    // the field.
    inputs_[SimField::Seed] = std::to_string(fresh_seed());
    auto* all = new QVBoxLayout(this);
    // No margins here: this layout outlives a change of zoom, so the zoomed margins belong to the
    // content's own layout.
    all->setContentsMargins(0, 0, 0, 0);
    build();
    resize(to_px_size(kSimulationWidth, kSimulationHeight, logical_dpi(this) * zoom_));
    render();
}

// Asks a run under way to stop before the members are destroyed; the wait for its thread is left
// to job_'s own destructor.
SimulationWindow::~SimulationWindow() {
    job_.cancel();
}

void SimulationWindow::follow_zoom() {
    if (zoom() == zoom_) return;
    // The controls are built again for their fonts and spacing; the fields, the run under way
    // and the run shown are the window's own and stay as they were.
    charts_.reset();
    // Takes the old controls with it, as they are its children; the charts were made under it too
    // and are let go first. The pointers kept to single controls are stale from here until build()
    // has set them again.
    delete content_;
    // build() appends its label pairs to this list, so pairs left in it would point to deleted
    // labels.
    figures_.clear();
    build();
    // The new report labels and charts are blank, yet shown_number_ has not changed. Without this,
    // render() would take them as up to date and leave them blank.
    reported_ = -1;
    render();
    // render() does not fill the list, and the new table starts without rows. A selection made
    // before the zoom is not carried over.
    render_kept();
}

// Makes the controls and their connections, for the constructor and again for each new zoom. It
// leaves the texts that depend on state to render(), so a caller must render afterwards.
void SimulationWindow::build() {
    // The zoom is read once and kept, so that one build uses a single value and follow_zoom() can
    // tell when it has changed.
    const double z = zoom_ = zoom();
    // Whole pixels for a distance at zoom 1: at 1.25, px(14) is 17.5 and gives 18.
    const auto px = [z](int n) { return qRound(n * z); };
    const ChartsModule& charts = charts_module_;
    setFont(sans(kBasePoints * z));
    auto* const content = content_ = new QWidget(this);
    content->setObjectName("content");
    layout()->addWidget(content);
    auto label = [content, z](const char* name, const Look& look, const QString& text = {}) {
        auto* l = new QLabel(text, content);
        l->setObjectName(name);
        Look zoomed = look;
        // A Look without a size has points 0 and takes the base size; a heading of 9.75 points at
        // zoom 2 gets 19.5.
        zoomed.points = (look.points > 0 ? look.points : kBasePoints) * z;
        apply(l, zoomed);
        return l;
    };
    auto button = [content](const char* name, const char* caption, const char* tip) {
        auto* b = new QPushButton(caption, content);
        b->setObjectName(name);
        b->setToolTip(tip);
        // Enter in a field must not press a button.
        b->setAutoDefault(false);
        return b;
    };

    // The inputs: the rules in force, then a row a field with its reason under it when refused.
    auto* inputs = new QGridLayout;
    inputs->setHorizontalSpacing(px(6));
    inputs->setVerticalSpacing(px(1));
    // Counts the grid's rows as they are used, since a field takes two (itself and its problem)
    // and the bet one more. Column 0 holds captions, 1 the fields, 2 and 3 what follows them.
    int row = 0;
    inputs->addWidget(label("rulesCaption", kName, "Rules"), row, 0, Qt::AlignTop);
    rules_label_ = label("rules", Look{});
    rules_label_->setWordWrap(true);
    rules_label_->setToolTip("The rules in force, which the simulation plays. Change them in the "
                             "rules window (Configure on the main window).");
    inputs->addWidget(rules_label_, row++, 1, 1, 3);
    for (const FieldInfo& f : kFields) {
        const auto i = static_cast<std::size_t>(f.field);
        // The joined name is a temporary that lasts until the call ends, by which time label() has
        // given the object its own copy.
        auto* caption = label((std::string(f.name) + "Caption").c_str(), kName, f.caption);
        auto* edit = new QLineEdit(content);
        edit->setObjectName(f.name);
        edit->setToolTip(f.tip);
        // Leaves room for any 64-bit seed, which has at most 20 digits.
        edit->setMaxLength(24);
        caption->setBuddy(edit);
        edits_[i] = edit;
        // textEdited comes only from the user's typing, not from setText(), so render() can write
        // to a field without being called again through edited().
        connect(edit, &QLineEdit::textEdited, this,
                [this, field = f.field](const QString& text) { edited(field, text); });
        if (f.field == SimField::MaxBet) {
            // The bet: the ramp, with its cap, or flat.
            auto* bet = new QHBoxLayout;
            // The two buttons share a parent, which is enough for Qt to keep them exclusive. Their
            // clicked signal is not sent by setChecked(), so render() may set them freely.
            ramp_ = new QRadioButton("The program's ramp", content);
            ramp_->setObjectName("ramp");
            ramp_->setToolTip("Bet what the main window's bet field shows, 1 to 6 units.");
            flat_ = new QRadioButton("Flat, 1 unit", content);
            flat_->setObjectName("flat");
            flat_->setToolTip("Bet 1 unit every round: the same play, for comparison.");
            connect(ramp_, &QRadioButton::clicked, this, [this] {
                inputs_.flat = false;
                render();
            });
            connect(flat_, &QRadioButton::clicked, this, [this] {
                inputs_.flat = true;
                render();
            });
            auto* bet_caption = label("betCaption", kName, "Bet");
            inputs->addWidget(bet_caption, row, 0);
            bet->addWidget(ramp_);
            bet->addWidget(flat_);
            bet->addStretch(1);
            inputs->addLayout(bet, row++, 1, 1, 3);
        }
        inputs->addWidget(caption, row, 0);
        inputs->addWidget(edit, row, 1);
        // Shoes and Seed have no unit in the table: the place after them goes to the estimate of
        // rounds and to the New button.
        if (f.field == SimField::Shoes) {
            rounds_ = label("roundsEstimate", Look{});
            rounds_->setToolTip("The rounds the shoes come to, estimated from the cut card and "
                                "the seats.");
            inputs->addWidget(rounds_, row, 2, 1, 2);
        } else if (f.field == SimField::Seed) {
            new_seed_ = button("newSeed", "New", "A fresh seed, for shoes not played before.");
            connect(new_seed_, &QPushButton::clicked, this, [this] {
                // Goes through the inputs and render(), as setText() on the field would not reach
                // inputs_.
                inputs_[SimField::Seed] = std::to_string(fresh_seed());
                render();
            });
            inputs->addWidget(new_seed_, row, 2, Qt::AlignLeft);
        } else {
            inputs->addWidget(label((std::string(f.name) + "Unit").c_str(), Look{}, f.unit), row, 2,
                              1, 2);
        }
        ++row;
        // Has a row of its own that render() hides while the field is good, so that it takes up no
        // space then.
        problems_[i] = label((std::string(f.name) + "Problem").c_str(), kProblem);
        problems_[i]->setWordWrap(true);
        inputs->addWidget(problems_[i], row++, 1, 1, 3);
    }
    // Spare width goes to the last column, which keeps the fields narrow.
    inputs->setColumnStretch(1, 0);
    inputs->setColumnStretch(3, 1);

    // The run: Run and Cancel, the bar, and its figures in words.
    run_ = button("run", "Run", "Plays the shoes on every core but one; the table stays free.");
    connect(run_, &QPushButton::clicked, this, [this] { run(); });
    cancel_ = button("cancel", "Cancel",
                     "Stops the run after the shoes in play and shows what it had, marked as "
                     "partial.");
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    bar_ = new QProgressBar(content);
    bar_->setObjectName("progress");
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    progress_text_ = label("progressText", Look{});
    progress_text_->setWordWrap(true);
    status_label_ = label("status", Look{});
    status_label_->setWordWrap(true);
    auto* run_row = new QHBoxLayout;
    run_row->addWidget(run_);
    run_row->addWidget(cancel_);
    run_row->addWidget(bar_, 1);

    // The figures.
    heading_ = label("reportHeading", kHeading);
    note_ = label("partialNote", Look{.bold = true, .text = kPartialColour});
    note_->setWordWrap(true);
    config_ = label("reportConfig", Look{});
    config_->setWordWrap(true);
    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(px(10));
    figures->setVerticalSpacing(px(2));
    // The label pairs are made once and filled by position in render_report(), which hides those
    // the report does not need. A report with more than kFigureRows figures would lose the ones
    // past the end, so the constant has to grow with it.
    for (std::size_t i = 0; i < kFigureRows; ++i) {
        const std::string n = std::to_string(i);
        std::array<QLabel*, 2> pair{label(("figureName" + n).c_str(), kName),
                                    label(("figureValue" + n).c_str(), Look{})};
        pair[1]->setWordWrap(true);
        // Lets a value be marked and copied with the mouse.
        pair[1]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        figures->addWidget(pair[0], static_cast<int>(i), 0, Qt::AlignTop);
        figures->addWidget(pair[1], static_cast<int>(i), 1);
        figures_.push_back(pair);
    }
    figures->setColumnStretch(1, 1);

    // Three columns: what to play and the run, the figures, the charts.
    auto* left = new QVBoxLayout;
    left->addWidget(label("inputsHeading", kHeading, "What to play"));
    left->addLayout(inputs);
    left->addSpacing(px(4));
    left->addLayout(run_row);
    left->addWidget(progress_text_);
    left->addWidget(status_label_);
    left->addStretch(1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(heading_);
    middle->addWidget(note_);
    middle->addWidget(config_);
    middle->addLayout(figures);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    if (charts.make_simulation != nullptr) {
        const ChartFonts fonts{.title = sans(kHeadingPoints * z, true),
                               .text = sans(kChartPoints * z),
                               .axis_title = sans(kChartPoints * z, true)};
        // charts_ owns the charts, which put their widgets under the content and into the right
        // column.
        charts_.reset(charts.make_simulation(content, right, fonts));
    }
    // Covers a module that cannot make charts as well as one that returned none. The module's own
    // reason is shown if it gives one.
    if (charts_ == nullptr) {
        auto* missing = label("chartsMissing", Look{},
                              charts.problem.isEmpty() ? QStringLiteral("The charts are not shown.")
                                                       : charts.problem);
        missing->setWordWrap(true);
        missing->setAlignment(Qt::AlignCenter);
        right->addWidget(missing, 1);
    }

    // The runs kept in the journal, newest first.
    kept_table_ = new QTableWidget(0, static_cast<int>(kKeptColumns), content);
    kept_table_->setObjectName("kept");
    kept_table_->setToolTip("Every run kept in the journal. Double-click one, or select it and "
                            "press Show, to see its figures again.");
    kept_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    kept_table_->setSelectionMode(QAbstractItemView::SingleSelection);
    kept_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    kept_table_->setWordWrap(false);
    kept_table_->verticalHeader()->hide();
    kept_table_->verticalHeader()->setDefaultSectionSize(kept_table_->fontMetrics().height() +
                                                         px(4));
    kept_table_->horizontalHeader()->setStretchLastSection(true);
    QStringList titles;
    for (const char* t : kKeptTitles)
        titles << QString::fromLatin1(t);
    kept_table_->setHorizontalHeaderLabels(titles);
    {
        // Each column is as wide as its title or a sample of a long entry, whichever is wider,
        // plus some padding. The last column needs no sample, since it stretches over what is
        // left; the loop stops before it.
        const QFontMetrics m = kept_table_->fontMetrics();
        const char* const samples[kKeptColumns] = {"2026-12-21 10:00",
                                                   "6D,DD2,SA1,RS4,DAS,Nors,ASC",
                                                   "1 of 7",
                                                   "ramp to 4",
                                                   "23,806 of 300,000, partial",
                                                   "999999999",
                                                   "+1.23 units",
                                                   ""};
        for (std::size_t c = 0; c + 1 < kKeptColumns; ++c)
            kept_table_->setColumnWidth(static_cast<int>(c),
                                        std::max(m.horizontalAdvance(titles[static_cast<int>(c)]),
                                                 m.horizontalAdvance(samples[c])) +
                                            px(14));
    }
    kept_table_->setMinimumHeight(kept_table_->verticalHeader()->defaultSectionSize() * 4);
    connect(kept_table_, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int) { show_kept(r); });
    // Only the Show button depends on the selection, and render() is where it is switched on or
    // off.
    connect(kept_table_, &QTableWidget::itemSelectionChanged, this, [this] { render(); });
    show_ = button("showKept", "Show", "Shows the selected kept run's figures and charts again.");
    connect(show_, &QPushButton::clicked, this, [this] {
        const auto rows = kept_table_->selectionModel()->selectedRows();
        if (!rows.isEmpty()) show_kept(rows.front().row());
    });
    export_ = button("export", "Export...",
                     "Saves the run shown as the JSON file velmora-sim writes, which velmora-sim "
                     "merge can add to others.");
    connect(export_, &QPushButton::clicked, this, [this] { export_shown(); });
    auto* close_button = button("close", "Close", "Click this to return to the main screen.");
    connect(close_button, &QPushButton::clicked, this, [this] { close_window(); });

    auto* columns = new QHBoxLayout;
    columns->setSpacing(px(14));
    columns->addLayout(left, 4);
    columns->addLayout(middle, 5);
    columns->addLayout(right, 6);
    auto* kept_heading = new QHBoxLayout;
    kept_heading->addWidget(label("keptHeading", kHeading, "Runs kept in the journal"));
    kept_heading->addStretch(1);
    kept_heading->addWidget(show_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(export_);
    buttons->addWidget(close_button);
    auto* all = new QVBoxLayout(content);
    all->setContentsMargins(px(8), px(8), px(8), px(8));
    all->addLayout(columns, 3);
    all->addLayout(kept_heading);
    all->addWidget(kept_table_, 1);
    all->addLayout(buttons);
    // A child made while its window is already visible, as after a change of zoom, does not appear
    // until it is shown.
    content->show();
    // The corner's grip stays above the controls built after it.
    if (auto* grip = findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly)) grip->raise();
}

// Compares only the rule switches: new rules that differ in minbet alone leave rules_ as it was,
// and the bets here are in units. A run under way is not touched, as it was started with a
// configuration of its own.
void SimulationWindow::set_rules(const Config& rules) {
    bool same = true;
    for (const KeyInfo& k : kKeys)
        same = same && rules[k.key] == rules_[k.key];
    if (same) return;
    rules_ = rules;
    render();
}

void SimulationWindow::edited(SimField field, const QString& text) {
    set_input(field, text.toStdString());
}

// Stores the text even when it is wrong; render() then shows the reason under the field and
// disables Run.
void SimulationWindow::set_input(SimField field, const std::string& text) {
    inputs_[field] = text;
    render();
}

// Checks the inputs again itself, so it may be called without going through the button. It returns
// false, with nothing changed, when a field is refused or a run is under way.
bool SimulationWindow::run() {
    const SimCheck checked = check(inputs_, rules_);
    if (!checked.config || job_.running()) return false;
    // Set before the start, so that the render() below already has a progress to show, with no
    // shoe played, while the first report is still to come.
    progress_ = sim::Progress{0, checked.config->shoes, 0, 0};
    status_.clear();
    // The figures shown are the run's under way, until it ends; the last run is in the list.
    running_ = checked.config;
    shown_.reset();
    // Counts every change of what the report area has to show, so also the change from a report to
    // the "Running" heading.
    ++shown_number_;
    const bool started = job_.start(*checked.config, simulation_threads(),
                                    {.progress =
                                         [this](const sim::Progress& p) {
                                             progress_ = p;
                                             render_progress();
                                         },
                                     .done = [this](sim::Output out) { finished(std::move(out)); },
                                     .failed = [this](std::string why) { failed(why); }});
    if (!started) {
        // The earlier report has been cleared by now, so the report area goes back to "No run
        // yet".
        running_.reset();
        status_ = "The simulation could not start: no thread could be had for it.";
    }
    render();
    return started;
}

// Only asks: the run ends when its shoes in play are done and then comes through finished() as a
// partial output. Rendering now disables Cancel and says so beside the bar.
void SimulationWindow::cancel() {
    job_.cancel();
    render();
}

// Takes both a complete run and a cancelled one. The run is shown and, if it has any rounds, kept
// in the journal; a journal that fails costs only the keeping, and the figures can still be seen
// and exported.
void SimulationWindow::finished(sim::Output out) {
    // The time is that of the last progress report, so it must be read before progress_ is
    // cleared; without a report it is 0.
    const double seconds = progress_ ? progress_->seconds : 0;
    progress_.reset();
    running_.reset();
    shown_ = std::move(out);
    ++shown_number_;
    // One decimal below ten seconds and none from there on: 3.27 reads "3.3", 12.7 reads "13".
    status_ = (shown_->complete ? "Finished" : "Cancelled") + std::string(" after ") +
              (seconds < 10 ? QString::number(seconds, 'f', 1) : QString::number(seconds, 'f', 0))
                  .toStdString() +
              " seconds. ";
    // A run cancelled before its first shoe was done has no rounds. It is not written to the
    // journal, and render() leaves Export disabled for it.
    if (shown_->totals.rounds == 0) {
        status_ += "No shoe was played, so there is nothing to keep.";
    } else if (journal_.write_simulation(to_journal(*shown_)) > 0) {
        status_ += "Kept in the journal.";
        // Reads the list back from the journal, which puts the new run at its top.
        read_kept();
    } else {
        // The journal is asked for its problem only when it is open; with none open the plain
        // sentence is used.
        const std::string problem = journal_.is_open() ? journal_.problem() : std::string();
        status_ += problem.empty() ? "Not kept: there is no journal this time."
                                   : "Not kept in the journal: " + problem;
    }
    render();
    // Called last, when state and controls already show the result, so the listener sees the
    // window as it will stay.
    if (on_finished) on_finished();
}

void SimulationWindow::failed(const std::string& why) {
    progress_.reset();
    running_.reset();
    // Nothing new is shown, but the "Running" heading must go, and only a new number makes
    // render() redraw the report.
    ++shown_number_;
    status_ = "The simulation failed: " + why + ".";
    render();
    if (on_finished) on_finished();
}

void SimulationWindow::read_kept() {
    kept_ = journal_.simulations();
    render_kept();
}

// Shows a kept run again by its row in the list. A row outside the list gives false and changes
// nothing; a run that cannot be read back gives false with the reason in the status, and the
// report stays as it was.
bool SimulationWindow::show_kept(int row) {
    if (row < 0 || row >= static_cast<int>(kept_.size())) return false;
    // The list runs the other way from kept_: with 5 runs, row 0 is kept_[4] and row 4 is
    // kept_[0]. render_kept() uses the same reversal, and the two must agree.
    const journal::Simulation& k = kept_[kept_.size() - 1 - static_cast<std::size_t>(row)];
    auto out = from_journal(k);
    if (auto* problem = std::get_if<std::string>(&out)) {
        status_ = "That kept run cannot be shown: " + *problem + ".";
        render();
        return false;
    }
    shown_ = std::move(std::get<sim::Output>(out));
    ++shown_number_;
    status_ = "Shown again: the run kept on " + kept_row(k)[0] + ".";
    render();
    return true;
}

// Brings the controls in line with the state, apart from the rows of the kept list, which are
// render_kept()'s. It can be called after any change and as often as needed, because it derives
// everything anew and skips texts that are already right.
void SimulationWindow::render() {
    set_text(rules_label_, q(rules_in_words(rules_)));
    const SimCheck checked = check(inputs_, rules_);
    for (std::size_t i = 0; i < kSimFields; ++i) {
        const QString text = q(inputs_.text[i]);
        // setText() moves the cursor to the end, so writing back the text just typed would disturb
        // an edit in the middle of a field.
        if (edits_[i]->text() != text) edits_[i]->setText(text);
        set_text(problems_[i], q(checked.problems[i]));
        problems_[i]->setVisible(!checked.problems[i].empty());
    }
    set_text(rounds_, q(checked.rounds));
    // Both are set because Qt does not let the checked button of an exclusive pair be unchecked
    // directly; it is the setChecked(true) on the other that moves the mark.
    ramp_->setChecked(!inputs_.flat);
    flat_->setChecked(inputs_.flat);
    // The cap limits the ramp, so it has no use with a flat bet. Its text is kept for when the
    // ramp is chosen again.
    edits_[static_cast<std::size_t>(SimField::MaxBet)]->setEnabled(!inputs_.flat);
    const bool running = job_.running();
    run_->setEnabled(!running && checked.config.has_value());
    cancel_->setEnabled(running && !job_.cancelling());
    show_->setEnabled(!kept_table_->selectionModel()->selectedRows().isEmpty());
    export_->setEnabled(shown_.has_value() && shown_->totals.rounds > 0);
    set_text(status_label_, q(status_));
    status_label_->setVisible(!status_.empty());
    render_progress();
    // The figures and charts change only with the run shown.
    if (reported_ != shown_number_) {
        // A counter spares comparing whole outputs: typing in a field renders the window but does
        // not work out the report and charts again.
        reported_ = shown_number_;
        render_report();
    }
}

// Also called by itself for each progress report, so that a run under way does not go through all
// of render() each time.
void SimulationWindow::render_progress() {
    // Both are needed: a start that failed leaves a progress_ behind with no run to go with it.
    const bool running = job_.running() && progress_;
    bar_->setVisible(running);
    progress_text_->setVisible(running);
    if (!running) return;
    const SimProgressView v = progress_view(*progress_);
    // The bar's range is 0 to 1000, so a fraction of 0.4567 sets it to 456.
    bar_->setValue(static_cast<int>(v.fraction * 1000));
    QString text = q(v.shoes);
    // The rate may be empty, and is then left out with its comma: "1,234 of 10,000 shoes, about 12
    // seconds left".
    if (!v.rate.empty()) text += QStringLiteral(", ") + q(v.rate);
    text += QStringLiteral(", ") + q(v.left);
    if (job_.cancelling()) text += QStringLiteral(": cancelling after the shoes in play");
    set_text(progress_text_, text);
}

// Shows the first that applies: the run in shown_, else the heading of the run under way, else the
// invitation to start one. A kept run opened during a run therefore takes the place of the
// "Running" heading, while the bar goes on.
void SimulationWindow::render_report() {
    const std::optional<SimReport> r = shown_ ? std::optional(report(*shown_)) : std::nullopt;
    QString heading = QStringLiteral("No run yet"),
            config = QStringLiteral("Set what to play and press Run. The simulation plays the "
                                    "program's own advice and bet, "
                                    "card by card.");
    if (r) {
        heading = q(r->heading);
        config = q(r->config);
    } else if (running_) {
        // %L1 groups the digits as the locale does, such as 10,000; the seed goes in as text to
        // keep plain digits that can be typed again.
        heading = QStringLiteral("Running: %L1 shoes, seed %2")
                      .arg(running_->shoes)
                      .arg(q(std::to_string(running_->seed)));
        config = q(config_in_words(*running_));
    }
    set_text(heading_, heading);
    set_text(config_, config);
    set_text(note_, r ? q(r->note) : QString());
    note_->setVisible(r && r->partial);
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        const bool shown = r && i < r->figures.size();
        for (QLabel* l : figures_[i])
            l->setVisible(shown);
        if (!shown) continue;
        const SimFigure& f = r->figures[i];
        set_text(figures_[i][0], q(f.name));
        set_text(figures_[i][1], q(f.value));
        for (QLabel* l : figures_[i])
            l->setToolTip(q(f.tip));
    }
    // With no run to show the charts get empty data, or they would keep the last run's curve under
    // another heading.
    if (charts_ != nullptr) charts_->render(r ? chart_data(*r) : SimulationChartData{});
}

void SimulationWindow::render_kept() {
    kept_table_->setRowCount(static_cast<int>(kept_.size()));
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        // Newest first, by the reversal show_kept() undoes.
        const auto row = kept_row(kept_[kept_.size() - 1 - i]);
        for (std::size_t c = 0; c < kKeptColumns; ++c) {
            auto* item = new QTableWidgetItem(q(row[c]));
            // The whole text, for a column too narrow to show it.
            item->setToolTip(q(row[c]));
            // The table takes ownership of the item and deletes the one it replaces, so filling
            // the list again leaves nothing behind.
            kept_table_->setItem(static_cast<int>(i), static_cast<int>(c), item);
        }
    }
}

void SimulationWindow::export_shown() {
    if (!shown_) return;
    QString path;
    // When set, this stands in for the file dialog and gives the path itself. An empty path, from
    // either, means nothing is to be written.
    if (choose_export_file) {
        path = choose_export_file();
    } else {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        path = QFileDialog::getSaveFileName(this, "Export the simulation",
                                            QDir(folder).filePath(q(export_name(*shown_))),
                                            "JSON files (*.json)");
    }
    if (path.isEmpty()) return;
    // encodeName() turns the path into the bytes the system uses for file names, which is what the
    // export opens.
    const std::string problem = export_simulation(*shown_, QFile::encodeName(path).toStdString());
    if (!problem.empty()) {
        QMessageBox box(QMessageBox::Warning, kSimulationCaption, q(problem), QMessageBox::Ok,
                        this);
        box.setObjectName("message");
        box.exec();
    }
}

// Gets the keys that the control with the focus did not take. Help comes first, then closing, then
// the table's keys, and what is left goes to QDialog.
void SimulationWindow::keyPressEvent(QKeyEvent* event) {
    if (is_help_key(event) && on_help) {
        on_help();
        event->accept();
        return;
    }
    const auto binding = binding_for(*event);
    // Escape closes the window, as its Close does; F4 comes to the main window, which toggles it.
    if (binding && binding->action == KeyAction::Close) {
        event->accept();
        // The repeats of a key held down are taken but do nothing, so one press closes once.
        if (!event->isAutoRepeat()) close_window();
        return;
    }
    // The table's keys that no field took work from here too, as from the main window.
    if (binding && parentWidget() != nullptr) {
        event->accept();
        // Delivered at once, before this returns, so the same event can be passed on without a
        // copy.
        QCoreApplication::sendEvent(parentWidget(), event);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The one way out for the Close button, the Close key, the title bar and reject(). The owner
// decides through on_close; without it the window is only hidden, which keeps its state and does
// not cancel a run.
void SimulationWindow::close_window() {
    if (on_close)
        on_close();
    else
        hide();
}

void SimulationWindow::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps Qt from closing the window itself, so that the choice stays with
    // close_window().
    event->ignore();
    close_window();
}

// Escape closes like the Close button.
void SimulationWindow::reject() {
    // QDialog's own reject() is not called, so the dialog neither hides behind the owner's back
    // nor sends its rejected signal.
    close_window();
}

} // namespace velmora::ui
