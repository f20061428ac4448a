/*
 * Turns lines of JSON into blackjack questions for the engine and writes one line of JSON back for
 * each. A line goes from answer_all to answer, which has read_question check it and build a spot
 * or a round; the engine's result is then written by values_json or as a single round value. The
 * small readers return nothing on success and the reason in plain words on failure, and the first
 * reason found ends the reading. That reason, or the text of an exception, becomes the answer, so
 * one bad line does not stop those after it. The engine belongs to the caller and is the only
 * thing carried from line to line.
 */
#include "tools/velmora-ev/ev_lines.h"

#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

namespace velmora::ev {
namespace {

using analysis::Card;
using nlohmann::json;

// A play without a value is written as null, so the member is there in each answer and a reader
// need not test for it.
std::string optional17(const std::optional<double>& v) {
    return v ? number17(*v) : "null";
}

// By default dump throws on bytes that are not UTF-8; with replace it writes a substitute
// character, so an error text can always be quoted. The -1 keeps the result on one line.
std::string quoted(const std::string& s) {
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The member names a line may hold.
constexpr std::array<const char*, 5> kSpotKeys{"shoe", "player", "up", "hands", "rules"};
// A round deals its own cards, so it shares only the shoe and the rules with a spot.
constexpr std::array<const char*, 3> kRoundKeys{"shoe", "rules", "round"};

template <std::size_t N>
bool one_of(const std::string& key, const std::array<const char*, N>& keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// A rank given as a one-letter string.
std::optional<Card> rank_of(const json& j) {
    if (!j.is_string()) return std::nullopt;
    const auto& s = j.get_ref<const std::string&>();
    // Without the length check "10" would be looked up by its first character alone, and an empty
    // string has no first character to look up.
    if (s.size() != 1) return std::nullopt;
    return analysis::card_of(s[0]);
}

// Shows the value as the line had it: the string X comes out in quotes, the number 6 without them.
std::string rank_text(const json& j) {
    return j.is_string() ? quoted(j.get<std::string>())
                         : j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::string> read_shoe(const json& j, analysis::Shoe& shoe) {
    if (!j.is_object()) return "the shoe must be an object of counts by rank";
    // Unknown names are looked for before missing ones, so a shoe with a mistyped rank is told of
    // the typing mistake and not of the count it lacks.
    for (const auto& [key, value] : j.items()) {
        if (key.size() != 1 || !analysis::card_of(key[0]))
            return "unknown rank " + quoted(key) + " in the shoe";
    }
    for (std::size_t i = 0; i < analysis::kCards; ++i) {
        // The counts are stored by the number of the card, so the index serves both as the card
        // and as its place in the shoe.
        const Card c = static_cast<Card>(i);
        const std::string rank(1, analysis::key_of(c));
        const auto it = j.find(rank);
        if (it == j.end()) return "the shoe has no count of " + rank;
        const json& v = *it;
        double count = 0;
        // This branch must come before the next: the library calls an unsigned number an integer
        // too. Read as signed, 18446744073709551615 would become -1 and be reported as below 0.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            // Past a million the exact size no longer matters; 1e7 stands in for it and fails the
            // upper limit below.
            count = u > 1000000 ? 1e7 : static_cast<double>(u);
        } else if (v.is_number_integer()) {
            // Negative whole numbers arrive here, and are refused below.
            count = static_cast<double>(v.get<std::int64_t>());
        } else if (v.is_number_float()) {
            // 24.0 passes as 24, while 2.5 differs from its floor of 2. Infinity equals its own
            // floor, so it needs the separate test.
            count = v.get<double>();
            if (!std::isfinite(count) || count != std::floor(count))
                return "the count of " + rank + " is not a whole number";
        } else {
            return "the count of " + rank + " is not a whole number";
        }
        // Both limits are checked while the count is still a double, because converting one that
        // does not fit an int is undefined.
        if (count < 0) return "the count of " + rank + " is below 0";
        if (count > analysis::max_count(c))
            return "the count of " + rank + " is above 32 decks' worth (" +
                   std::to_string(analysis::max_count(c)) + ")";
        shoe.count[i] = static_cast<int>(count);
    }
    return std::nullopt;
}

// A rule that is not given leaves the caller's value, the default, as it was. Only true and false
// are taken; 1 is refused.
std::optional<std::string> read_switch(const json& rules, const char* key, bool& out) {
    const auto it = rules.find(key);
    if (it == rules.end()) return std::nullopt;
    if (!it->is_boolean()) return std::string("the rule ") + key + " must be true or false";
    out = it->get<bool>();
    return std::nullopt;
}

// One of a group of options given by its key, e.g. "double": "DD3".
template <class T, std::size_t N>
std::optional<std::string> read_option(const json& rules, const char* member,
                                       const std::array<std::pair<const char*, T>, N>& options,
                                       T& out) {
    const auto it = rules.find(member);
    if (it == rules.end()) return std::nullopt;
    // The names are gathered while searching, so that a value matching none can be told the full
    // choice: "DD5" gets "DD1, DD2, DD3, DD4". A match returns before the list is used.
    std::string names;
    for (const auto& [name, value] : options) {
        if (it->is_string() && it->get_ref<const std::string&>() == name) {
            out = value;
            return std::nullopt;
        }
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return std::string("the rule ") + member + " must be one of " + names;
}

std::optional<std::string> read_rules(const json& j, analysis::Rules& r) {
    if (!j.is_object()) return "the rules must be an object";
    constexpr std::array<const char*, 7> kKeys{"double", "split_aces", "resplit", "DAS",
                                               "Nors",   "Surr",       "H17"};
    // A misspelt rule has to be refused here; otherwise the default would be used without a word.
    for (const auto& [key, value] : j.items())
        if (!one_of(key, kKeys)) return "unknown rule " + quoted(key);
    using analysis::Doubling;
    constexpr std::array<std::pair<const char*, Doubling>, 4> kDoubling{
        {{"DD1", Doubling::AnyHand},
         {"DD2", Doubling::AnyTwo},
         {"DD3", Doubling::NineToEleven},
         {"DD4", Doubling::TenOrEleven}}};
    constexpr std::array<std::pair<const char*, bool>, 2> kAces{{{"SA1", true}, {"SA2", false}}};
    // The number is the most hands a pair may become: one split already makes two, so RS0 is 2.
    constexpr std::array<std::pair<const char*, int>, 3> kResplit{
        {{"RS0", 2}, {"RS3", 3}, {"RS4", 4}}};
    // A failure part way leaves the earlier rules set, so the caller must drop the object when it
    // gets a reason.
    if (auto why = read_option(j, "double", kDoubling, r.doubling)) return why;
    if (auto why = read_option(j, "split_aces", kAces, r.split_aces_one_card)) return why;
    if (auto why = read_option(j, "resplit", kResplit, r.max_hands)) return why;
    if (auto why = read_switch(j, "DAS", r.double_after_split)) return why;
    if (auto why = read_switch(j, "Nors", r.no_resplit_aces)) return why;
    if (auto why = read_switch(j, "Surr", r.surrender)) return why;
    if (auto why = read_switch(j, "H17", r.dealer_hits_soft_17)) return why;
    return std::nullopt;
}

} // namespace

std::variant<Question, std::string> read_question(std::string_view line) {
    // getline takes off the \n only, so a line with a Windows ending still carries its \r.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos)
        return std::string("the line is blank");
    // With false as the last argument a syntax error gives a discarded value where it would
    // otherwise throw.
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) return std::string("the line is not JSON");
    if (!j.is_object()) return std::string("the line is not a JSON object");

    // The name alone decides, whatever its value: {"round":false} is held to the members of a
    // round and then told that it must be true.
    const bool is_round = j.contains("round");
    for (const auto& [key, value] : j.items())
        if (is_round ? !one_of(key, kRoundKeys) : !one_of(key, kSpotKeys))
            return (is_round && one_of(key, kSpotKeys) ? "a round takes no " : "unknown member ") +
                   quoted(key);

    const auto shoe = j.find("shoe");
    if (shoe == j.end()) return std::string("missing member \"shoe\"");
    analysis::Shoe s;
    if (auto why = read_shoe(*shoe, s)) return *why;
    analysis::Rules rules;
    if (const auto r = j.find("rules"); r != j.end())
        if (auto why = read_rules(*r, rules)) return *why;

    if (is_round) {
        const json& round = j["round"];
        if (!round.is_boolean() || !round.get<bool>()) return std::string("\"round\" must be true");
        // Needs the whole shoe, so it runs after the counts have been read one by one; a shoe of
        // three cards is refused here.
        if (auto why = analysis::round_problem(s)) return *why;
        return Question{RoundQuestion{s, rules}};
    }

    analysis::Spot spot;
    spot.shoe = s;
    spot.rules = rules;
    const auto player = j.find("player");
    if (player == j.end()) return std::string("missing member \"player\"");
    if (!player->is_array()) return std::string("the player's cards must be a list of ranks");
    for (const json& c : *player) {
        const auto card = rank_of(c);
        if (!card) return "unknown rank " + rank_text(c) + " in the player's cards";
        spot.player.push_back(*card);
    }
    const auto up = j.find("up");
    if (up == j.end()) return std::string("missing member \"up\"");
    const auto up_card = rank_of(*up);
    if (!up_card) return "unknown rank " + rank_text(*up) + " for the up card";
    spot.up = *up_card;
    if (const auto h = j.find("hands"); h != j.end()) {
        // Anything but a number becomes 0, which the next test refuses with the same message.
        // Comparing doubles lets 2.0 in and keeps 2.5 out, so the later conversion to int loses
        // nothing.
        const double hands = h->is_number() ? h->get<double>() : 0;
        if (hands != 1 && hands != 2 && hands != 3 && hands != 4)
            return std::string("hands must be a whole number from 1 to 4");
        spot.hands = static_cast<int>(hands);
    }
    // Checks the parts against each other once all are read. A player with a single card gets this
    // far and is refused here.
    if (auto why = analysis::spot_problem(spot)) return *why;
    return Question{spot};
}

std::string number17(double value) {
    // JSON has no way to write infinity or a NaN.
    if (!std::isfinite(value)) return "null";
    std::array<char, 64> buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 17);
    // The longest result, such as -1.2345678901234567e-308, takes 24 characters, so the 64 in the
    // buffer are enough and the error code need not be looked at.
    return std::string(buf.data(), res.ptr);
}

// Written by hand because json would sort the members by name and choose its own number of digits.
std::string values_json(const analysis::Values& v) {
    const auto& d = v.dealer;
    return "{\"stand\":" + number17(v.stand) + ",\"hit\":" + optional17(v.hit) +
           ",\"double\":" + optional17(v.doubled) + ",\"split\":" + optional17(v.split) +
           ",\"surrender\":" + optional17(v.surrender) +
           ",\"insurance\":" + optional17(v.insurance) + ",\"best\":\"" + analysis::name(v.best) +
           "\",\"dealer\":{\"17\":" + number17(d.t17) + ",\"18\":" + number17(d.t18) +
           ",\"19\":" + number17(d.t19) + ",\"20\":" + number17(d.t20) +
           ",\"21\":" + number17(d.t21) + ",\"bust\":" + number17(d.bust) +
           ",\"less\":" + number17(d.less) +
           "},\"dealer_blackjack\":" + number17(v.dealer_blackjack) + "}";
}

std::string error_json(const std::string& why) {
    return "{\"error\":" + quoted(why) + "}";
}

// The try covers the engine as well as the reader, so an exception from either still gives the
// line its answer.
std::string answer(std::string_view line, analysis::Engine& engine) {
    try {
        auto q = read_question(line);
        if (auto* why = std::get_if<std::string>(&q)) return error_json(*why);
        const auto& what = std::get<Question>(q).what;
        if (const auto* spot = std::get_if<analysis::Spot>(&what))
            return values_json(engine.spot(*spot));
        const auto& round = std::get<RoundQuestion>(what);
        return "{\"round\":" + number17(engine.round(round.shoe, round.rules)) + "}";
    } catch (const std::exception& e) {
        return error_json(e.what());
    }
}

// Flushing after each answer lets a program at the other end of a pipe read it before sending its
// next question. A last line without a line break is answered too.
void answer_all(std::istream& in, std::ostream& out, analysis::Engine& engine) {
    std::string line;
    while (std::getline(in, line))
        out << answer(line, engine) << '\n' << std::flush;
}

} // namespace velmora::ev
