// What the analysis window shows, from a table played through the shell: the engine's values for
// the table's spot, the table's word against the best play, the waiting line and the engine's
// refusals, the round value shown only for the shoe on the table, and the window's place in the
// store.
#include "ui/shell/analysis_view.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/text.h"
#include "support/scripted_host.h"
#include "ui/shell/analysis_spot.h"
#include "ui/shell/shell.h"

namespace velmora {
namespace {

struct Session {
    MemoryStore store;
    testing::ScriptedHost host;
    Shell shell{store, host};
    AnalysisPresenter presenter;
    RoundBook book;

    Session() {
        shell.start();
        shell.accept();
    }
    void cards(std::initializer_list<Rank> ranks) {
        for (Rank r : ranks)
            shell.card(r);
    }
    const AnalysisView& view() { return presenter.view(shell.table(), book); }
};

std::string play_text(const std::optional<double>& v) {
    return v ? percent_of_bet(*v) : "not allowed";
}

TEST(AnalysisView, PercentagesOfTheBetHaveTwoDecimalsAndASign) {
    struct Case {
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {-0.542093, "-54.21%"}, {0.0385, "+3.85%"}, {-2, "-200.00%"},    {0.00004, "0.00%"},
        {-0.00004, "0.00%"},    {0, "0.00%"},       {0.00005, "+0.01%"}, {1.5, "+150.00%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(percent_of_bet(c.value), c.shown) << c.value;
}

// Each spot is entered by clicks (the player's two cards, then the dealer's up card); the
// window shows what a separate engine returns for the same spot, play by play.
TEST(AnalysisView, ShowsTheEnginesValuesForTheTablesSpot) {
    struct Case {
        const char* what;
        std::initializer_list<Rank> cards;
        const char* hand;
        bool insurance;
    };
    const Case cases[] = {
        {"hard 16 against a ten",
         {Rank::T, Rank::N6, Rank::T},
         "You: T 6 (16) against the dealer's T",
         false},
        {"a pair of eights",
         {Rank::N8, Rank::N8, Rank::T},
         "You: 8 8 (16) against the dealer's T",
         false},
        {"soft 17 against a six",
         {Rank::A, Rank::N6, Rank::N6},
         "You: A 6 (soft 17) against the dealer's 6",
         false},
        {"an ace up", {Rank::T, Rank::N6, Rank::A}, "You: T 6 (16) against the dealer's A", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.cards(c.cards);
        const auto spot = analysis_spot(s.shell.table());
        ASSERT_TRUE(spot);
        const analysis::Values expected = analysis::analyse(*spot);
        const AnalysisView& v = s.view();
        ASSERT_TRUE(v.spot) << v.status;
        EXPECT_EQ(v.hand, c.hand);
        const std::optional<double> of[] = {expected.stand, expected.hit, expected.doubled,
                                            expected.split, expected.surrender};
        for (std::size_t i = 0; i < v.plays.size(); ++i) {
            EXPECT_EQ(v.plays[i].play, static_cast<analysis::Play>(i));
            EXPECT_EQ(v.plays[i].text, play_text(of[i])) << i;
            EXPECT_EQ(v.plays[i].best, expected.best == v.plays[i].play) << i;
        }
        const double chances[] = {expected.dealer.t17,  expected.dealer.t18,
                                  expected.dealer.t19,  expected.dealer.t20,
                                  expected.dealer.t21,  expected.dealer.bust,
                                  expected.dealer.less, expected.dealer_blackjack};
        for (std::size_t i = 0; i < kDealerColumns; ++i)
            EXPECT_EQ(v.dealer[i].text, show(chances[i], Pattern::Percent2)) << i;
        EXPECT_FALSE(v.dealer[6].shown) << "a full shoe never leaves the dealer below 17";
        EXPECT_EQ(v.advice, "Table's play: " + std::string(word(s.shell.table().advice)));
        if (c.insurance) {
            ASSERT_TRUE(expected.insurance);
            EXPECT_EQ(v.insurance, "Insurance: " + percent_of_bet(*expected.insurance) +
                                       " of the insurance bet, not worth taking");
        } else {
            EXPECT_EQ(v.insurance, "");
        }
    }
}

// Sixteen against a ten on a new shoe: the exact values hit. Each word the table could show is
// weighed against that.
TEST(AnalysisView, WeighsTheTablesWordAgainstTheBestPlay) {
    Session s;
    s.cards({Rank::T, Rank::N6, Rank::T});
    const analysis::Values exact = analysis::analyse(*analysis_spot(s.shell.table()));
    ASSERT_EQ(exact.best, analysis::Play::Hit);
    ASSERT_FALSE(exact.split);
    EXPECT_EQ(s.shell.table().advice, Play::Stand) << "the table's chart stands here";
    EXPECT_EQ(s.view().advice_note, "Stand: " + show(*exact.hit - exact.stand, Pattern::Percent2) +
                                        " of the bet worse than Hit");
    struct Case {
        const char* word;
        std::string advice, note;
    };
    const Case cases[] = {
        {"Hit", "Table's play: Hit", "Hit is the best play"},
        {"Double", "Table's play: Double",
         "Double: " + show(*exact.hit - *exact.doubled, Pattern::Percent2) +
             " of the bet worse than Hit"},
        {"Split", "Table's play: Split",
         "Split is not allowed here, so it has no value to compare"},
        {"Surrender", "Table's play: Surrender",
         "Surrender is not allowed here, so it has no value to compare"},
        {"", "Table's play: none", ""},
    };
    for (const Case& c : cases) {
        s.shell.table().advice = play_of(c.word);
        const AnalysisView& v = s.view();
        EXPECT_EQ(v.advice, c.advice) << c.word;
        EXPECT_EQ(v.advice_note, c.note) << c.word;
    }
}

TEST(AnalysisView, SaysWhatItWaitsForAndWhatTheEngineRefuses) {
    Session s;
    EXPECT_FALSE(s.view().spot);
    EXPECT_EQ(s.view().status, kWaitingForSpot);
    s.cards({Rank::T, Rank::N6});
    EXPECT_EQ(s.view().status, kWaitingForSpot) << "no up card yet";
    s.cards({Rank::N9});
    EXPECT_TRUE(s.view().spot);
    EXPECT_EQ(s.view().status, "");

    // A shoe corrected down to nothing: the engine's own words, and no values.
    s.shell.table().shoe_left = {};
    const auto spot = analysis_spot(s.shell.table());
    ASSERT_TRUE(spot);
    const auto why = analysis::spot_problem(*spot);
    ASSERT_TRUE(why);
    EXPECT_FALSE(s.view().spot);
    EXPECT_EQ(s.view().status, "This spot cannot be valued: " + *why);

    // The player stands and the dealer draws: nothing is left to value until the next round.
    Session d;
    d.cards({Rank::T, Rank::N8, Rank::N9});
    d.shell.select(Hand::Dealer);
    d.cards({Rank::N7});
    EXPECT_FALSE(d.view().spot);
    EXPECT_EQ(d.view().status, kDealerHasPlayed);
}

TEST(AnalysisView, ANaturalHasOnlyItsStandValue) {
    Session s;
    s.shell.player_bj();
    s.cards({Rank::N9});
    const AnalysisView& v = s.view();
    ASSERT_TRUE(v.spot);
    EXPECT_EQ(v.plays[0].text, "+150.00%");
    EXPECT_TRUE(v.plays[0].best);
    for (std::size_t i = 1; i < v.plays.size(); ++i) {
        EXPECT_EQ(v.plays[i].text, "not allowed") << i;
        EXPECT_FALSE(v.plays[i].best) << i;
    }
}

TEST(RoundBook, ShowsAValueOnlyForTheShoeOnTheTable) {
    Session s;
    using State = RoundBook::State;
    const BJ& table = s.shell.table();

    // Between rounds: the table's shoe is asked for once, and shows as being computed.
    const auto first = s.book.request(table);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->shoe.count, analysis_shoe(table)->count);
    EXPECT_FALSE(s.book.request(table)) << "asked already";
    EXPECT_EQ(s.book.figure(table).state, State::Computing);
    EXPECT_EQ(s.view().round, "Next round, exact: being computed...");
    s.book.deliver({*first, -0.004, {}});
    EXPECT_EQ(s.book.figure(table).state, State::Known);
    EXPECT_EQ(s.view().round, "Next round, exact: -0.40%");
    EXPECT_FALSE(s.book.request(table)) << "known already";

    // During the round nothing shows and nothing is asked for.
    s.cards({Rank::T, Rank::N9, Rank::T, Rank::N7});
    EXPECT_EQ(s.book.figure(table).state, State::AfterRound);
    EXPECT_EQ(s.view().round, "Next round, exact: after this round");
    EXPECT_FALSE(s.book.request(table));

    // New Hand leaves a new shoe: asked for, and the old value does not show for it, nor does
    // a late answer for the old shoe.
    s.shell.new_hand();
    const auto second = s.book.request(table);
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second == *first);
    EXPECT_EQ(s.book.figure(table).state, State::Computing);
    s.book.deliver({*first, -0.004, {}});
    EXPECT_EQ(s.book.figure(table).state, State::Computing);
    s.book.deliver({*second, 0.0123, {}});
    EXPECT_EQ(s.view().round, "Next round, exact: +1.23%");

    // Other rules are another question about the same shoe.
    s.shell.rules().set(Key::Surr, true);
    const auto third = s.book.request(table);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->rules.surrender);
    EXPECT_EQ(s.book.figure(table).state, State::Computing);
    s.book.deliver({*third, std::nullopt, "a round needs at least 4 cards in the shoe"});
    EXPECT_EQ(s.book.figure(table).state, State::Refused);
    EXPECT_EQ(s.view().round,
              "Next round, exact: none (a round needs at least 4 cards in the shoe)");
}

TEST(RoundBook, ANewerRequestTakesThePlaceOfAnOlderOne) {
    Session s;
    const BJ& table = s.shell.table();
    const auto a = s.book.request(table);
    ASSERT_TRUE(a);
    // A count corrected between rounds is another shoe, asked for before the first is known.
    s.shell.fix(Rank::N5);
    const auto b = s.book.request(table);
    ASSERT_TRUE(b);
    EXPECT_FALSE(*a == *b);
    // Back to the first shoe, which is no longer the one asked for: asked again.
    s.shell.undo();
    const auto again = s.book.request(table);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == *a);
}

TEST(AnalysisPlace, StoredUnderItsOwnKeysAndReadOnlyWhenWhole) {
    MemoryStore store;
    EXPECT_FALSE(read_analysis_place(store)) << "never placed";
    write_analysis_place({-720, 4500}, store);
    EXPECT_EQ(store.get("AnalysisLeft", ""), "-720");
    EXPECT_EQ(store.get("AnalysisTop", ""), "4500");
    const auto back = read_analysis_place(store);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->left, -720);
    EXPECT_EQ(back->top, 4500);
    for (const char* bad : {"", "left", "12.5", "1e12"}) {
        store.set("AnalysisTop", bad);
        EXPECT_FALSE(read_analysis_place(store)) << bad;
    }
}

} // namespace
} // namespace velmora
