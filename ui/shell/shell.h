#pragma once
// The application shell without any toolkit: start-up, the rules window's Accept and Cancel, the
// main window's Configure, Stats and Exit, its placement, and the statistics window's buttons.
// The Qt windows and the replay driver both call these handlers, then render from the state.
#include <optional>
#include <string>

#include "core/state.h"
#include "journal/history.h"
#include "journal/journal.h"
#include "rules/rules.h"
#include "ui/shell/history.h"
#include "ui/shell/round_log.h"

namespace velmora {

// The main window's outer placement, in twips.
struct Placement {
    int left = 1000, top = 1000, width = 9045, height = 4965;
};
inline constexpr Placement kDefaultPlacement{};

struct Windows {
    bool config = false;        // the rules window is shown
    bool config_cancel = false; // its Cancel button is shown
    bool stats = false;         // the statistics window is shown
    bool main_created = false;  // the main window exists (first Accept)
    bool main_visible = false;
    bool minimized = false;
    bool ended = false;
};

inline constexpr const char* kExitQuestion = "Are You Sure You Want To Exit Velmora?";
inline constexpr const char* kRulesNotSavedMessage =
    "The rules could not be saved. They stay in force for this session.";
// Asked at start when an earlier run left a shoe in play.
std::string resume_question(int cards_seen);

class Shell {
public:
    Shell(SettingsStore& store, Host& host);

    // Start-up: the rules are loaded and the rules window is shown with Accept only. When the
    // journal holds a shoe an earlier run left in play, the player is asked first whether to
    // resume it: OK opens the main window with that session's table as its last action left
    // it, and nothing to undo; Cancel ends that shoe and starts as usual.
    void start();
    bool started() const { return started_; }

    // The rules window.
    void accept();
    void cancel();
    // The base unit's field takes only a number it can hold while being typed: empty, or digits
    // with an optional decimal part. Anything else is refused and nothing changes.
    bool set_minbet(const std::string& text);

    // The main window's own buttons and window actions.
    void configure();
    void show_stats();
    void exit();  // asks first
    void close(); // the close box: no question
    void move(int left_twips, int top_twips);
    void minimize();
    void restore();

    // The statistics window.
    void reset_all();
    void close_stats();

    // The table's controls; each is one guarded action on the table.
    void card(Rank r);
    // A card of another seat's, whatever the selector shows; the selector stays as it is.
    void others_card(Rank r);
    void select(Hand h); // Dealer, Player or Others
    void new_hand();
    void shuffle();
    void split();
    void nosplit();
    void hnd(int number); // 1 to 4
    void dealer_bj();
    void player_bj();
    void fix(Rank r);
    void take(Hand h, int slot); // slot 0 to 7

    // Undo and redo of the table actions above and Reset All; false when there is no step.
    bool undo();
    bool redo();
    const History& history() const { return history_; }

    // The journal the session's rounds are written to as they close; without one nothing is
    // written. Its faults are told once, through the host's message box, and never stop play.
    void attach_journal(journal::Journal& j);
    const RoundLog& rounds() const { return rounds_; }
    RoundLog& rounds() { return rounds_; }
    // After each of the user's actions the windows and the replay driver call this: the table
    // as it now stands is kept in the journal, so that however the run ends, a kill included,
    // its shoe can be resumed. Nothing is written when nothing changed.
    void keep_table();
    // What the history window shows: the session's closed rounds and the one in play.
    journal::History round_history() const;

    BJ& table() { return table_; }
    const BJ& table() const { return table_; }
    Config& rules() { return rules_; }
    const Config& rules() const { return rules_; }
    Stats& stats() { return stats_; }
    const Stats& stats() const { return stats_; }
    const Windows& windows() const { return windows_; }
    const Placement& placement() const { return placement_; }
    // The view reports where the window really is before it closes.
    void set_placement(const Placement& p) { placement_ = p; }
    SettingsStore& store() { return store_; }
    const SettingsStore& store() const { return store_; }

    // True when the main window's controls can take a click.
    bool table_usable() const {
        return windows_.main_created && windows_.main_visible && !windows_.minimized &&
               !windows_.ended;
    }

private:
    void unload();
    void confirm_minbet();
    // One guarded action on the table, kept as a step of the history when it changed anything.
    template <class Action>
    void table_action(TableAction kind, Action&& action, Rank rank = Rank::A, int number = 0);
    void sync_journal();
    void write_round(const journal::Round& round, int shoe_no, int decks, std::int64_t* id);
    void tell_journal_problem();
    bool resume_left_shoe();
    std::int64_t newest_written_round() const;

    SettingsStore& store_;
    Host& host_;
    Config rules_;
    Stats stats_;
    BJ table_;
    Windows windows_;
    Placement placement_;
    History history_;
    RoundLog rounds_;
    journal::Journal* journal_ = nullptr;
    std::shared_ptr<ClosedRound> in_journal_; // the closed rounds the journal holds
    int journal_shoe_ = 0;                    // the session's shoe the journal's last shoe is
    bool journal_started_ = false;
    std::string kept_;                 // the table as last kept in the journal; empty: none kept
    std::int64_t kept_last_round_ = 0; // the newest written round it was kept with
    std::string last_minbet_ = kDefaultMinbet; // the base unit last confirmed
    bool started_ = false;
};

// A stored placement text that is not a number reads as that key's default.
Placement read_placement(const SettingsStore& store);
void write_placement(const Placement& p, SettingsStore& store);

} // namespace velmora
