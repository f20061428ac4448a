/*
 * Turns the JSON text of a run back into a sim::Output and refuses text that does not hold
 * together. read_output parses the text, then has config_of, range and totals_of read it member by
 * member; a member that is wrong is thrown as Bad, and read_output turns that into the problem it
 * returns. The configuration has to be read first, because range measures the shoes against its
 * shoe count. Once the totals are in, check_sums compares them with one another, and last the
 * results are worked out again from them and compared with those in the text.
 */
#include "tools/velmora-sim/files.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace velmora::sim_cli {
namespace {

using nlohmann::json;

// Thrown with the reason a member is wrong.
struct Bad {
    std::string why;
};

// `where` is the path before the name with its closing point, so "config." and "pen" give
// "config.pen is missing". The result refers into `object`, so the parsed document must outlive
// it.
const json& member(const json& object, const char* name, const std::string& where) {
    const auto it = object.find(name);
    if (it == object.end()) throw Bad{where + name + " is missing"};
    return *it;
}

std::int64_t integer(const json& object, const char* name, const std::string& where) {
    const json& v = member(object, name, where);
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= INT64_MAX) return v.get<std::int64_t>();
    if (v.is_number_integer()) return v.get<std::int64_t>();
    // A number written with a point or an exponent, such as 3.0, is parsed as floating point and
    // ends here, even when its value is whole.
    throw Bad{where + name + " is not a whole number"};
}

// For tallies, which may be 0 but not negative; amounts that can be a loss go through integer
// instead.
std::int64_t count(const json& object, const char* name, const std::string& where) {
    const std::int64_t v = integer(object, name, where);
    if (v < 0) throw Bad{where + name + " is below 0"};
    return v;
}

// Takes the value itself and not a name, so that it also serves the two elements of a shoes pair.
// It keeps all 64 bits, which the seed needs.
std::uint64_t unsigned_integer(const json& v, const std::string& what) {
    if (!v.is_number_unsigned()) throw Bad{what + " is not a whole number from 0 up"};
    return v.get<std::uint64_t>();
}

// Both ends belong to the range, so the last must stay below the shoe count: of 1000 shoes, [0,
// 999] is the whole run, [5, 5] is one shoe and [0, 1000] is refused.
sim::Range range(const json& v, const sim::Config& c) {
    if (!v.is_array() || v.size() != 2) throw Bad{"shoes is not [first, last]"};
    const sim::Range r{unsigned_integer(v[0], "shoes"), unsigned_integer(v[1], "shoes")};
    if (r.first > r.last || r.last >= c.shoes)
        throw Bad{"shoes [" + std::to_string(r.first) + ", " + std::to_string(r.last) +
                  "] is not within the " + std::to_string(c.shoes) + " shoes of its run"};
    return r;
}

