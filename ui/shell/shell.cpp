#include "ui/shell/shell.h"

#include <array>
#include <limits>
#include <type_traits>

#include "core/shoe.h"
#include "hand/hand.h"
#include "table/table.h"
#include "ui/shell/table_snapshot.h"

namespace velmora {
namespace {

struct PlacementKey {
    const char* name;
    int Placement::*member;
};
// In the order unload writes them.
inline constexpr std::array<PlacementKey, 4> kPlacementKeys{{
    {"MainLeft", &Placement::left},
    {"MainTop", &Placement::top},
    {"MainWidth", &Placement::width},
    {"MainHeight", &Placement::height},
}};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Empty, or digits with an optional decimal part of at least one digit.
bool is_unit_text(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && is_digit(text[i]))
        ++i;
    if (i == text.size()) return true;
    if (i == 0 || text[i] != '.' || i + 1 == text.size()) return false;
    for (++i; i < text.size(); ++i)
        if (!is_digit(text[i])) return false;
    return true;
}

// The rules in force as the journal keeps them: the keys that are on, and the base unit.
std::string rules_text(const Config& rules) {
    std::string out;
    for (const KeyInfo& k : kKeys)
        if (rules[k.key]) out += std::string(k.name) + " ";
    return out + "minbet " + rules.minbet;
}

} // namespace

std::string resume_question(int cards_seen) {
    return "Resume the shoe left in play? (" + std::to_string(cards_seen) + " cards seen)";
}

Placement read_placement(const SettingsStore& store) {
    Placement p;
    for (const auto& k : kPlacementKeys) {
        const int fallback = kDefaultPlacement.*k.member;
        const auto value = parse_number(store.get(k.name, text(fallback)));
        // The program writes only whole numbers; anything else, or a number no window could
        // stand at, reads as the key's default.
        if (!value) continue;
        const double whole = round_even(*value, 0);
        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
            continue;
        p.*k.member = static_cast<int>(whole);
    }
    return p;
}

void write_placement(const Placement& p, SettingsStore& store) {
    for (const auto& k : kPlacementKeys)
        store.set(k.name, text(p.*k.member));
}

template <class Action>
void Shell::table_action(TableAction kind, Action&& action, Rank rank, int number) {
    const BJ before = table_;
    Done done;
    guarded(table_, [&] {
        if constexpr (std::is_void_v<std::invoke_result_t<Action&>>)
            action();
        else
            done = action();
    });
    rounds_.observe(before, table_, kind, done, rank, number);
    history_.record(table_, stats_, rounds_);
    sync_journal();
}

bool Shell::undo() {
    if (!history_.undo(table_, stats_, rounds_)) return false;
    sync_journal();
    return true;
}

bool Shell::redo() {
    if (!history_.redo(table_, stats_, rounds_)) return false;
    sync_journal();
    return true;
}

void Shell::attach_journal(journal::Journal& j) {
    journal_ = &j;
}

// The journal holds the closed rounds of the list the table has now: the rounds an undo took
// back are removed, the ones closed or redone since are written, oldest first.
void Shell::sync_journal() {
    if (journal_ == nullptr) return;
    const std::shared_ptr<ClosedRound>& target = rounds_.closed();
    if (target != in_journal_) {
        std::vector<ClosedRound*> to_write;
        ClosedRound* have = in_journal_.get();
        ClosedRound* want = target.get();
        auto count = [](const ClosedRound* n) { return n != nullptr ? n->count : 0; };
        bool kept_first = false;
        while (have != want) {
            if (count(have) >= count(want)) {
                // The table without these rounds is kept first: a resume after a kill in between
                // takes out whatever of them is left.
                if (!kept_first) keep_table();
                kept_first = true;
                if (have->id != 0) journal_->remove_round(have->id);
                have->id = 0;
                have = have->before.get();
            } else {
                to_write.push_back(want);
                want = want->before.get();
            }
        }
        for (auto it = to_write.rbegin(); it != to_write.rend(); ++it)
            write_round((*it)->round, (*it)->shoe_no, (*it)->decks, &(*it)->id);
        in_journal_ = target;
    }
    tell_journal_problem();
}

