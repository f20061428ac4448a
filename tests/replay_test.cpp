/*
 * Checks the replay driver from single script lines up to whole scripts. A line parses to an
 * action, to an error, or to neither when it is skipped; applying an action returns something only
 * when the driver refuses it, and most actions are refused until a start has been applied.
 * Complete scripts send dumps to one stream and numbered complaints to another, and the tests read
 * both back as lines. The scenario files go through a runner one line at a time, so that their
 * expectations are checked at the point where they stand.
 */
#include "tools/velmora-replay/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/fields.h"

namespace velmora::replay {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A final newline adds no empty line and an empty text gives none, so the size of the result is
// the number of lines printed.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ReplayParse, WellFormedLines) {
    struct Case {
        const char* line;
        Verb verb;
    };
    // The last case ends in a carriage return, as a line does when a script with Windows line ends
    // is split at the newline.
    const Case cases[] = {
        {"start", Verb::Start},
        {"option 4D", Verb::Option},
        {"check Burn 1", Verb::Check},
        {"minbet 25", Verb::Minbet},
        {"move -10 20", Verb::Move},
        {"card T", Verb::Card},
        {"fix 2", Verb::Fix},
        {"select dealer", Verb::Select},
        {"select others", Verb::Select},
        {"take Text37", Verb::Take},
        {"h4", Verb::Hnd},
        {"reply cancel", Verb::ReplyQuestion},
        {"reply burn unknown", Verb::ReplyBurn},
        {"resetall", Verb::ResetAll},
        {"closestats", Verb::CloseStats},
        {"dump\r", Verb::Dump},
    };
    for (const auto& c : cases) {
        const Parsed p = parse_line(c.line);
        ASSERT_TRUE(p.action) << c.line << ": " << p.error;
        EXPECT_EQ(p.action->verb, c.verb) << c.line;
    }

    // One control name fills two members, the hand and the slot. Slots count from 0, so 7 is the
    // eighth.
    const Action take = *parse_line("take Text37").action;
    EXPECT_EQ(take.hand, Hand::Dealer);
    EXPECT_EQ(take.number, 7);
    const Action move = *parse_line("move -10 20").action;
    EXPECT_EQ(move.left, -10);
    EXPECT_EQ(move.top, 20);
    EXPECT_EQ(parse_line("h4").action->number, 4);
    EXPECT_FALSE(parse_line("check ASC 0").action->on);
    EXPECT_EQ(parse_line("reply burn 5").action->burn, Rank::N5);
    EXPECT_EQ(parse_line("reply burn unknown").action->burn, std::nullopt);
}

TEST(ReplayParse, StoreAndMinbetTakeTheRestOfTheLine) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    };
    // Exactly one blank separates a value from what precedes it, and all later blanks belong to
    // the value: two blanks before x leave " x ". A missing value and an empty one read the same,
    // and minbet leaves the key empty.
    const Case cases[] = {
        {"store MainLeft 2000", "MainLeft", "2000"},
        {"store Note a b ", "Note", "a b "},
        {"store DD1 ", "DD1", ""},
        {"store DD1", "DD1", ""},
        {"minbet 12.5", "", "12.5"},
        {"minbet ", "", ""},
        {"minbet  x ", "", " x "},
    };
    for (const auto& c : cases) {
        const Parsed p = parse_line(c.line);
        ASSERT_TRUE(p.action) << c.line << ": " << p.error;
        EXPECT_EQ(p.action->key, c.key) << c.line;
        EXPECT_EQ(p.action->value, c.value) << c.line;
    }
}

TEST(ReplayParse, SkippedAndMalformedLines) {
    // An empty error is what tells a skipped line from a malformed one, since neither has an
    // action.
    for (const char* skipped : {"", "   ", "# a comment", "#dump"}) {
        const Parsed p = parse_line(skipped);
        EXPECT_FALSE(p.action) << '"' << skipped << '"';
        EXPECT_TRUE(p.error.empty()) << '"' << skipped << '"';
    }
    // Blanks are significant: a doubled, leading or trailing one is an error here, though a line
    // of blanks alone is skipped. Verbs are case-sensitive, option and check do not accept each
    // other's names, and a number too large for an int is rejected rather than wrapped.
    for (const char* bad : {"frobnicate",   "card",       "card X",
                            "card A ",      "card  A",    "card A 2",
                            "dump now",     "start ",     " start",
                            "option Burn",  "option 5D",  "check DD1 1",
                            "check Burn 2", "check Burn", "move 1.5 2",
                            "move 10",      "move x 1",   "move 99999999999 0",
                            "select both",  "take pc9",   "take Text5",
                            "reply maybe",  "reply burn", "reply burn Q",
                            "store",        "store  x",   "h5",
                            "Dump"}) {
        const Parsed p = parse_line(bad);
        EXPECT_FALSE(p.action) << '"' << bad << '"';
        EXPECT_FALSE(p.error.empty()) << '"' << bad << '"';
    }
}

