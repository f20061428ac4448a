// Seeded random sessions: random bytes decoded as clicks after a start and a first Accept, with
// the cross-checks after every action. The seeds fix the sessions, so a failure repeats exactly
// and its report is a replay script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/shoe.h"
#include "hand/hand.h"
#include "support/action_decoder.h"
#include "support/invariants.h"
#include "support/scripted_host.h"
#include "support/sessions.h"
#include "table/table.h"

namespace velmora {
namespace {

using testing::check_table;

TEST(RandomSessions, KeepEveryInvariantAfterEveryAction) {
    std::size_t played = 0, taken = 0;
    // Many short sessions rather than a few long ones: a session ends now and then (Exit, the
    // close box), and whatever follows is refused.
    for (std::uint32_t seed = 1; seed <= 120; ++seed) {
        // A repetition may ask for 40000 clicks; a session keeps to a few hundred actions.
        const auto actions = testing::random_session(seed, 700, 600);
        const auto result = testing::play_checked(actions);
        played += actions.size();
        taken += result.taken;
        ASSERT_FALSE(result.broken) << "seed " << seed << ":\n"
                                    << testing::report(actions, *result.broken);
    }
    // Sessions that end or get refused early would check little: most actions must be taken.
    EXPECT_GT(played, 30000u);
    EXPECT_GT(taken, played / 2) << taken << " of " << played << " actions taken";
}

TEST(ActionDecoder, EncodingOrDescribingWhatWasDecodedGivesTheSameActions) {
    for (std::uint32_t seed = 100; seed < 110; ++seed) {
        const auto actions = testing::decode_actions(testing::random_bytes(seed, 3000), 5000);
        const auto again = testing::decode_actions(testing::encode_actions(actions));
        ASSERT_EQ(again.size(), actions.size()) << "seed " << seed;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const std::string line = testing::describe(actions[i]);
            ASSERT_EQ(testing::describe(again[i]), line) << "seed " << seed << ", action " << i;
            // A report's script reads back as the same actions.
            std::string error;
            const auto read = testing::parse_description(line, error);
            ASSERT_EQ(read.size(), 1u) << line << ": " << error;
            ASSERT_EQ(testing::describe(read.front()), line);
        }
    }
}

TEST(ActionDecoder, ReachesArgumentsNoControlHas) {
    std::vector<std::string> seen;
    for (const auto& a : testing::decode_actions(testing::random_bytes(7, 20000), 20000))
        seen.push_back(testing::describe(a));
    for (const char* wanted : {"h0", "h5", "take player slot 9", "take dealer slot -1",
                               "minbet abc", "move -2147483648", "exit", "close"}) {
        const bool found = std::any_of(seen.begin(), seen.end(),
                                       [&](const std::string& s) { return s.starts_with(wanted); });
        EXPECT_TRUE(found) << wanted;
    }
}

// The checks themselves: a sound table passes, and each kind of damage is caught.
struct Damage {
    const char* what;
    std::function<void(BJ&)> apply;
    const char* expected; // a word of the report
};

TEST(Invariants, CatchEachKindOfDamage) {
    const Damage cases[] = {
        {"a card lost from the cards left", [](BJ& bj) { bj.cards_left = 311; }, "Label15"},
        {"a remaining count below 0", [](BJ& bj) { bj.left(Rank::A) = -1; }, "negative"},
        {"a running count off its tags",
         [](BJ& bj) {
             bj.count.running = 3;
             bj.run_cnt = 3;
         },
         "rcnt"},
        {"run_cnt behind rcnt", [](BJ& bj) { bj.run_cnt = 2; }, "run_cnt"},
        {"a counter past 8", [](BJ& bj) { bj.player.held = 9; }, "plcrdtot"},
        {"a counter below 0", [](BJ& bj) { bj.dealer.held = -1; }, "dlcrdtot"},
        {"a card the counter does not count",
         [](BJ& bj) {
             bj.player.cards[0] = Rank::T;
             bj.hard = 10;
         },
         "pc1"},
        {"a hard total off the slots",
         [](BJ& bj) {
             bj.player.cards[0] = Rank::N9;
             bj.player.held = 1;
         },
         "hrdtot"},
        {"Total Won off its parts", [](BJ& bj) { bj.stats().wins = 1; }, "Total Won"},
        {"Total Lost off its parts", [](BJ& bj) { bj.stats().total_lost = 1; }, "Total Lost"},
        {"a percentage past 100",
         [](BJ& bj) { bj.stats().natural_rate = *Rate::of_text("100.1%"); }, "pbj"},
        {"a winning percentage that is not one", [](BJ& bj) { bj.Label24 = "50"; }, "Label24"},
        {"more outcomes than hands",
         [](BJ& bj) {
             bj.stats().pushes = 1;
             bj.hands_sess = 0;
         },
         "fewer hands"},
        {"a negative counter", [](BJ& bj) { bj.dbst_cnt = -1; }, "negative"},
    };
    for (const auto& c : cases) {
        testing::Table t;
        icount(t.bj);
        ASSERT_TRUE(check_table(t.bj, true).empty()) << "a fresh shoe is sound";
        c.apply(t.bj);
        const auto broken = check_table(t.bj, true);
        ASSERT_FALSE(broken.empty()) << c.what;
        bool named = false;
        for (const auto& b : broken)
            named = named || b.find(c.expected) != std::string::npos;
        EXPECT_TRUE(named) << c.what << ": " << broken.front();
    }
}

TEST(Invariants, BeforeTheFirstShoeOnlyTheTextsAreChecked) {
    testing::Table t;
    EXPECT_TRUE(check_table(t.bj, false).empty());
    t.bj.player.held = 9;
    EXPECT_FALSE(check_table(t.bj, false).empty());
}

TEST(Invariants, ADealerBustCountsOnceAHand) {
    testing::Table t;
    icount(t.bj);
    testing::DealerBusts busts;
    std::vector<std::string> broken;
    t.bj.dealer.cards[0] = Rank::T;
    t.bj.dbst_cnt = 1;
    busts.check(t.bj, broken);
    t.bj.dealer.cards[0].reset(); // New Hand
    busts.check(t.bj, broken);
    t.bj.dealer.cards[0] = Rank::T;
    t.bj.dbst_cnt = 2;
    busts.check(t.bj, broken);
    EXPECT_TRUE(broken.empty()) << "one bust in each of two hands";
    t.bj.dbst_cnt = 3;
    busts.check(t.bj, broken);
    EXPECT_EQ(broken.size(), 1u) << "a second bust in the same hand";
}

TEST(Invariants, AnUndoMessageNeedsAChange) {
    testing::Table t;
    icount(t.bj);
    const auto before = testing::snapshot(t.bj);
    const replay::Dialog step1{replay::Dialog::Kind::Message, kUndoStep1Message, {}};
    const replay::Dialog step2{replay::Dialog::Kind::Message, kUndoStep2Message, {}};
    const replay::Dialog other{replay::Dialog::Kind::Message, kTakeEmptyMessage, {}};
    const std::vector<replay::Dialog> shown{step1, step2, other};
    EXPECT_EQ(testing::check_messages(before, t.bj, shown).size(), 2u);
    t.bj.left(Rank::A) = 25;
    EXPECT_TRUE(testing::check_messages(before, t.bj, shown).empty());
}

} // namespace
} // namespace velmora
