// The simulator's runs: the same totals however the shoes are split over threads and shards,
// merge as one run, its refusals, the figures from the totals, and a confidence interval that
// holds what it says.
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace velmora::sim {
namespace {

Options small(std::uint64_t seed, std::uint64_t shoes) {
    Options o;
    o.config.seed = seed;
    o.config.shoes = shoes;
    return o;
}

TEST(SimRun, TheSameTotalsWhateverTheThreadsAndShards) {
    Options o = small(11, 60);
    o.config.seats = 3;
    o.config.seat = 2;
    o.threads = 1;
    const Output one = run(o);
    ASSERT_GT(one.totals.rounds, 60 * 10);
    for (unsigned threads : {2u, 5u, 64u}) {
        o.threads = threads;
        EXPECT_EQ(run(o).totals, one.totals) << threads << " threads";
    }

    // Three shards on different thread counts, merged in any order: the single run, bit for bit.
    std::vector<Output> shards;
    for (std::uint64_t i : {2u, 0u, 1u}) {
        Options part = o;
        part.range = shard(o.config.shoes, i, 3);
        part.threads = 1 + static_cast<unsigned>(i);
        shards.push_back(run(part));
    }
    const Merged m = merge(shards);
    ASSERT_TRUE(m.output) << m.error;
    EXPECT_TRUE(m.missing.empty());
    EXPECT_EQ(to_json(*m.output), to_json(one));

    // A seed plays other shoes.
    o.config.seed = 12;
    EXPECT_NE(run(o).totals, one.totals);
}

TEST(SimRun, ShardsCoverTheShoesOnceEach) {
    for (std::uint64_t shoes : {1u, 7u, 100u}) {
        std::uint64_t next = 0;
        for (std::uint64_t i = 0; i < 8; ++i)
            if (const auto r = shard(shoes, i, 8)) {
                EXPECT_EQ(r->first, next);
                next = r->last + 1;
            }
        EXPECT_EQ(next, shoes);
    }
    EXPECT_FALSE(shard(3, 0, 8));
}

TEST(SimMerge, RefusesWhatIsNotOneRunAndNamesWhatIsMissing) {
    Options o = small(5, 12);
    Options first = o, second = o;
    first.range = Range{0, 5};
    second.range = Range{6, 11};
    const Output a = run(first), b = run(second);

    struct Case {
        const char* what;
        Output other;
        const char* error;
    };
    Output overlapping = b;
    overlapping.shoes = {{5, 11}};
    Output reseeded = b;
    reseeded.config.seed = 6;
    Output other_rules = b;
    other_rules.config.rules.select(Key::D8);
    Output other_pen = b;
    other_pen.config.pen = 8000;
    Output newer = b;
    newer.version = "9.9";
    Output cancelled = b;
    cancelled.complete = false;
    const Case cases[] = {
        {"overlap", overlapping, "a and b both hold shoe 5"},
        {"seed", reseeded, "b has seed 6, a seed 5"},
        {"rules", other_rules, "b has another configuration than a"},
        {"pen", other_pen, "b has another configuration than a"},
        {"version", newer, "b is of version 9.9, a of "},
        {"cancelled", cancelled, "b is a run that was cancelled"},
    };
    for (const Case& c : cases) {
        const Merged m = merge({a, c.other}, {"a", "b"});
        EXPECT_FALSE(m.output) << c.what;
        EXPECT_NE(m.error.find(c.error), std::string::npos) << c.what << ": " << m.error;
    }
    EXPECT_FALSE(merge({}).output);

    const Merged part = merge({b});
    ASSERT_TRUE(part.output);
    ASSERT_EQ(part.missing.size(), 1u);
    EXPECT_EQ(part.missing[0], (Range{0, 5}));
    EXPECT_EQ(part.output->totals, b.totals);
    EXPECT_EQ(to_json(*merge({b, a}).output), to_json(run(o)));
}

TEST(SimRun, ACancelledRunHoldsTheShoesItPlayed) {
    Options o = small(3, 100000);
    o.threads = 3;
    std::atomic<bool> cancel{false};
    int calls = 0;
    const Output out = run(
        o,
        [&](const Progress& p) {
            ++calls;
            if (p.shoes_done > 0) cancel = true;
        },
        &cancel);
    EXPECT_FALSE(out.complete);
    ASSERT_EQ(out.shoes.size(), 1u);
    EXPECT_EQ(out.shoes[0].first, 0u);
    EXPECT_LT(out.shoes[0].last, 99999u);
    EXPECT_GE(calls, 1);
    // Its totals are those of a run over exactly the shoes it covers.
    Options same = o;
    same.range = out.shoes[0];
    EXPECT_EQ(run(same).totals, out.totals);
}

TEST(SimRun, TheTraceIsInShoeOrderWhateverTheThreads) {
    Options o = small(9, 6);
    std::ostringstream single, many;
    o.trace_shoes = 4;
    o.threads = 1;
    o.trace = &single;
    run(o);
    o.threads = 4;
    o.trace = &many;
    run(o);
    EXPECT_EQ(many.str(), single.str());
    // The traced play is the play: the same totals without a trace.
    const Totals traced = run(o).totals;
    o.trace = nullptr;
    EXPECT_EQ(run(o).totals, traced);
    EXPECT_NE(single.str().find("{\"shoe\":3,\"round\":0,"), std::string::npos);
    EXPECT_EQ(single.str().find("{\"shoe\":4,"), std::string::npos);
}

TEST(SimRun, FlatAndCappedBetsPlayTheSameHands) {
    Options o = small(21, 40);
    o.config.rules.select(Key::D4);
    const Output ramp = run(o);
    o.config.flat = true;
    const Output flat = run(o);
    o.config.flat = false;
    o.config.max_bet = 2;
    const Output capped = run(o);
    // The bet changes nothing the table advises: the same rounds, hands and outcomes.
    for (const Output* out : {&flat, &capped}) {
        EXPECT_EQ(out->totals.hands, ramp.totals.hands);
        EXPECT_EQ(out->totals.outcomes, ramp.totals.outcomes);
    }
    EXPECT_EQ(flat.totals.bet, 2 * flat.totals.rounds);
    EXPECT_LT(capped.totals.bet, ramp.totals.bet);
    EXPECT_LE(capped.totals.bet, 4 * capped.totals.rounds);
    EXPECT_GT(ramp.totals.bet, capped.totals.bet);
}

// The identities between the figures, on a game the ramp beats.
TEST(SimResults, TheFiguresFollowOneAnother) {
    Options o = small(4, 4000);
    o.config.rules = velmora::Config();
    ASSERT_FALSE(read_rule_keys("4D,DD1,SA2,RS4,DAS,Surr,ASC", o.config.rules));
    o.config.pen = 9000;
    o.config.bankroll = 400;
    o.config.trip = 1000;
    const Output out = run(o);
    const Results r = results(out.totals, out.config);
    ASSERT_GT(r.ev_round, 0);
    ASSERT_TRUE(r.score && r.di && r.n0 && r.ror && r.trip_ror && r.ci95);
    EXPECT_NEAR(*r.score, *r.di * *r.di, 1e-9 * *r.score);
    EXPECT_NEAR(*r.score, 1e6 / *r.n0, 1e-9 * *r.score);
    EXPECT_DOUBLE_EQ(r.sd_100, 10 * r.sd_round);
    EXPECT_DOUBLE_EQ(r.ev_100, 100 * r.ev_round);
    EXPECT_NEAR(r.ev_round, out.totals.won / 2.0 / out.totals.rounds, 1e-12);
    EXPECT_LT((*r.ci95)[0], r.ev_round);
    EXPECT_GT((*r.ci95)[1], r.ev_round);
    EXPECT_GT(*r.ror, 0);
    EXPECT_LT(*r.trip_ror, *r.ror); // ruin within a trip is less likely than ruin ever

    double share = 0;
    std::int64_t rounds = 0;
    for (const auto& b : r.by_true_count) {
        share += b.share;
        rounds += b.rounds;
    }
    EXPECT_EQ(rounds, r.rounds);
    EXPECT_NEAR(share, 1, 1e-12);
}

TEST(SimResults, ALosingGameHasNoFiguresOfMeritAndACertainRuin) {
    Totals t;
    t.rounds = 1000;
    t.hands = 1000;
    t.bet = 2000;
    t.won = -40;          // -0.02 units a round
    t.won_squared = 5300; // half units squared
    Config c;
    c.bankroll = 100;
    const Results r = results(t, c);
    EXPECT_DOUBLE_EQ(r.ev_round, -0.02);
    EXPECT_FALSE(r.score || r.di || r.n0);
    EXPECT_EQ(r.ror, 1.0);
    EXPECT_FALSE(r.ci95); // no shoes to batch by
}

// About 95 of 100 short runs' intervals hold the value of one long run.
TEST(SimResults, TheIntervalHoldsTheLongRunsValueNineteenTimesInTwenty) {
    const double truth = results(run(small(100, 40000)).totals, Config()).ev_round;
    int held = 0;
    const int runs = 200;
    for (int i = 0; i < runs; ++i) {
        const Results r =
            results(run(small(1000 + static_cast<std::uint64_t>(i), 200)).totals, Config());
        ASSERT_TRUE(r.ci95);
        if ((*r.ci95)[0] <= truth && truth <= (*r.ci95)[1]) ++held;
    }
    // 95% of 200 is 190, give or take 3.1 (one standard deviation of the binomial).
    EXPECT_GE(held, 180);
    EXPECT_LE(held, 198);
}

} // namespace
} // namespace velmora::sim
