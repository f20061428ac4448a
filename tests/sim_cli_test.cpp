// velmora-sim's command line and result files: each bad option named with its value, and a
// damaged or foreign result file named with what is wrong with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/velmora-sim/files.h"
#include "tools/velmora-sim/options.h"

namespace velmora::sim_cli {
namespace {

// Values come apart from their option or joined by '=', as in --pen=0.8125. Some options lean on
// others: --burn-shown needs Burn in --rules, --trip needs --bankroll and --trace-shoes needs
// --trace, so taking one out of this list can turn the whole command into an error.
TEST(SimCommandLine, ReadsEveryOption) {
    const Parsed p = parse({"--rules",
                            "8D,DD1,SA2,RS3,NDAS,Surr,Burn",
                            "--pen=0.8125",
                            "--seats",
                            "5",
                            "--seat",
                            "3",
                            "--seed",
                            "18446744073709551615",
                            "--shoes",
                            "90",
                            "--threads",
                            "3",
                            "--shard",
                            "2/4",
                            "--max-bet",
                            "4",
                            "--burn-shown",
                            "--bankroll",
                            "250.5",
                            "--trip",
                            "800",
                            "--trace",
                            "t.jsonl",
                            "--trace-shoes",
                            "2",
                            "--out",
                            "r.json",
                            "--progress"});
    ASSERT_TRUE(p.command) << p.error;
    const Command& c = *p.command;
    const sim::Config& cfg = c.options.config;
    // The keys come back in a fixed order of groups, not as typed: 8D was given first and stands
    // after NDAS.
    EXPECT_EQ(sim::rule_keys(cfg.rules), "DD1,SA2,RS3,NDAS,8D,Surr,Burn");
    // Penetration is held as a whole number of ten-thousandths, so 0.8125 becomes 8125.
    EXPECT_EQ(cfg.pen, 8125);
    EXPECT_EQ(cfg.seats, 5);
    EXPECT_EQ(cfg.seat, 3);
    EXPECT_EQ(cfg.seed, 18446744073709551615ULL);
    EXPECT_EQ(cfg.shoes, 90u);
    EXPECT_EQ(c.options.threads, 3u);
    // Shards count from 0 and a range includes both its ends: shard 2 of 4 over 90 shoes starts at
    // 90 x 2 / 4 = 45 and stops before 90 x 3 / 4, rounded down to 67, so 66 is its last shoe.
    EXPECT_EQ(c.options.range, (sim::Range{45, 66}));
    EXPECT_EQ(cfg.max_bet, 4);
    EXPECT_TRUE(cfg.burn_shown);
    EXPECT_EQ(cfg.bankroll, 250.5);
    EXPECT_EQ(cfg.trip, 800);
    EXPECT_EQ(c.trace, "t.jsonl");
    EXPECT_EQ(c.options.trace_shoes, 2u);
    EXPECT_EQ(c.out, "r.json");
    EXPECT_TRUE(c.progress);

    // The rules window's first-start rules when none are given; a group not named keeps its
    // default and a switch not named is off.
    EXPECT_EQ(sim::rule_keys(parse({}).command->options.config.rules),
              "DD2,SA1,RS4,DAS,6D,Nors,ASC");
    // 4D replaces 6D within its group, while Nors and ASC, on when --rules is absent, go off
    // because the list leaves them out.
    EXPECT_EQ(sim::rule_keys(parse({"--rules", "4D,Surr"}).command->options.config.rules),
              "DD2,SA1,RS4,DAS,4D,Surr");

    const Parsed merge = parse({"merge", "a.json", "b.json", "--out", "m.json"});
    ASSERT_TRUE(merge.command) << merge.error;
    EXPECT_EQ(merge.command->kind, Command::Kind::Merge);
    EXPECT_EQ(merge.command->files, (std::vector<std::string>{"a.json", "b.json"}));
}

TEST(SimCommandLine, NamesTheBadOptionAndItsValue) {
    struct Case {
        std::vector<std::string> args;
        const char* error; // how the line starts
    };
    // Where the expected text ends at the colon, only the option and its value are pinned, and the
    // reason after them may be reworded. A value joined by '=' is reported with a space, so
    // --flat=yes reads "--flat yes". Shard 0/4 of 2 shoes is empty because 2 x 1 / 4 rounds down
    // to 0.
    const Case cases[] = {
        {{"--rules", "6D,DD9"}, "--rules 6D,DD9: unknown rule key 'DD9'"},
        {{"--rules", "6D,8D"}, "--rules 6D,8D: two rule keys of one group"},
        {{"--rules", "6D,"}, "--rules 6D,: an empty rule key"},
        {{"--pen", "0.95"}, "--pen 0.95: "},
        {{"--pen", "0.49"}, "--pen 0.49: "},
        {{"--pen", "0.75000"}, "--pen 0.75000: "},
        {{"--pen", "three"}, "--pen three: "},
        {{"--seats", "8"}, "--seats 8: "},
        {{"--seats", "0"}, "--seats 0: "},
        {{"--seats", "2", "--seat", "3"}, "--seat 3: beyond the 2 seats"},
        {{"--seed", "-1"}, "--seed -1: "},
        {{"--seed", "18446744073709551616"}, "--seed 18446744073709551616: "},
        {{"--shoes", "0"}, "--shoes 0: "},
        {{"--shoes", "1e6"}, "--shoes 1e6: "},
        {{"--threads", "0"}, "--threads 0: "},
        {{"--shard", "3/3"}, "--shard 3/3: "},
        {{"--shard", "1"}, "--shard 1: "},
        {{"--shard", "a/b"}, "--shard a/b: "},
        {{"--shoes", "2", "--shard", "0/4"}, "--shard 0/4: holds no shoe of the 2"},
        {{"--max-bet", "0"}, "--max-bet 0: "},
        {{"--bankroll", "-5"}, "--bankroll -5: "},
        {{"--bankroll", "inf"}, "--bankroll inf: "},
        {{"--trip", "100"}, "--trip: needs --bankroll"},
        {{"--burn-shown"}, "--burn-shown: needs Burn in --rules"},
        {{"--trace-shoes", "3"}, "--trace-shoes: needs --trace"},
        {{"--trace", "x", "--out", "x"}, "--trace x: the same file as --out"},
        {{"--flat=yes"}, "--flat yes: takes no value"},
        {{"--seed"}, "--seed: needs a value"},
        {{"--seed", "1", "--seed", "2"}, "--seed: given twice"},
        {{"--colour"}, "--colour: unknown option"},
        {{"results.json"}, "results.json: not an option"},
        {{"merge"}, "merge: needs the files to merge"},
        {{"merge", "a.json", "--seed", "3"}, "--seed: merge takes only files and --out"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        EXPECT_FALSE(p.command) << c.error;
        // Searching back from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

// Plays shoes 2 to 5 of a run of 8, so the range in the file differs from the configured count.
// The damage cases below search this text for pieces such as the default pen of 0.75 and the range
// [2, 5], so a change to these options must be carried over there.
std::string sample_output() {
    sim::Options o;
    o.config.shoes = 8;
    o.config.seed = 77;
    o.config.bankroll = 300;
    o.range = sim::Range{2, 5};
    return sim::to_json(sim::run(o));
}

TEST(SimResultFiles, ReadBackWhatTheProgramWrote) {
    const std::string text = sample_output();
    const Read r = read_output(text);
    ASSERT_TRUE(r.output) << r.problem;
    // Writing the parsed output again must give the same text, so a value that to_json writes and
    // the reader loses or alters shows up here.
    EXPECT_EQ(sim::to_json(*r.output), text);
    EXPECT_EQ(r.output->shoes, (std::vector<sim::Range>{{2, 5}}));
    EXPECT_EQ(r.output->config.bankroll, 300);
}

TEST(SimResultFiles, NameWhatIsWrongWithADamagedFile) {
    const std::string text = sample_output();
    // Replaces the first match only. A piece that is not in the text is named by the check before
    // replace throws on the npos position.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string damaged = text;
        const auto at = damaged.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return damaged.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        const char* problem;
    };
    // Each edit made through the lambda leaves well-formed JSON, so the reader gets past parsing
    // to the check under test. A 1 put before the digits would turn 57 hands into 157, which the
    // outcomes no longer add up to, and the version edit hands the old text to a key named x.
    const Case cases[] = {
        {text.substr(0, text.size() / 2), "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {"{}", "config is missing"},
        {with("\"rules\": \"", "\"rules\": \"XX,"), "config.rules: unknown rule key 'XX'"},
        {with("\"pen\": 0.75", "\"pen\": 0.95"), "config.pen is not a penetration"},
        {with("\"shoes\": [2, 5]", "\"shoes\": [2, 9]"), "shoes [2, 9] is not within the 8"},
        {with("\"version\": \"", "\"version\": 1, \"x\": \""), "version is not a text"},
        {with("\"rounds\": ", "\"rounds\": -"), "totals.rounds is below 0"},
        {with("\"hands\": ", "\"hands\": 1"), "its outcomes do not add up to its hands"},
        {with("\"wins\": ", "\"wins\": 1"), "its outcomes do not add up to its hands"},
        {with("\"won_squared\": ", "\"won_squared\": 1"),
         "its results are not those of its totals"},
        {with("\"by_true_count\": {\n      \"-10\": [0, 0, 0],", "\"by_true_count\": {"),
         "totals.by_true_count does not hold"},
    };
    for (const Case& c : cases) {
        // Damage must come back as a problem text: nothing in this loop catches an exception, so
        // one thrown by the reader would fail the test.
        const Read r = read_output(c.text);
        EXPECT_FALSE(r.output) << c.problem;
        EXPECT_EQ(r.problem.rfind(c.problem, 0), 0u) << r.problem;
    }
}

} // namespace
} // namespace velmora::sim_cli