// Each member has to be present, also those that may be unset: max_bet, bankroll and trip are then
// null, which leaves the field as sim::Config starts it. The seed is read from the top level, not
// from "config".
sim::Config config_of(const json& j) {
    const json& c = member(j, "config", "");
    if (!c.is_object()) throw Bad{"config is not an object"};
    sim::Config out;
    const json& rules = member(c, "rules", "config.");
    if (!rules.is_string()) throw Bad{"config.rules is not a text"};
    if (auto why = sim::read_rule_keys(rules.get<std::string>(), out.rules))
        throw Bad{"config.rules: " + *why};
    const json& pen = member(c, "pen", "config.");
    if (!pen.is_number()) throw Bad{"config.pen is not a number"};
    // The file holds a fraction, the program parts of 10,000: 0.75 becomes 7500. The tolerance
    // below forgives binary rounding but not a fifth decimal: 0.75005 lies half a part from a
    // whole one and is refused.
    const double parts = pen.get<double>() * 10000;
    out.pen = static_cast<int>(std::lround(parts));
    if (std::fabs(parts - out.pen) > 1e-6 || out.pen < 5000 || out.pen > 9000)
        throw Bad{"config.pen is not a penetration from 0.5 to 0.9"};
    out.seats = static_cast<int>(integer(c, "seats", "config."));
    out.seat = static_cast<int>(integer(c, "seat", "config."));
    if (out.seats < 1 || out.seats > 7 || out.seat < 1 || out.seat > out.seats)
        throw Bad{"config.seats or config.seat is out of range"};
    for (auto [name, flag] : {std::pair{"burn_shown", &out.burn_shown}, {"flat", &out.flat}}) {
        const json& v = member(c, name, "config.");
        if (!v.is_boolean()) throw Bad{std::string("config.") + name + " is not true or false"};
        *flag = v.get<bool>();
    }
    if (!member(c, "max_bet", "config.").is_null()) {
        // The limit is checked at 64 bits before the value is narrowed to int, so that a large
        // number cannot turn into a valid one.
        const std::int64_t cap = integer(c, "max_bet", "config.");
        if (cap < 1 || cap > 1000000) throw Bad{"config.max_bet is out of range"};
        out.max_bet = static_cast<int>(cap);
    }
    const json& bankroll = member(c, "bankroll", "config.");
    if (!bankroll.is_null()) {
        if (!bankroll.is_number() || !(bankroll.get<double>() > 0))
            throw Bad{"config.bankroll is not a number above 0"};
        out.bankroll = bankroll.get<double>();
    }
    if (!member(c, "trip", "config.").is_null()) {
        out.trip = integer(c, "trip", "config.");
        if (*out.trip < 1) throw Bad{"config.trip is below 1"};
    }
    out.shoes = unsigned_integer(member(c, "shoes", "config."), "config.shoes");
    if (out.shoes < 1) throw Bad{"config.shoes is 0"};
    out.seed = unsigned_integer(member(j, "seed", ""), "seed");
    return out;
}

sim::Totals totals_of(const json& j) {
    const json& t = member(j, "totals", "");
    if (!t.is_object()) throw Bad{"totals is not an object"};
    sim::Totals out;
    const std::string at = "totals.";
    out.rounds = count(t, "rounds", at);
    out.hands = count(t, "hands", at);
    out.abandoned = count(t, "abandoned", at);
    out.bet = count(t, "bet_half_units", at);
    // Read without a lower bound, as a losing run has a negative amount here; the same holds for
    // batch_won_rounds.
    out.won = integer(t, "won_half_units", at);
    out.won_squared = count(t, "won_squared", at);
    out.batches = count(t, "batches", at);
    out.batch_won_squared = count(t, "batch_won_squared", at);
    out.batch_won_rounds = integer(t, "batch_won_rounds", at);
    out.batch_rounds_squared = count(t, "batch_rounds_squared", at);
    const json& o = member(t, "outcomes", at);
    if (!o.is_object()) throw Bad{"totals.outcomes is not an object"};
    const std::string ot = "totals.outcomes.";
    sim::Totals::Outcomes& oc = out.outcomes;
    // Each name is paired with the field it fills, through `oc`, which refers into `out`. A new
    // outcome needs a row here, and a place in check_sums if it is one of those a hand ends with.
    for (auto [name, field] : std::initializer_list<std::pair<const char*, std::int64_t*>>{
             {"wins", &oc.wins},
             {"losses", &oc.losses},
             {"pushes", &oc.pushes},
             {"blackjacks", &oc.blackjacks},
             {"busts", &oc.busts},
             {"surrenders", &oc.surrenders},
             {"doubles", &oc.doubles},
             {"splits", &oc.splits},
             {"insurances_taken", &oc.insurances_taken},
             {"insurances_won", &oc.insurances_won},
             {"dealer_blackjacks", &oc.dealer_blackjacks}})
        *field = count(o, name, ot);
    const json& b = member(t, "by_true_count", at);
    // The size test together with the lookup of each count below also rules out unknown names: the
    // right number of members, each expected one found, leaves no room for another.
    if (!b.is_object() || b.size() != sim::kBuckets)
        throw Bad{"totals.by_true_count does not hold the counts -10 to 10"};
    for (std::size_t i = 0; i < sim::kBuckets; ++i) {
        // The first bucket is the lowest count: with counts from -10 to 10, i = 0 reads "-10", i =
        // 10 reads "0" and i = 20 reads "10".
        const std::string tc = std::to_string(sim::kTrueCountLow + static_cast<int>(i));
        const json& row = member(b, tc.c_str(), "totals.by_true_count.");
        if (!row.is_array() || row.size() != 3 || !row[0].is_number_integer() ||
            !row[1].is_number_integer() || !row[2].is_number_integer() ||
            row[0].get<std::int64_t>() < 0 || row[1].get<std::int64_t>() < 0)
            throw Bad{"totals.by_true_count." + tc + " is not [rounds, bet, won]"};
        out.by_true_count[i] = {row[0].get<std::int64_t>(), row[1].get<std::int64_t>(),
                                row[2].get<std::int64_t>()};
    }
    return out;
}

