#pragma once
// The program's windows around one Shell. Every click calls one shell handler, then every
// window is rendered again from the shell's records; the windows keep nothing of their own.
#include <array>
#include <functional>
#include <memory>

#include <string>
#include <vector>

#include "journal/journal.h"
#include "rules/settings.h"
#include "ui/help.h"
#include "ui/host.h"
#include "ui/shell/placement.h"
#include "ui/shell/shell.h"

class QSize;
class QTimer;
class QWidget;

namespace velmora::ui {

class HistoryWindow;
class KeyRouter;
class AnalysisDesk;
class AnalysisWindow;
class MainWindow;
class RulesWindow;
class SimulationWindow;
class StatsWindow;

class Desktop {
public:
    // `journal`: the journal file the session's rounds are written to; empty for none.
    explicit Desktop(SettingsStore& store, HelpOpener help = help_viewer(),
                     std::string journal = {});
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Start-up after the splash: the rules are loaded and the rules window shows, Accept only;
    // or, when the journal holds a shoe left in play, the player is asked whether to resume it.
    void start();
    // The rules window's Accept. A journal file that is not there yet is made at the first, so
    // that a run that ends before it leaves nothing behind.
    void accept();
    // F3 and the History button: the history window opens where it was left, the first time
    // beside the main window; or closes, its place and size kept.
    void toggle_history();
    bool history_shown() const;
    HistoryWindow& history_window();

    // Runs one handler, keeps the table in the journal, then renders. The strip shows the
    // messages of this handler alone.
    template <class Handler> void act(Handler&& handler) {
        if (shell_.windows().ended) return;
        clear_notices();
        handler();
        shell_.keep_table();
        render();
    }

    // Every window from the records: texts, visibility, the main window's first placement.
    void render();

    // The main window's placement as the shell should keep it, read from the window.
    void report_placement();
    void bring_main_to_front();
    void open_help() const;

    Shell& shell() { return shell_; }
    // The main window and the statistics window are built when first needed (the first Accept),
    // so that start-up builds only the rules window.
    MainWindow& main_window();
    StatsWindow& stats_window();
    RulesWindow& rules_window() { return *rules_; }
    bool main_shown() const;

    // The analysis window: F2 and the main window's Analysis button open and close it. Built
    // with the first opening; nullptr before.
    void toggle_analysis();
    bool analysis_open() const;
    AnalysisWindow* analysis_window();

    // F4 and the Simulation button: the simulation window opens beside the main window, or
    // closes; a run goes on while it is closed. Built with the first opening; nullptr before.
    void toggle_simulation();
    bool simulation_shown() const;
    SimulationWindow* simulation_window() { return simulation_.get(); }

    // Ctrl+= / Ctrl+- / Ctrl+0: every window's zoom a step up, a step down, or back to 100 %,
    // kept in the settings. A step up does nothing once the main window fills its screen.
    void zoom(int direction);
    int zoom_percent() const;

    // The frames of the analysis, history and simulation windows that are open, but `except`'s:
    // what a window opening beside the main window keeps clear of.
    std::vector<placement::Rect> frames_beside(const QWidget* except) const;

    // Called once, when the program has ended (Exit or the close box).
    std::function<void()> on_ended;

private:
    void build_main();
    void hide_history();
    void hide_simulation();
    // A resizable window beside the main window: where it was left and at the size it was left
    // at (kept under `keys`: left, top, width, height), the first time at `first` (twips) by
    // the placement rules; shown.
    void place_beside(QWidget& window, const std::array<ViewSetting, 4>& keys, QSize first);
    void keep_place(const QWidget& window, const std::array<ViewSetting, 4>& keys);
    void apply_zoom();
    // The usable area of the main window's screen; before it shows, of the screen it opens on.
    placement::Rect main_area() const;
    void open_journal();
    void clear_notices();

    HelpOpener help_;
    QtHost host_;
    Shell shell_;
    std::string journal_path_;
    journal::Journal journal_;
    bool journal_opened_ = false;
    std::unique_ptr<QTimer> journal_copy_; // offers the journal quiet moments for its log copy
    std::unique_ptr<HistoryWindow> history_;
    std::unique_ptr<RulesWindow> rules_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<StatsWindow> stats_;
    std::unique_ptr<AnalysisDesk> analysis_;
    std::unique_ptr<SimulationWindow> simulation_;
    std::unique_ptr<KeyRouter> keys_; // the keys of the windows beside the table
    bool placed_ = false;
    bool end_reported_ = false;
    int zoom_percent_ = placement::kNoZoom;
    double history_zoom_ = 1; // the zoom the history window was built at
};

// The application-wide settings every entry point makes before it builds a window: names,
// icon and a style that paints the buttons in their own colours.
void prepare_application();

} // namespace velmora::ui
