/*
 * Builds two questions from one byte string and checks the engine's answers to both. check_ev
 * passes the raw first line and the line from ev_question through ev::answer with the same engine,
 * and check_answer treats each reply as an error, a round value or a full set of play values.
 * Complaints gather in one list, empty when both answers held. ev_question draws its bytes through
 * Bytes, so an added draw shifts the meaning of the bytes after it.
 */
#include "support/ev_fuzz.h"

#include <array>
#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/velmora-ev/ev_lines.h"

namespace velmora::testing {
namespace {

using nlohmann::json;

// Reads the bytes one at a time, zeros once they run out.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> b) : b_(b) {}
    unsigned next() { return i_ < b_.size() ? b_[i_++] : 0u; }
    // n must not be 0, and one byte reaches only results up to 255. Low results come up more often
    // unless n divides 256.
    unsigned below(unsigned n) { return next() % n; }

private:
    std::span<const std::uint8_t> b_;
    std::size_t i_ = 0;
};

constexpr std::string_view kRanks = "AT98765432";

std::string rank(Bytes& b) {
    // Now and then a rank that is not one.
    const unsigned r = b.below(203);
    // Bytes 0 to 199 spread evenly over the ten ranks: byte 57 gives index 7, the 4. Bytes 203 to
    // 255 wrap to 0 to 52 and are ranks again.
    if (r < 200) return std::string(1, kRanks[r % 10]);
    return r == 200 ? "10" : r == 201 ? "K" : "";
}

// Mostly the good value; one time in 64 something of the wrong kind or out of range.
json value_or_junk(Bytes& b, json good) {
    // The good value is drawn before the call, so its byte comes before this one. Bytes 0, 64, 128
    // and 192 lead to the switch; once the input is spent, both draws are 0 and the value becomes
    // null.
    if (b.below(64) != 0) return good;
    switch (b.below(5)) {
    case 0:
        return json(nullptr);
    case 1:
        return json("x");
    case 2:
        return json(-1);
    case 3:
        return json(2.5);
    default:
        return good;
    }
}

void check_values(const json& a, std::vector<std::string>& broken) {
    for (const char* k : {"stand", "hit", "double", "split", "surrender", "insurance"}) {
        if (!a.contains(k)) {
            broken.push_back(std::string("no member ") + k);
            continue;
        }
        if (a[k].is_null()) continue;
        const double v = a[k].get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 8)
            broken.push_back(std::string(k) + " out of range");
    }
    const json& d = a["dealer"];
    double sum = 0;
    for (const char* k : {"17", "18", "19", "20", "21", "bust", "less"}) {
        const double p = d[k].get<double>();
        if (p < -1e-12 || p > 1 + 1e-12)
            broken.push_back(std::string("dealer ") + k + " is no chance");
        sum += p;
    }
    if (std::fabs(sum - 1) > 1e-9) broken.push_back("the dealer's totals do not sum to 1");
    const std::string best = a["best"].get<std::string>();
    if (!a.contains(best) || a[best].is_null()) {
        broken.push_back("the best play " + best + " has no value");
        return;
    }
    // Insurance is checked for its range only and is not compared here. The 1e-12 lets equal plays
    // differ by rounding.
    for (const char* k : {"stand", "hit", "double", "split", "surrender"})
        if (!a[k].is_null() && a[k].get<double>() > a[best].get<double>() + 1e-12)
            broken.push_back(std::string(k) + " is worth more than the best play");
}

void check_answer(std::string_view line, const std::string& out, std::vector<std::string>& broken) {
    // The false turns parse exceptions off, so malformed text comes back as a discarded value and
    // is reported as a complaint.
    const json a = json::parse(out, nullptr, false);
    if (a.is_discarded() || !a.is_object()) {
        broken.push_back("the answer is not a JSON object: " + out);
        return;
    }
    if (a.contains("error")) {
        if (!a["error"].is_string() || a["error"].get<std::string>().empty())
            broken.push_back("an error without words");
        return;
    }
    if (a.contains("round")) {
        const double r = a["round"].get<double>();
        if (!std::isfinite(r) || r < -8 || r > 8) broken.push_back("round out of range");
        return;
    }
    check_values(a, broken);
    if (!broken.empty()) broken.push_back("for " + std::string(line));
}

} // namespace

std::string ev_question(std::span<const std::uint8_t> bytes) {
    Bytes b(bytes);
    json q = json::object();
    const bool round = b.below(8) == 0;
    // Small shoes, so that a round and every spot stay quick: at most 6 of a rank, 12 tens.
    json shoe = json::object();
    // Counts run from 0 to one below the limit: for a hand 0 to 6 of a rank and 0 to 13 tens, for
    // a round 0 to 2 and 0 to 5.
    const unsigned most = round ? 3 : 7;
    for (std::size_t i = 0; i < kRanks.size(); ++i) {
        const unsigned c = b.below(i == 1 ? 2 * most : most);
        if (b.below(200) == 0) continue; // a rank left out
        shoe[std::string(1, kRanks[i])] = value_or_junk(b, json(c));
    }
    if (b.below(60) == 0) shoe["X"] = 1;
    if (b.below(30) != 0) q["shoe"] = shoe;

    json rules = json::object();
    static constexpr std::array<const char*, 4> kDouble{"DD1", "DD2", "DD3", "DD4"};
    static constexpr std::array<const char*, 3> kResplit{"RS0", "RS3", "RS4"};
    if (b.below(2)) rules["double"] = value_or_junk(b, json(kDouble[b.below(4)]));
    if (b.below(2)) rules["split_aces"] = value_or_junk(b, json(b.below(2) ? "SA1" : "SA2"));
    if (b.below(2)) rules["resplit"] = value_or_junk(b, json(kResplit[b.below(3)]));
    for (const char* k : {"DAS", "Nors", "Surr"})
        if (b.below(2)) rules[k] = value_or_junk(b, json(b.below(2) == 1));
    if (b.below(2)) q["rules"] = rules;

    // Empty input ends here: with every draw 0 it is a round, the shoe and the rules are left out,
    // and the line is {"round":null}.
    if (round) {
        q["round"] = value_or_junk(b, json(true));
        return q.dump();
    }
    json player = json::array();
    // Two to five cards, or none to three when 2 is taken off, so the unsigned count cannot wrap.
    const unsigned cards = 2 + b.below(4) - (b.below(30) == 0 ? 2 : 0);
    for (unsigned i = 0; i < cards; ++i)
        player.push_back(rank(b));
    if (b.below(30) != 0) q["player"] = player;
    if (b.below(30) != 0) q["up"] = rank(b);
    if (b.below(2)) q["hands"] = value_or_junk(b, json(1 + b.below(5)));
    return q.dump();
}

std::vector<std::string> check_ev(std::span<const std::uint8_t> bytes, analysis::Engine& engine) {
    std::vector<std::string> broken;
    const std::string raw(bytes.begin(), bytes.end());
    // Without a newline find gives npos, and min then takes the whole text.
    const std::string_view first_line(raw.data(), std::min(raw.find('\n'), raw.size()));
    check_answer(first_line, ev::answer(first_line, engine), broken);
    const std::string built = ev_question(bytes);
    check_answer(built, ev::answer(built, engine), broken);
    return broken;
}

} // namespace velmora::testing
