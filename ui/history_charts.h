#pragma once
// The history window's three charts (the count through the shoe, the session's result, the
// hands by outcome) and the simulation window's two (the win by true count, the result over a
// trip) live in a module of their own, velmora-charts, that a window loads the first time it is
// built: the program then starts without loading Qt Charts and the OpenGL libraries behind it.
// This header is all that the windows and the module share, so it holds nothing that needs code
// from the program's own libraries.
#include <QFont>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "journal/history.h"

class QBoxLayout;
class QWidget;

namespace velmora::ui {

// Raised whenever this interface or the records it reads change, so that a module from another
// build is refused rather than misread.
inline constexpr int kHistoryChartsInterface = 2;

// The module's file name: beside a program of the build tree, or in its installed folder.
inline constexpr const char* kHistoryChartsFile = "velmora-charts.so";

// The fonts of the window that the charts use, handed in by the window.
struct ChartFonts {
    QFont title;      // each chart's title
    QFont text;       // tick labels, bar labels, the legend
    QFont axis_title; // the axes' titles
};

class HistoryCharts {
public:
    virtual ~HistoryCharts() = default;
    // The charts from the history: points, bars and axis ranges. Only what changed is drawn
    // again, so it is cheap to call after every action while the window is shown.
    virtual void render(const journal::History& history) = 0;
};

// What the simulation window's charts show of a run.
struct SimulationChartData {
    struct Count {
        int true_count = 0;
        double share = 0;               // of the rounds, 0 to 1
        std::optional<double> win_rate; // units won per unit bet
    };
    std::vector<Count> by_true_count; // lowest first
    // The result over a trip as a normal curve from the run's mean and standard deviation:
    // units won, and the chance per unit in per cent. No points without a trip.
    std::int64_t trip_rounds = 0;
    std::vector<std::pair<double, double>> curve;
    std::optional<double> ruin; // minus the bankroll, drawn as a line
};

class SimulationCharts {
public:
    virtual ~SimulationCharts() = default;
    virtual void render(const SimulationChartData& data) = 0;
};

} // namespace velmora::ui

extern "C" {
// Exported by the module. The window checks the interface before it builds anything.
int velmora_history_charts_interface();
// The three chart views (named countChart, resultChart, outcomeChart), made children of
// `parent` and added to `column` one above the other. The caller owns the result; the views
// belong to `parent`.
velmora::ui::HistoryCharts* velmora_make_history_charts(QWidget* parent, QBoxLayout* column,
                                                        const velmora::ui::ChartFonts& fonts);
// The simulation window's two chart views (countWinChart, tripChart), likewise.
velmora::ui::SimulationCharts* velmora_make_simulation_charts(QWidget* parent, QBoxLayout* column,
                                                              const velmora::ui::ChartFonts& fonts);
}
