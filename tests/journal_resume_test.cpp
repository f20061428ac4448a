// Resuming a shoe left in play: a run ended in any way, a kill at a random moment included,
// comes back at `start` exactly as its last action left it, asked first; Cancel starts as usual
// and ends that shoe; the journal holds each round of the session once.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/action_decoder.h"
#include "tools/velmora-replay/replay.h"
#include "ui/shell/table_snapshot.h"

namespace velmora::replay {
namespace {

namespace fs = std::filesystem;
// Ordered, so that members compare in the order the dump gives them.
using json = nlohmann::ordered_json;

class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "velmora-resume-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
};

// Plays script lines; returns the last dump.
std::string play(Driver& d, const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& line : lines) {
        const Parsed p = parse_line(line);
        EXPECT_TRUE(p.error.empty()) << line;
        if (p.action) d.apply(*p.action, out);
    }
    std::string last, line;
    std::istringstream in(out.str());
    while (std::getline(in, line))
        last = line;
    return last;
}

// A dump without the members a resume leaves aside.
json without(const std::string& dump, std::initializer_list<const char*> members) {
    json j = json::parse(dump);
    for (const char* m : members)
        j.erase(m);
    return j;
}

// The settings store as the earlier run left it: the player's store outlives a run, the
// driver's starts empty each time.
std::vector<std::string> store_lines(const std::string& dump) {
    std::vector<std::string> lines;
    const json store = json::parse(dump)["store"];
    for (const auto& [key, value] : store.items())
        lines.push_back("store " + key + " " + value.get<std::string>());
    return lines;
}

std::vector<journal::Round> journal_rounds(const std::string& path) {
    journal::Journal j;
    EXPECT_TRUE(j.open(path));
    return j.rounds_of_session(1);
}

const std::vector<std::string> kTwoRoundsAndOneInPlay{
    "start", "option DD1", "check Surr 1", "minbet 5", "accept",
    // T-6 against T-7; then eights split against a six, the second hand doubled.
    "card T", "card 6", "card T", "card 7", "newhand", "card 8", "card 8", "card 6", "split",
    "card T", "select player", "h1", "card 3", "card T", "select dealer", "card T", "card 9",
    "newhand",
    // A round in play: the player's two cards and the up card, the statistics window open.
    "card 9", "card 2", "card 5", "stats", "dump"};

TEST(Resume, TheTableComesBackAsTheEarlierRunsLastActionLeftIt) {
    const struct {
        const char* how;
        std::vector<std::string> after; // the earlier run's end
    } ends[] = {
        {"killed", {}},
        {"exit", {"closestats", "exit", "dump"}},
        {"close box", {"close", "dump"}},
        {"killed after an undo took a round back",
         {"card T", "select dealer", "card 7", "newhand", "undo", "dump"}},
        {"killed with the rules changed in the open rules window",
         {"configure", "option RS3", "check Burn 1", "dump"}},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.how);
        Folder f;
        const std::string path = f.file(journal::kFileName);
        std::string last;
        std::vector<journal::Round> closed;
        journal::Round in_play;
        {
            Driver earlier;
            earlier.write_journal(path);
            last = play(earlier, kTwoRoundsAndOneInPlay);
            if (!end.after.empty()) last = play(earlier, end.after);
            closed = earlier.shell().rounds().closed_rounds();
            in_play = earlier.shell().rounds().in_play();
        }
        Driver later;
        later.write_journal(path);
        std::vector<std::string> lines = store_lines(last);
        lines.insert(lines.end(), {"start", "dump"});
        const std::string resumed = play(later, lines);
        EXPECT_EQ(without(resumed, {"windows", "dialogs"}), without(last, {"windows", "dialogs"}));

        const json j = json::parse(resumed);
        const json shoe = json::parse(last)["fields"];
        const int seen = std::stoi(shoe["Label17"].get<std::string>()) * 52 -
                         std::stoi(shoe["Label15"].get<std::string>());
        EXPECT_EQ(j["dialogs"],
                  (json::array(
                      {{{"kind", "question"}, {"text", resume_question(seen)}, {"reply", "ok"}}})));
        EXPECT_EQ(resume_question(seen),
                  "Resume the shoe left in play? (" + std::to_string(seen) + " cards seen)");
        EXPECT_EQ(j["windows"], json::parse(R"({"BJ":true,"config":false,"config_cancel":false,
                                                 "stats":false,"ended":false})"));
        EXPECT_EQ(later.shell().history().undo_steps(), 0u);
        EXPECT_EQ(later.shell().rounds().closed_rounds(), closed);
        EXPECT_EQ(later.shell().rounds().in_play(), in_play);

        // Played on, every round of the session is in the journal once.
        play(later, {"card T", "select dealer", "card 7", "newhand"});
        const std::size_t had = closed.size();
        closed = later.shell().rounds().closed_rounds();
        ASSERT_EQ(closed.size(), had + 1);
        std::vector<journal::Round> written = journal_rounds(path);
        for (auto& r : written)
            r.id = 0;
        EXPECT_EQ(written, closed);
    }
}

