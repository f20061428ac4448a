#pragma once
// The replay driver's action layer: a script line becomes an action, an action is run through the
// shell as the user's click would be (or refused when the user could not reach the control), and
// the whole state can be dumped as one line of JSON. The program and the fuzzer share it.
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "core/state.h"
#include "rules/rules.h"
#include "ui/shell/shell.h"

namespace velmora::replay {

enum class Verb {
    Store,
    Start,
    Option,
    Check,
    Minbet,
    Accept,
    Cancel,
    Configure,
    Stats,
    Exit,
    Close,
    Move,
    Minimize,
    Restore,
    Card,
    Select,
    NewHand,
    Shuffle,
    Split,
    NoSplit,
    Hnd,
    DealerBj,
    PlayerBj,
    Fix,
    Take,
    ResetAll,
    CloseStats,
    ReplyQuestion,
    ReplyBurn,
    Undo,
    Redo,
    Dump,
};

struct Action {
    Verb verb = Verb::Dump;
    std::string key, value;   // store KEY VALUE; minbet's text is in value
    Key rule = Key::DD1;      // option, check
    bool on = false;          // check's state; reply ok
    Rank rank = Rank::A;      // card, fix
    std::optional<Rank> burn; // reply burn: nullopt for "unknown"
    Hand hand = Hand::Player; // select, take
    int number = 0;           // h1..h4; take's slot
    int left = 0, top = 0;    // move
};

// One script line: an action, nothing (a blank line or a comment), or why it is malformed.
struct Parsed {
    std::optional<Action> action;
    std::string error; // set when malformed
};
Parsed parse_line(std::string_view line);

struct Dialog {
    enum class Kind { Message, Question, Burn } kind;
    std::string text;  // message and question
    std::string reply; // "ok"/"cancel", or the burned rank's letter, or "unknown"
};

// A host whose dialogs answer from the script: questions and burn-card windows have their own
// queues of answers; an empty queue answers OK or "Unknown". Every window shown is logged.
class ScriptedHost : public Host {
public:
    void message(const std::string& text) override;
    bool question(const std::string& text) override;
    std::optional<Rank> burn_card() override;

    std::deque<bool> questions;
    std::deque<std::optional<Rank>> burns;
    std::vector<Dialog> log; // since the last dump
};

// One run of the program with an empty settings store.
class Driver {
public:
    Driver() : shell_(store_, host_) {}
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Runs the action, or returns why the user could not do it (the state is then untouched).
    // A dump is written to `out` as one line.
    std::optional<std::string> apply(const Action& a, std::ostream& out);
    // The state as one JSON object; clears the dialog log.
    std::string dump();
    // From now on every dump also holds `analysis`: the values of the table's current spot.
    void enable_analysis();
    // The session is written to the journal at `path` as the program would write it.
    void write_journal(const std::string& path);

    Shell& shell() { return shell_; }
    MemoryStore& store() { return store_; }
    ScriptedHost& host() { return host_; }

private:
    std::optional<std::string> refusal(const Action& a) const;

    MemoryStore store_;
    ScriptedHost host_;
    Shell shell_;
    std::unique_ptr<analysis::Engine> analysis_;
    journal::Journal journal_;
};

// Feeds a script line by line. Lines are counted from 1; a malformed line stops the script.
class Runner {
public:
    Runner(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    // False once the script has stopped.
    bool feed(std::string_view line);
    // The exit status: 0, or 2 after a malformed line.
    int status() const { return status_; }
    Driver& driver() { return driver_; }

private:
    std::ostream& out_;
    std::ostream& err_;
    Driver driver_;
    int line_no_ = 0;
    int status_ = 0;
};

// Runs a whole script; returns the exit status. With `analysis`, every dump holds the analysis;
// with a `journal` path, the session is written there.
int run(std::istream& in, std::ostream& out, std::ostream& err, bool analysis = false,
        const std::string& journal = {});

} // namespace velmora::replay
