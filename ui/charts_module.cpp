/*
 * Finds the charts library, loads it and hands out its two factories, or a sentence saying why
 * there are none. charts_module() joins the two steps: charts_module_in() picks the path and
 * load_charts_module() opens and checks the file. A caller gets either both factories and an empty
 * problem, or null factories and a problem to show.
 */
#include "ui/charts_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <type_traits>

#include "ui/history_charts.h"

namespace velmora::ui {

// Symbols looked up by name carry no type, so the casts below go unchecked; a changed signature
// stops the build here instead.
static_assert(std::is_same_v<MakeHistoryCharts, decltype(&velmora_make_history_charts)>,
              "the factory the window calls is the one the module exports");
static_assert(std::is_same_v<MakeSimulationCharts, decltype(&velmora_make_simulation_charts)>,
              "the factory the window calls is the one the module exports");

const ChartsModule& charts_module() {
    // The first result is kept even when it is a failure, so a library put in place later is found
    // only by the next run. The application object must exist before the first call, for its
    // folder is read here.
    static const ChartsModule module =
        load_charts_module(charts_module_in(QCoreApplication::applicationDirPath()));
    return module;
}

QString charts_module_in(const QString& program_dir) {
    const QDir here(program_dir);
    // The installed folder as seen from the installed program's folder, e.g. "../lib/velmora".
    const QString installed = QDir::cleanPath(
        here.filePath(QStringLiteral(VELMORA_CHARTS_FROM_PROGRAM "/") + kHistoryChartsFile));
    if (QFileInfo::exists(installed)) return installed;
    const QString beside = here.filePath(kHistoryChartsFile);
    if (QFileInfo::exists(beside)) return beside;
    // The message about a missing file then names the installed place.
    return installed;
}

ChartsModule load_charts_module(const QString& file) {
    ChartsModule module;
    const QString shown = QDir::toNativeSeparators(file);
    // Checked first so that an absent file gets its own plain message rather than the loader's
    // error.
    if (!QFileInfo(file).isFile()) {
        module.problem =
            QStringLiteral("The charts are not shown: %1 is missing from this installation.")
                .arg(shown);
        return module;
    }
    QLibrary library(file);
    // Never unloaded, not even at the end of the run: chart widgets built from its code may
    // live until then.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        module.problem = QStringLiteral("The charts are not shown: %1 could not be loaded (%2).")
                             .arg(shown, library.errorString());
        return module;
    }
    using Interface = int (*)();
    const auto interface =
        reinterpret_cast<Interface>(library.resolve("velmora_history_charts_interface"));
    const auto make =
        reinterpret_cast<MakeHistoryCharts>(library.resolve("velmora_make_history_charts"));
    const auto make_simulation =
        reinterpret_cast<MakeSimulationCharts>(library.resolve("velmora_make_simulation_charts"));
    // The null tests come first, as interface() is called through a looked-up pointer. The
    // factories are handed over only after its number matches.
    if (interface == nullptr || make == nullptr || make_simulation == nullptr ||
        interface() != kHistoryChartsInterface) {
        module.problem =
            QStringLiteral("The charts are not shown: %1 is not the charts module of this "
                           "version of Velmora.")
                .arg(shown);
        return module;
    }
    module.make = make;
    module.make_simulation = make_simulation;
    return module;
}

} // namespace velmora::ui
