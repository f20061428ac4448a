#pragma once
// The simulation window "Velmora - Simulation": the simulator over the rules in force, with the
// seats, the penetration, the shoes, the bankroll, the trip, the bet and the seed set here; a
// run on every core but one with its progress, Cancel, the figures in words, two charts, export
// as the JSON file `velmora-sim` writes, and the runs kept in the journal. Modeless; F4 or the
// main window's Simulation button opens and closes it. What it shows is worked out by
// ui/shell/simulation_view.h.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/charts_module.h"
#include "ui/shell/simulation_view.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velmora::journal {
class Journal;
}

namespace velmora::ui {

class SimulationCharts;

inline constexpr const char* kSimulationCaption = "Velmora - Simulation";
inline constexpr int kSimulationWidth = 18600; // twips, the first size; the window can be resized
inline constexpr int kSimulationHeight = 9600;

class SimulationWindow : public QDialog {
public:
    // `journal` keeps the runs; the charts come from their module, as in the history window.
    SimulationWindow(QWidget* parent, journal::Journal& journal);
    SimulationWindow(QWidget* parent, journal::Journal& journal, const ChartsModule& charts);
    // A run under way is cancelled and waited for (the shoes in play: milliseconds).
    ~SimulationWindow() override;

    bool charts_shown() const { return charts_ != nullptr; }
    bool running() const { return job_.running(); }

    // Builds the controls again at the zoom, when it has changed since they were built; the
    // fields, a run under way and the run shown go on as they were.
    void follow_zoom();
    // The zoom the controls were built at.
    double built_zoom() const { return zoom_; }

    // A field as if typed, e.g. by the snapshots.
    void set_input(SimField field, const std::string& text);
    // The rules in force, shown and simulated; read again whenever the table renders.
    void set_rules(const Config& rules);
    // The kept runs read again from the journal, e.g. when the window opens.
    void read_kept();
    // Runs with the fields as they are; false when a field is refused or a run is under way.
    bool run();
    void cancel();
    // The run shown: the last one, or a kept one shown again; none while a run is under way.
    const std::optional<sim::Output>& shown() const { return shown_; }
    // Shows the kept run in the list's row (newest first); false when it cannot be read.
    bool show_kept(int row);

    // Where Export writes: asks with a file dialog unless set (the tests answer at once).
    // An empty path cancels.
    std::function<QString()> choose_export_file;
    // The Close button, Escape and the close box; without it the window hides itself.
    std::function<void()> on_close;
    // F1; F2, F3 and the table's keys go to the main window.
    std::function<void()> on_help;
    // Called on the window's thread when a run has ended and its figures show.
    std::function<void()> on_finished;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The controls at the zoom of the moment, in a widget of their own.
    void build();
    void edited(SimField field, const QString& text);
    void finished(sim::Output output);
    void failed(const std::string& why);
    void export_shown();
    void close_window();
    // Every control from the fields, the run and the run shown.
    void render();
    void render_progress();
    void render_report();
    void render_kept();

    journal::Journal& journal_;
    ChartsModule charts_module_;
    double zoom_ = 1;
    Config rules_;
    SimInputs inputs_;
    SimulationJob job_;
    std::optional<sim::Progress> progress_;
    std::optional<sim::Config> running_; // the run under way
    std::optional<sim::Output> shown_;
    int shown_number_ = 0, reported_ = -1; // the run shown, and the one its figures are of
    std::string status_;                   // how the last run ended, whether it was kept
    std::vector<journal::Simulation> kept_;

    QWidget* content_ = nullptr; // every control below
    QLabel* rules_label_ = nullptr;
    std::array<QLineEdit*, kSimFields> edits_{};
    std::array<QLabel*, kSimFields> problems_{};
    QLabel* rounds_ = nullptr;
    QRadioButton* ramp_ = nullptr;
    QRadioButton* flat_ = nullptr;
    QPushButton* new_seed_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* progress_text_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* config_ = nullptr;
    std::vector<std::array<QLabel*, 2>> figures_;
    QPushButton* export_ = nullptr;
    QTableWidget* kept_table_ = nullptr;
    QPushButton* show_ = nullptr;
    std::unique_ptr<SimulationCharts> charts_; // its views belong to the window
};

} // namespace velmora::ui
