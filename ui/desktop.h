#pragma once
// The program's windows around one Shell. Every click calls one shell handler, then every
// window is rendered again from the shell's records; the windows keep nothing of their own.
#include <functional>
#include <memory>

#include <string>

#include "journal/journal.h"
#include "ui/help.h"
#include "ui/host.h"
#include "ui/shell/shell.h"

namespace velmora::ui {

class HistoryWindow;
class KeyRouter;
class AnalysisDesk;
class AnalysisWindow;
class MainWindow;
class RulesWindow;
class StatsWindow;

class Desktop {
public:
    // `journal`: the journal file the session's rounds are written to; empty for none.
    explicit Desktop(SettingsStore& store, HelpOpener help = system_help_opener(),
                     std::string journal = {});
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Start-up after the splash: the rules are loaded and the rules window shows, Accept only.
    void start();
    // The rules window's Accept. The journal is opened at the first, not at start-up, so that
    // the program starts as fast with a long journal as with none.
    void accept();
    // F3 and the History button: the history window opens beside the main window, or closes.
    void toggle_history();
    bool history_shown() const;
    HistoryWindow& history_window();

    // Runs one handler, then renders. The strip shows the messages of this handler alone.
    template <class Handler> void act(Handler&& handler) {
        if (shell_.windows().ended) return;
        clear_notices();
        handler();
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

    // Called once, when the program has ended (Exit or the close box).
    std::function<void()> on_ended;

private:
    void build_main();
    void clear_notices();

    HelpOpener help_;
    QtHost host_;
    Shell shell_;
    std::string journal_path_;
    journal::Journal journal_;
    bool journal_opened_ = false;
    std::unique_ptr<HistoryWindow> history_;
    std::unique_ptr<RulesWindow> rules_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<StatsWindow> stats_;
    std::unique_ptr<AnalysisDesk> analysis_;
    std::unique_ptr<KeyRouter> keys_; // the keys of the windows beside the table
    bool placed_ = false;
    bool end_reported_ = false;
};

// The application-wide settings every entry point makes before it builds a window: names,
// icon and a style that paints the buttons in their own colours.
void prepare_application();

} // namespace velmora::ui