// What totals of any run satisfy: each hand has one outcome, each round one count.
void check_sums(const sim::Totals& t) {
    const auto& o = t.outcomes;
    // Doubles, splits and insurances are left out because they come on top of a hand's outcome. 40
    // wins, 35 losses, 8 pushes, 5 blackjacks, 10 busts and 2 surrenders must mean 100 hands.
    if (o.wins + o.losses + o.pushes + o.blackjacks + o.busts + o.surrenders != t.hands)
        throw Bad{"its outcomes do not add up to its hands"};
    std::int64_t rounds = 0, bet = 0, won = 0;
    for (const auto& b : t.by_true_count) {
        rounds += b.rounds;
        bet += b.bet;
        won += b.won;
    }
    if (rounds != t.rounds || bet != t.bet || won != t.won)
        throw Bad{"its rounds by true count do not add up to its totals"};
    // A split gives a round more than one hand, so hands may exceed rounds but not fall below
    // them: 100 rounds with 104 hands pass, with 99 they do not.
    if (t.hands < t.rounds || t.batches > t.rounds)
        throw Bad{"its hands or shoes do not fit its rounds"};
}

} // namespace

// Sets either the output or the problem. The output is moved into the result only after the last
// check, so a half-read one never reaches the caller.
Read read_output(const std::string& text) {
    Read r;
    // The last argument turns exceptions off: a syntax error gives a discarded value, which is
    // tested next.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        r.problem = "not JSON (a damaged or cut-short file?)";
        return r;
    }
    if (!j.is_object()) {
        r.problem = "not a JSON object";
        return r;
    }
    try {
        sim::Output out;
        out.config = config_of(j);
        const json& shoes = member(j, "shoes", "");
        // Two forms are read: one range, [0, 99], or a list of them, [[0, 99], [200, 299]]. An
        // empty array takes the second branch, where range refuses it for its size.
        if (shoes.is_array() && !shoes.empty() && shoes[0].is_array())
            for (const json& piece : shoes)
                out.shoes.push_back(range(piece, out.config));
        else
            out.shoes.push_back(range(shoes, out.config));
        const json& version = member(j, "version", "");
        if (!version.is_string()) throw Bad{"version is not a text"};
        out.version = version.get<std::string>();
        // The member may be absent, which leaves `complete` as sim::Output starts it; only a true
        // here marks the run as incomplete.
        if (const auto it = j.find("cancelled"); it != j.end())
            out.complete = !(it->is_boolean() && it->get<bool>());
        out.totals = totals_of(j);
        check_sums(out.totals);
        // The figures must be the ones its totals give: a changed total shows here.
        const json again = json::parse(sim::to_json(out));
        // The new text is parsed back before comparing, so that the figures on both sides have
        // been through the same printing and reading.
        if (member(j, "results", "") != again["results"])
            throw Bad{"its results are not those of its totals"};
        r.output = std::move(out);
    } catch (const Bad& bad) {
        r.problem = bad.why;
    }
    return r;
}

} // namespace velmora::sim_cli
