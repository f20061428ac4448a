// The analysis input read from the table: the shoe, the hand in its slots, the up card, the
// rules record and the splits taken; and the replay driver's `analysis` member built from it.
#include "ui/shell/analysis_spot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/scripted_host.h"
#include "support/table_helpers.h"
#include "tools/velmora-ev/ev_lines.h"
#include "tools/velmora-replay/replay.h"

namespace velmora {
namespace {

using analysis::Card;
using nlohmann::json;
using testing::deal;
using testing::Table;

TEST(AnalysisSpotFromTable, RulesRecordMapsKeyForKey) {
    struct Case {
        std::vector<Key> select;
        std::vector<std::pair<Key, bool>> switches;
        analysis::Doubling doubling;
        bool one_card_aces;
        int max_hands;
        bool das, nors, surr;
    };
    using D = analysis::Doubling;
    const std::vector<Case> cases{
        {{}, {}, D::AnyTwo, true, 4, true, true, false},
        {{Key::DD1, Key::SA2, Key::RS0, Key::NDAS},
         {{Key::Nors, false}, {Key::Surr, true}},
         D::AnyHand,
         false,
         2,
         false,
         false,
         true},
        {{Key::DD3, Key::RS3}, {}, D::NineToEleven, true, 3, true, true, false},
        {{Key::DD4}, {}, D::TenOrEleven, true, 4, true, true, false},
    };
    for (const auto& c : cases) {
        Config rules;
        for (Key k : c.select)
            rules.select(k);
        for (auto [k, on] : c.switches)
            rules.set_switch(k, on);
        const analysis::Rules r = analysis_rules(rules);
        EXPECT_EQ(r.doubling, c.doubling);
        EXPECT_EQ(r.split_aces_one_card, c.one_card_aces);
        EXPECT_EQ(r.max_hands, c.max_hands);
        EXPECT_EQ(r.double_after_split, c.das);
        EXPECT_EQ(r.no_resplit_aces, c.nors);
        EXPECT_EQ(r.surrender, c.surr);
    }
}

TEST(AnalysisSpotFromTable, ThereIsASpotOnlyWithAnUpCardAndTwoPlayerCards) {
    Table t;
    icount(t.bj);
    BJ& bj = t.bj;
    EXPECT_FALSE(analysis_spot(bj)); // nothing dealt
    deal(bj, Hand::Player, {Rank::T});
    deal(bj, Hand::Dealer, {Rank::N9});
    EXPECT_FALSE(analysis_spot(bj)); // one player card
    deal(bj, Hand::Player, {Rank::A});
    const auto spot = analysis_spot(bj);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->player, (std::vector<Card>{Card::T, Card::A}));
    EXPECT_EQ(spot->up, Card::N9);
    EXPECT_EQ(spot->hands, 1);
    // The shoe as its fields show it: six decks less the three cards dealt.
    EXPECT_EQ(spot->shoe[Card::T], 95);
    EXPECT_EQ(spot->shoe[Card::A], 23);
    EXPECT_EQ(spot->shoe[Card::N9], 23);
    EXPECT_EQ(spot->shoe[Card::N2], 24);
    deal(bj, Hand::Dealer, {Rank::N7});
    EXPECT_FALSE(analysis_spot(bj)); // the dealer's second card: the hand is over
}

TEST(AnalysisSpotFromTable, PlayerCardsWithoutAnUpCardAreNoSpot) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::N5, Rank::N6});
    EXPECT_FALSE(analysis_spot(t.bj));
}

TEST(AnalysisSpotFromTable, ASplitCountsOnceTakenNotWhileAdvised) {
    Table t;
    icount(t.bj);
    BJ& bj = t.bj;
    // The advice counts a split before the player takes it: the count alone would be one.
    bj.split_cnt = 1;
    bj.visible.split = true;
    EXPECT_EQ(splits_taken(bj), 0);
    bj.visible.split = false; // Split clicked
    EXPECT_EQ(splits_taken(bj), 1);
    bj.split_cnt = 2; // the first split hand paired again and the advice says split
    bj.visible.split = true;
    EXPECT_EQ(splits_taken(bj), 1);
    bj.visible.split = false;
    EXPECT_EQ(splits_taken(bj), 2);
    bj.split_cnt = 0;
    EXPECT_EQ(splits_taken(bj), 0);
}

// A replay script with the analysis on: every dump's `analysis` is what velmora-ev answers for
// the spot read off that dump's own fields, with `hands` the splits taken plus one.
std::vector<json> dumps_of(const std::string& script) {
    std::ostringstream out, err;
    std::istringstream in(script);
    EXPECT_EQ(replay::run(in, out, err, true), 0) << err.str();
    std::vector<json> dumps;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        dumps.push_back(json::parse(line));
    return dumps;
}

