// velmora-ev's lines: what each bad line is told, that the next line is still answered, and
// that an answer carries the engine's values to the last bit.
#include "tools/velmora-ev/ev_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using namespace velmora;
using nlohmann::json;

// A bare member with no braces around it, so a case can place other members beside it or leave one
// out. 24 of a rank and 96 of T make six decks: 9 * 24 + 96 = 312 cards.
const std::string kShoe =
    R"("shoe":{"A":24,"T":96,"9":24,"8":24,"7":24,"6":24,"5":24,"4":24,"3":24,"2":24})";

// The base question, T-6 against a T, which is answered as it stands. The added text goes in right
// before the closing brace, so it must start with its own comma.
std::string spot_line(const std::string& more = "") {
    return "{" + kShoe + R"(,"player":["T","6"],"up":"T")" + more + "}";
}

// Gives "" when the line was answered, so a bad line that slips through fails the caller's search
// for its message. The parse here throws on malformed text, so an answer that is not JSON fails
// the test too.
std::string error_of(const std::string& line) {
    analysis::Engine engine;
    // The engine is new on each call, so no case can lean on what an earlier one left in it.
    const json out = json::parse(ev::answer(line, engine));
    if (!out.contains("error")) return "";
    return out["error"].get<std::string>();
}

TEST(VelmoraEv, EveryBadLineIsToldWhyInPlainWords) {
    // The second member is only a piece of the expected message, so the wording around it can
    // change without touching the case.
    struct Bad {
        std::string line;
        const char* says;
    };
    // Stops inside the shoe, after the 3 and its comma. Each case using it supplies the count of
    // 2, or something wrong in its place, and then closes the shoe itself.
    const std::string fresh_shoe_but =
        R"({"shoe":{"A":24,"T":96,"9":24,"8":24,"7":24,"6":24,"5":24,"4":24,"3":24,)";
    // A case must be right in what is checked before its mistake, since the first problem found is
    // the one reported. The case ending in "3":1 repeats the 3 and so still lacks a 2. 129 is one
    // more than the 32 * 4 = 128 cards of a rank in 32 decks, and 18446744073709551615 is the
    // largest unsigned 64-bit number. With three aces left, a T up card could only be completed to
    // a blackjack.
    const std::vector<Bad> cases{
        {"", "blank"},
        {"   \t", "blank"},
        {"{\"shoe\": ", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {"\"shoe\"", "not a JSON object"},
        {R"({"player":["T","6"],"up":"T"})", "missing member \"shoe\""},
        {"{" + kShoe + R"(,"up":"T"})", "missing member \"player\""},
        {"{" + kShoe + R"(,"player":["T","6"]})", "missing member \"up\""},
        {spot_line(R"(,"colour":"red")"), "unknown member \"colour\""},
        {"{" + kShoe + R"(,"player":["T","X"],"up":"T"})", "unknown rank \"X\""},
        {"{" + kShoe + R"(,"player":["T","10"],"up":"T"})", "unknown rank \"10\""},
        {"{" + kShoe + R"(,"player":["T",6],"up":"T"})", "unknown rank 6"},
        {"{" + kShoe + R"(,"player":["T","6"],"up":"K"})", "unknown rank \"K\" for the up card"},
        {"{" + kShoe + R"(,"player":"T6","up":"T"})", "a list of ranks"},
        {"{" + kShoe + R"(,"player":["T"],"up":"T"})", "at least two cards"},
        {fresh_shoe_but + R"("2":24,"Q":1},"player":["T","6"],"up":"T"})",
         "unknown rank \"Q\" in the shoe"},
        {fresh_shoe_but + R"("1":24},"player":["T","6"],"up":"T"})",
         "unknown rank \"1\" in the shoe"},
        {fresh_shoe_but + R"("3":1},"player":["T","6"],"up":"T"})", "no count of 2"},
        {fresh_shoe_but + R"("2":2.5},"player":["T","6"],"up":"T"})", "2 is not a whole number"},
        {fresh_shoe_but + R"("2":"24"},"player":["T","6"],"up":"T"})", "2 is not a whole number"},
        {fresh_shoe_but + R"("2":-1},"player":["T","6"],"up":"T"})", "2 is below 0"},
        {fresh_shoe_but + R"("2":129},"player":["T","6"],"up":"T"})", "above 32 decks' worth"},
        {fresh_shoe_but + R"("2":18446744073709551615},"player":["T","6"],"up":"T"})",
         "above 32 decks' worth"},
        {R"({"shoe":{"A":0,"T":0,"9":0,"8":0,"7":0,"6":0,"5":0,"4":0,"3":0,"2":0},"player":["T","6"],"up":"T"})",
         "empty"},
        {R"({"shoe":{"A":3,"T":0,"9":0,"8":0,"7":0,"6":0,"5":0,"4":0,"3":0,"2":0},"player":["T","6"],"up":"T"})",
         "blackjack"},
        {spot_line(R"(,"hands":0)"), "hands must be a whole number from 1 to 4"},
        {spot_line(R"(,"hands":5)"), "from 1 to 4"},
        {spot_line(R"(,"hands":2.5)"), "from 1 to 4"},
        {spot_line(R"(,"hands":"2")"), "from 1 to 4"},
        {spot_line(R"(,"rules":{"double":"DD5"})"), "one of DD1, DD2, DD3, DD4"},
        {spot_line(R"(,"rules":{"split_aces":true})"), "one of SA1, SA2"},
        {spot_line(R"(,"rules":{"resplit":"RS2"})"), "one of RS0, RS3, RS4"},
        {spot_line(R"(,"rules":{"DAS":"yes"})"), "DAS must be true or false"},
        {spot_line(R"(,"rules":{"H17":1})"), "H17 must be true or false"},
        {spot_line(R"(,"rules":{"Burn":true})"), "unknown rule \"Burn\""},
        {spot_line(R"(,"rules":[])"), "rules must be an object"},
        {"{" + kShoe + R"(,"round":false})", "\"round\" must be true"},
        {"{" + kShoe + R"(,"round":1})", "\"round\" must be true"},
        {"{" + kShoe + R"(,"round":true,"player":["T","6"]})", "a round takes no \"player\""},
        {R"({"shoe":{"A":1,"T":1,"9":1,"8":0,"7":0,"6":0,"5":0,"4":0,"3":0,"2":0},"round":true})",
         "at least 4 cards"},
    };
    for (const auto& c : cases) {
        const std::string why = error_of(c.line);
        // A mismatch prints both the line and what was said about it, because the loop alone would
        // not show which case failed.
        EXPECT_NE(why.find(c.says), std::string::npos) << c.line << " -> '" << why << "'";
    }
}

TEST(VelmoraEv, EachLineGetsOneAnswerInOrderAndBadLinesDoNotStopIt) {
    // Five lines go in: a spot, text that is not JSON, an empty line, a round ending in \r\n, and
    // a spot for two hands. The empty line counts as a question, so the caller can match answers
    // to lines by position.
    std::istringstream in(spot_line() + "\nnot json\n\n{" + kShoe + R"(,"round":true})" + "\r\n" +
                          spot_line(R"(,"hands":2)") + "\n");
    std::ostringstream out;
    analysis::Engine engine;
    ev::answer_all(in, out, engine);
    std::vector<json> answers;
    std::istringstream lines(out.str());
    // Reading the output back by lines also shows that no answer has a line break inside it, since
    // half an object would not parse.
    for (std::string line; std::getline(lines, line);)
        answers.push_back(json::parse(line));
    // This has to stop the test when it fails: the checks below index up to answers[4].
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_TRUE(answers[0].contains("stand"));
    EXPECT_TRUE(answers[1].contains("error"));
    EXPECT_TRUE(answers[2].contains("error"));
    EXPECT_TRUE(answers[3].contains("round"));
    EXPECT_TRUE(answers[4].contains("stand"));
}

TEST(VelmoraEv, AnswersCarryTheEnginesValuesToTheLastBit) {
    analysis::Engine engine;
    // The raw string holds a line break between two members. It is only white space to the JSON
    // parser here, but answer_all would cut it into two bad lines.
    const std::string line =
        R"({"shoe":{"A":24,"T":96,"9":24,"8":24,"7":24,"6":24,"5":24,"4":24,"3":24,"2":24},
        "player":["8","8"],"up":"A","rules":{"double":"DD1","Surr":true,"resplit":"RS3"}})";
    // The text is kept beside its parsed form because the order of the members and the number of
    // digits can only be checked on the text.
    const std::string text = ev::answer(line, engine);
    const json out = json::parse(text);

    // The same question built by hand, without the reader. Index 1 of the counts is T, hence 96
    // there and 24 elsewhere; DD1 corresponds to AnyHand and RS3 to at most 3 hands.
    analysis::Spot spot;
    for (std::size_t i = 0; i < analysis::kCards; ++i)
        spot.shoe.count[i] = i == 1 ? 96 : 24;
    spot.player = {analysis::Card::N8, analysis::Card::N8};
    spot.up = analysis::Card::A;
    spot.rules.doubling = analysis::Doubling::AnyHand;
    spot.rules.surrender = true;
    spot.rules.max_hands = 3;
    const analysis::Values v = engine.spot(spot);

    std::vector<std::string> keys;
    // Plain json sorts its members by name, so the order in which they were written is only seen
    // through ordered_json.
    const auto in_order = nlohmann::ordered_json::parse(text);
    for (const auto& [k, value] : in_order.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"stand", "hit", "double", "split", "surrender",
                                              "insurance", "best", "dealer", "dealer_blackjack"}));
    // Equality is exact, with no tolerance: 17 significant digits are enough to read any double
    // back unchanged. A play wrongly written as null would make get<double> throw.
    EXPECT_EQ(out["stand"].get<double>(), v.stand);
    EXPECT_EQ(out["hit"].get<double>(), *v.hit);
    EXPECT_EQ(out["double"].get<double>(), *v.doubled);
    EXPECT_EQ(out["split"].get<double>(), *v.split);
    // Surrender costs half the bet whatever the cards, and -0.5 is exact in binary.
    EXPECT_EQ(out["surrender"].get<double>(), -0.5);
    EXPECT_EQ(out["insurance"].get<double>(), *v.insurance);
    EXPECT_EQ(out["best"], analysis::name(v.best));
    EXPECT_EQ(out["dealer"]["20"].get<double>(), v.dealer.t20);
    EXPECT_EQ(out["dealer"]["bust"].get<double>(), v.dealer.bust);
    EXPECT_EQ(out["dealer"]["less"].get<double>(), 0);
    EXPECT_EQ(out["dealer_blackjack"].get<double>(), v.dealer_blackjack);
    // 17 significant digits, which the shortest form that reads back would not always give.
    const auto at = text.find("\"insurance\":") + 12;
    // The number starts 12 characters on, past the quoted name and its colon, and runs to the next
    // comma. Skipping the sign, zeros and point at its front leaves the significant digits:
    // -0.0123 would count from the 1. This works for a value between -1 and 1 written without an
    // exponent, and whose last digit is not 0, as trailing zeros are dropped.
    const std::string number = text.substr(at, text.find(',', at) - at);
    const auto digits = number.find_first_not_of("-0.");
    EXPECT_EQ(number.size() - digits, 17u) << number;

    // Plays the rules do not allow are null.
    const json plain = json::parse(ev::answer(spot_line(), engine));
    // T-6 is no pair, the default rules have no surrender, and insurance needs an ace up.
    EXPECT_TRUE(plain["split"].is_null());
    EXPECT_TRUE(plain["surrender"].is_null());
    EXPECT_TRUE(plain["insurance"].is_null());
}

