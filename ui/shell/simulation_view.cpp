/*
 * Turns what a player types for a simulation into a checked configuration, runs it on a background
 * thread and puts the outcome into words. check() reads the text fields into a sim::Config, which
 * SimulationJob hands to sim::run; progress, result or failure come back as tasks through the
 * caller's post function. The sim::Output that arrives then feeds report() for the window,
 * export_simulation() for a JSON file and to_journal() for keeping. from_journal() reverses the
 * last of these, and kept_row() uses it to recompute the figures of a kept run. The small text
 * helpers at the top give numbers the same look throughout.
 */
#include "ui/shell/simulation_view.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

#include "core/text.h"

namespace velmora {
namespace {

// ---- Numbers in words ----

// 1234567 -> "1,234,567".
std::string grouped(std::uint64_t n) {
    // Commas go in from the right, so the places still to be visited do not shift: 1234567 becomes
    // 1234,567 at place 4, then 1,234,567 at place 1.
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}
std::string grouped(std::int64_t n) {
    // The sign is taken off in unsigned arithmetic because the lowest 64-bit value has no positive
    // counterpart; negating it as a signed number would overflow.
    const auto magnitude =
        n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    return (n < 0 ? "-" : "") + grouped(magnitude);
}

std::string fixed(double v, int decimals) {
    char text[64];
    // Rounding happens here, before the sign is looked at: -0.004 at two decimals prints as -0.00
    // and then loses its minus, while -0.006 stays -0.01.
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // No "-0.00": a value that shows as zero has no sign.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// With its sign: "+1.23", "-0.40", "0.00".
std::string signed_fixed(double v, int decimals) {
    // The plus is decided on the rounded text, not on v, so 0.004 at two decimals shows as 0.00
    // without a sign.
    std::string s = fixed(v, decimals);
    if (s.front() != '-' && s.find_first_not_of("0.") != std::string::npos) s.insert(0, "+");
    return s;
}

// Only exactly 1 takes the singular; 0 and negative counts take the plural.
std::string plural(std::int64_t n, const char* one, const char* many) {
    return grouped(n) + " " + (n == 1 ? one : many);
}

// A chance: "4.31%", "less than 0.01%", "more than 99.99%".
std::string chance(double p) {
    // The limits are half of the last digit shown: below 0.00005 the text would round to 0.00% and
    // above 0.99995 to 100.00%, claiming a certainty. Exactly 0 and exactly 1 pass both tests and
    // do print that way.
    if (p > 0 && p < 0.00005) return "less than 0.01%";
    if (p < 1 && p > 0.99995) return "more than 99.99%";
    return fixed(100 * p, 2) + "%";
}

// A bankroll or bet in units, as typed: "1,000", "250.5".
std::string units(double v) {
    // The bound of 1e15 keeps the cast within 64 bits. Anything with a fraction gets two decimals
    // and no commas, so 1234.5 reads 1234.50.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return grouped(static_cast<std::int64_t>(v));
    return fixed(v, 2);
}

// ---- Reading the fields ----

std::string trimmed(const std::string& text) {
    // Only spaces are removed, so a tab stays and makes a number unreadable. A field of nothing
    // but spaces comes back empty, which the optional fields take as "none".
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Digits only, within the 64 bits.
std::optional<std::uint64_t> whole(const std::string& text) {
    // The largest 64-bit value has 20 digits. Longer text is refused even when the extra digits
    // are leading zeros.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap silently. For
        // 18446744073709551615 the last step has v = 1844674407370955161 and d = 5, which just
        // fits; a last digit of 6 lowers the limit by one and is refused.
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// A share of the shoe as "0.75" (or "75%"), in parts of 10,000, read from the digits so that no
// rounding of a double can move it.
std::optional<int> share(const std::string& text) {
    // "0.75" has scale 10000 and four places: 0 * 10000 + 75 padded to 7500. "62.5%" has scale 100
    // and two places: 62 * 100 + 50 = 6250.
    std::string t = text;
    int scale = 10000;
    if (!t.empty() && t.back() == '%') {
        t.pop_back();
        scale = 100;
    }
    const auto point = t.find('.');
    const std::string integral = t.substr(0, point);
    const std::string decimals = point == std::string::npos ? "" : t.substr(point + 1);
    const int places = scale == 10000 ? 4 : 2;
    // More digits than the scale can hold are refused, not rounded, and so is a lone point or
    // empty text. One side may be missing: ".75" and "1." are both read. A second point ends up in
    // the decimals, where whole() rejects it.
    if ((integral.empty() && decimals.empty()) || static_cast<int>(decimals.size()) > places)
        return std::nullopt;
    const auto i = integral.empty() ? std::optional<std::uint64_t>(0) : whole(integral);
    const auto d = decimals.empty() ? std::optional<std::uint64_t>(0) : whole(decimals);
    // The limit of 100 serves both forms and keeps the multiplication below within an int; the
    // narrower range of a field is the caller's to test.
    if (!i || !d || *i > 100) return std::nullopt;
    int fraction = static_cast<int>(*d);
    for (auto n = decimals.size(); static_cast<int>(n) < places; ++n)
        fraction *= 10;
    return static_cast<int>(*i) * scale + fraction;
}

// Upper limits for the typed fields. check() also quotes most of them in its messages, and its
// casts to narrower types rely on them: a trip must fit a signed 64-bit count and a bet an int.
constexpr std::uint64_t kMostShoes = 100'000'000;
constexpr double kMostBankroll = 1e12;
constexpr std::uint64_t kMostTrip = 100'000'000;
constexpr std::uint64_t kMostBet = 1000;

// Four decks win if both keys are set, and six is the answer when neither is.
int decks_of(const Config& rules) {
    return rules[Key::D4] ? 4 : rules[Key::D8] ? 8 : 6;
}

// The rounds a shoe deals, near enough for the estimate before a run: the cards before the cut
// card over the cards a round takes (about 2.72 for each hand at the table and the dealer's, as
// runs from one seat to seven deal them), and the round the cut card comes out in.
double rounds_per_shoe(const Config& rules, int pen, int seats) {
    // With 7500, six decks and one seat, 234 cards lie before the cut card; 234 / 5.44 + 0.5 is
    // about 43.5 rounds. The half stands for the last round, which the cut card interrupts at some
    // point.
    const double cards = std::floor(pen / 10000.0 * 52 * decks_of(rules));
    return cards / (2.72 * (seats + 1)) + 0.5;
}

// "about 430,000 rounds": two figures are all an estimate has.
std::string about_rounds(double rounds) {
    if (rounds < 1) return "about 1 round";
    // The power leaves two digits before the point: 434,567 has a log10 of 5.6, so power is 10,000
    // and 43.46 rounds to 43, giving 430,000. Below 100 the power is held at 1. Values under 1
    // were answered above, as their logarithm is negative or infinite.
    const double power = std::pow(10, std::max(0.0, std::floor(std::log10(rounds)) - 1));
    const auto n = static_cast<std::int64_t>(std::llround(rounds / power) * power);
    return "about " + plural(n, "round", "rounds");
}

// ---- The journal's totals ----

// The totals in the journal's order (kSimulationTotalNames).
std::array<std::int64_t*, journal::kSimulationTotals> totals_of(sim::Totals& t) {
    // These are pointers into t, so t must outlive the array. to_journal() reads through them and
    // from_journal() writes through them, which keeps both directions in one order; changing that
    // order would change the meaning of totals already kept.
    std::array<std::int64_t*, journal::kSimulationTotals> all{&t.rounds,
                                                              &t.hands,
                                                              &t.abandoned,
                                                              &t.bet,
                                                              &t.won,
                                                              &t.won_squared,
                                                              &t.batches,
                                                              &t.batch_won_squared,
                                                              &t.batch_won_rounds,
                                                              &t.batch_rounds_squared};
    const auto outcomes = t.outcomes.all();
    // Stops the build if the outcomes no longer fill the array exactly; otherwise entries could
    // stay null or the copy could run past the end.
    static_assert(10 + sim::Totals::Outcomes::kCount == journal::kSimulationTotals);
    std::copy(outcomes.begin(), outcomes.end(), all.begin() + 10);
    return all;
}

// sd must be above zero, as it is divided by twice; report() checks this before drawing a curve.
// acos(-1) is pi.
double normal_density(double x, double mean, double sd) {
    const double z = (x - mean) / sd;
    return std::exp(-z * z / 2) / (sd * std::sqrt(2 * std::acos(-1.0)));
}

// Flat betting takes precedence, so a cap set beside it is not mentioned. A max_bet of 0 means no
// cap.
std::string bet_words(const sim::Config& c) {
    if (c.flat) return "flat, 1 unit a round";
    if (c.max_bet > 0) return "the program's ramp, at most " + plural(c.max_bet, "unit", "units");
    return "the program's ramp, 1 to 6 units";
}

std::string shoes_played(const sim::Output& out) {
    std::uint64_t n = 0;
    // Both ends of a range are included, hence the 1: shoes 5 to 8 are four shoes.
    for (const sim::Range& r : out.shoes)
        n += r.last - r.first + 1;
    return grouped(n);
}

// The table comes first: the calling thread, and the threads it starts after (Linux keeps the
// policy per thread, and a new thread takes its parent's), run only on what no other thread of
// the machine wants. SCHED_IDLE rather than the lowest nice alone: a thread woken for a click
// takes its core from a simulating thread at once, and the scheduler counts a core that runs
// only simulating threads as free when it places a waking thread, the table's or another
// program's, rather than putting it beside the table's thread.
void run_in_background() {
    // SCHED_IDLE accepts no priority but 0, which the empty braces give.
    const sched_param none{};
    // pthread_setschedparam returns its error rather than setting errno. If the policy is refused,
    // the lowest nice value is tried for this thread alone, through its Linux thread id; should
    // that fail too, the run goes on at its ordinary priority.
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) != 0)
        static_cast<void>(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19));
}

} // namespace

// ---- The fields ----

std::uint64_t fresh_seed() {
    // Both bounds are included, so the seed has exactly nine digits and check() accepts it when it
    // is put in the field as text.
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> nine_digits(100'000'000, 999'999'999);
    return nine_digits(device);
}

// Goes through all the fields without stopping at the first bad one, so each problem can be shown
// beside its own field. A refused field leaves the default in c, and config is filled only when no
// problem was found.
SimCheck check(const SimInputs& in, const Config& rules) {
    SimCheck out;
    auto refuse = [&](SimField f, std::string why) {
        out.problems[static_cast<std::size_t>(f)] = std::move(why);
    };
    sim::Config c;
    c.rules = rules;
    c.flat = in.flat;

    if (const auto pen = share(trimmed(in[SimField::Penetration]));
        pen && *pen >= 5000 && *pen <= 9000)
        c.pen = *pen;
    else
        refuse(SimField::Penetration, "The share of the shoe dealt before the cut card: from "
                                      "0.5 to 0.9, such as 0.75.");

    const auto seats = whole(trimmed(in[SimField::Seats]));
    if (seats && *seats >= 1 && *seats <= 7)
        c.seats = static_cast<int>(*seats);
    else
        refuse(SimField::Seats, "The players at the table, you included: from 1 to 7.");

    const auto seat = whole(trimmed(in[SimField::Seat]));
    // While the number of seats is unreadable or out of range, the seat is tested against 7, so
    // one mistake does not cause a second message. With 3 seats, seat 5 is refused and the message
    // says "to 3".
    const std::uint64_t last_seat = seats && *seats >= 1 && *seats <= 7 ? *seats : 7;
    if (seat && *seat >= 1 && *seat <= last_seat)
        c.seat = static_cast<int>(*seat);
    else
        refuse(SimField::Seat, last_seat == 1 ? std::string("Your seat: 1, the only one.")
                                              : "Your seat: from 1, the first dealt, to " +
                                                    std::to_string(last_seat) + ".");

    const auto shoes = whole(trimmed(in[SimField::Shoes]));
    if (shoes && *shoes >= 1 && *shoes <= kMostShoes)
        c.shoes = *shoes;
    else
        refuse(SimField::Shoes,
               "The shoes to play: a whole number from 1 to " + grouped(kMostShoes) + ".");

    const std::string bankroll = trimmed(in[SimField::Bankroll]);
    if (!bankroll.empty()) {
        const auto b = parse_number(bankroll);
        // The text itself is searched for exponents and signs, so 1e6 and +500 are refused
        // whatever parse_number makes of them.
        if (b && *b > 0 && *b <= kMostBankroll &&
            bankroll.find_first_of("eE+-") == std::string::npos)
            c.bankroll = *b;
        else
            refuse(SimField::Bankroll, "The bankroll in units of the base bet, more than 0; "
                                       "empty for none.");
    }
    const std::string trip = trimmed(in[SimField::Trip]);
    if (!trip.empty()) {
        const auto t = whole(trip);
        if (t && *t >= 1 && *t <= kMostTrip)
            c.trip = static_cast<std::int64_t>(*t);
        else
            refuse(SimField::Trip, "The rounds of a trip: a whole number from 1 to " +
                                       grouped(kMostTrip) + "; empty for none.");
    }
    const std::string max_bet = trimmed(in[SimField::MaxBet]);
    if (!max_bet.empty()) {
        const auto m = whole(max_bet);
        if (m && *m >= 1 && *m <= kMostBet)
            c.max_bet = static_cast<int>(*m);
        else
            refuse(SimField::MaxBet, "The most units a round may be bet: a whole number from 1 "
                                     "to " +
                                         grouped(kMostBet) + "; empty for no cap.");
    }
    // The whole 64-bit range is allowed, 0 included; an empty field is refused, because whole()
    // does not read it as a number.
    const auto seed = whole(trimmed(in[SimField::Seed]));
    if (seed)
        c.seed = *seed;
    else
        refuse(SimField::Seed, "The seed: a whole number from 0 to " + grouped(UINT64_MAX) +
                                   ". New gives a fresh one.");

    // Needs only a valid number of shoes. If the penetration or the seats were refused, their
    // defaults in c are used, so an estimate still appears while other fields are being corrected.
    if (shoes && *shoes >= 1 && *shoes <= kMostShoes)
        out.rounds =
            about_rounds(static_cast<double>(*shoes) * rounds_per_shoe(rules, c.pen, c.seats));
    if (std::all_of(out.problems.begin(), out.problems.end(),
                    [](const std::string& p) { return p.empty(); }))
        out.config = c;
    return out;
}

// In each chain the first key that is set decides, and the last wording stands for none being set.
// The single keys at the end add words only when set.
std::string rules_in_words(const Config& r) {
    std::string out = std::to_string(decks_of(r)) + " decks";
    out += r[Key::DD1]   ? ", double on any cards"
           : r[Key::DD3] ? ", double on 9 to 11"
           : r[Key::DD4] ? ", double on 10 and 11"
                         : ", double on any two cards";
    out += r[Key::SA2] ? ", split aces may hit" : ", split aces one card";
    out += r[Key::RS0]   ? ", no resplits"
           : r[Key::RS3] ? ", split to 3 hands"
                         : ", split to 4 hands";
    out += r[Key::NDAS] ? ", no double after a split" : ", double after a split";
    if (r[Key::Nors]) out += ", aces not resplit";
    if (r[Key::Surr]) out += ", late surrender";
    if (r[Key::Burn]) out += ", a card burned";
    if (r[Key::ASC]) out += ", ace side count";
    return out;
}

std::string config_in_words(const sim::Config& c) {
    // Penetration is in parts of 10,000, so 7500 reads 75% and 6250 reads 62.50%; decimals appear
    // only when there is something to show.
    return rules_in_words(c.rules) + ". " + plural(c.seats, "seat", "seats") + ", yours the " +
           (c.seat == 1 ? std::string("first") : "number " + std::to_string(c.seat)) +
           " dealt; the cut card after " + fixed(c.pen / 100.0, c.pen % 100 ? 2 : 0) +
           "% of the shoe; the bet " + bet_words(c) + ".";
}

// ---- The run ----

unsigned simulation_threads() {
    // hardware_concurrency may return 0 when the count is unknown, and then one thread is used.
    // Otherwise one core is left over: 8 cores give 7 threads.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores - 1 : 1;
}

SimulationJob::SimulationJob(Post post) : post_(std::move(post)) {}

// The flag goes up before the join, or the wait could last for the whole run. Tasks already posted
// but not yet run find the state gone afterwards and do nothing.
SimulationJob::~SimulationJob() {
    if (cancel_ != nullptr) cancel_->store(true);
    if (thread_.joinable()) thread_.join();
}

// Returns false, with nothing changed, while a run is on, and false as well when the thread cannot
// be created. After true, the outcome arrives through the events.
bool SimulationJob::start(const sim::Config& config, unsigned threads, Events events) {
    if (running()) return false;
    // Assigning to a std::thread that is still joinable ends the program, so the finished one has
    // to be joined first.
    if (thread_.joinable()) thread_.join(); // the last run's thread, done but for its return
    // Each run gets its own state and cancel flag: tasks left from an earlier run lose their state
    // here, and an earlier cancel does not carry over.
    state_ = std::make_shared<State>(State{std::move(events), true});
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // The thread holds no share of the state: what it posts finds the state only while its
    // owner is there.
    const std::weak_ptr<State> weak = state_;
    try {
        // Everything is captured by copy, including a share of the cancel flag, so the thread does
        // not touch the job object itself.
        thread_ = std::thread([post = post_, weak, cancel = cancel_, config, threads] {
            run_in_background();
            // State has no lock, so post has to run its tasks on the thread that uses the job. The
            // lock() inside the task keeps the state alive until the handler returns, even if the
            // handler starts a new run.
            auto deliver = [&](std::function<void(State&)> task) {
                post([weak, task = std::move(task)] {
                    if (const auto state = weak.lock()) task(*state);
                });
            };
            sim::Options options;
            options.config = config;
            options.threads = threads;
            try {
                sim::Output out = sim::run(
                    options,
                    [&](const sim::Progress& p) {
                        // The progress is copied because the task may run after this call has
                        // returned. A report that is delivered after the run has ended is dropped
                        // by the running test.
                        deliver([p](State& s) {
                            if (s.running && s.events.progress) s.events.progress(p);
                        });
                    },
                    cancel.get());
                deliver([out = std::move(out)](State& s) {
                    // Cleared before the handler is called, so the handler already finds the run
                    // over.
                    s.running = false;
                    if (s.events.done) s.events.done(out);
                });
            } catch (const std::exception& e) {
                // The text is copied because the exception is gone once the catch block ends.
                deliver([what = std::string(e.what())](State& s) {
                    s.running = false;
                    if (s.events.failed) s.events.failed(what);
                });
            }
        });
    } catch (const std::system_error&) {
        // The thread never started, so no task will clear the flag; left set, it would mark the
        // run as still going.
        state_->running = false;
        return false;
    }
    return true;
}

// Only raises the flag and returns at once. The run counts as going until its last task has been
// delivered.
void SimulationJob::cancel() {
    if (running()) cancel_->store(true);
}

// ---- What the window shows ----

SimProgressView progress_view(const sim::Progress& p) {
    SimProgressView v;
    // A run of no shoes shows as 0 instead of dividing by zero.
    v.fraction = p.shoes > 0 ? static_cast<double>(p.shoes_done) / static_cast<double>(p.shoes) : 0;
    v.shoes = grouped(p.shoes_done) + " of " + grouped(p.shoes) + " shoes";
    if (p.seconds > 0 && p.rounds > 0)
        v.rate = grouped(static_cast<std::int64_t>(std::llround(p.rounds / p.seconds))) +
                 " rounds a second";
    if (p.shoes_done == 0 || p.seconds <= 0) {
        v.left = "working out the time left";
    } else {
        // Assumes the remaining shoes go at the average pace so far: 2,000 of 10,000 shoes in 30
        // seconds leaves 30 * 8000 / 2000 = 120 seconds, shown as about 2 minutes. The branch
        // above keeps shoes_done from being 0 here.
        const double left = p.seconds * static_cast<double>(p.shoes - p.shoes_done) /
                            static_cast<double>(p.shoes_done);
        if (left < 1)
            v.left = "less than a second left";
        else if (left < 90)
            v.left = "about " + plural(std::llround(left), "second", "seconds") + " left";
        else if (left < 90 * 60)
            v.left = "about " + plural(std::llround(left / 60), "minute", "minutes") + " left";
        else
            v.left = "about " + plural(std::llround(left / 3600), "hour", "hours") + " left";
    }
    return v;
}

// The figures appear in the order of the add() calls. Figures without a value get words in their
// place, and those that need a bankroll or a trip are left out when it was not given.
SimReport report(const sim::Output& out) {
    const sim::Config& c = out.config;
    const sim::Results r = sim::results(out.totals, c);
    SimReport rep;
    rep.partial = !out.complete;
    rep.heading = (rep.partial ? "Cancelled: " + shoes_played(out) + " of " +
                                     plural(static_cast<std::int64_t>(c.shoes), "shoe", "shoes")
                               : plural(static_cast<std::int64_t>(c.shoes), "shoe", "shoes")) +
                  ", " + plural(r.rounds, "round", "rounds") + ", seed " + std::to_string(c.seed);
    if (rep.partial)
        rep.note = "Partial: the run was cancelled, and these figures are for the " +
                   shoes_played(out) + " shoes it played to their end.";
    rep.config = config_in_words(c);
    rep.by_true_count = r.by_true_count;

    auto add = [&](std::string name, std::string value, std::string tip) {
        rep.figures.push_back({std::move(name), std::move(value), std::move(tip)});
    };
    // Averages over no rounds mean nothing, so a run cancelled this early gets one line and no
    // curve.
    if (r.rounds == 0) {
        add("Rounds", "none were played", "The run ended before its first shoe was played.");
        return rep;
    }
    add("Won per 100 rounds", signed_fixed(r.ev_100, 2) + " units",
        "The average result of 100 rounds, in units of the base bet.");
    // The interval is held per round and is scaled here to match ev_100, which already is per 100
    // rounds.
    if (r.ci95)
        add("95% interval",
            signed_fixed(100 * (*r.ci95)[0], 2) + " to " + signed_fixed(100 * (*r.ci95)[1], 2) +
                " units per 100 rounds",
            "Where the true win per 100 rounds lies, 19 times out of 20, given these shoes.");
    add("Standard deviation",
        fixed(r.sd_100, 1) + " units per 100 rounds (" + fixed(r.sd_round, 3) + " a round)",
        "How far the result of 100 rounds typically strays from its average.");
    add("Win rate", signed_fixed(100 * r.win_rate, 3) + "% of the money bet",
        "Units won for each unit of initial bet.");
    add("Average bet", fixed(r.avg_bet, 2) + " units", "The initial bet of a round, on average.");
    const char* no_edge = "none: the game does not pay at these figures";
    add("N0", r.n0 ? plural(std::llround(*r.n0), "round", "rounds") : no_edge,
        "The rounds it takes for the win to equal one standard deviation of the result: the "
        "fewer, the sooner skill shows through luck.");
    add("DI", r.di ? fixed(*r.di, 2) : no_edge,
        "The desirability index: 1,000 times the win a round over its standard deviation.");
    add("SCORE", r.score ? fixed(*r.score, 2) + " units per 100 rounds" : no_edge,
        "The win per 100 rounds with a bankroll of 10,000 units and bets sized by Kelly.");
    if (c.bankroll) {
        add("Risk of ruin",
            r.ror ? chance(*r.ror) + " of losing " + units(*c.bankroll) + " units, playing on"
                  : "not known: the rounds did not vary",
            "The chance of losing the whole bankroll some day, playing these rules for ever.");
        if (c.trip)
            add("Risk of ruin in the trip",
                r.trip_ror ? chance(*r.trip_ror) + " of losing " + units(*c.bankroll) +
                                 " units within " + plural(*c.trip, "round", "rounds")
                           : "not known: the rounds did not vary",
                "The chance of losing the whole bankroll before the trip's last round.");
    }
    const sim::Totals::Outcomes& o = out.totals.outcomes;
    add("Hands",
        plural(r.hands, "hand", "hands") + ": " + grouped(o.wins) + " won (" +
            grouped(o.blackjacks) + " blackjacks), " + grouped(o.losses) + " lost (" +
            grouped(o.busts) + " busts), " + grouped(o.pushes) + " pushed",
        "Each hand of a split counts as one.");
    add("Plays",
        grouped(o.doubles) + " doubled, " + grouped(o.splits) + " split, " + grouped(o.surrenders) +
            " surrendered, " + grouped(o.insurances_taken) + " insured (" +
            grouped(o.insurances_won) + " won); the dealer had " +
            plural(o.dealer_blackjacks, "blackjack", "blackjacks"),
        "How often the program's advice doubled, split, surrendered and took insurance.");

    if (c.trip && r.sd_round > 0) {
        SimCurve curve;
        curve.rounds = *c.trip;
        const double rounds = static_cast<double>(*c.trip);
        // The mean grows with the rounds and the spread with their square root: over 10,000 rounds
        // the mean is 10,000 times that of one round, the deviation only 100 times.
        curve.mean = rounds * r.ev_round;
        curve.sd = r.sd_round * std::sqrt(rounds);
        constexpr int kPoints = 120;
        for (int i = 0; i <= kPoints; ++i) {
            // 121 points from four deviations below the mean to four above, with i = 60 on the
            // mean itself.
            const double x = curve.mean + curve.sd * (-4 + 8.0 * i / kPoints);
            // Times 100, so the height is in percent per unit won or lost.
            curve.points.emplace_back(x, 100 * normal_density(x, curve.mean, curve.sd));
        }
        // Losing the bankroll is marked only if it is not left of where the curve begins.
        if (c.bankroll && -*c.bankroll >= curve.mean - 4 * curve.sd) curve.ruin = -*c.bankroll;
        rep.trip = std::move(curve);
    }
    return rep;
}

// Returns an empty string on success and a full sentence on failure. The data goes to a
// neighbouring .part file first, so a failed write leaves an earlier export at path as it was;
// fault() removes the part file.
std::string export_simulation(const sim::Output& output, const std::string& path) {
    namespace fs = std::filesystem;
    const std::string part = path + ".part";
    auto fault = [&](const std::string& why) {
        std::error_code ec;
        fs::remove(part, ec);
        return "The simulation could not be exported to " + path + ": " + why + ".";
    };
    {
        // Streams need not set errno, so it is cleared here to keep an older error from being
        // reported as the cause.
        errno = 0;
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return fault(std::strerror(errno));
        out << sim::to_json(output);
        // Closing writes out what is still buffered, so a full disk may show only now; the test
        // has to come after it and before the rename.
        out.close();
        if (out.fail()) return fault(errno != 0 ? std::strerror(errno) : "it could not be written");
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) return fault(ec.message());
    return {};
}

// The name depends on the seed alone, so two runs with the same seed are offered the same name.
std::string export_name(const sim::Output& output) {
    return "velmora-sim-seed-" + std::to_string(output.config.seed) + ".json";
}

// ---- The runs kept in the journal ----

journal::Simulation to_journal(const sim::Output& out) {
    const sim::Config& c = out.config;
    journal::Simulation k;
    k.version = out.version;
    k.rules = sim::rule_keys(c.rules);
    k.seats = c.seats;
    k.seat = c.seat;
    k.pen = c.pen;
    k.burn_shown = c.burn_shown;
    k.flat = c.flat;
    k.max_bet = c.max_bet;
    k.bankroll = c.bankroll;
    k.trip = c.trip;
    k.seed = c.seed;
    k.shoes = c.shoes;
    // Only the two ends are kept, so the ranges must be in order and without gaps for the count to
    // come out right later. With no shoe played, the field stays empty.
    if (!out.shoes.empty())
        k.played = std::array<std::uint64_t, 2>{out.shoes.front().first, out.shoes.back().last};
    k.complete = out.complete;
    // A copy, because totals_of() hands out pointers that can be written through and out is const.
    sim::Totals totals = out.totals;
    const auto fields = totals_of(totals);
    for (std::size_t i = 0; i < fields.size(); ++i)
        k.totals[i] = *fields[i];
    for (std::size_t i = 0; i < sim::kBuckets; ++i) {
        const sim::Totals::Bucket& b = out.totals.by_true_count[i];
        // Empty buckets are left out, and each kept one carries its true count, since its place in
        // the list no longer tells it.
        if (b.rounds != 0 || b.bet != 0 || b.won != 0)
            k.by_true_count.push_back(
                {sim::kTrueCountLow + static_cast<int>(i), b.rounds, b.bet, b.won});
    }
    return k;
}

// On failure the text is a phrase without a capital or full stop, made to follow words such as
// those kept_row() puts before it.
std::variant<sim::Output, std::string> from_journal(const journal::Simulation& k) {
    sim::Output out;
    sim::Config& c = out.config;
    if (const auto error = sim::read_rule_keys(k.rules, c.rules))
        return "its rules cannot be read (" + *error + ")";
    c.seats = k.seats;
    c.seat = k.seat;
    c.pen = k.pen;
    c.burn_shown = k.burn_shown;
    c.flat = k.flat;
    c.max_bet = k.max_bet;
    c.bankroll = k.bankroll;
    c.trip = k.trip;
    c.seed = k.seed;
    c.shoes = k.shoes;
    out.version = k.version;
    if (k.played) out.shoes.push_back({(*k.played)[0], (*k.played)[1]});
    out.complete = k.complete;
    const auto fields = totals_of(out.totals);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = k.totals[i];
    for (const journal::Simulation::Count& b : k.by_true_count) {
        // The true count becomes an array index just below, so one outside the range has to be
        // stopped here; a negative difference would turn into a huge index. Buckets not listed
        // keep the value they started with.
        if (b.true_count < sim::kTrueCountLow || b.true_count > sim::kTrueCountHigh)
            return "it holds a true count of " + std::to_string(b.true_count) +
                   ", outside the range kept";
        out.totals.by_true_count[static_cast<std::size_t>(b.true_count - sim::kTrueCountLow)] = {
            b.rounds, b.bet, b.won};
    }
    return out;
}

std::array<std::string, kKeptColumns> kept_row(const journal::Simulation& k) {
    std::array<std::string, kKeptColumns> row;
    // The time kept in UTC, shown in the player's own.
    std::tm tm{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six numbers must be read; otherwise the text is shown as it was kept.
    if (std::sscanf(k.started.c_str(), "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute,
                    &second) == 6) {
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        // timegm takes the fields as UTC, where mktime would take them as local time and shift the
        // result by the zone's offset.
        const std::time_t t = timegm(&tm);
        std::tm local{};
        localtime_r(&t, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
        row[0] = text;
    } else {
        row[0] = k.started;
    }
    row[1] = k.rules;
    row[2] = std::to_string(k.seat) + " of " + std::to_string(k.seats);
    row[3] = k.flat ? "flat" : k.max_bet > 0 ? "ramp to " + std::to_string(k.max_bet) : "ramp";
    // The first and last shoe both count, hence the 1.
    const std::uint64_t played = k.played ? (*k.played)[1] - (*k.played)[0] + 1 : 0;
    row[4] =
        k.complete ? grouped(k.shoes) : grouped(played) + " of " + grouped(k.shoes) + ", partial";
    row[5] = std::to_string(k.seed);
    const auto run = from_journal(k);
    // A run that cannot be rebuilt still gets its row: the columns above come straight from the
    // record, this one gives the reason, and the risk stays empty.
    if (const auto* problem = std::get_if<std::string>(&run)) {
        row[6] = "cannot be read: " + *problem;
        return row;
    }
    const sim::Output& out = std::get<sim::Output>(run);
    const sim::Results r = sim::results(out.totals, out.config);
    // Without rounds the column stays empty instead of showing a win of 0.00.
    if (r.rounds > 0) row[6] = signed_fixed(r.ev_100, 2) + " units";
    if (r.ror && out.config.bankroll)
        row[7] = chance(*r.ror) + " of " + units(*out.config.bankroll) + " units";
    return row;
}

} // namespace velmora