TEST(ReplayRun, AMalformedLineStopsTheScriptWithStatus2) {
    // The blank line and the comment count too, which makes the card line number 5.
    std::istringstream script("store DD1 True\nstart\n\n# fine so far\ncard  A\naccept\ndump\n");
    std::ostringstream out, err;
    EXPECT_EQ(run(script, out, err), 2);
    EXPECT_EQ(err.str(), "line 5: a blank too many\n");
    EXPECT_EQ(out.str(), "") << "nothing after the malformed line runs";
}

TEST(ReplayRun, RefusalsAreReportedAndTheScriptGoesOn) {
    // The first rules window must be accepted, so cancel is refused there and the accept after it
    // still works. Only the last dump prints, the first having come before the start.
    std::istringstream script("dump\naccept\nstart\nstart\ncancel\naccept\ndump\n");
    std::ostringstream out, err;
    EXPECT_EQ(run(script, out, err), 0);
    EXPECT_EQ(lines_of(err.str()),
              (std::vector<std::string>{
                  "line 1: refused: the program has not started",
                  "line 2: refused: the program has not started",
                  "line 4: refused: the program has already started",
                  "line 5: refused: the rules window has no Cancel button at start-up",
              }));
    const auto dumps = lines_of(out.str());
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(json::parse(dumps[0])["windows"]["BJ"].get<bool>());
}

TEST(ReplayApply, ActionsBuiltWithoutTheParserCannotNameMissingControls) {
    Driver d;
    std::ostringstream out;
    for (const char* line : {"start", "accept", "card 8", "card 8", "card T"})
        ASSERT_FALSE(d.apply(*parse_line(line).action, out)) << line;
    // The hand buttons must be showing here; otherwise the refusals below could come from hidden
    // buttons instead of from the numbers 0 and 5.
    ASSERT_TRUE(d.shell().table().visible.hand1);
    Action hnd;
    hnd.verb = Verb::Hnd;
    hnd.number = 0;
    EXPECT_TRUE(d.apply(hnd, out));
    hnd.number = 5;
    EXPECT_TRUE(d.apply(hnd, out));
    Action take;
    take.verb = Verb::Take;
    take.number = 8;
    EXPECT_TRUE(d.apply(take, out));
    take.number = -1;
    EXPECT_TRUE(d.apply(take, out));
    EXPECT_EQ(shown(d.shell().table(), "plcrdtot"), "2");
}

TEST(ReplayDump, MembersInOrderAndTheExpectationTo17Digits) {
    Driver d;
    std::ostringstream out;
    ASSERT_FALSE(d.apply(*parse_line("start").action, out));
    // 0.1 has no exact binary form, so 17 significant digits show its tail. That many digits let
    // any double be read back unchanged.
    d.shell().table().bse_val = 0.1;
    const std::string text = d.dump();

    EXPECT_NE(text.find("\"bse_val\":0.10000000000000001}"), std::string::npos) << text;
    // The ordered type keeps the members as written; plain json would sort them by name and hide a
    // wrong order.
    const ordered_json j = ordered_json::parse(text);
    std::vector<std::string> members;
    for (const auto& [key, value] : j.items())
        members.push_back(key);
    EXPECT_EQ(members, (std::vector<std::string>{"fields", "Option1", "visible", "vars", "stats",
                                                 "rules", "store", "windows", "dialogs"}));
    EXPECT_EQ(j["fields"].size(), 51u);
    EXPECT_EQ(j["fields"].begin().key(), "Text1");
    EXPECT_EQ(j["vars"].size(), 21u);
    EXPECT_EQ(j["vars"]["shoe_no"], 0) << "a JSON integer";
    EXPECT_EQ(j["rules"].size(), 19u) << "eighteen keys and the base unit";
    EXPECT_EQ(j["rules"]["minbet"], "10");
    EXPECT_EQ(j["stats"].size(), 12u);
    EXPECT_EQ(j["store"], ordered_json::object());
}