void Shell::write_round(const journal::Round& round, int shoe_no, int decks, std::int64_t* id) {
    if (shoe_no != journal_shoe_) {
        journal_->begin_shoe({shoe_no, decks, {}});
        journal_shoe_ = shoe_no;
    }
    const std::int64_t written = journal_->write_round(round);
    if (id != nullptr) *id = written;
}

void Shell::keep_table() {
    if (journal_ == nullptr || !journal_started_ || windows_.ended) return;
    const int seen = cards_seen(table_);
    if (seen <= 0) {
        if (!kept_.empty()) journal_->forget_table();
        kept_.clear();
        return;
    }
    std::string text =
        TableSnapshot::write(table_, stats_, rules_, rounds_, {last_minbet_, journal_shoe_});
    const std::int64_t last = newest_written_round();
    if (text == kept_ && last == kept_last_round_) return;
    // Kept only once written, so that the next action tries again.
    if (journal_->keep_table({0, seen, last, text})) {
        kept_ = std::move(text);
        kept_last_round_ = last;
    }
    tell_journal_problem();
}

// The newest of the table's closed rounds that the journal holds.
std::int64_t Shell::newest_written_round() const {
    for (const ClosedRound* n = rounds_.closed().get(); n != nullptr; n = n->before.get())
        if (n->id != 0) return n->id;
    return 0;
}

bool Shell::resume_left_shoe() {
    if (journal_ == nullptr) return false;
    const auto left = journal_->left_in_play();
    if (!left || left->cards_seen <= 0) return false;
    BJ table = table_;
    Stats stats;
    Config rules;
    RoundLog rounds;
    TableSnapshot::ShellPart shell;
    if (!TableSnapshot::read(left->table, table, stats, rules, rounds, shell)) return false;
    if (!host_.question(resume_question(left->cards_seen))) {
        // The shoe ends as if that run had ended by Exit at its last action: the round on the
        // table is kept as cut short.
        journal_->resume();
        journal_shoe_ = shell.journal_shoe;
        if (const auto round = rounds.cut_short(table))
            write_round(*round, table.shoe_no, table.shoe_decks, nullptr);
        journal_shoe_ = 0;
        journal_->forget_table();
        return false;
    }
    journal_->resume();
    table_ = table;
    stats_ = stats;
    rules_ = rules;
    rounds_ = std::move(rounds);
    rounds_.set_closed(journal_->rounds_of_session(left->session_id));
    in_journal_ = rounds_.closed();
    last_minbet_ = shell.last_minbet;
    journal_shoe_ = shell.journal_shoe;
    journal_started_ = true;
    kept_ = left->table;
    kept_last_round_ = left->last_round;
    placement_ = read_placement(store_);
    windows_.main_created = true;
    windows_.main_visible = true;
    history_.reset(table_, stats_, rounds_);
    return true;
}

void Shell::tell_journal_problem() {
    const std::string problem = journal_->take_problem();
    if (!problem.empty()) host_.message(problem);
}

journal::History Shell::round_history() const {
    return journal::make_history(rounds_.closed_rounds(), rounds_.in_play());
}

Shell::Shell(SettingsStore& store, Host& host)
    : store_(store), host_(host), table_(rules_, stats_, host_) {}

void Shell::start() {
    load_rules(rules_, store_);
    started_ = true;
    if (resume_left_shoe()) return;
    windows_.config = true;
    windows_.config_cancel = false;
}

bool Shell::set_minbet(const std::string& text) {
    if (!is_unit_text(text)) return false;
    rules_.minbet = text;
    return true;
}

// A base unit left empty or at zero when the window closes would make every bet suggestion
// zero, so it goes back to the one in force before.
void Shell::confirm_minbet() {
    if (num(rules_.minbet) > 0)
        last_minbet_ = rules_.minbet;
    else
        rules_.minbet = last_minbet_;
}

