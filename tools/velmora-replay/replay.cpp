/*
 * Plays a script of user actions, one a line, against the advisor's shell and writes its state as
 * JSON on request. run feeds each line to a Runner, which has parse_line turn it into an Action
 * and hands that to Driver::apply; there a gate decides whether a user could do it now, and the
 * verb's row does it. One table of verbs serves both the reading and the running. Replies have to
 * be queued before the dialog that takes them, and the host logs each dialog until the next dump
 * writes the log out and empties it.
 */
#include "tools/velmora-replay/replay.h"

#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <span>

#include <nlohmann/json.hpp>

#include "core/fields.h"
#include "tools/velmora-ev/ev_lines.h"
#include "ui/shell/analysis_spot.h"

namespace velmora::replay {
namespace {

using nlohmann::ordered_json;

Parsed malformed(std::string why) {
    return Parsed{std::nullopt, std::move(why)};
}

std::string quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// The words after the action's own, each separated by exactly one blank.
std::optional<std::vector<std::string_view>> split_words(std::string_view rest) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        // For "100 -20" the first blank is at 3, giving "100"; the next search starts at 4, finds
        // none and gives "-20". Two blanks in a row, or one at either end, leave an empty word,
        // which fails the whole line. A tab is no separator and stays inside its word.
        const auto blank = rest.find(' ', start);
        const auto word = rest.substr(start, blank == std::string_view::npos ? rest.size() - start
                                                                             : blank - start);
        if (word.empty()) return std::nullopt;
        words.push_back(word);
        if (blank == std::string_view::npos) return words;
        start = blank + 1;
    }
}

std::optional<Rank> rank_word(std::string_view w) {
    if (w.size() != 1) return std::nullopt;
    return rank_of_key(w[0]);
}

