// advise(spot) as a pure function: named spots of the strategy chain, and the words the simulator
// looks up against advise() itself, under each rule set that changes which tables run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/advice.h"
#include "sim/cards.h"
#include "strategy/advise.h"

namespace velmora {
namespace {

// A spot of the player's cards (an ace as 11) against the up card alone, at a true count.
Spot spot(const Config& rules, const std::vector<int>& cards, int up, double tc) {
    int hard = 0, aces = 0;
    for (int c : cards) {
        hard += c;
        if (c == 11) ++aces;
    }
    const int n = static_cast<int>(cards.size());
    const sim::HandView h = sim::view_of(n, n > 0 ? cards[0] : 0, n > 1 ? cards[1] : 0, hard, aces);
    Spot s;
    s.rules = &rules;
    s.cards = n;
    s.dealer_cards = up > 0 ? 1 : 0;
    s.first = h.first;
    s.second = h.second;
    s.third = n > 2 ? cards[2] : 0;
    s.hard = h.hard;
    s.soft_shown = s.soft = h.soft;
    s.total = h.total;
    s.up = s.dealer_total = up;
    s.true_count = tc;
    return s;
}

Config rules_with(std::initializer_list<Key> keys) {
    Config c;
    for (Key k : keys)
        if (info(k).group == Group::Switch)
            c.set_switch(k, true);
        else
            c.select(k);
    return c;
}

TEST(Advise, NamedSpots) {
    const Config plain = rules_with({});
    const Config surr = rules_with({Key::Surr});
    struct Case {
        const char* what;
        const Config& rules;
        std::vector<int> cards;
        int up;
        double tc;
        Play play;
    };
    const Case cases[] = {
        {"16 v 10 stands from 0", plain, {10, 6}, 10, 0, Play::Stand},
        {"16 v 10 hits below 0", plain, {10, 6}, 10, -1, Play::Hit},
        {"eights split against a ten", plain, {8, 8}, 10, 0, Play::Split},
        {"11 v 6 doubles", plain, {6, 5}, 6, 0, Play::Double},
        {"fours double rather than split at a high count", plain, {4, 4}, 5, 5, Play::Double},
        {"soft 18 v 9 hits", plain, {11, 7}, 9, 0, Play::Hit},
        {"a drawn 16 v 10 is hit below 0", plain, {5, 5, 6}, 10, -1, Play::Hit},
        {"16 v 10 surrenders from -2", surr, {10, 6}, 10, -2, Play::Surrender},
        {"16 v 10 hits at -2 where surrender is off", plain, {10, 6}, 10, -2, Play::Hit},
        {"eights are split, not surrendered, at a low count", surr, {8, 8}, 10, 0, Play::Split},
        {"eights surrender v 10 from 1", surr, {8, 8}, 10, 1, Play::Surrender},
    };
    for (const Case& c : cases)
        EXPECT_EQ(word(advise(spot(c.rules, c.cards, c.up, c.tc)).play), std::string(word(c.play)))
            << c.what;
}

TEST(Advise, DoubledPairDeclinesItsSplitInTheChain) {
    const Config plain = rules_with({});
    const Advice a = advise(spot(plain, {4, 4}, 5, 5));
    std::vector<Step::Kind> kinds;
    for (const Step& s : a.steps())
        kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector{Step::Kind::Split, Step::Kind::Declined, Step::Kind::Double}));
    // The split was counted, then taken back: the round has none.
    EXPECT_EQ(a.steps()[0].split.splits, 1);
    EXPECT_EQ(a.split, SplitState{});
}

TEST(Advise, Insurance) {
    const Config plain = rules_with({});
    EXPECT_EQ(advise(spot(plain, {10, 6}, 11, 3)).insurance, Insurance::Take);
    EXPECT_EQ(advise(spot(plain, {10, 6}, 11, 2)).insurance, Insurance::Decline);
    EXPECT_EQ(advise(spot(plain, {10, 6}, 10, 9)).insurance, Insurance::NotOffered);
}

// The simulator looks up the words of a hand's first two cards and of a hand that has drawn in
// tables it fills from advise(), at the counts it clamps to -10 .. +10, keyed by the ranks, or by
// the working and demoted totals alone. Every such hand reads the same there as advise() says at
// its count, beyond the clamp too.
TEST(Advise, TheSimulatorsTablesHoldItsWordAtEveryCount) {
    const std::vector<std::pair<const char*, Config>> rule_sets{
        {"default", rules_with({})},
        {"surrender", rules_with({Key::Surr})},
        {"9 to 11", rules_with({Key::DD3, Key::NDAS})},
        {"10 and 11", rules_with({Key::DD4, Key::RS0})},
        {"any, 8 decks", rules_with({Key::DD1, Key::D8, Key::SA2, Key::Surr})},
        {"no DAS, re-split to 3", rules_with({Key::NDAS, Key::RS3})},
    };
    std::vector<int> counts{-40, 40};
    for (int tc = -12; tc <= 12; ++tc)
        counts.push_back(tc);
    for (const auto& [name, rules] : rule_sets) {
        sim::AdviceTables tables(rules);
        for (std::size_t r1 = 0; r1 < kRankCount; ++r1)
            for (std::size_t r2 = 0; r2 < kRankCount; ++r2)
                for (int c : {0, 2, 5, 10, 11})
                    for (std::size_t up = 0; up < kRankCount; ++up)
                        for (int tc : counts) {
                            const int a = sim::kValues[r1], b = sim::kValues[r2];
                            std::vector<int> cards{a, b};
                            if (c) cards.push_back(c);
                            const Spot s = spot(rules, cards, sim::kValues[up], tc);
                            if (s.total > 21) continue;
                            const int clamped = std::clamp(tc, -10, 10);
                            const Play looked_up =
                                c ? tables.hit(s.total, s.soft, static_cast<int>(up), clamped)
                                  : tables.first(static_cast<int>(r1), static_cast<int>(r2),
                                                 static_cast<int>(up), clamped);
                            ASSERT_EQ(word(looked_up), std::string(word(advise(s).play)))
                                << name << ": " << a << "," << b << "," << c << " v "
                                << sim::kValues[up] << " at " << tc;
                        }
        for (int tc : counts)
            EXPECT_EQ(tables.insures(std::clamp(tc, -10, 10)),
                      advise(spot(rules, {10, 6}, 11, tc)).insurance == Insurance::Take)
                << name << " at " << tc;
    }
}

} // namespace
} // namespace velmora
