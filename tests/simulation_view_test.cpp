// The simulation window's model: its fields refused with their reasons, a run on its own thread
// giving what `velmora-sim` prints for the same seed and shoes, Cancel keeping exactly the shoes
// played, and a run kept in the journal coming back identical.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sched.h>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "journal/journal.h"
#include "ui/shell/simulation_view.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The owner's thread of a job: the tasks it posts, run here on demand.
class Queue {
public:
    // The closure holds a bare pointer to this queue, so the queue must outlive every job and
    // thread that may still post through it. Any thread may call it, as the push happens under the
    // lock.
    SimulationJob::Post post() {
        return [this](std::function<void()> task) {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            wake_.notify_all();
        };
    }
    // Runs the posted tasks until `done` holds; false after a minute without.
    bool run_until(const std::function<bool()>& done) {
        // One deadline covers the whole call, not each wait. It ends the call only when the queue
        // is empty at that moment, as the wait succeeds whenever a task is there.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // The condition is read without the lock. That works because the tasks that change what it
        // reads run on this same thread, between two checks.
        while (!done()) {
            std::unique_lock lock(mutex_);
            if (!wake_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return false;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            // The task runs unlocked, so the job's threads can go on posting meanwhile, and a task
            // that itself posts does not deadlock on a mutex that cannot be locked twice.
            lock.unlock();
            task();
        }
        return true;
    }

    // Runs every task posted so far.
    void drain() {
        // Emptiness is checked again under the lock after each task, so tasks posted by a task are
        // run too. Unlike run_until it never waits for more.
        std::unique_lock lock(mutex_);
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

private:
    // Guards tasks_, the one member shared between the posting threads and the thread that runs
    // the tasks.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
};

// A run through the job as the window starts it, to its end.
sim::Output run_job(const sim::Config& config, unsigned threads = 3) {
    // Declared before the job and so destroyed after it: the job's threads may post until the job
    // is gone.
    Queue queue;
    SimulationJob job(queue.post());
    std::optional<sim::Output> out;
    SimulationJob::Events events;
    // Called from a queued task, on the thread inside run_until, so `out` needs no lock.
    events.done = [&](sim::Output o) { out = std::move(o); };
    // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failure the caller gets an empty Output and the test is already marked as
    // failed.
    EXPECT_TRUE(job.start(config, threads, events));
    EXPECT_TRUE(queue.run_until([&] { return out.has_value(); }));
    return out.value_or(sim::Output{});
}

SimInputs inputs(std::initializer_list<std::pair<SimField, const char*>> set) {
    SimInputs in;
    // A blank seed is refused, so a usable one goes in first. The loop comes after it, so that a
    // test can still replace the seed with its own text, blank included.
    in[SimField::Seed] = "42";
    for (const auto& [field, text] : set)
        in[field] = text;
    return in;
}

// An empty string means the field was accepted.
std::string problem(const SimCheck& c, SimField f) {
    return c.problems[static_cast<std::size_t>(f)];
}

TEST(SimulationFields, EachBadValueIsRefusedAtItsFieldWithTheReason) {
    struct Case {
        SimField field;
        const char* text;
        const char* reason; // nullptr: taken
    };
    // clang-format off
    const Case cases[] = {
        {SimField::Penetration, "0.75", nullptr},   {SimField::Penetration, "80%", nullptr},
        {SimField::Penetration, "0.9", nullptr},    {SimField::Penetration, "0.45", "0.5 to 0.9"},
        {SimField::Penetration, "0.91", "0.5 to 0.9"}, {SimField::Penetration, "0.12345", "0.5 to 0.9"},
        {SimField::Penetration, "three", "0.5 to 0.9"}, {SimField::Penetration, "", "0.5 to 0.9"},
        {SimField::Seats, "7", nullptr},            {SimField::Seats, "0", "from 1 to 7"},
        {SimField::Seats, "8", "from 1 to 7"},      {SimField::Seats, "2.5", "from 1 to 7"},
        {SimField::Seat, "0", "Your seat"},         {SimField::Seat, "2", "the only one"},
        {SimField::Shoes, "1", nullptr},            {SimField::Shoes, "0", "from 1 to"},
        {SimField::Shoes, "100000001", "from 1 to 100,000,000"},
        {SimField::Bankroll, "", nullptr},          {SimField::Bankroll, "250.5", nullptr},
        {SimField::Bankroll, "0", "more than 0"},   {SimField::Bankroll, "-100", "more than 0"},
        {SimField::Bankroll, "1e3", "more than 0"},
        {SimField::Trip, "", nullptr},              {SimField::Trip, "0", "from 1 to"},
        {SimField::MaxBet, "", nullptr},            {SimField::MaxBet, "4", nullptr},
        {SimField::MaxBet, "0", "from 1 to 1,000"},
        {SimField::Seed, "18446744073709551615", nullptr},
        {SimField::Seed, "18446744073709551616", "New gives a fresh one"},
        {SimField::Seed, "", "New gives a fresh one"}, {SimField::Seed, "-1", "New gives a fresh one"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const SimCheck checked = check(inputs({{c.field, c.text}}), Config{});
        // The complaint must sit at the field that was changed and nowhere else. Seat \"2\" at a
        // table of one seat, for instance, is refused at Seat, with Seats left clean.
        for (std::size_t i = 0; i < kSimFields; ++i) {
            if (i != static_cast<std::size_t>(c.field)) {
                EXPECT_EQ(checked.problems[i], "");
            }
        }
        // A config exists only when no field has a problem, so one refused field is enough to
        // withhold it.
        if (c.reason == nullptr) {
            EXPECT_EQ(problem(checked, c.field), "");
            EXPECT_TRUE(checked.config.has_value());
        } else {
            EXPECT_THAT(problem(checked, c.field), HasSubstr(c.reason));
            EXPECT_FALSE(checked.config.has_value()) << "no run with a field refused";
        }
    }
}

TEST(SimulationFields, GoodFieldsMakeTheConfigWithTheRulesInForce) {
    Config rules;
    // Two changes from the default rules, so that a check which ignored the rules passed to it
    // would give other rule keys below.
    rules.select(Key::D8);
    rules.set_switch(Key::Surr, true);
    // The spaces around the number are deliberate: they have to be ignored.
    SimInputs in = inputs({{SimField::Penetration, " 0.8125 "},
                           {SimField::Seats, "5"},
                           {SimField::Seat, "4"},
                           {SimField::Shoes, "2500"},
                           {SimField::Bankroll, "300"},
                           {SimField::Trip, "750"},
                           {SimField::MaxBet, "4"},
                           {SimField::Seed, "18446744073709551615"}});
    const SimCheck checked = check(in, rules);
    ASSERT_TRUE(checked.config);
    const sim::Config& c = *checked.config;
    EXPECT_EQ(sim::rule_keys(c.rules), sim::rule_keys(rules));
    // Penetration is held as a whole number of ten-thousandths: 0.8125 becomes 8125.
    EXPECT_EQ(c.pen, 8125);
    EXPECT_EQ(c.seats, 5);
    EXPECT_EQ(c.seat, 4);
    EXPECT_EQ(c.shoes, 2500u);
    EXPECT_EQ(c.bankroll, 300.0);
    EXPECT_EQ(c.trip, 750);
    EXPECT_EQ(c.max_bet, 4);
    // The largest 64-bit unsigned value, 2^64 - 1. Reading the seed through a signed integer or a
    // double would not bring it back exactly.
    EXPECT_EQ(c.seed, 18446744073709551615u);
    EXPECT_FALSE(c.flat);
    EXPECT_FALSE(c.burn_shown);
    // The same inputs are used again with the optional fields blanked. Blank bankroll and trip
    // become empty optionals, while a blank top bet becomes 0, which cannot be confused with a
    // typed value since a typed 0 is refused.
    in.flat = true;
    in[SimField::Bankroll] = "";
    in[SimField::Trip] = "";
    in[SimField::MaxBet] = "";
    const SimCheck flat = check(in, rules);
    ASSERT_TRUE(flat.config);
    EXPECT_TRUE(flat.config->flat);
    EXPECT_FALSE(flat.config->bankroll);
    EXPECT_FALSE(flat.config->trip);
    EXPECT_EQ(flat.config->max_bet, 0);
}

// The estimate beside the shoes is near what a run deals, from one seat to seven.
TEST(SimulationFields, TheRoundsEstimateIsNearARunsRounds) {
    for (const char* seats : {"1", "4", "7"}) {
        SCOPED_TRACE(seats);
        const SimCheck checked =
            check(inputs({{SimField::Seats, seats}, {SimField::Shoes, "200"}}), Config{});
        ASSERT_TRUE(checked.config);
        std::string text = checked.rounds;
        // The commas have to go before the number is read: sscanf stops at the first one, so
        // \"about 10,000\" would give 10.
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        long long estimate = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "about %lld", &estimate), 1) << checked.rounds;
        // The seed is fixed by inputs(), so the rounds played are the same at each run of the
        // test. Rounding to two figures can alone cost almost 5% (104,999 becomes 100,000), which
        // takes up much of the 8% allowed.
        const double played = static_cast<double>(run_job(*checked.config).totals.rounds);
        // Two figures, and a few per cent either way.
        EXPECT_NEAR(static_cast<double>(estimate), played, 0.08 * played);
    }
}

// The window's run is velmora-sim's run: the same seed and shoes give the same output, byte
// for byte, and so the same figures.
TEST(SimulationRun, GivesWhatVelmoraSimPrintsForTheSameSeedAndShoes) {
    // These values are repeated as options in the command line below. Change one and the other
    // must follow, or the two outputs differ.
    const SimCheck checked = check(inputs({{SimField::Shoes, "300"},
                                           {SimField::Seats, "3"},
                                           {SimField::Seat, "2"},
                                           {SimField::Bankroll, "400"},
                                           {SimField::Trip, "900"},
                                           {SimField::MaxBet, "5"},
                                           {SimField::Seed, "20261221"}}),
                                   Config{});
    ASSERT_TRUE(checked.config);
    const sim::Output window = run_job(*checked.config);
    ASSERT_TRUE(window.complete);

    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    const fs::path file =
        fs::temp_directory_path() / ("velmora-sim-test-" + std::to_string(getpid()) + ".json");
    // The tool gets two threads where run_job uses three, so equal output also shows that the
    // thread count leaves no trace in it.
    const std::string command = std::string(VELMORA_SIM) + " --rules " + sim::rule_keys(Config{}) +
                                " --shoes 300 --seats 3 --seat 2 --bankroll 400 --trip 900 "
                                "--max-bet 5 --seed 20261221 --threads 2 --out " +
                                file.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(file);
    std::stringstream tool;
    tool << in.rdbuf();
    fs::remove(file);

    const fs::path exported = file.string() + ".window";
    // An empty string reports success; otherwise it would be the problem in words.
    ASSERT_EQ(export_simulation(window, exported.string()), "");
    std::ifstream back(exported);
    std::stringstream ours;
    ours << back.rdbuf();
    fs::remove(exported);
    EXPECT_EQ(ours.str(), tool.str());
    // Two empty files would also compare equal, so one known figure is looked for in the text.
    EXPECT_THAT(ours.str(), HasSubstr("\"ev_100\""));
}

// Cancel stops after the shoes in play: the output covers exactly the first shoes, and its
// totals are those of a whole run over just those shoes.
TEST(SimulationRun, CancelKeepsTheShoesPlayedMarkedPartial) {
    // The largest number of shoes the field takes, so that the cancel arrives long before the run
    // could end by itself.
    const SimCheck checked = check(inputs({{SimField::Shoes, "100000000"}}), Config{});
    ASSERT_TRUE(checked.config);
    Queue queue;
    SimulationJob job(queue.post());
    std::optional<sim::Output> out;
    int reports = 0;
    SimulationJob::Events events;
    events.progress = [&](const sim::Progress& p) {
        // Waiting for a finished shoe ensures there is something to keep, so the single range
        // checked below exists. The counter makes later reports, already queued when the cancel is
        // made, leave the job alone.
        if (p.shoes_done > 0 && ++reports == 1) job.cancel();
    };
    events.done = [&](sim::Output o) { out = std::move(o); };
    ASSERT_TRUE(job.start(*checked.config, 2, events));
    EXPECT_TRUE(job.running());
    ASSERT_TRUE(queue.run_until([&] { return out.has_value(); }));
    EXPECT_FALSE(job.running());
    ASSERT_FALSE(out->complete);
    ASSERT_EQ(out->shoes.size(), 1u);
    EXPECT_EQ(out->shoes[0].first, 0u);
    // The range includes its last shoe, so a last index of 149 means 150 shoes played.
    const std::uint64_t played = out->shoes[0].last + 1;
    EXPECT_LT(played, checked.config->shoes);

    sim::Options again;
    // The full config stays, with its original number of shoes; only the range narrows the replay
    // to the shoes that were kept.
    again.config = *checked.config;
    again.range = sim::Range{0, played - 1};
    again.threads = 2;
    EXPECT_TRUE(sim::run(again).totals == out->totals);

    const SimReport r = report(*out);
    EXPECT_TRUE(r.partial);
    EXPECT_THAT(r.heading, StartsWith("Cancelled: "));
    EXPECT_THAT(r.note, HasSubstr("Partial"));
    EXPECT_FALSE(r.figures.empty());
}

// The table's thread keeps its priority; the job's thread and the simulator's run behind every
// other (or at the lowest nice where the system refuses that).
TEST(SimulationRun, RunsBehindEveryOtherThread) {
    auto in_background = [](pid_t thread) {
        // getpriority can return -1 as a real nice value, so only errno tells an error apart, and
        // it has to be cleared first. On Linux the call takes a thread id and answers for that one
        // thread.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
        return sched_getscheduler(thread) == SCHED_IDLE || (errno == 0 && nice == 19);
    };
    const SimCheck checked = check(inputs({{SimField::Shoes, "100000000"}}), Config{});
    ASSERT_TRUE(checked.config);
    Queue queue;
    SimulationJob job(queue.post());
    int behind = -1;
    SimulationJob::Events events;
    events.progress = [&](const sim::Progress&) {
        // Only the first report counts the threads. Starting at -1 tells \"not counted yet\" from
        // \"none found\".
        if (behind >= 0) return;
        behind = 0;
        // Linux lists each thread of the process here as a folder named by its id. The count is
        // taken before the cancel, while the simulator's threads are still at work.
        for (const auto& task : fs::directory_iterator("/proc/self/task"))
            behind += in_background(std::stoi(task.path().filename().string())) ? 1 : 0;
        job.cancel();
    };
    bool done = false;
    events.done = [&](sim::Output) { done = true; };
    ASSERT_TRUE(job.start(*checked.config, 2, events));
    ASSERT_TRUE(queue.run_until([&] { return done; }));
    // One thread for the job plus the two asked for in start(). The test's own thread is listed
    // too but must not count, as the next line confirms.
    EXPECT_EQ(behind, 3) << "the job's thread and the simulator's two";
    EXPECT_FALSE(in_background(gettid()));
}

TEST(SimulationRun, ACancelledJobThatIsDroppedDeliversNothing) {
    const SimCheck checked = check(inputs({{SimField::Shoes, "100000000"}}), Config{});
    ASSERT_TRUE(checked.config);
    // Outside the block so that it outlives the job. Nothing is run from it while the job exists,
    // so whatever the job posted is still waiting when the job is destroyed.
    Queue queue;
    bool delivered = false;
    {
        SimulationJob job(queue.post());
        SimulationJob::Events events;
        events.done = [&](sim::Output) { delivered = true; };
        ASSERT_TRUE(job.start(*checked.config, 2, events));
    } // the owner goes: the run is cancelled and waited for
    // Whatever it posted before it stopped finds no owner.
    queue.drain();
    // The tasks left over ran after the job's end, so they must notice that it is gone and neither
    // call `done` nor touch it.
    EXPECT_FALSE(delivered);
}

// A run kept in the journal and read back, across a restart, shows the same figures and
// exports the same file; so does a partial one.
TEST(SimulationKept, AKeptRunShownAgainIsIdentical) {
    const fs::path folder =
        fs::temp_directory_path() / ("velmora-kept-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / journal::kFileName).string();

    std::vector<sim::Output> runs;
    // One run with a trip and one without, so that the optional trip is carried through the
    // journal both when present and when absent.
    for (const char* trip : {"500", ""}) {
        const SimCheck c = check(inputs({{SimField::Shoes, "150"},
                                         {SimField::Seats, "2"},
                                         {SimField::Trip, trip},
                                         {SimField::Seed, "777"}}),
                                 Config{});
        ASSERT_TRUE(c.config);
        runs.push_back(run_job(*c.config));
    }
    runs[1].complete = false; // as a cancelled run
    // Only the config is changed, not the shoes played: 150 were dealt and 1,000 now count as
    // asked for, which gives the \"150 of 1,000, partial\" expected below.
    runs[1].config.shoes = 1000;
    {
        // The inner scope closes this journal before a second one opens the same path, as a
        // restart would, so what is read back comes from the file and not from memory.
        journal::Journal j;
        ASSERT_TRUE(j.open(path)) << j.problem();
        for (const sim::Output& run : runs)
            ASSERT_GT(j.write_simulation(to_journal(run)), 0) << j.problem();
    }
    journal::Journal j;
    ASSERT_TRUE(j.open(path));
    // Runs are expected in the order they were written, since the loop pairs kept[i] with runs[i].
    const std::vector<journal::Simulation> kept = j.simulations();
    ASSERT_EQ(kept.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        // Holds either the run or, when it cannot be rebuilt, a string saying why.
        const auto back = from_journal(kept[i]);
        ASSERT_TRUE(std::holds_alternative<sim::Output>(back));
        const sim::Output& out = std::get<sim::Output>(back);
        EXPECT_EQ(sim::to_json(out), sim::to_json(runs[i]));
        const SimReport a = report(runs[i]), b = report(out);
        EXPECT_EQ(b.heading, a.heading);
        EXPECT_EQ(b.note, a.note);
        EXPECT_EQ(b.config, a.config);
        ASSERT_EQ(b.figures.size(), a.figures.size());
        for (std::size_t f = 0; f < a.figures.size(); ++f)
            EXPECT_EQ(b.figures[f].value, a.figures[f].value) << a.figures[f].name;
        EXPECT_EQ(b.trip.has_value(), a.trip.has_value());
        // The row's cells are taken by position: 4 is the shoes, 5 the seed and 6 the first figure
        // of the report. Reordering the columns means changing these numbers.
        const auto row = kept_row(kept[i]);
        EXPECT_EQ(row[5], "777");
        EXPECT_EQ(row[6], a.figures[0].value);
    }
    EXPECT_EQ(kept_row(kept[1])[4], "150 of 1,000, partial");

    // A kept run whose rules this version does not know is refused in words, not misread.
    journal::Simulation odd = kept[0];
    // Only this copy is altered. The rules are refused as a whole rather than read in part, since
    // figures shown under the wrong rules would mislead. The list still gets a row, with the
    // trouble told in the figure's cell.
    odd.rules = "6D,XX9";
    const auto refused = from_journal(odd);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_THAT(std::get<std::string>(refused), HasSubstr("rules"));
    EXPECT_THAT(kept_row(odd)[6], HasSubstr("cannot be read"));
    fs::remove_all(folder);
}

TEST(SimulationReport, FiguresInWordsWithTheirUnits) {
    const SimCheck c = check(inputs({{SimField::Shoes, "200"}, {SimField::Seed, "5"}}), Config{});
    ASSERT_TRUE(c.config);
    const sim::Output out = run_job(*c.config);
    const sim::Results r = sim::results(out.totals, out.config);
    const SimReport rep = report(out);
    EXPECT_FALSE(rep.partial);
    EXPECT_EQ(
        rep.heading, "200 shoes, " + [&] {
            std::string n = std::to_string(r.rounds);
            // Commas go in from the right, so an insertion never shifts the places still to come:
            // 1234567 gets one at 4, then at 1, giving 1,234,567. The index is signed because it
            // must be able to drop below zero to end the loop.
            for (int at = static_cast<int>(n.size()) - 3; at > 0; at -= 3)
                n.insert(static_cast<std::size_t>(at), ",");
            return n;
        }() + " rounds, seed 5");
    // Looking up a missing name gives an empty string, so a figure that was renamed or dropped
    // fails the text checks below.
    std::map<std::string, std::string> by_name;
    for (const SimFigure& f : rep.figures) {
        by_name[f.name] = f.value;
        EXPECT_FALSE(f.tip.empty()) << f.name;
    }
    char ev[32];
    // The plus flag prints the sign for gains too: 1.234 gives \"+1.23 units\".
    std::snprintf(ev, sizeof ev, "%+.2f units", r.ev_100);
    EXPECT_EQ(by_name["Won per 100 rounds"], ev);
    EXPECT_THAT(by_name["Standard deviation"], HasSubstr("units per 100 rounds"));
    EXPECT_THAT(by_name["Win rate"], HasSubstr("% of the money bet"));
    EXPECT_THAT(by_name["Average bet"], HasSubstr(" units"));
    // Bankroll and trip are not set in this test, so the 1,000 units here and the 1,000 rounds
    // below are what the fields start with.
    EXPECT_THAT(by_name["Risk of ruin"], HasSubstr("of losing 1,000 units"));
    EXPECT_THAT(by_name["Risk of ruin in the trip"], HasSubstr("within 1,000 rounds"));
    // These three have a value only when the game wins on average; at zero or below, each must say
    // so in words instead.
    for (const char* name : {"N0", "DI", "SCORE"})
        EXPECT_EQ(by_name[name] == "none: the game does not pay at these figures", r.ev_round <= 0)
            << name;
    // The curve: the trip's mean and spread, from the run's.
    ASSERT_TRUE(rep.trip);
    // Over n independent rounds the mean grows with n but the spread only with its square root:
    // 1,000 times the mean of a round, about 31.6 times its deviation.
    EXPECT_DOUBLE_EQ(rep.trip->mean, 1000 * r.ev_round);
    EXPECT_NEAR(rep.trip->sd, r.sd_round * std::sqrt(1000.0), 1e-9);
    EXPECT_EQ(rep.by_true_count.size(), r.by_true_count.size());
}

TEST(SimulationProgress, InWords) {
    // Shoes done, shoes in all, rounds and seconds. 10,750 rounds in 2 seconds are 5,375 a second;
    // 250 shoes in 2 seconds are 125 a second, so the 750 left take 6 seconds.
    const SimProgressView v = progress_view({250, 1000, 10750, 2.0});
    EXPECT_DOUBLE_EQ(v.fraction, 0.25);
    EXPECT_EQ(v.shoes, "250 of 1,000 shoes");
    EXPECT_EQ(v.rate, "5,375 rounds a second");
    EXPECT_EQ(v.left, "about 6 seconds left");
    // One shoe a second with 999 to go is 16.65 minutes, shown as 17.
    EXPECT_EQ(progress_view({1, 1000, 43, 1.0}).left, "about 17 minutes left");
    // With no shoe finished there is no pace to reckon from, so words stand in for a time.
    EXPECT_EQ(progress_view({0, 1000, 0, 0.2}).left, "working out the time left");
}

} // namespace