void Shell::accept() {
    windows_.config = false;
    confirm_minbet();
    if (!windows_.main_created) {
        placement_ = read_placement(store_);
        guarded(table_, [&] { icount(table_); });
        windows_.main_created = true;
    }
    windows_.main_visible = true;
    guarded(table_, [&] { decks(table_); });
    rounds_.observe(table_, table_, TableAction::Other, Done{}, Rank::A, 0);
    // The shoe just set up follows the rules now in force: nothing before it can be undone.
    history_.reset(table_, stats_, rounds_);
    if (journal_ != nullptr) {
        if (!journal_started_) journal_->begin_session({{}, rules_text(rules_)});
        journal_started_ = true;
        tell_journal_problem();
    }
    if (!store_rules(rules_, store_)) host_.message(kRulesNotSavedMessage);
}

void Shell::cancel() {
    windows_.config = false;
    confirm_minbet();
    windows_.main_visible = true;
}

void Shell::configure() {
    windows_.config = true;
    windows_.config_cancel = true;
}

void Shell::show_stats() {
    windows_.stats = true;
}
void Shell::close_stats() {
    windows_.stats = false;
}

void Shell::reset_all() {
    table_action(TableAction::Other, [&] { velmora::reset_all(table_); });
    windows_.stats = false;
}

void Shell::exit() {
    if (host_.question(kExitQuestion)) close();
}

void Shell::close() {
    // A round still on the table is kept as cut short: play may have stopped mid-hand.
    if (journal_ != nullptr && windows_.main_created)
        if (const auto round = rounds_.cut_short(table_))
            write_round(*round, session_shoe(table_), table_.shoe_decks, nullptr);
    unload();
    windows_.config = false;
    windows_.stats = false;
    windows_.main_visible = false;
    windows_.ended = true;
}

void Shell::unload() {
    // A minimised window has no place of its own to keep; the stored one stays.
    if (windows_.minimized) return;
    write_placement(placement_, store_);
    // The program is ending: a placement that could not be kept is not worth a message.
    static_cast<void>(store_.commit());
}

void Shell::move(int left_twips, int top_twips) {
    placement_.left = left_twips;
    placement_.top = top_twips;
}

void Shell::minimize() {
    windows_.minimized = true;
}
void Shell::restore() {
    windows_.minimized = false;
}

void Shell::card(Rank r) {
    table_action(
        TableAction::Card, [&] { return velmora::card(table_, r); }, r);
}

void Shell::others_card(Rank r) {
    table_action(
        TableAction::OthersCard, [&] { return velmora::others_card(table_, r); }, r);
}

void Shell::select(Hand h) {
    table_action(TableAction::Other, [&] { table_.Option1 = h; });
}

void Shell::new_hand() {
    table_action(TableAction::NewHand, [&] { return velmora::new_hand(table_); });
}

void Shell::shuffle() {
    table_action(TableAction::Shuffle, [&] { return velmora::shuffle(table_); });
}

void Shell::split() {
    table_action(TableAction::Split, [&] { return velmora::split(table_); });
}

void Shell::nosplit() {
    table_action(TableAction::Other, [&] { velmora::nosplit(table_); });
}

void Shell::hnd(int number) {
    table_action(
        TableAction::Hnd,
        [&] {
            switch (number) {
            case 1:
                hnd1(table_);
                break;
            case 2:
                hnd2(table_);
                break;
            case 3:
                hnd3(table_);
                break;
            case 4:
                hnd4(table_);
                break;
            default:
                break;
            }
        },
        Rank::A, number);
}

void Shell::dealer_bj() {
    table_action(
        TableAction::Natural, [&] { return velmora::dealer_bj(table_); }, Rank::A, 0);
}

void Shell::player_bj() {
    table_action(
        TableAction::Natural, [&] { return velmora::player_bj(table_); }, Rank::A, 1);
}

void Shell::fix(Rank r) {
    table_action(TableAction::Other, [&] { velmora::fix(table_, r); });
}

void Shell::take(Hand h, int slot) {
    table_action(TableAction::Take, [&] { return velmora::take(table_, h, slot); });
}

} // namespace velmora