TEST(VelmoraEv, RulesAndHandsAreReadAsGiven) {
    // Holds the text added to the base line and what the reader should make of it.
    struct Case {
        std::string more;
        analysis::Rules expect;
        int hands;
    };
    analysis::Rules defaults;
    // Each rule is then set apart from what the reader would leave by default, so a rule it
    // skipped would show up below.
    analysis::Rules all = defaults;
    all.doubling = analysis::Doubling::TenOrEleven;
    all.split_aces_one_card = false;
    // RS0 allows one split and no more, which leaves two hands at most.
    all.max_hands = 2;
    all.double_after_split = false;
    all.no_resplit_aces = false;
    all.surrender = true;
    all.dealer_hits_soft_17 = true;
    // Absent and empty rules must both leave the defaults. 2.0 is stored by the parser as a
    // floating-point number, yet counts as a whole number of hands.
    const std::vector<Case> cases{
        {"", defaults, 1},
        {R"(,"rules":{})", defaults, 1},
        {R"(,"hands":2.0)", defaults, 2},
        {R"(,"hands":3,"rules":{"double":"DD4","split_aces":"SA2","resplit":"RS0","DAS":false,"Nors":false,"Surr":true,"H17":true})",
         all, 3},
    };
    for (const auto& c : cases) {
        const auto q = ev::read_question(spot_line(c.more));
        // The std::get in the message runs only if the assertion fails, which is when q does hold
        // a string. The assertion must stop the test, as the next line would throw on an error
        // text.
        ASSERT_TRUE(std::holds_alternative<ev::Question>(q)) << std::get<std::string>(q);
        const auto& spot = std::get<analysis::Spot>(std::get<ev::Question>(q).what);
        EXPECT_EQ(spot.hands, c.hands);
        EXPECT_EQ(spot.rules.doubling, c.expect.doubling);
        EXPECT_EQ(spot.rules.split_aces_one_card, c.expect.split_aces_one_card);
        EXPECT_EQ(spot.rules.max_hands, c.expect.max_hands);
        EXPECT_EQ(spot.rules.double_after_split, c.expect.double_after_split);
        EXPECT_EQ(spot.rules.no_resplit_aces, c.expect.no_resplit_aces);
        EXPECT_EQ(spot.rules.surrender, c.expect.surrender);
        EXPECT_EQ(spot.rules.dealer_hits_soft_17, c.expect.dealer_hits_soft_17);
        // The cards must keep the order in which they were given, T before 6.
        EXPECT_EQ(spot.player,
                  (std::vector<analysis::Card>{analysis::Card::T, analysis::Card::N6}));
        EXPECT_EQ(spot.up, analysis::Card::T);
        EXPECT_EQ(spot.shoe[analysis::Card::T], 96);
    }
}