// A whole number of twips: an optional minus sign and digits.
std::optional<int> twips_word(std::string_view w) {
    // An empty word gives i = 0 and a lone '-' gives i = 1, each equal to the size, so the next
    // test refuses both.
    std::size_t i = (!w.empty() && w[0] == '-') ? 1 : 0;
    if (i == w.size()) return std::nullopt;
    // Turns away forms such as "1.5" or "+3" whatever parse_number itself would accept.
    for (; i < w.size(); ++i)
        if (w[i] < '0' || w[i] > '9') return std::nullopt;
    const auto value = parse_number(w);
    // The range is tested before the cast, as a value that does not fit in an int must not be
    // narrowed.
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

bool is_blank_line(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

const char* hand_name(Hand h) {
    // There is no default case, so a compiler can warn when an enumerator has no name here; the
    // "?" after the switch covers a value outside the enumeration.
    switch (h) {
    case Hand::Dealer:
        return "Dealer";
    case Hand::Player:
        return "Player";
    case Hand::Others:
        return "Others";
    }
    return "?";
}

std::string json_text(const ordered_json& j) {
    // Store keys and values come from the script as they stand; a byte that is not UTF-8 must
    // not stop the dump.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// The values of the table's spot, null while there is none, or the reason the engine gives
// for a spot it cannot work on (an emptied shoe, say).
std::string analysis_text(const BJ& bj, analysis::Engine& engine) {
    const auto spot = analysis_spot(bj);
    if (!spot) return "null";
    if (auto why = analysis::spot_problem(*spot)) return ev::error_json(*why);
    return ev::values_json(engine.spot(*spot));
}

// Why a script line is malformed, or why an action is refused; nullopt for neither.
using Malformed = std::optional<std::string>;
using Refusal = std::optional<std::string>;
using Args = std::span<const std::string_view>;

// Where the control of an action is, and so when the user can reach it.
enum class Gate {
    Setup,  // before the program starts
    Script, // the script's own lines, no window: while the program runs
    Dump,   // as Script, and after the program has ended
    Rules,  // the rules window
    Stats,  // the statistics window
    Main,   // the main window's controls: open and not minimised
    Frame,  // the main window itself: open, minimised or not
};

// The number of words after the verb's own, or one of these.
constexpr int kRestOfLine = -1; // the rest of the line as it stands, as the one argument
// Both special values are negative, which is how parse_line tells them from a real count and skips
// its arity check.
constexpr int kReadsOwn = -2;   // the reader checks how many words it has

// One action of the script, from its word to its effect. parse_line uses word, arity and read;
// Driver::refusal uses gate and unreachable, where a null unreachable means the gate is the only
// condition; Driver::apply uses run, which may still refuse for a reason that shows only when the
// action is tried.
struct VerbRow {
    const char* word; // nullptr: read under another row's word
    Verb verb;
    int arity;
    // Fills the action from the words after the verb; returns why they are malformed.
    Malformed (*read)(std::string_view word, Args args, Action& a);
    Gate gate;
    // Why the control cannot be used now, beyond its window's gate.
    Refusal (*unreachable)(const Shell& shell, const Action& a);
    Refusal (*run)(Driver& d, const Action& a, std::ostream& out);
};

Malformed no_args(std::string_view, Args, Action&) {
    return std::nullopt;
}

// The words h1 to h4 share one verb and one run function; the template argument is what puts the
// right number in the action.
template <int N> Malformed hand_number(std::string_view, Args, Action& a) {
    a.number = N;
    return std::nullopt;
}

// Only the first blank divides key from value, so "a b c" gives key "a" and value "b c", with
// later blanks kept. Without a blank the key is the whole rest and the value stays as the Action
// began. A second blank after 'store' makes the key empty and the line malformed.
Malformed read_store(std::string_view, Args args, Action& a) {
    const auto rest = args[0];
    const auto after_key = rest.find(' ');
    const auto key = rest.substr(0, after_key);
    if (key.empty()) return "'store' needs a key";
    a.key = key;
    if (after_key != std::string_view::npos) a.value = rest.substr(after_key + 1);
    return std::nullopt;
}

Malformed read_text(std::string_view, Args args, Action& a) {
    a.value = args[0];
    return std::nullopt;
}

// Serves both 'option' and 'check', told apart by the verb's word. A key has to be in the switch
// group for 'check' and outside it for 'option', so a known key under the wrong verb is reported
// as unknown too.
Malformed read_rule(std::string_view word, Args args, Action& a) {
    const bool is_check = word == "check";
    const auto key = key_named(args[0]);
    if (!key || (info(*key).group == Group::Switch) != is_check)
        return "unknown " + std::string(is_check ? "switch " : "option ") + quoted(args[0]);
    a.rule = *key;
    if (is_check) {
        // args[1] exists only for 'check', whose arity is 2; 'option' has a single argument.
        if (args[1] != "0" && args[1] != "1")
            return "a switch is checked with 1 or unchecked with 0, not " + quoted(args[1]);
        a.on = args[1] == "1";
    }
    return std::nullopt;
}

Malformed read_move(std::string_view, Args args, Action& a) {
    const auto left = twips_word(args[0]);
    const auto top = twips_word(args[1]);
    if (!left || !top) return "'move' takes two whole numbers of twips";
    a.left = *left;
    a.top = *top;
    return std::nullopt;
}

Malformed read_rank(std::string_view, Args args, Action& a) {
    const auto r = rank_word(args[0]);
    if (!r) return "unknown rank " + quoted(args[0]);
    a.rank = *r;
    return std::nullopt;
}

Malformed read_hand(std::string_view, Args args, Action& a) {
    if (args[0] != "dealer" && args[0] != "player" && args[0] != "others")
        return "select takes 'dealer', 'player' or 'others', not " + quoted(args[0]);
    a.hand = args[0] == "dealer" ? Hand::Dealer : args[0] == "player" ? Hand::Player : Hand::Others;
    return std::nullopt;
}

// Finds the slot by its field name and stores its index, 0 to 7, with the hand it belongs to;
// run_take passes both on to the shell.
Malformed read_slot(std::string_view, Args args, Action& a) {
    for (int i = 0; i < 8; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (args[0] == kPlayerSlotFields[slot] || args[0] == kDealerSlotFields[slot]) {
            a.hand = args[0] == kPlayerSlotFields[slot] ? Hand::Player : Hand::Dealer;
            a.number = i;
            return std::nullopt;
        }
    }
    return "unknown hand slot " + quoted(args[0]);
}

// A question's answer, or the burn-card window's: the verb is the one the words name.
Malformed read_reply(std::string_view, Args args, Action& a) {
    // This reader does its own counting because its two forms differ in length: one word for a
    // question, two for the burn card. It also replaces the verb parse_line has set, so that
    // 'reply burn' runs through the ReplyBurn row.
    if (args.size() == 1 && (args[0] == "ok" || args[0] == "cancel")) {
        a.verb = Verb::ReplyQuestion;
        a.on = args[0] == "ok";
        return std::nullopt;
    }
    if (args.size() == 2 && args[0] == "burn") {
        a.verb = Verb::ReplyBurn;
        // 'unknown' is not a rank but still a reply: burn stays as the Action began, and run_burn
        // queues that as an entry of its own.
        if (args[1] == "unknown") return std::nullopt;
        const auto r = rank_word(args[1]);
        if (!r) return "unknown rank " + quoted(args[1]);
        a.burn = *r;
        return std::nullopt;
    }
    return "'reply' takes 'ok', 'cancel' or 'burn' and a rank or 'unknown'";
}

Refusal cancel_shown(const Shell& shell, const Action&) {
    if (!shell.windows().config_cancel) return "the rules window has no Cancel button at start-up";
    return std::nullopt;
}

// 'restore' sits behind the Frame gate, which lets a minimised window through, and this check then
// demands one. Under the Main gate it would be refused just when it is needed.
Refusal minimized(const Shell& shell, const Action&) {
    if (!shell.windows().minimized) return "the main window is not minimised";
    return std::nullopt;
}

Refusal split_shown(const Shell& shell, const Action&) {
    if (!shell.table().visible.split) return "the Split button is hidden";
    return std::nullopt;
}

Refusal nosplit_shown(const Shell& shell, const Action&) {
    if (!shell.table().visible.nosplit) return "the NoSplit button is hidden";
    return std::nullopt;
}

Refusal hand_button_shown(const Shell& shell, const Action& a) {
    // An action built without the parser may name any number.
    if (a.number < 1 || a.number > 4) return "there is no such button";
    const Visible& v = shell.table().visible;
    const std::array<bool, 4> shown{v.hand1, v.hand2, v.hand3, v.hand4};
    // Buttons are numbered from 1 and the array from 0: number 3 reads shown[2], which is hand3.
    // The range test above has to come first.
    if (!shown[static_cast<std::size_t>(a.number - 1)])
        return "the H" + std::to_string(a.number) + " button is hidden";
    return std::nullopt;
}

// read_slot yields only 0 to 7; the test is for an Action built in code and not by the parser.
Refusal slot_exists(const Shell&, const Action& a) {
    if (a.number < 0 || a.number > 7) return "there is no such hand slot";
    return std::nullopt;
}

Refusal can_undo(const Shell& shell, const Action&) {
    if (shell.history().undo_steps() == 0) return "nothing to undo";
    return std::nullopt;
}

Refusal can_redo(const Shell& shell, const Action&) {
    if (shell.history().redo_steps() == 0) return "nothing to redo";
    return std::nullopt;
}

// A shell action that takes no argument.
template <auto F> Refusal click(Driver& d, const Action&, std::ostream&) {
    (d.shell().*F)();
    return std::nullopt;
}

// The member function is a template argument, not a captured value, so each instance is an
// ordinary function that fits the run pointer of a VerbRow. The same holds for click.
template <auto F> Refusal click_rank(Driver& d, const Action& a, std::ostream&) {
    (d.shell().*F)(a.rank);
    return std::nullopt;
}

Refusal run_store(Driver& d, const Action& a, std::ostream&) {
    d.store().set(a.key, a.value);
    return std::nullopt;
}

Refusal run_option(Driver& d, const Action& a, std::ostream&) {
    d.shell().rules().select(a.rule);
    return std::nullopt;
}

Refusal run_check(Driver& d, const Action& a, std::ostream&) {
    d.shell().rules().set_switch(a.rule, a.on);
    return std::nullopt;
}

// The text is judged by the shell and not by the parser, so a bad amount is a refusal, after which
// the script goes on, and not a malformed line, which would end it.
Refusal run_minbet(Driver& d, const Action& a, std::ostream&) {
    if (!d.shell().set_minbet(a.value))
        return "the base unit takes only digits, with an optional decimal part";
    return std::nullopt;
}

Refusal run_move(Driver& d, const Action& a, std::ostream&) {
    d.shell().move(a.left, a.top);
    return std::nullopt;
}

Refusal run_select(Driver& d, const Action& a, std::ostream&) {
    d.shell().select(a.hand);
    return std::nullopt;
}

Refusal run_hnd(Driver& d, const Action& a, std::ostream&) {
    d.shell().hnd(a.number);
    return std::nullopt;
}

Refusal run_take(Driver& d, const Action& a, std::ostream&) {
    d.shell().take(a.hand, a.number);
    return std::nullopt;
}

// Nothing is answered yet: the reply waits in the host's queue until a question is asked. A script
// therefore gives its replies before the action that raises the question, in the order the
// questions will come.
Refusal run_reply(Driver& d, const Action& a, std::ostream&) {
    d.host().questions.push_back(a.on);
    return std::nullopt;
}

// Burn cards have a queue apart from the questions, so the two kinds of reply may be mixed in the
// script without taking each other's place.
Refusal run_burn(Driver& d, const Action& a, std::ostream&) {
    d.host().burns.push_back(a.burn);
    return std::nullopt;
}

Refusal run_dump(Driver& d, const Action&, std::ostream& out) {
    // Line by line, so that a reader sees each dump as soon as its action has run.
    out << d.dump() << '\n' << std::flush;
    return std::nullopt;
}

// Every action of a script: its word, its arguments, when the user can reach it and what it does.
// clang-format off
constexpr std::array<VerbRow, 36> kVerbs{{
    {"store",      Verb::Store,         kRestOfLine, read_store,     Gate::Setup,  nullptr,           run_store},
    {"start",      Verb::Start,         0,           no_args,        Gate::Setup,  nullptr,           click<&Shell::start>},
    {"option",     Verb::Option,        1,           read_rule,      Gate::Rules,  nullptr,           run_option},
    {"check",      Verb::Check,         2,           read_rule,      Gate::Rules,  nullptr,           run_check},
    {"minbet",     Verb::Minbet,        kRestOfLine, read_text,      Gate::Rules,  nullptr,           run_minbet},
    {"accept",     Verb::Accept,        0,           no_args,        Gate::Rules,  nullptr,           click<&Shell::accept>},
    {"cancel",     Verb::Cancel,        0,           no_args,        Gate::Rules,  cancel_shown,      click<&Shell::cancel>},
    {"configure",  Verb::Configure,     0,           no_args,        Gate::Main,   nullptr,           click<&Shell::configure>},
    {"stats",      Verb::Stats,         0,           no_args,        Gate::Main,   nullptr,           click<&Shell::show_stats>},
    {"exit",       Verb::Exit,          0,           no_args,        Gate::Main,   nullptr,           click<&Shell::exit>},
    {"close",      Verb::Close,         0,           no_args,        Gate::Frame,  nullptr,           click<&Shell::close>},
    {"move",       Verb::Move,          2,           read_move,      Gate::Main,   nullptr,           run_move},
    {"minimize",   Verb::Minimize,      0,           no_args,        Gate::Main,   nullptr,           click<&Shell::minimize>},
    {"restore",    Verb::Restore,       0,           no_args,        Gate::Frame,  minimized,         click<&Shell::restore>},
    {"card",       Verb::Card,          1,           read_rank,      Gate::Main,   nullptr,           click_rank<&Shell::card>},
    {"select",     Verb::Select,        1,           read_hand,      Gate::Main,   nullptr,           run_select},
    {"newhand",    Verb::NewHand,       0,           no_args,        Gate::Main,   nullptr,           click<&Shell::new_hand>},
    {"shuffle",    Verb::Shuffle,       0,           no_args,        Gate::Main,   nullptr,           click<&Shell::shuffle>},
    {"split",      Verb::Split,         0,           no_args,        Gate::Main,   split_shown,       click<&Shell::split>},
    {"nosplit",    Verb::NoSplit,       0,           no_args,        Gate::Main,   nosplit_shown,     click<&Shell::nosplit>},
    {"h1",         Verb::Hnd,           0,           hand_number<1>, Gate::Main,   hand_button_shown, run_hnd},
    {"h2",         Verb::Hnd,           0,           hand_number<2>, Gate::Main,   hand_button_shown, run_hnd},
    {"h3",         Verb::Hnd,           0,           hand_number<3>, Gate::Main,   hand_button_shown, run_hnd},
    {"h4",         Verb::Hnd,           0,           hand_number<4>, Gate::Main,   hand_button_shown, run_hnd},
    {"dealerbj",   Verb::DealerBj,      0,           no_args,        Gate::Main,   nullptr,           click<&Shell::dealer_bj>},
    {"playerbj",   Verb::PlayerBj,      0,           no_args,        Gate::Main,   nullptr,           click<&Shell::player_bj>},
    {"fix",        Verb::Fix,           1,           read_rank,      Gate::Main,   nullptr,           click_rank<&Shell::fix>},
    {"take",       Verb::Take,          1,           read_slot,      Gate::Main,   slot_exists,       run_take},
    {"resetall",   Verb::ResetAll,      0,           no_args,        Gate::Stats,  nullptr,           click<&Shell::reset_all>},
    {"closestats", Verb::CloseStats,    0,           no_args,        Gate::Stats,  nullptr,           click<&Shell::close_stats>},
    {"reply",      Verb::ReplyQuestion, kReadsOwn,   read_reply,     Gate::Script, nullptr,           run_reply},
    {nullptr,      Verb::ReplyBurn,     kReadsOwn,   read_reply,     Gate::Script, nullptr,           run_burn},
    {"undo",       Verb::Undo,          0,           no_args,        Gate::Main,   can_undo,          click<&Shell::undo>},
    {"redo",       Verb::Redo,          0,           no_args,        Gate::Main,   can_redo,          click<&Shell::redo>},
    {"dump",       Verb::Dump,          0,           no_args,        Gate::Dump,   nullptr,           run_dump},
}};
// clang-format on

constexpr bool every_verb_has_a_row() {
    // The walk runs from 0 to Verb::Dump and so relies on Dump being the last enumerator; a verb
    // declared after it would not be checked.
    for (int v = 0; v <= static_cast<int>(Verb::Dump); ++v) {
        bool found = false;
        for (const auto& r : kVerbs)
            found = found || r.verb == static_cast<Verb>(v);
        if (!found) return false;
    }
    return true;
}
static_assert(every_verb_has_a_row());

// Rows without a word are skipped, both because a string_view must not be compared with a null
// pointer and because ReplyBurn is reached only through 'reply'.
const VerbRow* row_named(std::string_view word) {
    for (const auto& r : kVerbs)
        if (r.word && word == r.word) return &r;
    return nullptr;
}

// Returns the first row with the verb. For Hnd that is the h1 row whichever button was named,
// which works because the four rows share gate, check and run function and the number travels in
// the Action. Rows that share a verb have to stay alike in this.
const VerbRow& row_of(Verb verb) {
    for (const auto& r : kVerbs)
        if (r.verb == verb) return r;
    return kVerbs.back();
}

} // namespace

// Reads one line without touching the driver. A blank line or a '#' comment gives a Parsed with
// neither action nor error, and a malformed one gives only the error. One trailing carriage return
// is dropped first, so scripts with Windows line ends read the same.
Parsed parse_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (is_blank_line(line) || line.front() == '#') return {};

    // The verb ends at the first blank. A line that starts with a blank has an empty verb and is
    // reported as an unknown action.
    const auto blank = line.find(' ');
    const auto verb = line.substr(0, blank);
    const bool has_rest = blank != std::string_view::npos;
    const auto rest = has_rest ? line.substr(blank + 1) : std::string_view{};
    const VerbRow* row = row_named(verb);
    Action a;

    std::vector<std::string_view> args;
    // The rest goes in uncut, so a value may hold any blanks, and it goes in even when empty, so
    // read_store and read_text can rely on args[0].
    if (row && row->arity == kRestOfLine) {
        args.push_back(rest);
    } else {
        if (has_rest) {
            auto words = split_words(rest);
            if (!words) return malformed("a blank too many");
            args = std::move(*words);
        }
        if (!row) return malformed("unknown action " + quoted(verb));
        // The readers index args without looking at its size, so a fixed count has to be enforced
        // before they are called.
        if (row->arity >= 0 && args.size() != static_cast<std::size_t>(row->arity))
            return malformed(quoted(verb) + " takes " + std::to_string(row->arity) + " argument" +
                             (row->arity == 1 ? "" : "s"));
    }
    // Set before the reader runs, because read_reply may put another verb in its place.
    a.verb = row->verb;
    if (auto why = row->read(verb, args, a)) return malformed(std::move(*why));
    return {a, {}};
}

void ScriptedHost::message(const std::string& text) {
    log.push_back({Dialog::Kind::Message, text, {}});
}

// Takes the oldest queued reply, or answers ok when none is left, so a script needs a reply only
// where it wants 'cancel' or has a later question to steer. The answer given is logged either way.
bool ScriptedHost::question(const std::string& text) {
    bool ok = true;
    if (!questions.empty()) {
        ok = questions.front();
        questions.pop_front();
    }
    log.push_back({Dialog::Kind::Question, text, ok ? "ok" : "cancel"});
    return ok;
}

// An empty result means the card is unknown, whether the queue was empty or the script said so;
// the log shows "unknown" for both.
std::optional<Rank> ScriptedHost::burn_card() {
    std::optional<Rank> card;
    if (!burns.empty()) {
        card = burns.front();
        burns.pop_front();
    }
    log.push_back(
        {Dialog::Kind::Burn, {}, card ? std::string(1, row(*card).key) : std::string("unknown")});
    return card;
}

// Tells why a user could not do this now, or nothing if they could, and changes no state. The
// tests go from wide to narrow: ended, not started, the window's gate, then the row's own check,
// so the reason given is the most general one that applies.
std::optional<std::string> Driver::refusal(const Action& a) const {
    const Windows& w = shell_.windows();
    const VerbRow& row = row_of(a.verb);
    if (w.ended)
        return row.gate == Gate::Dump ? std::nullopt
                                      : std::optional<std::string>("the program has ended");
    // Answers are queued before `start` too: the question whether to resume a shoe left in
    // play comes with it.
    if (!shell_.started())
        return row.gate == Gate::Setup || row.gate == Gate::Script
                   ? std::nullopt
                   : std::optional<std::string>("the program has not started");

    // From here on the program is running, neither unstarted nor ended, which is why Setup actions
    // are always refused and Script and Dump ones always pass the gate.
    switch (row.gate) {
    case Gate::Setup:
        return "the program has already started";
    case Gate::Script:
    case Gate::Dump:
        break;
    case Gate::Rules:
        if (!w.config) return "the rules window is hidden";
        break;
    case Gate::Stats:
        if (!w.stats) return "the statistics window is hidden";
        break;
    case Gate::Main:
    case Gate::Frame:
        if (!w.main_created || !w.main_visible) return "the main window is not open";
        // The only difference between the two gates: a minimised window still takes 'close' and
        // 'restore', but none of the controls inside it.
        if (w.minimized && row.gate == Gate::Main) return "the main window is minimised";
        break;
    }
    return row.unreachable ? row.unreachable(shell_, a) : std::nullopt;
}

// The one way an action reaches the shell. A gate's refusal returns before anything has run;
// otherwise keep_table follows the action, even when run itself refused, as it can for 'minbet'.
std::optional<std::string> Driver::apply(const Action& a, std::ostream& out) {
    if (auto why = refusal(a)) return why;
    auto why = row_of(a.verb).run(*this, a, out);
    shell_.keep_table();
    return why;
}

// Builds the state as one line of JSON. It is not a pure read: the dialog log is emptied on the
// way, so a second call straight after has an empty "dialogs" array.
std::string Driver::dump() {
    const BJ& bj = shell_.table();
    const Windows& w = shell_.windows();

    // ordered_json keeps keys in the order they are added, so the output follows the order of the
    // tables it loops over; a plain json object would sort them by name.
    ordered_json fields = ordered_json::object();
    for (const auto& f : kFields)
        fields[f.name] = f.show(bj);

    ordered_json visible = ordered_json::object();
    for (const VisibleFlag& f : kVisibleFlags)
        visible[f.name] = bj.visible.*f.member;

    ordered_json vars = ordered_json::object();
    for (const auto& v : kCounterVars)
        vars[v.name] = bj.*v.member;
    for (const auto& v : kSplitResultVars)
        vars[v.name] = word(bj.*v.member);
    // bse_val goes last, written by hand: JSON libraries print the shortest form, the dump
    // promises 17 significant digits.
    std::string vars_text = json_text(vars);
    // Takes off the closing brace and puts it back after the extra member: {"x":1} becomes {"x":1
    // and then {"x":1,"bse_val":N}. The comma is right only because vars already has at least one
    // member.
    vars_text.pop_back();
    vars_text += ",\"bse_val\":" + ev::number17(bj.bse_val) + "}";

    ordered_json stats = ordered_json::object();
    for (const auto& f : kStatsFields)
        stats[f.name] = f.show(shell_.stats());

    ordered_json rules = ordered_json::object();
    for (const auto& k : kKeys)
        rules[k.name] = shell_.rules()[k.key];
    rules["minbet"] = shell_.rules().minbet;

    ordered_json store = ordered_json::object();
    for (const auto& [key, value] : store_.entries())
        store[key] = value;

    // The ended flag is tested as well, so BJ reads false once the program is over, even if
    // main_visible is still set.
    const ordered_json windows{{"BJ", w.main_visible && !w.ended},
                               {"config", w.config},
                               {"config_cancel", w.config_cancel},
                               {"stats", w.stats},
                               {"ended", w.ended}};

    ordered_json dialogs = ordered_json::array();
    for (const auto& d : host_.log) {
        switch (d.kind) {
        case Dialog::Kind::Message:
            dialogs.push_back(ordered_json{{"kind", "message"}, {"text", d.text}});
            break;
        case Dialog::Kind::Question:
            dialogs.push_back(
                ordered_json{{"kind", "question"}, {"text", d.text}, {"reply", d.reply}});
            break;
        case Dialog::Kind::Burn:
            dialogs.push_back(ordered_json{{"kind", "burn"}, {"reply", d.reply}});
            break;
        }
    }
    // Cleared once written, so each dump lists only the dialogs raised since the one before.
    host_.log.clear();

    std::string analysis;
    // Without an engine the key is left out altogether. With one it is always there, and null then
    // means that the table has no spot.
    if (analysis_) analysis = ",\"analysis\":" + analysis_text(bj, *analysis_);

    // The parts are joined as text because vars_text and the analysis already hold numbers written
    // to 17 digits, which another pass through the JSON library would print in its shortest form.
    // hand_name gives fixed plain words, so they need no escaping.
    return "{\"fields\":" + json_text(fields) + ",\"Option1\":\"" + hand_name(bj.Option1) +
           "\",\"visible\":" + json_text(visible) + ",\"vars\":" + vars_text +
           ",\"stats\":" + json_text(stats) + ",\"rules\":" + json_text(rules) +
           ",\"store\":" + json_text(store) + ",\"windows\":" + json_text(windows) +
           ",\"dialogs\":" + json_text(dialogs) + analysis + "}";
}

// A second call keeps the engine that is already there.
void Driver::enable_analysis() {
    if (!analysis_) analysis_ = std::make_unique<analysis::Engine>();
}

// The stream is a member of the driver, so it stays open after this call while the shell writes to
// it. run calls this before the first line is fed, so the journal is attached before any action.
void Driver::write_journal(const std::string& path) {
    journal_.open(path);
    shell_.attach_journal(journal_);
}

// Handles one line and tells whether to go on. A malformed line sets status 2 and ends the run,
// and every later call returns false at once. A refused action is only noted on the error stream,
// and the status stays as it was.
bool Runner::feed(std::string_view line) {
    if (status_ != 0) return false;
    // Blank lines and comments count too, so the number in a message matches the line in the
    // script file.
    ++line_no_;
    const Parsed p = parse_line(line);
    if (!p.error.empty()) {
        err_ << "line " << line_no_ << ": " << p.error << '\n';
        status_ = 2;
        return false;
    }
    if (p.action)
        if (auto why = driver_.apply(*p.action, out_))
            err_ << "line " << line_no_ << ": refused: " << *why << '\n';
    return true;
}

int run(std::istream& in, std::ostream& out, std::ostream& err, bool analysis,
        const std::string& journal) {
    Runner runner(out, err);
    // The engine and the journal are set up before the first line, so even the earliest dump
    // carries the analysis.
    if (analysis) runner.driver().enable_analysis();
    if (!journal.empty()) runner.driver().write_journal(journal);
    std::string line;
    // getline also yields a last line that has no newline, so that line is played like the others.
    while (std::getline(in, line))
        if (!runner.feed(line)) break;
    return runner.status();
}

} // namespace velmora::replay
