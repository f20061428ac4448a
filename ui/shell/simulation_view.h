#pragma once
// What the simulation window shows and does, worked out without a toolkit: its fields read and
// checked against the rules in force, a run of the simulator on threads of its own with its
// progress in words, the figures in plain words with their units and the charts' points, and
// the runs kept in the journal.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "journal/journal.h"
#include "rules/rules.h"
#include "sim/sim.h"

namespace velmora {

// ---- The fields ----

enum class SimField : std::size_t { Penetration, Seats, Seat, Shoes, Bankroll, Trip, MaxBet, Seed };
inline constexpr std::size_t kSimFields = 8;

// The fields as typed; a field left empty where it may be means none (no bankroll, no trip, no
// cap on the bet).
struct SimInputs {
    std::array<std::string, kSimFields> text{"0.75", "1", "1", "10000", "1000", "1000", "", ""};
    bool flat = false; // 1 unit every round instead of the program's ramp
    std::string& operator[](SimField f) { return text[static_cast<std::size_t>(f)]; }
    const std::string& operator[](SimField f) const { return text[static_cast<std::size_t>(f)]; }
};

// A seed for a run no one has played before, small enough to read out and type again.
std::uint64_t fresh_seed();

struct SimCheck {
    std::optional<sim::Config> config;            // when every field is good
    std::array<std::string, kSimFields> problems; // why a field is refused, or empty
    std::string rounds;                           // "about 430,000 rounds", for the shoes asked
};
// The fields read against the rules in force, each refused with its reason.
SimCheck check(const SimInputs& inputs, const Config& rules);

// The rules as the window shows them: "6 decks, double on any two cards, ...".
std::string rules_in_words(const Config& rules);
// What a run plays, in words: the rules, the seats, the cut card, the bet.
std::string config_in_words(const sim::Config& config);

// ---- The run ----

// Every core but one, so that the table keeps a core to itself; at least one.
unsigned simulation_threads();

// One run at a time of the simulator, on a thread of its own that hands the shoes to the
// simulator's threads; they all run behind every other thread of the machine (SCHED_IDLE). What it
// reports comes through `post`, which runs a task on the owner's thread (the window's event loop; a
// queue in the tests); nothing reaches an owner that has gone.
class SimulationJob {
public:
    using Post = std::function<void(std::function<void()>)>;
    struct Events {
        std::function<void(const sim::Progress&)> progress;
        std::function<void(sim::Output)> done; // complete, or cancelled and partial
        std::function<void(std::string)> failed;
    };

    explicit SimulationJob(Post post);
    // Cancels a run under way and waits for it, which takes the shoes in play: milliseconds.
    ~SimulationJob();
    SimulationJob(const SimulationJob&) = delete;
    SimulationJob& operator=(const SimulationJob&) = delete;

    bool running() const { return state_ != nullptr && state_->running; }
    bool cancelling() const { return running() && cancel_->load(); }
    // False when a run is under way or no thread could be had.
    bool start(const sim::Config& config, unsigned threads, Events events);
    void cancel();

private:
    struct State {
        Events events;
        bool running = false;
    };
    void finish();

    Post post_;
    std::shared_ptr<State> state_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::thread thread_;
};

// ---- What the window shows ----

struct SimProgressView {
    double fraction = 0;
    std::string shoes; // "1,234 of 10,000 shoes"
    std::string rate;  // "2,345,678 rounds a second"
    std::string left;  // "about 12 seconds left"
};
SimProgressView progress_view(const sim::Progress& progress);

struct SimFigure {
    std::string name, value, tip;
};

struct SimCurve {
    std::int64_t rounds = 0;                       // the trip
    double mean = 0, sd = 0;                       // units over the trip
    std::vector<std::pair<double, double>> points; // units won, chance per unit
    std::optional<double> ruin;                    // minus the bankroll, where it lies on the chart
};

struct SimReport {
    std::string heading; // "10,000 shoes, 431,234 rounds, seed 42"
    bool partial = false;
    std::string note;   // a cancelled run: what its figures stand for
    std::string config; // what was played, in words
    std::vector<SimFigure> figures;
    std::vector<sim::Results::Bucket> by_true_count;
    std::optional<SimCurve> trip; // with a trip and a spread to draw
};
SimReport report(const sim::Output& output);

// The JSON file `velmora-sim` writes for the same run, written beside the chosen file and moved
// over it whole. The fault in plain words, or empty.
std::string export_simulation(const sim::Output& output, const std::string& path);
// "velmora-sim-seed-42.json"
std::string export_name(const sim::Output& output);

// ---- The runs kept in the journal ----

journal::Simulation to_journal(const sim::Output& output);
// The run a kept simulation stands for, or why this version cannot read it back.
std::variant<sim::Output, std::string> from_journal(const journal::Simulation& kept);

inline constexpr std::size_t kKeptColumns = 8;
inline constexpr std::array<const char*, kKeptColumns> kKeptTitles{
    "When", "Rules", "Seat", "Bet", "Shoes", "Seed", "Won per 100 rounds", "Risk of ruin"};
// A kept run's line in the window's list: its headline figures.
std::array<std::string, kKeptColumns> kept_row(const journal::Simulation& kept);

} // namespace velmora
