#pragma once
// The simulator: seeded shoes played by the table's own advice and bet, on as many threads as
// asked, into exact integer totals that add up across threads, shards and machines. Standard C++
// only; the command `velmora-sim` and the simulation window call it alike.
//
//     velmora::sim::Options o;            // the rules window's rules, 1 seat, 1,000 shoes
//     o.config.seed = 7;
//     Output out = run(o, on_progress, &cancel);
//     Results r = results(out.totals, out.config);
//     std::string text = to_json(out);    // what `velmora-sim` prints
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "rules/rules.h"

namespace velmora::sim {

// What a run plays. Two runs with equal configs and seeds play the same shoes.
struct Config {
    velmora::Config rules; // the rules window's first-start rules unless set

    int seats = 1; // 1 to 7
    int seat = 1;  // the player's seat, 1 the first dealt and first to play
    // The cut card after pen x the shoe's cards, in parts of 10,000 (0.5 to 0.9).
    int pen = 7500;
    bool burn_shown = false;          // the burned card is seen and entered
    bool flat = false;                // 1 unit every round, whatever the table suggests
    int max_bet = 0;                  // a cap on the bet in units, 0 for none
    std::optional<double> bankroll;   // units, for the risk of ruin
    std::optional<std::int64_t> trip; // rounds, for the risk of ruin within a trip
    std::uint64_t seed = 1;
    std::uint64_t shoes = 1000; // the run's shoes are 0 to shoes - 1

    bool operator==(const Config& other) const;
};

// The rule keys that are on, in the settings store's order, comma-separated.
std::string rule_keys(const velmora::Config& rules);
// Reads a list of rule keys: each group not named keeps the default, each switch not named is
// off. The error names the key at fault.
std::optional<std::string> read_rule_keys(const std::string& list, velmora::Config& rules);

struct Range {
    std::uint64_t first = 0, last = 0; // shoes, both included
    bool operator==(const Range&) const = default;
};

inline constexpr int kTrueCountLow = -10, kTrueCountHigh = 10;
inline constexpr std::size_t kBuckets = kTrueCountHigh - kTrueCountLow + 1;

// Every total is an exact integer, money in half units of the base bet, so that totals of
// shards add up to the totals of one run over all their shoes.
struct Totals {
    std::int64_t rounds = 0;      // rounds played to the end
    std::int64_t hands = 0;       // the player's hands in them, split hands each one
    std::int64_t abandoned = 0;   // rounds the shoe could not finish: in no other total
    std::int64_t bet = 0;         // initial bets, half units
    std::int64_t won = 0;         // net won, half units, insurance included
    std::int64_t won_squared = 0; // the sum over rounds of the round's net squared
    // The shoe as the batch for the confidence interval: the number of shoes with a round, and
    // the sums over them of (net won)^2, net won x rounds and rounds^2.
    std::int64_t batches = 0;
    std::int64_t batch_won_squared = 0, batch_won_rounds = 0, batch_rounds_squared = 0;

    struct Outcomes {
        std::int64_t wins = 0, losses = 0, pushes = 0, blackjacks = 0, busts = 0, surrenders = 0,
                     doubles = 0, splits = 0, insurances_taken = 0, insurances_won = 0,
                     dealer_blackjacks = 0;
        static constexpr std::size_t kCount = 11;
        // The counters in the order above, for code that adds or stores them all.
        std::array<std::int64_t*, kCount> all() {
            return {&wins,
                    &losses,
                    &pushes,
                    &blackjacks,
                    &busts,
                    &surrenders,
                    &doubles,
                    &splits,
                    &insurances_taken,
                    &insurances_won,
                    &dealer_blackjacks};
        }
        bool operator==(const Outcomes&) const = default;
    } outcomes;

    // By the true count the table showed at the round's first card, clamped to -10 .. +10.
    struct Bucket {
        std::int64_t rounds = 0, bet = 0, won = 0;
        bool operator==(const Bucket&) const = default;
    };
    std::array<Bucket, kBuckets> by_true_count{};

    // False (and this unchanged) when a sum would leave the 64-bit range.
    bool add(const Totals& other);
    bool operator==(const Totals&) const = default;
};

// The figures, from the totals alone. Money in units of the base bet.
struct Results {
    std::int64_t rounds = 0, hands = 0;
    double avg_bet = 0;  // units bet per round
    double ev_round = 0; // units won per round
    double ev_100 = 0;
    double win_rate = 0;                       // units won per unit of initial bet
    double sd_round = 0;                       // of one round's net
    double sd_100 = 0;                         // 10 x sd_round
    std::optional<std::array<double, 2>> ci95; // ev_round +- 1.96 standard errors, by shoes
    std::optional<double> n0, di, score;       // only when ev_round > 0
    std::optional<double> ror, trip_ror;       // with a bankroll (and a trip)
    struct Bucket {
        int true_count = 0;
        std::int64_t rounds = 0;
        double share = 0, avg_bet = 0;
        std::optional<double> win_rate; // units won per unit bet; none without a round
    };
    std::vector<Bucket> by_true_count; // the true counts with a round, lowest first
};

Results results(const Totals& totals, const Config& config);

// What a run produced: the shoes it covers (one range, or several after a merge of shards
// with gaps between them), and its totals.
struct Output {
    Config config;
    std::string version;
    std::vector<Range> shoes;
    Totals totals;
    bool complete = true; // false when the run was cancelled: the totals hold the shoes done
};

struct Progress {
    std::uint64_t shoes_done = 0, shoes = 0;
    std::int64_t rounds = 0;
    double seconds = 0;
};
using ProgressFn = std::function<void(const Progress&)>;

struct Options {
    Config config;
    std::optional<Range> range;    // the shoes to play; all of them when not set
    unsigned threads = 0;          // 0: every core
    std::ostream* trace = nullptr; // every round of the first trace_shoes shoes, one JSON a line
    std::uint64_t trace_shoes = 1;
};

// Shoes floor(index x shoes / count) to floor((index + 1) x shoes / count) - 1; none when empty.
std::optional<Range> shard(std::uint64_t shoes, std::uint64_t index, std::uint64_t count);

// The program's version, which every output carries.
const char* version();

// Plays the shoes on the threads asked for. The progress function is called on the calling
// thread about five times a second and once at the end; a set cancel flag stops the run after
// the shoes in play, and the output then covers the shoes played. Throws std::overflow_error
// when a total would leave the 64-bit range.
Output run(const Options& options, const ProgressFn& progress = {},
           const std::atomic<bool>* cancel = nullptr);

// The output as `velmora-sim` prints it: config, seed, shoes, version, totals and results.
std::string to_json(const Output& output);

// Adds the totals of shard outputs. Refuses outputs of another configuration, seed or version,
// and shoe ranges that overlap; `missing` gets the shoes none of them covers. The error names an
// input by its name, or as "input N" (from 0) without names.
struct Merged {
    std::optional<Output> output;
    std::string error;
    std::vector<Range> missing;
};
Merged merge(const std::vector<Output>& outputs, const std::vector<std::string>& names = {});

} // namespace velmora::sim
