#pragma once
// Finding and loading the charts module (see history_charts.h). It is loaded the first time the
// history or the simulation window is built, never at start-up, and stays loaded for the rest
// of the run: the chart widgets' code lives in it.
#include <QString>

class QBoxLayout;
class QWidget;

namespace velmora::ui {

struct ChartFonts;
class HistoryCharts;
class SimulationCharts;

using MakeHistoryCharts = HistoryCharts* (*)(QWidget* parent, QBoxLayout* column,
                                             const ChartFonts& fonts);
using MakeSimulationCharts = SimulationCharts* (*)(QWidget* parent, QBoxLayout* column,
                                                   const ChartFonts& fonts);

// The module as loaded: its factories, or why there are none, in words for the player.
struct ChartsModule {
    MakeHistoryCharts make = nullptr;
    MakeSimulationCharts make_simulation = nullptr;
    QString problem;
};

// The module for the running program, loaded at the first call; later calls give the same.
const ChartsModule& charts_module();

// Where the module is for a program in `program_dir`: where it is installed relative to the
// program (PREFIX/lib/velmora/ for PREFIX/bin/velmora), or beside it in the build tree. When
// neither is there, the installed path.
QString charts_module_in(const QString& program_dir);

// Loads the module at `file` and checks that it was built for this program's interface.
ChartsModule load_charts_module(const QString& file);

} // namespace velmora::ui