TEST(Resume, CancelStartsAsUsualAndEndsThatShoeWithItsRoundCutShort) {
    Folder f;
    const std::string path = f.file(journal::kFileName);
    {
        Driver earlier;
        earlier.write_journal(path);
        play(earlier, kTwoRoundsAndOneInPlay); // and killed
    }
    {
        Driver later;
        later.write_journal(path);
        const json j = json::parse(play(later, {"reply cancel", "start", "dump"}));
        EXPECT_EQ(j["dialogs"][0]["reply"], "cancel");
        EXPECT_EQ(j["windows"]["config"], true);
        EXPECT_EQ(j["windows"]["BJ"], false);
        EXPECT_EQ(j["rules"]["DD2"], true); // the rules of a first start
        EXPECT_EQ(j["vars"]["hands_sess"], 0);
        const auto written = journal_rounds(path);
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(written[2].dealer, "5");
        EXPECT_FALSE(written[2].complete);
        play(later, {"accept", "card 4", "exit"});
    }
    // The new session's shoe is the one left in play now; the declined one is never offered
    // again, and its rounds stay as they were.
    Driver third;
    third.write_journal(path);
    const json j = json::parse(play(third, {"reply cancel", "start", "dump"}));
    EXPECT_EQ(j["dialogs"][0]["text"], "Resume the shoe left in play? (1 cards seen)");
    EXPECT_EQ(journal_rounds(path).size(), 3u);
    Driver fourth;
    fourth.write_journal(path);
    EXPECT_EQ(json::parse(play(fourth, {"start", "dump"}))["dialogs"], json::array());
}

TEST(Resume, OnlyAShoeWithCardsSeenIsLeftInPlay) {
    const struct {
        const char* what;
        std::vector<std::string> earlier;
        const char* question; // nullptr: none
    } cases[] = {
        {"no card yet", {"start", "accept"}, nullptr},
        {"shuffled after the cards", {"start", "accept", "card T", "card 9", "shuffle"}, nullptr},
        {"a card and its count correction", {"start", "accept", "card T", "fix T"}, nullptr},
        {"a burn card of unknown rank",
         {"start", "check Burn 1", "accept", "card T", "shuffle"},
         nullptr},
        {"a burn card of known rank",
         {"start", "check Burn 1", "accept", "card T", "reply burn 5", "shuffle"},
         "Resume the shoe left in play? (1 cards seen)"},
        {"Reset All after the cards",
         {"start", "accept", "card T", "card 9", "stats", "resetall"},
         nullptr},
        {"a card after Reset All",
         {"start", "accept", "card T", "stats", "resetall", "card 3"},
         "Resume the shoe left in play? (1 cards seen)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        const std::string path = f.file(journal::kFileName);
        {
            Driver earlier;
            earlier.write_journal(path);
            play(earlier, c.earlier);
        }
        Driver later;
        later.write_journal(path);
        const json dialogs = json::parse(play(later, {"start", "dump"}))["dialogs"];
        if (c.question == nullptr) {
            EXPECT_EQ(dialogs, json::array());
        } else {
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0]["text"], c.question);
        }
    }
}

// ---- The replay driver killed at random moments ----

// The script lines of a seeded random session that the driver takes (refused or not), each
// followed by a dump.
std::vector<std::string> random_script(std::uint32_t seed) {
    std::vector<std::string> lines;
    for (const Action& a : testing::seeded_session(seed, 400, 300)) {
        const std::string line = testing::describe(a);
        const Parsed p = parse_line(line);
        if (!p.action || p.action->verb == Verb::Dump) continue;
        lines.push_back(line);
        lines.push_back("dump");
    }
    return lines;
}

