// Undo and redo of table actions, through the replay driver's actions: undo puts back the whole
// state the action found, redo the state it left, and only actions that changed something are
// steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/fields.h"
#include "support/action_decoder.h"
#include "tools/velmora-replay/replay.h"

namespace velmora::replay {
namespace {

using json = nlohmann::json;

// The state a dump shows, less the dialogs shown since the last dump.
json state(Driver& d) {
    json j = json::parse(d.dump());
    j.erase("dialogs");
    return j;
}

std::optional<std::string> run(Driver& d, const std::string& line) {
    const Parsed p = parse_line(line);
    EXPECT_TRUE(p.action) << line << ": " << p.error;
    std::ostringstream out;
    return d.apply(*p.action, out);
}

void play(Driver& d, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        EXPECT_EQ(run(d, line), std::nullopt) << line;
}

// A table after a start and an Accept with the burn card offered on a reshuffle and late
// surrender, so that every kind of action has something to do.
void open(Driver& d) {
    play(d, {"start", "check Burn 1", "check Surr 1", "accept"});
}

TEST(History, UndoPutsBackWhatEachKindOfActionFoundAndRedoWhatItLeft) {
    struct Case {
        const char* what;
        std::vector<const char*> before; // played first, so that the action has its moment
        const char* action;
    };
    const std::vector<Case> cases = {
        {"a card", {"card T"}, "card 6"},
        {"the dealer's natural", {"card 9", "card 8"}, "dealerbj"},
        {"the player's natural completed", {"card A"}, "playerbj"},
        {"the selector", {"card 9"}, "select dealer"},
        {"the selector onto Others", {"card 9"}, "select others"},
        {"an others' card", {"card T", "card 6", "card T", "select others"}, "card 5"},
        {"New Hand", {"card T", "card 9", "card T", "card 7"}, "newhand"},
        {"Shuffle mid-hand with its burn card",
         {"card T", "card 9", "card 5", "reply ok", "reply burn 5"},
         "shuffle"},
        {"Split", {"card 8", "card 8", "card 6"}, "split"},
        {"NoSplit", {"card 8", "card 8", "card 6"}, "nosplit"},
        {"H1", {"card 8", "card 8", "card 6", "split", "card T", "select player"}, "h1"},
        {"a take-back step", {"card T", "card 6"}, "take pc2"},
        {"a count correction", {"card 5"}, "fix 5"},
        {"Reset All", {"card T", "card 9", "card T", "card 7", "newhand", "stats"}, "resetall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d;
        open(d);
        for (const char* line : c.before)
            EXPECT_EQ(run(d, line), std::nullopt) << line;
        const json found = state(d);
        const BJ found_table = d.shell().table();
        const auto steps = d.shell().history().undo_steps();
        ASSERT_EQ(run(d, c.action), std::nullopt);
        const json left = state(d);
        ASSERT_NE(left, found);
        EXPECT_EQ(d.shell().history().undo_steps(), steps + 1);

        ASSERT_EQ(run(d, "undo"), std::nullopt);
        json now = state(d);
        now["windows"] = found["windows"]; // Reset All closes its window; undo is for the table
        EXPECT_EQ(now, found);
        EXPECT_TRUE(d.shell().table().same_state(found_table));
        ASSERT_EQ(run(d, "redo"), std::nullopt);
        now = state(d);
        now["windows"] = left["windows"];
        EXPECT_EQ(now, left);
        // Redo asks nothing again: the dialogs of the shuffle were shown once.
        const json dialogs = json::parse(d.dump())["dialogs"];
        EXPECT_TRUE(dialogs.empty()) << dialogs;
    }
}

// The key that enters another seat's card without the selector: one step, its card in the round.
TEST(History, AnOthersCardFromItsKeyIsOneStepWithItsCardInTheRound) {
    Driver d;
    open(d);
    play(d, {"card T", "card 6", "card T"});
    const json found = state(d);
    Shell& shell = d.shell();
    ASSERT_EQ(shell.table().Option1, Hand::Dealer);
    shell.others_card(Rank::N5);
    const json left = state(d);
    EXPECT_EQ(left["Option1"], "Dealer");
    EXPECT_EQ(left["fields"]["Text10"], "23");
    EXPECT_EQ(left["fields"]["rcnt"], "0");
    ASSERT_EQ(shell.rounds().in_play().cards.size(), 4u);
    EXPECT_EQ(shell.rounds().in_play().cards.back().hand, journal::kOthers);
    EXPECT_EQ(shell.history().undo_steps(), 4u);

    ASSERT_TRUE(shell.undo());
    EXPECT_EQ(state(d), found);
    EXPECT_EQ(shell.rounds().in_play().cards.size(), 3u);
    ASSERT_TRUE(shell.redo());
    EXPECT_EQ(state(d), left);
    EXPECT_EQ(shell.rounds().in_play().cards.back().hand, journal::kOthers);
}

TEST(History, RefusedOrUnchangingActionsAreNoStepsAndANewActionDropsTheRedo) {
    Driver d;
    ASSERT_EQ(run(d, "start"), std::nullopt);
    EXPECT_EQ(run(d, "undo"), "the main window is not open");
    ASSERT_EQ(run(d, "accept"), std::nullopt);
    EXPECT_EQ(run(d, "undo"), "nothing to undo");
    EXPECT_EQ(run(d, "redo"), "nothing to redo");

    play(d, {"card 9", "card 8", "card 7"}); // the player's 17, then the up card
    EXPECT_EQ(d.shell().history().undo_steps(), 3u);
    // Selecting the hand already selected, and a refused take-back, change nothing.
    play(d, {d.shell().table().Option1 == Hand::Dealer ? "select dealer" : "select player",
             "take pc1"});
    EXPECT_EQ(d.shell().history().undo_steps(), 3u);

    play(d, {"undo", "undo"});
    EXPECT_EQ(d.shell().history().redo_steps(), 2u);
    play(d, {"card 2"});
    EXPECT_EQ(d.shell().history().redo_steps(), 0u);
    EXPECT_EQ(run(d, "redo"), "nothing to redo");
    EXPECT_EQ(shown(d.shell().table(), "dc1"), "0"); // the up card and the 8 were undone
    EXPECT_EQ(shown(d.shell().table(), "pc2"), "2");

    // Accept sets up a shoe under the rules in force: the old table cannot come back.
    play(d, {"configure", "option 8D", "accept"});
    EXPECT_EQ(run(d, "undo"), "nothing to undo");
    EXPECT_EQ(d.shell().table().Label17, "8");
}

TEST(History, KeepsTheLastFiveHundredSteps) {
    Driver d;
    open(d);
    for (int i = 0; i < 600; ++i)
        play(d, {i % 2 == 0 ? "select dealer" : "select player"});
    EXPECT_EQ(d.shell().history().undo_steps(), History::kSteps);
    for (std::size_t i = 0; i < History::kSteps; ++i)
        ASSERT_EQ(run(d, "undo"), std::nullopt) << i;
    EXPECT_EQ(run(d, "undo"), "nothing to undo");
    EXPECT_EQ(d.shell().table().Option1, Hand::Player); // 100 selections in, the player's turn
    EXPECT_LT(d.shell().history().bytes(), 2u << 20);
}

// A long random session of table actions: undo all the way back, then redo all the way forward,
// and every step shows exactly the state it showed on the way.
TEST(History, ALongRandomSessionUndoesToItsStartAndRedoesToItsEnd) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::vector<std::uint8_t> bytes(1500);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng() & 0xFF);
        Driver d;
        open(d);
        std::vector<json> states{state(d)};
        std::ostringstream out;
        for (const Action& a : velmora::testing::decode_actions(bytes, 450)) {
            // The table's own controls, and the statistics window for Reset All.
            switch (a.verb) {
            case Verb::Start:
            case Verb::Accept:
            case Verb::Cancel:
            case Verb::Configure:
            case Verb::Option:
            case Verb::Check:
            case Verb::Minbet:
            case Verb::Exit:
            case Verb::Close:
            case Verb::Store:
            case Verb::Minimize:
            case Verb::Move:
            case Verb::Dump:
                continue;
            default:
                break;
            }
            const auto steps = d.shell().history().undo_steps();
            d.apply(a, out);
            if (d.shell().history().undo_steps() != steps) states.push_back(state(d));
        }
        ASSERT_GT(states.size(), 150u);
        ASSERT_LE(states.size(), History::kSteps + 1);
        auto table_of = [](json j) {
            j.erase("windows");
            return j;
        };
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_EQ(run(d, "undo"), std::nullopt) << i;
            ASSERT_EQ(table_of(state(d)), table_of(states[i - 1])) << "undo to step " << i - 1;
        }
        EXPECT_EQ(run(d, "undo"), "nothing to undo");
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_EQ(run(d, "redo"), std::nullopt) << i;
            ASSERT_EQ(table_of(state(d)), table_of(states[i])) << "redo to step " << i;
        }
        EXPECT_EQ(run(d, "redo"), "nothing to redo");
    }
}

} // namespace
} // namespace velmora::replay