TEST(ReplayDump, StoreTextsThatAreNotUtf8DoNotStopTheDump) {
    // The bytes ff and fe never occur in UTF-8, and the JSON library throws on such text by
    // default when writing. Only the key is checked afterwards, because the value may not survive
    // unchanged.
    std::istringstream script("store Note \xff\xfe\nstart\ndump\n");
    std::ostringstream out, err;
    EXPECT_EQ(run(script, out, err), 0);
    const auto j = json::parse(out.str());
    EXPECT_TRUE(j["store"].contains("Note"));
}

// The scripts in tests/scenarios carry their own expectations as comments, which the driver
// skips:
//   # expect /json/pointer VALUE   the last dump holds VALUE (JSON) there
//   # expect stderr: TEXT          the next line on standard error is TEXT
//   # expect dumps: N              N dumps have been printed so far
//   # expect status: N             the script ends with status N (default 0)
// Every line on standard error must be expected.
class Scenario : public ::testing::TestWithParam<std::string> {};

// Runs while the tests are being registered, before any of them starts. Directory order is
// unspecified, so the names are sorted to keep the test order stable.
std::vector<std::string> scenario_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_SCENARIO_DIR))
        if (entry.path().extension() == ".replay") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(Scenario, PlaysAsExpected) {
    const auto path = std::filesystem::path(VELMORA_SCENARIO_DIR) / (GetParam() + ".replay");
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;

    std::ostringstream out, err;
    Runner runner(out, err);
    std::size_t errors_seen = 0;
    int expected_status = 0;
    // Turns false once the runner stops. The loop still reads on, so that expectations written
    // after the stopping line are checked too.
    bool running = true;
    int line_no = 0;
    const std::string expect = "# expect ";

    for (std::string line; std::getline(in, line);) {
        ++line_no;
        SCOPED_TRACE(path.filename().string() + ":" + std::to_string(line_no));
        // Expectations are comments to the driver; feeding them keeps its line numbers.
        if (running) running = runner.feed(line);
        if (line.rfind(expect, 0) != 0) continue;
        const std::string what = line.substr(expect.size());
        const auto dumps = lines_of(out.str());
        const auto errors = lines_of(err.str());
        if (what.rfind("stderr: ", 0) == 0) {
            // Errors are matched strictly in order, each expectation using up one. The check must
            // come before the indexing below, which has no bounds check.
            ASSERT_LT(errors_seen, errors.size()) << "expected on stderr: " << what.substr(8);
            EXPECT_EQ(errors[errors_seen], what.substr(8));
            ++errors_seen;
        } else if (what.rfind("dumps: ", 0) == 0) {
            EXPECT_EQ(dumps.size(), std::stoul(what.substr(7)));
        } else if (what.rfind("status: ", 0) == 0) {
            // Only noted here and compared after the last line, so it may stand anywhere in the
            // script.
            expected_status = std::stoi(what.substr(8));
        } else {
            ASSERT_FALSE(dumps.empty()) << "no dump to check";
            // The first blank ends the pointer, so the value may contain blanks but the pointer
            // may not. The value is JSON: a text needs its quotes, and "5" does not equal 5.
            const auto blank = what.find(' ');
            ASSERT_NE(blank, std::string::npos) << "an expectation needs a pointer and a value";
            const json::json_pointer pointer(what.substr(0, blank));
            const json expected = json::parse(what.substr(blank + 1));
            const json dump = json::parse(dumps.back());
            ASSERT_TRUE(dump.contains(pointer)) << pointer.to_string();
            EXPECT_EQ(dump[pointer], expected) << pointer.to_string();
        }
    }
    const auto errors = lines_of(err.str());
    // Whatever no expectation used up is a failure, including errors printed after the last one.
    for (std::size_t i = errors_seen; i < errors.size(); ++i)
        ADD_FAILURE() << "unexpected on stderr: " << errors[i];
    EXPECT_EQ(runner.status(), expected_status);
}

// The file's stem becomes the test's name, so it may hold only letters, digits and underscores, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scenario_names()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace velmora::replay