// The run as it went before the kill: after each action, its dump and what the journal should
// then hold.
struct Step {
    std::string dump;
    int cards_seen = 0;
    std::vector<journal::Round> closed;
};
std::vector<Step> steps_of(const std::vector<std::string>& script) {
    std::vector<Step> steps;
    Driver d;
    std::ostringstream out;
    for (const std::string& line : script) {
        const Parsed p = parse_line(line);
        d.apply(*p.action, out);
        if (p.action->verb != Verb::Dump) continue;
        std::string dump = out.str();
        dump.pop_back();
        out.str("");
        steps.push_back({dump, cards_seen(d.shell().table()), d.shell().rounds().closed_rounds()});
    }
    return steps;
}

// The journal files a round under the shoe it closed in, the table under the one it began in:
// they differ for a round that a new shoe was set up under.
std::vector<journal::Round> without_shoes(std::vector<journal::Round> rounds) {
    for (auto& r : rounds)
        r.shoe = 0;
    return rounds;
}

// Runs the driver on the script with the journal, reads `before` of its dumps, waits a while and
// kills it. Returns how many dumps it had written.
std::size_t run_and_kill(const std::string& script, const std::string& journal, std::size_t before,
                         int wait_us) {
    int out[2];
    if (::pipe(out) != 0) return 0;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        // Its refusals are part of the session, not news.
        ::freopen("/dev/null", "w", stderr);
        ::execl(VELMORA_REPLAY, VELMORA_REPLAY, "--journal", journal.c_str(), script.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* from = ::fdopen(out[0], "r");
    char* line = nullptr;
    std::size_t size = 0, dumps = 0;
    // A line cut off by the kill is not a dump written.
    auto read_dump = [&] {
        const ssize_t n = ::getline(&line, &size, from);
        if (n > 0 && line[n - 1] == '\n') ++dumps;
        return n > 0;
    };
    while (dumps < before && read_dump()) {}
    ::usleep(static_cast<useconds_t>(wait_us));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (read_dump()) {}
    std::free(line);
    std::fclose(from);
    return dumps;
}

TEST(ResumeAfterKill, TheDriverKilledAtAnyMomentResumesAtItsLastActionOrTheOneInFlight) {
    constexpr int kKills = 12;
    std::mt19937 rng(20261221);
    int resumed = 0, mid_action = 0;
    for (std::uint32_t seed = 1; seed <= kKills; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Folder f;
        const std::string journal = f.file(journal::kFileName);
        const std::string script_path = f.file("session.replay");
        const std::vector<std::string> script = random_script(seed);
        {
            std::ofstream s(script_path);
            for (const std::string& line : script)
                s << line << '\n';
        }
        const std::vector<Step> steps = steps_of(script);
        ASSERT_GT(steps.size(), 20u);
        const std::size_t before = 3 + rng() % (steps.size() - 3);
        const std::size_t dumps =
            run_and_kill(script_path, journal, before, static_cast<int>(rng() % 3000));
        ASSERT_GE(dumps, before);

        Driver later;
        later.write_journal(journal);
        const std::string dump = play(later, {"start", "dump"});
        const json got = without(dump, {"windows", "dialogs", "store"});
        const bool asked = !json::parse(dump)["dialogs"].empty();
        // The last action it had dumped, or the one after it that it was running when killed.
        bool matched = false;
        for (std::size_t k = dumps; k <= dumps + 1 && k <= steps.size() && !matched; ++k) {
            const Step& s = steps[k - 1];
            if (s.cards_seen <= 0) {
                matched = !asked;
            } else if (asked && got == without(s.dump, {"windows", "dialogs", "store"})) {
                matched = without_shoes(later.shell().rounds().closed_rounds()) ==
                          without_shoes(s.closed);
                mid_action += k > dumps ? 1 : 0;
            }
        }
        EXPECT_TRUE(matched) << dumps << " dumps written of " << steps.size() << "\n"
                             << dump << "\n"
                             << steps[dumps - 1].dump;
        resumed += asked ? 1 : 0;
    }
    // Most kills found a shoe in play.
    EXPECT_GT(resumed, kKills / 2);
    std::printf("resumed %d of %d kills, %d of them at the action in flight\n", resumed, kKills,
                mid_action);
}

} // namespace
} // namespace velmora::replay
