// The simulator plays the table's own game: its traces, entered into the table through the shell
// card for card and button for button as the user enters them, show the same word at every
// decision, the same outcome of every hand and the same bet, under every rule set the rules
// window offers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/fields.h"
#include "hand/hand.h"
#include "sim/sim.h"
#include "support/scripted_host.h"
#include "table/table.h"

namespace velmora::sim {
namespace {

using nlohmann::json;

std::vector<json> trace_of(const Options& options) {
    std::ostringstream out;
    Options o = options;
    o.trace = &out;
    o.trace_shoes = o.config.shoes;
    run(o);
    std::vector<json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    return lines;
}

Rank rank_of(const json& letter) {
    return *rank_of_key(letter.get<std::string>().at(0));
}

// The burn-card window's answer at the set-up before a shoe's first round.
std::optional<Rank> burn_answer(const json& first_round) {
    const json& steps = first_round["steps"];
    if (!steps.empty() && steps[0].is_array() && steps[0][0] == "B") return rank_of(steps[0][1]);
    return std::nullopt;
}

// A split hand's H button: the next hand comes into the slots.
void press_hand(BJ& table, int number) {
    switch (number) {
    case 1:
        hnd1(table);
        break;
    case 2:
        hnd2(table);
        break;
    case 3:
        hnd3(table);
        break;
    default:
        hnd4(table);
        break;
    }
}

// Plays the trace on a table of these rules as the user would, with the handlers the shell runs
// for each control, and lists where the table shows something else than the simulator played.
std::vector<std::string> replay(const std::vector<json>& rounds, const velmora::Config& rules) {
    testing::Table t;
    t.rules = rules;
    t.rules.minbet = "1";
    BJ& table = t.bj;
    // Accept: the first set-up, then the set-up that counts as a reshuffle.
    icount(table);
    if (!rounds.empty()) t.host.burns.push_back(burn_answer(rounds.front()));
    decks(table);

    std::vector<std::string> differences;
    for (std::size_t n = 0; n < rounds.size() && differences.size() < 5; ++n) {
        const json& r = rounds[n];
        const std::string where = "shoe " + std::to_string(r["shoe"].get<int>()) + " round " +
                                  std::to_string(r["round"].get<int>());
        auto differ = [&](const std::string& what, const std::string& table_shows,
                          const std::string& sim_played) {
            differences.push_back(where + ", " + what + ": the table shows '" + table_shows +
                                  "', the simulator played '" + sim_played + "'");
        };
        if (table.bet != r["table_bet"].get<std::string>())
            differ("the bet", table.bet, r["table_bet"]);
        int step = 0;
        for (const json& s : r["steps"]) {
            const std::string at = "step " + std::to_string(step++);
            if (s.is_array()) {
                const std::string who = s[0];
                const Rank rank = rank_of(s[1]);
                if (who == "P" || who == "D") {
                    table.Option1 = who == "P" ? Hand::Player : Hand::Dealer;
                    card(table, rank);
                } else if (who == "O") {
                    others_card(table, rank);
                }
            } else if (s.contains("advice")) {
                if (word(table.advice) != s["advice"].get<std::string>())
                    differ(at + " (" + s["play"].get<std::string>() + ")",
                           std::string(word(table.advice)), s["advice"]);
            } else if (s.contains("insurance")) {
                if (!table.visible.insurance ||
                    shown(table, "ins") != s["insurance"].get<std::string>())
                    differ(at, table.visible.insurance ? shown(table, "ins") : "no insurance",
                           s["insurance"]);
            } else {
                const std::string button = s["press"];
                if (button == "split")
                    split(table);
                else if (button == "nosplit")
                    nosplit(table);
                else
                    press_hand(table, button[1] - '0');
            }
        }
        const json& hands = r["hands"];
        const bool abandoned = r.value("abandoned", false);
        if (!abandoned) {
            const Outcome split_results[] = {table.split_res1, table.split_res2, table.split_res3};
            for (std::size_t h = 0; h < hands.size(); ++h) {
                const std::string outcome =
                    word(h + 1 == hands.size() ? table.outcome : split_results[h]);
                const std::string played = hands[h]["result"];
                if (outcome != played)
                    differ("hand " + std::to_string(h + 1) + "'s outcome", outcome, played);
            }
            new_hand(table);
        }
        if (r["shuffle"].get<bool>()) {
            t.host.answers.clear();
            t.host.answers.push_back(true);
            if (n + 1 < rounds.size()) t.host.burns.push_back(burn_answer(rounds[n + 1]));
            shuffle(table);
        }
        for (const std::string& m : t.host.messages)
            differences.push_back(where + ": the table said \"" + m + "\"");
        t.host.messages.clear();
    }
    return differences;
}

// Every rule set of the rules window: one option of each group, each switch on or off.
std::vector<velmora::Config> every_rule_set() {
    std::vector<velmora::Config> sets;
    for (Key dd : {Key::DD1, Key::DD2, Key::DD3, Key::DD4})
        for (Key sa : {Key::SA1, Key::SA2})
            for (Key rs : {Key::RS0, Key::RS3, Key::RS4})
                for (Key das : {Key::DAS, Key::NDAS})
                    for (Key decks : {Key::D4, Key::D6, Key::D8})
                        for (int switches = 0; switches < 16; ++switches) {
                            velmora::Config c;
                            for (Key k : {dd, sa, rs, das, decks})
                                c.select(k);
                            c.set(Key::Nors, switches & 1);
                            c.set(Key::Surr, switches & 2);
                            c.set(Key::Burn, switches & 4);
                            c.set(Key::ASC, switches & 8);
                            sets.push_back(c);
                        }
    return sets;
}

// Plays one shoe of each rule set of the slice on the table: slice s of n takes every n-th set.
void cross_check(int seats, int slice, int slices) {
    const std::vector<velmora::Config> sets = every_rule_set();
    int rounds = 0, checked = 0;
    for (std::size_t i = static_cast<std::size_t>(slice); i < sets.size();
         i += static_cast<std::size_t>(slices)) {
        Options o;
        o.threads = 1;
        o.config.rules = sets[i];
        o.config.seats = seats;
        o.config.seat = 1 + static_cast<int>(i % static_cast<std::size_t>(seats));
        o.config.burn_shown = sets[i][Key::Burn] && i % 3 == 0;
        o.config.pen = 9000 - static_cast<int>(i % 5) * 500;
        o.config.seed = 1000 + i;
        o.config.shoes = 1;
        const std::vector<json> trace = trace_of(o);
        const std::vector<std::string> differences = replay(trace, sets[i]);
        EXPECT_TRUE(differences.empty()) << rule_keys(sets[i]) << ", seat " << o.config.seat
                                         << ", seed " << o.config.seed << ":\n  " << [&] {
                                                std::string all;
                                                for (const auto& d : differences)
                                                    all += d + "\n  ";
                                                return all;
                                            }();
        rounds += static_cast<int>(trace.size());
        ++checked;
    }
    EXPECT_GT(rounds, (seats == 1 ? 30 : 8) * checked); // a shoe is some 40 rounds, 12 at 7 seats
}

class SimOnTable : public ::testing::TestWithParam<int> {};

TEST_P(SimOnTable, OneSeatEveryRuleSet) {
    cross_check(1, GetParam(), 8);
}

TEST_P(SimOnTable, SevenSeatsEveryRuleSet) {
    cross_check(7, GetParam(), 8);
}

INSTANTIATE_TEST_SUITE_P(Slices, SimOnTable, ::testing::Range(0, 8));

} // namespace
} // namespace velmora::sim