TEST(VelmoraEv, ARoundLineAnswersTheEnginesRound) {
    analysis::Engine engine;
    const std::string line =
        R"({"shoe":{"A":4,"T":16,"9":4,"8":4,"7":4,"6":4,"5":4,"4":4,"3":4,"2":4},"rules":{"DAS":false},"round":true})";
    const json out = json::parse(ev::answer(line, engine));
    analysis::Shoe deck;
    // One deck: 16 tens and 9 * 4 others, 52 cards.
    for (std::size_t i = 0; i < analysis::kCards; ++i)
        deck.count[i] = i == 1 ? 16 : 4;
    analysis::Rules rules;
    rules.double_after_split = false;
    // A round answers with its one value and none of the members of a spot.
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out["round"].get<double>(), engine.round(deck, rules));
}

TEST(VelmoraEv, ARoundThatUsesUpTheShoeWeighsTheDealersCertainBlackjack) {
    // A T T 2: the player's two cards are A-T (a natural, paid 3 to 2), T-2 against the dealer's
    // A-T (lost whichever card is up), T-T against A-2 (the dealer has no card to draw and stands
    // on 13; a double with no card left is worth twice the stand) or A-2 against T-T (lost).
    // Surrender halves the loss of A-2; under DD4 T-T cannot double.
    const std::string shoe =
        R"({"shoe":{"A":1,"T":2,"9":0,"8":0,"7":0,"6":0,"5":0,"4":0,"3":0,"2":1},"rules":{"resplit":"RS0",)";
    // Each tail closes the rules object that the shoe text leaves open. Of the 6 equally likely
    // player pairs, 2 are A-T, 2 are T-2, 1 is T-T and 1 is A-2. With a double on T-T that is (2 *
    // 1.5 - 2 * 1 + 2 - 1) / 6 = 1/3. Surrender turns the last -1 into -0.5, giving 2.5 / 6 =
    // 5/12. Without the double T-T earns 1, giving 1/6.
    const std::vector<std::pair<std::string, double>> cases{
        {R"("Surr":false,"double":"DD2"},"round":true})", 1.0 / 3},
        {R"("Surr":true,"double":"DD2"},"round":true})", 5.0 / 12},
        {R"("Surr":false,"double":"DD4"},"round":true})", 1.0 / 6},
    };
    analysis::Engine engine;
    for (const auto& [rules, exact] : cases)
        EXPECT_NEAR(json::parse(ev::answer(shoe + rules, engine))["round"].get<double>(), exact,
                    1e-15)
            << rules;
}

} // namespace

#include "support/ev_fuzz.h"

namespace {

// The fuzzer's questions must reach the engine, not only the error paths: most of them are
// spots and rounds it answers, and every answer holds together.
TEST(VelmoraEv, TheFuzzersQuestionsReachTheEngine) {
    // The seed is fixed and the standard defines the output of mt19937, so each run tries the same
    // 300 byte strings.
    std::mt19937 rng(11);
    velmora::analysis::Engine engine;
    int spots = 0, rounds = 0, errors = 0;
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> bytes(64);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        // The check returns its complaints as text, so comparing with an empty list prints them on
        // failure.
        EXPECT_EQ(velmora::testing::check_ev(bytes, engine), std::vector<std::string>{});
        // The same bytes are turned into a question once more, only to see which kind of answer it
        // gets.
        const json a =
            json::parse(velmora::ev::answer(velmora::testing::ev_question(bytes), engine));
        spots += a.contains("stand");
        rounds += a.contains("round");
        errors += a.contains("error");
    }
    // These floors fail the test if a change to the reader or to the question maker leaves nearly
    // all the questions in one group.
    EXPECT_GT(spots, 60);
    EXPECT_GT(rounds, 5);
    EXPECT_GT(errors, 30);
}

} // namespace
