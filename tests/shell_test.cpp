/*
 * Drives the Shell the way the window's controls do and checks the windows, the table and the
 * settings store after each step. A run goes from start, which loads the rules and shows their
 * window, to accept, which stores them and opens the main window on a shoe; table actions,
 * configure and the exits follow from there. Session ties one Shell to a scripted host that
 * records messages and questions, and to a store owned by the test. Two Sessions over the same
 * store therefore stand for two runs of the program.
 */
#include "ui/shell/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/fields.h"
#include "support/scripted_host.h"

namespace velmora {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The eighteen rule keys as a first Accept writes them over an empty store.
const Entries kFirstStartRules{
    {"DD1", "False"}, {"DD2", "True"},   {"DD3", "False"}, {"DD4", "False"}, {"SA1", "True"},
    {"SA2", "False"}, {"Nors", "1"},     {"RS0", "False"}, {"RS3", "False"}, {"RS4", "True"},
    {"DAS", "True"},  {"NDAS", "False"}, {"4D", "False"},  {"6D", "True"},   {"8D", "False"},
    {"Surr", "0"},    {"Burn", "0"},     {"ASC", "1"},
};

// The store is held by reference and has to outlive the Session, which lets a later Session read
// what an earlier one wrote. Members are initialised in declaration order, so host must stay above
// shell, whose constructor receives it.
struct Session {
    explicit Session(MemoryStore& s) : store(s) {}
    MemoryStore& store;
    testing::ScriptedHost host;
    Shell shell{store, host};
};

// A store that takes the values but cannot make them durable.
class FailingStore : public MemoryStore {
public:
    // Values still go in and can be read back; just the final step reports failure, so the rules
    // remain usable for the running session.
    bool commit() override { return false; }
};

TEST(Shell, StartShowsTheRulesWindowWithAcceptOnly) {
    MemoryStore store;
    // A single stored key is enough here: the missing 6D defaults to "True" and is read first,
    // then the stored 8D replaces it.
    store.set("8D", "True");
    Session run(store);
    EXPECT_FALSE(run.shell.started());
    run.shell.start();

    const Windows& w = run.shell.windows();
    EXPECT_TRUE(run.shell.started());
    EXPECT_TRUE(w.config);
    EXPECT_FALSE(w.config_cancel);
    EXPECT_FALSE(w.main_created);
    EXPECT_FALSE(w.main_visible);
    EXPECT_TRUE(run.shell.rules()[Key::D8]) << "the rules are loaded before the window shows";
    EXPECT_FALSE(run.shell.rules()[Key::D6]);
    EXPECT_TRUE(store.entries().size() == 1) << "start-up writes nothing";
}

TEST(Shell, FirstAcceptOpensTheMainWindowOnASetUpShoeAndStoresTheRules) {
    MemoryStore store;
    Session run(store);
    run.shell.start();
    // Accept does three things that are checked below: it swaps the rules window for the main one,
    // sets up a shoe of 6 * 52 = 312 cards, and writes all eighteen rules in store order.
    run.shell.accept();

    const Windows& w = run.shell.windows();
    EXPECT_FALSE(w.config);
    EXPECT_TRUE(w.main_created);
    EXPECT_TRUE(w.main_visible);
    EXPECT_TRUE(run.shell.table_usable());
    const BJ& bj = run.shell.table();
    EXPECT_EQ(bj.Label17, "6");
    EXPECT_EQ(shown(bj, "Label15"), "312");
    EXPECT_EQ(bj.bet, "10");
    EXPECT_EQ(bj.shoe_no, 2) << "icount at creation, then Accept's own set-up";
    EXPECT_EQ(store.entries(), kFirstStartRules);
    EXPECT_TRUE(run.host.messages.empty());
    EXPECT_EQ(run.shell.placement().left, kDefaultPlacement.left);
}

TEST(Shell, ConfigureShowsCancelForGoodAndCancelNeitherStoresNorSetsUpAShoe) {
    MemoryStore store;
    Session run(store);
    run.shell.start();
    run.shell.accept();
    const Entries stored = store.entries();
    // One card is taken so that the count on show is no longer that of a full shoe; a new shoe set
    // up by cancel would put it back to 312 and be noticed.
    run.shell.card(Rank::N5);
    const std::string cards_left = shown(run.shell.table(), "Label15");

    run.shell.configure();
    EXPECT_TRUE(run.shell.windows().config);
    EXPECT_TRUE(run.shell.windows().config_cancel);
    EXPECT_TRUE(run.shell.table_usable()) << "the rules window is modeless";
    // The selection changes the live rules record at once. Cancel leaves it there without storing
    // it or rebuilding the shoe, so the next accept is what writes 8D and sets up 8 * 52 = 416
    // cards.
    run.shell.rules().select(Key::D8);
    run.shell.cancel();

    EXPECT_FALSE(run.shell.windows().config);
    EXPECT_TRUE(run.shell.windows().config_cancel) << "the button stays shown once Configure did";
    EXPECT_TRUE(run.shell.rules()[Key::D8]) << "Cancel undoes nothing";
    EXPECT_EQ(shown(run.shell.table(), "Label15"), cards_left) << "no new shoe";
    EXPECT_EQ(store.entries(), stored) << "only Accept stores";

    run.shell.configure();
    run.shell.accept();
    EXPECT_EQ(shown(run.shell.table(), "Label15"), "416")
        << "Accept sets up a shoe for the rules now";
    EXPECT_EQ(store.get("8D", ""), "True");
    EXPECT_EQ(store.get("6D", ""), "False");
}

TEST(Shell, PlacementIsKeptBetweenRunsInItsOrder) {
    MemoryStore store;
    {
        Session run(store);
        run.shell.start();
        run.shell.accept();
        run.shell.move(2000, -300);
        run.shell.exit();
        // No answer is queued for the host, and the exit goes through after the one question.
        EXPECT_EQ(run.host.questions, std::vector<std::string>{kExitQuestion});
        EXPECT_TRUE(run.shell.windows().ended);
        EXPECT_FALSE(run.shell.windows().config || run.shell.windows().stats ||
                     run.shell.windows().main_visible);
    }
    Entries expected = kFirstStartRules;
    // The placement keys are new to the store and so land after the eighteen rules, in the order
    // left, top, width, height. Width and height are the defaults, since move changes the position
    // alone.
    expected.insert(
        expected.end(),
        {{"MainLeft", "2000"}, {"MainTop", "-300"}, {"MainWidth", "9045"}, {"MainHeight", "4965"}});
    EXPECT_EQ(store.entries(), expected);

    Session next(store);
    // The second run has to pass through accept as well, because the main window is not created by
    // start.
    next.shell.start();
    next.shell.accept();
    const Placement& p = next.shell.placement();
    EXPECT_EQ(p.left, 2000);
    EXPECT_EQ(p.top, -300);
    EXPECT_EQ(p.width, 9045);
    EXPECT_EQ(p.height, 4965);
}

TEST(Shell, ExitCancelledChangesNothing) {
    MemoryStore store;
    Session run(store);
    run.shell.start();
    run.shell.accept();
    // The window is moved so that an exit which saved the placement before asking would add keys
    // to the store and fail the comparison below.
    run.shell.move(5, 6);
    const Entries stored = store.entries();
    run.host.answers.push_back(false);
    run.shell.exit();
    EXPECT_EQ(run.host.questions.size(), 1u);
    EXPECT_FALSE(run.shell.windows().ended);
    EXPECT_TRUE(run.shell.table_usable());
    EXPECT_EQ(store.entries(), stored);
}

TEST(Shell, ClosingWhileMinimisedKeepsTheStoredPlacement) {
    MemoryStore store;
    // The seeded value differs from both the default and the position moved to, so the checks can
    // tell a kept value from a rewritten one.
    store.set("MainLeft", "1234");
    {
        Session run(store);
        run.shell.start();
        run.shell.accept();
        run.shell.move(50, 60);
        run.shell.minimize();
        EXPECT_FALSE(run.shell.table_usable());
        // Closing while minimised skips the placement altogether: the old MainLeft stays and no
        // MainTop appears, although the window had been moved to 50, 60.
        run.shell.close();
        EXPECT_TRUE(run.host.questions.empty()) << "the close box does not ask";
        EXPECT_TRUE(run.shell.windows().ended);
    }
    EXPECT_EQ(store.get("MainLeft", ""), "1234");
    EXPECT_FALSE(store.has("MainTop"));

    Session again(store);
    again.shell.start();
    again.shell.accept();
    again.shell.move(50, 60);
    again.shell.minimize();
    // After restore the placement counts again, so this close writes 50 and 60 over what the first
    // run left.
    again.shell.restore();
    again.shell.close();
    EXPECT_EQ(store.get("MainLeft", ""), "50");
    EXPECT_EQ(store.get("MainTop", ""), "60");
}

TEST(Shell, StoredPlacementTextsThatAreNoUsableNumberReadAsTheDefault) {
    struct Case {
        const char* text;
        int left; // what MainLeft reads as
    };
    // The whole text has to be a number in range: "12%" and "0x10" fall back to 1000, and so does
    // "99999999999" rather than being clamped. A leading space is accepted and a fraction is
    // dropped, 1500.5 giving 1500.
    const Case cases[] = {
        {"abc", 1000},    {"", 1000},  {"12%", 1000},  {"1e12", 1000}, {"-500", -500},
        {"1500.5", 1500}, {" 77", 77}, {"2000", 2000}, {"0x10", 1000}, {"99999999999", 1000},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        store.set("MainLeft", c.text);
        store.set("MainTop", "oops");
        // Each key is judged alone: a bad MainTop does not stop this height from being used.
        store.set("MainHeight", "5000");
        const Placement p = read_placement(store);
        EXPECT_EQ(p.left, c.left) << '"' << c.text << '"';
        EXPECT_EQ(p.top, 1000);
        EXPECT_EQ(p.width, 9045) << "a missing key reads as its default";
        EXPECT_EQ(p.height, 5000);
    }
}

TEST(Shell, RulesThatCannotBeSavedAreReportedAndStayInForce) {
    FailingStore store;
    Session run(store);
    run.shell.start();
    run.shell.rules().select(Key::D4);
    // A failed save does not stop accept: the message is shown, then the table is still set up
    // with the four decks just chosen.
    run.shell.accept();
    EXPECT_EQ(run.host.messages, std::vector<std::string>{kRulesNotSavedMessage});
    EXPECT_TRUE(run.shell.table_usable());
    EXPECT_EQ(run.shell.table().Label17, "4");
}

TEST(Shell, BaseUnitTakesOnlyAPositiveNumber) {
    struct Case {
        const char* text;
        bool taken;
    };
    // The empty text and zeros are taken at this stage; accept and cancel deal with them later.
    // Otherwise digits are needed on both sides of a point, and signs, spaces and exponents are
    // refused.
    const Case cases[] = {
        {"", true},     {"25", true},  {"2.5", true},  {"0", true},      {"007", true},
        {"abc", false}, {"-5", false}, {"1e3", false}, {"2.", false},    {".5", false},
        {" 5", false},  {"5 ", false}, {"+5", false},  {"1.2.3", false},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        Session run(store);
        run.shell.start();
        // Starting from "12" rather than the default "10" shows that a refused text leaves the
        // previous unit as it was, not reset.
        run.shell.set_minbet("12");
        EXPECT_EQ(run.shell.set_minbet(c.text), c.taken) << '"' << c.text << '"';
        EXPECT_EQ(run.shell.rules().minbet, c.taken ? c.text : "12");
    }
}

TEST(Shell, AnEmptyOrZeroBaseUnitGoesBackToTheLastOneInForce) {
    MemoryStore store;
    Session run(store);
    run.shell.start();
    run.shell.set_minbet("");
    run.shell.accept();
    EXPECT_EQ(run.shell.rules().minbet, "10");
    EXPECT_EQ(run.shell.table().bet, "10") << "the shoe is set up with the base unit restored";

    run.shell.configure();
    run.shell.set_minbet("25");
    run.shell.accept();
    EXPECT_EQ(run.shell.table().bet, "25");

    run.shell.configure();
    // Zero is judged by value, so "0.00" counts as zero too. The unit goes back to 25, the last
    // one accepted, and not to the initial 10.
    run.shell.set_minbet("0.00");
    run.shell.accept();
    EXPECT_EQ(run.shell.rules().minbet, "25");
    EXPECT_EQ(run.shell.table().bet, "25");

    run.shell.configure();
    run.shell.set_minbet("");
    // Cancel restores an empty unit as well, although it leaves changed rule selections in place.
    run.shell.cancel();
    EXPECT_EQ(run.shell.rules().minbet, "25");
}

TEST(Shell, ResetAllZeroesTheSessionAndClosesTheStatisticsWindow) {
    MemoryStore store;
    Session run(store);
    run.shell.start();
    run.shell.accept();
    run.shell.show_stats();
    EXPECT_TRUE(run.shell.windows().stats);
    // The win, the hand count and the card give the session, the table and the shoe something to
    // lose, so each check after reset_all would fail if its part were skipped.
    run.shell.stats().wins = 5;
    run.shell.table().hands_sess = 7;
    run.shell.card(Rank::T);

    run.shell.reset_all();
    EXPECT_FALSE(run.shell.windows().stats);
    EXPECT_EQ(run.shell.stats().wins, 0);
    EXPECT_EQ(shown(run.shell.table(), "Label21"), "0");
    EXPECT_EQ(shown(run.shell.table(), "Label15"), "312") << "a fresh shoe";
    EXPECT_EQ(shown(run.shell.table(), "pc1"), "10") << "the cards on the table stay";

    run.shell.show_stats();
    run.shell.close_stats();
    EXPECT_FALSE(run.shell.windows().stats);
}

TEST(Shell, TableControlsReachTheTable) {
    MemoryStore store;
    Session run(store);
    run.shell.start();
    run.shell.accept();
    // The selection decides which hand the next card goes to, so it has to come before card.
    run.shell.select(Hand::Dealer);
    EXPECT_EQ(run.shell.table().Option1, Hand::Dealer);
    run.shell.card(Rank::N5);
    EXPECT_EQ(shown(run.shell.table(), "dc1"), "5");
    EXPECT_EQ(shown(run.shell.table(), "rcnt"), "1");
    // fix returns the five to the shoe, 23 back to 24, and takes its tag off the count, 1 back to
    // 0. Removing a card from the hand is the job of take, whose slot index starts at 0 for dc1.
    run.shell.fix(Rank::N5);
    EXPECT_EQ(shown(run.shell.table(), "Text10"), "24");
    EXPECT_EQ(shown(run.shell.table(), "rcnt"), "0");
    run.shell.take(Hand::Dealer, 0);
    EXPECT_EQ(shown(run.shell.table(), "dc1"), "0");
    EXPECT_EQ(shown(run.shell.table(), "dlcrdtot"), "0");
    run.shell.player_bj();
    EXPECT_EQ(shown(run.shell.table(), "pc2"), "10");
    run.shell.dealer_bj();
    EXPECT_EQ(run.shell.table().dbj_cnt, 1);
}

TEST(Shell, AnActionThatWouldOverflowACountIsUndoneWhole) {
    MemoryStore store;
    Session run(store);
    run.shell.start();
    run.shell.accept();
    BJ& bj = run.shell.table();
    // 32767 is the largest 16-bit signed value and a five adds 1, so the next card cannot be
    // counted. Both counters are set because they move together when a card is entered.
    bj.count.running = 32767;
    bj.run_cnt = 32767;
    // bj refers to the live table, so a copy is needed for the comparison after the action.
    const BJ before = bj;

    run.shell.card(Rank::N5);
    EXPECT_EQ(run.host.messages, std::vector<std::string>{kRangeMessage});
    EXPECT_EQ(shown(bj, "rcnt"), "32767");
    EXPECT_EQ(shown(bj, "Text10"), shown(before, "Text10")) << "the card stays in the shoe";
    EXPECT_EQ(shown(bj, "Label15"), shown(before, "Label15"));
    EXPECT_EQ(shown(bj, "pc1"), "0");
}

} // namespace
} // namespace velmora
