#include "tools/velmora-replay/replay.h"

#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

#include <nlohmann/json.hpp>

#include "tools/velmora-ev/ev_lines.h"
#include "ui/shell/analysis_spot.h"

namespace velmora::replay {
namespace {

using nlohmann::ordered_json;

struct Word {
    const char* word;
    Verb verb;
    int number = 0; // h1..h4
};

// The actions that take no argument.
// clang-format off
inline constexpr std::array<Word, 24> kBareWords{{
    {"start", Verb::Start},         {"accept", Verb::Accept},     {"cancel", Verb::Cancel},
    {"configure", Verb::Configure}, {"stats", Verb::Stats},       {"exit", Verb::Exit},
    {"close", Verb::Close},         {"minimize", Verb::Minimize}, {"restore", Verb::Restore},
    {"newhand", Verb::NewHand},     {"shuffle", Verb::Shuffle},   {"split", Verb::Split},
    {"nosplit", Verb::NoSplit},     {"h1", Verb::Hnd, 1},         {"h2", Verb::Hnd, 2},
    {"h3", Verb::Hnd, 3},           {"h4", Verb::Hnd, 4},         {"dealerbj", Verb::DealerBj},
    {"playerbj", Verb::PlayerBj},   {"resetall", Verb::ResetAll}, {"closestats", Verb::CloseStats},
    {"undo", Verb::Undo},           {"redo", Verb::Redo},         {"dump", Verb::Dump},
}};
// clang-format on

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
    std::size_t i = (!w.empty() && w[0] == '-') ? 1 : 0;
    if (i == w.size()) return std::nullopt;
    for (; i < w.size(); ++i)
        if (w[i] < '0' || w[i] > '9') return std::nullopt;
    const auto value = parse_number(w);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

bool is_blank_line(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

const char* hand_name(Hand h) {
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

} // namespace

Parsed parse_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (is_blank_line(line) || line.front() == '#') return {};

    const auto blank = line.find(' ');
    const auto verb = line.substr(0, blank);
    const bool has_rest = blank != std::string_view::npos;
    const auto rest = has_rest ? line.substr(blank + 1) : std::string_view{};
    Action a;

    // These two take the rest of the line as it stands.
    if (verb == "store") {
        const auto after_key = rest.find(' ');
        const auto key = rest.substr(0, after_key);
        if (key.empty()) return malformed("'store' needs a key");
        a.verb = Verb::Store;
        a.key = key;
        if (after_key != std::string_view::npos) a.value = rest.substr(after_key + 1);
        return {a, {}};
    }
    if (verb == "minbet") {
        a.verb = Verb::Minbet;
        a.value = rest;
        return {a, {}};
    }

    std::vector<std::string_view> args;
    if (has_rest) {
        auto words = split_words(rest);
        if (!words) return malformed("a blank too many");
        args = std::move(*words);
    }
    auto arity = [&](std::size_t n) -> std::optional<Parsed> {
        if (args.size() == n) return std::nullopt;
        return malformed(quoted(verb) + " takes " + std::to_string(n) + " argument" +
                         (n == 1 ? "" : "s"));
    };

    for (const auto& w : kBareWords)
        if (verb == w.word) {
            if (auto bad = arity(0)) return *bad;
            a.verb = w.verb;
            a.number = w.number;
            return {a, {}};
        }

    if (verb == "option" || verb == "check") {
        const bool is_check = verb == "check";
        if (auto bad = arity(is_check ? 2 : 1)) return *bad;
        const auto key = key_named(args[0]);
        if (!key || (info(*key).group == Group::Switch) != is_check)
            return malformed("unknown " + std::string(is_check ? "switch " : "option ") +
                             quoted(args[0]));
        a.verb = is_check ? Verb::Check : Verb::Option;
        a.rule = *key;
        if (is_check) {
            if (args[1] != "0" && args[1] != "1")
                return malformed("a switch is checked with 1 or unchecked with 0, not " +
                                 quoted(args[1]));
            a.on = args[1] == "1";
        }
        return {a, {}};
    }
    if (verb == "move") {
        if (auto bad = arity(2)) return *bad;
        const auto left = twips_word(args[0]);
        const auto top = twips_word(args[1]);
        if (!left || !top) return malformed("'move' takes two whole numbers of twips");
        a.verb = Verb::Move;
        a.left = *left;
        a.top = *top;
        return {a, {}};
    }
    if (verb == "card" || verb == "fix") {
        if (auto bad = arity(1)) return *bad;
        const auto r = rank_word(args[0]);
        if (!r) return malformed("unknown rank " + quoted(args[0]));
        a.verb = verb == "card" ? Verb::Card : Verb::Fix;
        a.rank = *r;
        return {a, {}};
    }
    if (verb == "select") {
        if (auto bad = arity(1)) return *bad;
        if (args[0] != "dealer" && args[0] != "player" && args[0] != "others")
            return malformed("select takes 'dealer', 'player' or 'others', not " + quoted(args[0]));
        a.verb = Verb::Select;
        a.hand = args[0] == "dealer"   ? Hand::Dealer
                 : args[0] == "player" ? Hand::Player
                                       : Hand::Others;
        return {a, {}};
    }
    if (verb == "take") {
        if (auto bad = arity(1)) return *bad;
        for (int i = 0; i < 8; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            if (args[0] == kPlayerSlotNames[slot] || args[0] == kDealerSlotNames[slot]) {
                a.verb = Verb::Take;
                a.hand = args[0] == kPlayerSlotNames[slot] ? Hand::Player : Hand::Dealer;
                a.number = i;
                return {a, {}};
            }
        }
        return malformed("unknown hand slot " + quoted(args[0]));
    }
    if (verb == "reply") {
        if (args.size() == 1 && (args[0] == "ok" || args[0] == "cancel")) {
            a.verb = Verb::ReplyQuestion;
            a.on = args[0] == "ok";
            return {a, {}};
        }
        if (args.size() == 2 && args[0] == "burn") {
            a.verb = Verb::ReplyBurn;
            if (args[1] == "unknown") return {a, {}};
            const auto r = rank_word(args[1]);
            if (!r) return malformed("unknown rank " + quoted(args[1]));
            a.burn = *r;
            return {a, {}};
        }
        return malformed("'reply' takes 'ok', 'cancel' or 'burn' and a rank or 'unknown'");
    }
    return malformed("unknown action " + quoted(verb));
}

void ScriptedHost::message(const std::string& text) {
    log.push_back({Dialog::Kind::Message, text, {}});
}

bool ScriptedHost::question(const std::string& text) {
    bool ok = true;
    if (!questions.empty()) {
        ok = questions.front();
        questions.pop_front();
    }
    log.push_back({Dialog::Kind::Question, text, ok ? "ok" : "cancel"});
    return ok;
}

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

std::optional<std::string> Driver::refusal(const Action& a) const {
    const Windows& w = shell_.windows();
    const Visible& v = shell_.table().visible;
    if (w.ended)
        return a.verb == Verb::Dump ? std::nullopt
                                    : std::optional<std::string>("the program has ended");
    if (!shell_.started())
        return a.verb == Verb::Store || a.verb == Verb::Start
                   ? std::nullopt
                   : std::optional<std::string>("the program has not started");

    switch (a.verb) {
    case Verb::Store:
    case Verb::Start:
        return "the program has already started";
    case Verb::Dump:
    case Verb::ReplyQuestion:
    case Verb::ReplyBurn:
        return std::nullopt;
    case Verb::Option:
    case Verb::Check:
    case Verb::Minbet:
    case Verb::Accept:
        if (!w.config) return "the rules window is hidden";
        return std::nullopt;
    case Verb::Cancel:
        if (!w.config) return "the rules window is hidden";
        if (!w.config_cancel) return "the rules window has no Cancel button at start-up";
        return std::nullopt;
    case Verb::ResetAll:
    case Verb::CloseStats:
        if (!w.stats) return "the statistics window is hidden";
        return std::nullopt;
    default:
        break;
    }

    // The main window's controls and the window itself.
    if (!w.main_created || !w.main_visible) return "the main window is not open";
    if (w.minimized && a.verb != Verb::Restore && a.verb != Verb::Close)
        return "the main window is minimised";
    switch (a.verb) {
    case Verb::Restore:
        if (!w.minimized) return "the main window is not minimised";
        break;
    case Verb::Split:
        if (!v.Command4) return "the Split button is hidden";
        break;
    case Verb::NoSplit:
        if (!v.nosplit) return "the NoSplit button is hidden";
        break;
    case Verb::Hnd: {
        // An action built without the parser may name any number.
        if (a.number < 1 || a.number > 4) return "there is no such button";
        const std::array<bool, 4> shown{v.hnd1, v.hnd2, v.hnd3, v.hnd4};
        if (!shown[static_cast<std::size_t>(a.number - 1)])
            return "the H" + std::to_string(a.number) + " button is hidden";
        break;
    }
    case Verb::Take:
        if (a.number < 0 || a.number > 7) return "there is no such hand slot";
        break;
    case Verb::Undo:
        if (shell_.history().undo_steps() == 0) return "nothing to undo";
        break;
    case Verb::Redo:
        if (shell_.history().redo_steps() == 0) return "nothing to redo";
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> Driver::apply(const Action& a, std::ostream& out) {
    if (auto why = refusal(a)) return why;
    switch (a.verb) {
    case Verb::Store:
        store_.set(a.key, a.value);
        break;
    case Verb::Start:
        shell_.start();
        break;
    case Verb::Option:
        shell_.rules().select(a.rule);
        break;
    case Verb::Check:
        shell_.rules().set_switch(a.rule, a.on);
        break;
    case Verb::Minbet:
        if (!shell_.set_minbet(a.value))
            return "the base unit takes only digits, with an optional decimal part";
        break;
    case Verb::Accept:
        shell_.accept();
        break;
    case Verb::Cancel:
        shell_.cancel();
        break;
    case Verb::Configure:
        shell_.configure();
        break;
    case Verb::Stats:
        shell_.show_stats();
        break;
    case Verb::Exit:
        shell_.exit();
        break;
    case Verb::Close:
        shell_.close();
        break;
    case Verb::Move:
        shell_.move(a.left, a.top);
        break;
    case Verb::Minimize:
        shell_.minimize();
        break;
    case Verb::Restore:
        shell_.restore();
        break;
    case Verb::Card:
        shell_.card(a.rank);
        break;
    case Verb::Select:
        shell_.select(a.hand);
        break;
    case Verb::NewHand:
        shell_.new_hand();
        break;
    case Verb::Shuffle:
        shell_.shuffle();
        break;
    case Verb::Split:
        shell_.split();
        break;
    case Verb::NoSplit:
        shell_.nosplit();
        break;
    case Verb::Hnd:
        shell_.hnd(a.number);
        break;
    case Verb::DealerBj:
        shell_.dealer_bj();
        break;
    case Verb::PlayerBj:
        shell_.player_bj();
        break;
    case Verb::Fix:
        shell_.fix(a.rank);
        break;
    case Verb::Take:
        shell_.take(a.hand, a.number);
        break;
    case Verb::ResetAll:
        shell_.reset_all();
        break;
    case Verb::CloseStats:
        shell_.close_stats();
        break;
    case Verb::Undo:
        shell_.undo();
        break;
    case Verb::Redo:
        shell_.redo();
        break;
    case Verb::ReplyQuestion:
        host_.questions.push_back(a.on);
        break;
    case Verb::ReplyBurn:
        host_.burns.push_back(a.burn);
        break;
    case Verb::Dump:
        out << dump() << '\n';
        break;
    }
    return std::nullopt;
}

std::string Driver::dump() {
    const BJ& bj = shell_.table();
    const Windows& w = shell_.windows();

    ordered_json fields = ordered_json::object();
    for (const auto& f : kFields)
        fields[f.name] = bj.*f.member;

    ordered_json visible = ordered_json::object();
    for (const VisibleFlag& f : kVisibleFlags)
        visible[f.name] = bj.visible.*f.member;

    const ordered_json vars{
        {"run_cnt", bj.run_cnt},       {"pl_total", bj.pl_total},     {"dl_total", bj.dl_total},
        {"split_cnt", bj.split_cnt},   {"split_tot1", bj.split_tot1}, {"split_tot2", bj.split_tot2},
        {"split_tot3", bj.split_tot3}, {"dbl_flag", bj.dbl_flag},     {"sa_one", bj.sa_one},
        {"nors_on", bj.nors_on},       {"hnd1_done", bj.hnd1_done},   {"hnd2_done", bj.hnd2_done},
        {"dbj_cnt", bj.dbj_cnt},       {"dbst_cnt", bj.dbst_cnt},     {"hands_shoe", bj.hands_shoe},
        {"hands_sess", bj.hands_sess}, {"shoe_no", bj.shoe_no},       {"split_res1", bj.split_res1},
        {"split_res2", bj.split_res2}, {"split_res3", bj.split_res3}};
    // bse_val goes last, written by hand: JSON libraries print the shortest form, the dump
    // promises 17 significant digits.
    std::string vars_text = json_text(vars);
    vars_text.pop_back();
    vars_text += ",\"bse_val\":" + ev::number17(bj.bse_val) + "}";

    ordered_json stats = ordered_json::object();
    for (const auto& f : kStatsFields)
        stats[f.name] = shell_.stats().*f.member;

    ordered_json rules = ordered_json::object();
    for (const auto& k : kKeys)
        rules[k.name] = shell_.rules()[k.key];
    rules["minbet"] = shell_.rules().minbet;

    ordered_json store = ordered_json::object();
    for (const auto& [key, value] : store_.entries())
        store[key] = value;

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
    host_.log.clear();

    std::string analysis;
    if (analysis_) analysis = ",\"analysis\":" + analysis_text(bj, *analysis_);

    return "{\"fields\":" + json_text(fields) + ",\"Option1\":\"" + hand_name(bj.Option1) +
           "\",\"visible\":" + json_text(visible) + ",\"vars\":" + vars_text +
           ",\"stats\":" + json_text(stats) + ",\"rules\":" + json_text(rules) +
           ",\"store\":" + json_text(store) + ",\"windows\":" + json_text(windows) +
           ",\"dialogs\":" + json_text(dialogs) + analysis + "}";
}

void Driver::enable_analysis() {
    if (!analysis_) analysis_ = std::make_unique<analysis::Engine>();
}

void Driver::write_journal(const std::string& path) {
    journal_.open(path);
    shell_.attach_journal(journal_);
}

bool Runner::feed(std::string_view line) {
    if (status_ != 0) return false;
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
    if (analysis) runner.driver().enable_analysis();
    if (!journal.empty()) runner.driver().write_journal(journal);
    std::string line;
    while (std::getline(in, line))
        if (!runner.feed(line)) break;
    return runner.status();
}

} // namespace velmora::replay