std::string rank_of_slot(const std::string& slot) {
    if (slot == "11") return "A";
    if (slot == "10") return "T";
    return slot;
}

// The question velmora-ev would be asked for the table in `dump`.
std::string question_from(const json& dump, int hands) {
    const json& f = dump["fields"];
    json q;
    const char* shoe_fields[] = {"Text1", "Text5",  "Text6",  "Text7",  "Text8",
                                 "Text9", "Text10", "Text11", "Text12", "Text13"};
    const char* ranks = "AT98765432";
    for (int i = 0; i < 10; ++i)
        q["shoe"][std::string(1, ranks[i])] = std::stoi(f[shoe_fields[i]].get<std::string>());
    for (const char* slot : {"pc1", "pc2", "pc3", "pc4", "Text18", "Text19", "Text2", "Text3"}) {
        if (f[slot] == "0") break;
        q["player"].push_back(rank_of_slot(f[slot]));
    }
    q["up"] = rank_of_slot(f["dc1"]);
    q["hands"] = hands;
    const json& r = dump["rules"];
    q["rules"] = {{"double", r["DD1"]   ? "DD1"
                             : r["DD3"] ? "DD3"
                             : r["DD4"] ? "DD4"
                                        : "DD2"},
                  {"split_aces", r["SA2"] ? "SA2" : "SA1"},
                  {"resplit", r["RS0"]   ? "RS0"
                              : r["RS3"] ? "RS3"
                                         : "RS4"},
                  {"DAS", r["DAS"]},
                  {"Nors", r["Nors"]},
                  {"Surr", r["Surr"]}};
    return q.dump();
}

json asked(const json& dump, int hands) {
    analysis::Engine engine;
    return json::parse(ev::answer(question_from(dump, hands), engine));
}

TEST(AnalysisSpotFromTable, ReplayDumpsCarryTheSpotsAnalysis) {
    const auto dumps =
        dumps_of("start\ncheck Surr 1\naccept\ndump\n"
                 "card A\ncard A\ndump\n"               // two aces, no up card yet
                 "select dealer\ncard 6\ndump\n"        // split advised, not taken
                 "split\nselect player\ncard T\ndump\n" // the first split ace has its card
                 "h1\ncard 9\ndump\n"                   // the second split ace
                 "select dealer\ncard T\ndump\n");
    ASSERT_EQ(dumps.size(), 6u);
    EXPECT_TRUE(dumps[0]["analysis"].is_null());
    EXPECT_TRUE(dumps[1]["analysis"].is_null());

    const json& advised = dumps[2];
    ASSERT_EQ(advised["visible"]["Command4"], true);
    EXPECT_EQ(advised["vars"]["split_cnt"], 1);
    EXPECT_EQ(advised["analysis"], asked(advised, 1));
    EXPECT_FALSE(advised["analysis"]["split"].is_null());
    EXPECT_FALSE(advised["analysis"]["surrender"].is_null());

    for (const json* d : {&dumps[3], &dumps[4]}) {
        const json& a = (*d)["analysis"];
        EXPECT_EQ(a, asked(*d, 2));
        EXPECT_NE(a, asked(*d, 1));
        EXPECT_TRUE(a["hit"].is_null()); // a split ace takes one card
        EXPECT_TRUE(a["surrender"].is_null());
    }
    EXPECT_EQ(dumps[3]["analysis"]["stand"], asked(dumps[3], 2)["stand"]);
    EXPECT_NE(dumps[3]["analysis"]["stand"].get<double>(), 1.5); // A-T from a split is 21

    EXPECT_TRUE(dumps[5]["analysis"].is_null()); // the dealer's second card
}

TEST(AnalysisSpotFromTable, TheOtherSeatsCardsAreOutOfTheSpotsShoe) {
    const auto dumps = dumps_of("start\naccept\ncard T\ncard 6\ncard T\ndump\n"
                                "select others\ncard 5\ncard 5\ncard 5\ndump\n");
    ASSERT_EQ(dumps.size(), 2u);
    const json& before = dumps[0]["analysis"];
    const json& after = dumps[1]["analysis"];
    EXPECT_EQ(dumps[1]["fields"]["Text10"], "21");
    EXPECT_EQ(after, asked(dumps[1], 1));
    // Fewer fives left: hitting 16 is worth less.
    EXPECT_LT(after["hit"].get<double>(), before["hit"].get<double>());
}

TEST(AnalysisSpotFromTable, DumpsHaveNoAnalysisUnlessAskedFor) {
    std::ostringstream out, err;
    std::istringstream in("start\naccept\ncard T\ncard 6\nselect dealer\ncard T\ndump\n");
    ASSERT_EQ(replay::run(in, out, err), 0);
    EXPECT_FALSE(json::parse(out.str()).contains("analysis"));
}

} // namespace
} // namespace velmora
