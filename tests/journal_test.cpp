// The journal of rounds: what is written reads back the same, across a restart and from a file
// of the first version; a round taken back is gone; and every fault of the file (damaged, cut
// off, not a database, read-only, full, failing writes, a kill in the middle) leaves play going,
// says so once, keeps what was written and replaces nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "journal/history.h"
#include "journal/journal.h"
#include "journal/schema.h"
#include "support/journal_rounds.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora::journal;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using velmora::testing::made_up_round;

// A folder of its own for each test.
class Folder {
public:
    // mkdtemp writes the six X of the pattern over in place, so it needs a string of its own that
    // it may change. The name it returns points into that same buffer and is copied into path_
    // before the buffer goes away.
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "velmora-journal-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    // Members and locals declared after a Folder are destroyed before it, so a journal or a mount
    // inside it is gone by the time its contents are removed. The error_code forms keep a failed
    // clean-up from throwing out of a destructor.
    ~Folder() {
        std::error_code ec;
        // Entries of a folder can be removed only with write and search rights on it, so the owner
        // gets those back first.
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Reads the file whole and unchanged, zero bytes and line ends included. A file that cannot be
// opened gives an empty string, not an error.
std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the next
// reader of the path sees all the bytes. Whatever the file held before is dropped.
void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A round as the journal gives it back: with its id and shoe number.
Round as_written(Round r, std::int64_t id, int shoe) {
    // The id is known only once write_round has returned it, and the shoe comes from the last
    // begin_shoe, so the tests fill in both before they compare whole rounds. The round is taken
    // by value and the caller's stays as it was.
    r.id = id;
    r.shoe = shoe;
    return r;
}

// Raw SQL on a journal file, to look behind the class's back.
class Raw {
public:
    // sqlite3_open creates a file that is not there, which lets the migration tests build old
    // journals from nothing through this class. It is a second connection beside the journal's
    // own, with the default VFS.
    explicit Raw(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~Raw() { sqlite3_close(db_); }
    // Gives the first column of the first row as text, so a count of none is "0". SQL that fails
    // or finds no row gives "<error>" and a NULL gives "<null>", so neither can pass for an empty
    // value.
    std::string one(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            // The text belongs to the statement and dies with it, so it is copied into out before
            // the finalize.
            const auto* t = sqlite3_column_text(s, 0);
            out = t != nullptr ? reinterpret_cast<const char*>(t) : "<null>";
        }
        // Reached on every path: finalizing a null statement does nothing, and a statement left
        // open would keep sqlite3_close from closing the connection.
        sqlite3_finalize(s);
        return out;
    }
    // Runs a whole script of statements parted by semicolons and stops at the first that fails,
    // whose code it returns.
    int exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }

private:
    sqlite3* db_ = nullptr;
};

// A journal with a session and a shoe begun.
void begin(Journal& j, int shoe = 1) {
    // The order matters: the shoe belongs to the session begun just before it. Neither call puts a
    // session in the file by itself; that waits for something to keep, as
    // ARunWithoutRoundsLeavesNoSession checks.
    j.begin_session({"2026-12-20T21:00:00Z", "6 decks, dealer stands on soft 17"});
    j.begin_shoe({shoe, 6, "2026-12-20T21:00:05Z"});
}

// ---- What is written reads back ----

TEST(JournalRoundTrip, RoundsReadBackAsWrittenInOrderAcrossARestart) {
    Folder f;
    const std::string path = f.file(kFileName);
    std::vector<Round> expected;
    std::int64_t session = 0;
    {
        // The journal lives in a block of its own: its destructor closes the file, and the second
        // journal below then opens it as a new run would.
        Journal j;
        ASSERT_TRUE(j.open(path)) << j.problem();
        begin(j);
        for (int n = 0; n < 6; ++n) {
            // write_round returns the new row's id, and 0 when the round was not written, so a
            // positive id is the sign of success throughout these tests.
            const std::int64_t id = j.write_round(made_up_round(n));
            ASSERT_GT(id, 0) << j.problem();
            expected.push_back(as_written(made_up_round(n), id, 1));
        }
        // The second shoe is given no start time, which must not keep its rounds from being
        // written.
        j.begin_shoe({2, 6, ""});
        for (int n = 6; n < 9; ++n)
            expected.push_back(as_written(made_up_round(n), j.write_round(made_up_round(n)), 2));
        // Taken while the first journal is still open, since the next run can reach these rounds
        // only by the id of their session.
        session = j.session_id();
        EXPECT_EQ(j.session_rounds(), expected);
        // Six rounds went into shoe 1 and three into shoe 2, so the shoe's rounds are the expected
        // ones from index 6 on, while the session's are all nine.
        EXPECT_EQ(j.shoe_rounds(), std::vector<Round>(expected.begin() + 6, expected.end()));
        EXPECT_EQ(j.take_problem(), "");
    }
    Journal again;
    ASSERT_TRUE(again.open(path));
    begin(again);
    EXPECT_THAT(again.session_rounds(), IsEmpty()); // a new run is a new session
    EXPECT_EQ(again.rounds_of_session(session), expected);

    // Opened while the second journal still holds the file, which the write-ahead log allows: a
    // reader does not wait for the other connection.
    Raw raw(path);
    EXPECT_EQ(raw.one("PRAGMA user_version"), std::to_string(kSchemaVersion));
    EXPECT_EQ(raw.one("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.one("SELECT rules FROM session WHERE id = " + std::to_string(session)),
              "6 decks, dealer stands on soft 17");
    // Two shoes and not three: the second run has begun a shoe as well, but without a round it has
    // left no row.
    EXPECT_EQ(raw.one("SELECT group_concat(number || ':' || decks) FROM shoe"), "1:6,2:6");
}

TEST(JournalRoundTrip, ARunWithoutRoundsLeavesNoSession) {
    Folder f;
    {
        Journal j;
        ASSERT_TRUE(j.open(f.file(kFileName)));
        begin(j);
    }
    // The journal is closed by now, so this also covers anything its destructor might have
    // written.
    EXPECT_EQ(Raw(f.file(kFileName)).one("SELECT count(*) FROM session"), "0");
}

// ---- Undo of New Hand ----

TEST(JournalRemove, ATakenBackRoundLeavesNothingAndTheNextTakesItsPlace) {
    Folder f;
    Journal j;
    ASSERT_TRUE(j.open(f.file(kFileName)));
    begin(j);
    const auto a = j.write_round(made_up_round(1));
    const auto b = j.write_round(made_up_round(5)); // a split round: two hands, more cards
    ASSERT_TRUE(j.remove_round(b));
    // Removing a round that is not there changes nothing and returns false, so a repeated undo
    // cannot take out another round.
    EXPECT_FALSE(j.remove_round(b)); // already gone
    EXPECT_EQ(j.session_rounds(), std::vector<Round>{as_written(made_up_round(1), a, 1)});
    Raw raw(f.file(kFileName));
    // The split round had rows in each of these tables. Looking there directly finds orphans that
    // session_rounds would not show, because it starts from the rounds.
    for (const char* table : {"card", "player_hand", "advice"})
        EXPECT_EQ(raw.one(std::string("SELECT count(*) FROM ") + table +
                          " WHERE round_id = " + std::to_string(b)),
                  "0")
            << table;

    // The new round is compared under the id that comes back for it, so the test holds whether or
    // not the id of the removed round is given out again.
    const auto c = j.write_round(made_up_round(7));
    EXPECT_EQ(j.session_rounds(), (std::vector<Round>{as_written(made_up_round(1), a, 1),
                                                      as_written(made_up_round(7), c, 1)}));
}

// ---- The table left in play ----

TEST(JournalTableState, ResumeTakesOutWhatTheStateDoesNotKnowAndGoesOnInItsShoe) {
    Folder f;
    const std::string path = f.file(kFileName);
    std::int64_t kept_round = 0;
    {
        Journal j;
        ASSERT_TRUE(j.open(path));
        // Shoe number 4 is the first shoe row of the file, so a number mixed up with a row id
        // would show in the checks below.
        begin(j, 4);
        kept_round = j.write_round(made_up_round(0));
        // The session goes in as 0 and reads back as 1 further down: the journal fills in its own
        // session's id. The third field names the last round the state knows of, and resume goes
        // by it.
        ASSERT_TRUE(j.keep_table({0, 12, kept_round, "after round 0"}));
        // Written after the state, as by an action a kill cut off: a round of a new shoe.
        j.begin_shoe({5, 6, "2026-12-20T21:30:00Z"});
        ASSERT_GT(j.write_round(made_up_round(1)), 0);
    }
    Journal j;
    ASSERT_TRUE(j.open(path));
    // left_in_play only reads the state. The later round and shoe are still in the file until
    // resume is called.
    EXPECT_EQ(j.left_in_play(), (TableState{1, 12, kept_round, "after round 0"}));
    // Brings the file back to the moment of keep_table: the round written after kept_round goes,
    // and so does shoe 5, which that round had brought into the file.
    ASSERT_TRUE(j.resume());
    EXPECT_EQ(j.rounds_of_session(1),
              (std::vector<Round>{as_written(made_up_round(0), kept_round, 4)}));
    EXPECT_EQ(Raw(path).one("SELECT group_concat(number) FROM shoe"), "4");
    // The session goes on in the shoe the state was kept in.
    const std::int64_t next = j.write_round(made_up_round(2));
    EXPECT_EQ(j.rounds_of_session(1).back(), as_written(made_up_round(2), next, 4));
    EXPECT_EQ(j.session_id(), 1);
    j.forget_table();
    // With no state kept there is nothing to go back to, so resume refuses and returns false.
    EXPECT_EQ(j.left_in_play(), std::nullopt);
    EXPECT_FALSE(j.resume());
}

// ---- Simulations ----

// A simulation with every field away from its default, or one cancelled before its first shoe.
Simulation made_up_simulation(bool played) {
    // The fields set before the early return are common to both kinds; the cancelled one leaves
    // the rest at their defaults, so empty values are tested too.
    Simulation s;
    s.started = "2026-12-21T10:00:00Z";
    s.version = "1.1";
    s.rules = "6D,DD2,SA1,RS4,DAS,Surr";
    s.shoes = 20000;
    // SQLite integers are signed 64-bit. This value has its top bit set, so it is negative when
    // stored and has to come back as the same unsigned number.
    s.seed = 0xfedcba9876543210u; // past the signed range
    if (!played) {
        s.complete = false;
        return s;
    }
    s.seats = 5;
    s.seat = 3;
    s.pen = 8250;
    s.burn_shown = true;
    s.flat = true;
    s.max_bet = 4;
    s.bankroll = 250.5;
    s.trip = 600;
    s.played = std::array<std::uint64_t, 2>{0, 19999};
    // Each total gets a value of its own, the first of them negative: -77, then 999926, then
    // 1999929. Two columns swapped on the way in or out would break the comparison.
    for (std::size_t i = 0; i < kSimulationTotals; ++i)
        s.totals[i] = 1000003 * static_cast<std::int64_t>(i) - 77;
    // Far past 32 bits, yet still within the signed 64-bit range, which ends just below 2 to the
    // 63rd.
    s.totals[5] = std::int64_t{1} << 62; // sums of squares grow large
    // Rows with a negative, a zero and a positive first value. They are compared as a list, so
    // their order has to survive as well.
    s.by_true_count = {{-10, 4, 8, -3}, {0, 900, 1000, -12}, {7, 31, 372, 55}};
    return s;
}

TEST(JournalSimulations, AreKeptWholeBesideTheRoundsAcrossARestart) {
    Folder f;
    const std::string path = f.file(kFileName);
    std::vector<Simulation> expected{made_up_simulation(true), made_up_simulation(false)};
    {
        Journal j;
        ASSERT_TRUE(j.open(path)) << j.problem();
        begin(j);
        ASSERT_GT(j.write_round(made_up_round(1)), 0);
        // By reference, because the id each write returns is stored in the expected simulation
        // itself; without it the comparison with what is read back would fail.
        for (Simulation& s : expected) {
            s.id = j.write_simulation(s);
            ASSERT_GT(s.id, 0) << j.problem();
        }
        EXPECT_EQ(j.simulations(), expected);
    }
    Journal again;
    ASSERT_TRUE(again.open(path));
    // No session has been begun on this journal. Simulations belong to the file, not to a session,
    // so they read back all the same.
    EXPECT_EQ(again.simulations(), expected);
    EXPECT_THAT(again.rounds_of_session(1), ::testing::SizeIs(1));

    // A simulation without a time is kept with the time it was written.
    Simulation now = made_up_simulation(false);
    // The time is cleared only in this copy. The one written last comes last in simulations(), so
    // back() finds it, and MatchesRegex has to match the whole time, not a part of it.
    now.started.clear();
    ASSERT_GT(again.write_simulation(now), 0);
    EXPECT_THAT(again.simulations().back().started,
                ::testing::MatchesRegex("20..-..-..T..:..:..Z"));
    EXPECT_EQ(again.take_problem(), "");
}

// ---- A file of the first version ----

TEST(JournalMigration, AFirstVersionFileIsBroughtUpToDateWithEveryRoundKept) {
    Folder f;
    const std::string path = f.file(kFileName);
    {
        Raw v1(path);
        // The file is built by hand with the first version's tables, since the journal itself
        // would create the current ones.
        ASSERT_EQ(v1.exec(kSchemaV1), SQLITE_OK);
        // This version holds the cards, hands and advice of a round as JSON text in the round's
        // own row. The flag "doubled" is there both as 0 or 1 and as false, and both forms have to
        // be understood. The rounds lie in two shoes, and the second has no advice, no dealer
        // cards and no outcome, so empty lists are migrated too.
        ASSERT_EQ(v1.exec(R"sql(
            PRAGMA user_version = 1;
            INSERT INTO session VALUES (1, '2026-11-01T20:00:00Z', '8 decks');
            INSERT INTO shoe VALUES (1, 1, 1, 8, '2026-11-01T20:00:10Z');
            INSERT INTO shoe VALUES (2, 1, 2, 8, '2026-11-01T21:00:00Z');
            INSERT INTO round VALUES (1, 1,
              '[{"rank":"8","hand":1,"rc":0,"tc":0},{"rank":"T","hand":0,"rc":-1,"tc":-0.1},
                {"rank":"8","hand":1,"rc":-1,"tc":-0.1},{"rank":"3","hand":2,"rc":0,"tc":0},
                {"rank":"T","hand":1,"rc":-1,"tc":-0.1},{"rank":"7","hand":0,"rc":-1,"tc":-0.1}]',
              '[{"cards":"8T","outcome":"Lose","doubled":0},
                {"cards":"83","outcome":"Win","doubled":1}]',
              '[{"hand":1,"after":3,"text":"Split"},{"hand":2,"after":5,"text":"Double"}]',
              'T7', '10', 1, 0, 0, -0.45, 1);
            INSERT INTO round VALUES (2, 2, '[{"rank":"A","hand":1,"rc":0,"tc":0}]',
              '[{"cards":"A","outcome":"","doubled":false}]', '[]', '', '20', 2, 3, 0.4, 0.1, 0);
        )sql"),
                  SQLITE_OK);
    }
    // Opening is all it takes: the file is brought up to the current version before open returns,
    // and a migration that succeeds reports no problem.
    Journal j;
    ASSERT_TRUE(j.open(path)) << j.problem();
    EXPECT_EQ(j.take_problem(), "");

    // Fields not set here must match through their defaults. The row's bet units of 1, for one,
    // are the default of a Round, while the second round sets its 2.
    Round first;
    first.id = 1;
    first.shoe = 1;
    first.cards = {{'8', 1, 0, 0}, {'T', 0, -1, -0.1}, {'8', 1, -1, -0.1},
                   {'3', 2, 0, 0}, {'T', 1, -1, -0.1}, {'7', 0, -1, -0.1}};
    first.hands = {{"8T", "Lose", false}, {"83", "Win", true}};
    first.advice = {{1, 3, "Split"}, {2, 5, "Double"}};
    first.dealer = "T7";
    first.bet = "10";
    first.advantage = -0.45;
    Round second;
    second.id = 2;
    second.shoe = 2;
    second.cards = {{'A', 1, 0, 0}};
    second.hands = {{"A", "", false}};
    second.bet = "20";
    second.bet_units = 2;
    second.running_count = 3;
    second.true_count = 0.4;
    second.advantage = 0.1;
    second.complete = false;
    EXPECT_EQ(j.rounds_of_session(1), (std::vector<Round>{first, second}));

    Raw raw(path);
    EXPECT_EQ(raw.one("PRAGMA user_version"), std::to_string(kSchemaVersion));
    // The JSON column has to be gone, not just copied, or the same cards would be held in two
    // places.
    EXPECT_EQ(raw.one("SELECT count(*) FROM pragma_table_info('round') WHERE name = 'cards'"), "0");
    // The migrated rounds take their rows with them when taken back, like new ones.
    ASSERT_TRUE(j.remove_round(1));
    // Removing round 1 must take its six cards along, and the next check makes sure that the one
    // card of round 2 stays.
    EXPECT_EQ(raw.one("SELECT count(*) FROM card WHERE round_id = 1"), "0");
    EXPECT_EQ(raw.one("SELECT count(*) FROM card WHERE round_id = 2"), "1");
    EXPECT_EQ(raw.one("SELECT count(*) FROM pragma_foreign_key_check"), "0");
    // And it keeps simulations from now on.
    EXPECT_GT(j.write_simulation(made_up_simulation(true)), 0);
    EXPECT_THAT(j.simulations(), ::testing::SizeIs(1));
}

// A file of the second version, its rows as the program wrote them: two rounds played, one
// thrown away by a Shuffle, one cut short by the close box.
TEST(JournalMigration, ASecondVersionFileKeepsItsRoundsAndTakesATableState) {
    Folder f;
    const std::string path = f.file(kFileName);
    {
        Raw v2(path);
        ASSERT_EQ(v2.exec(kSchemaV1), SQLITE_OK);
        // The first version's tables followed by the step at index 1 make a file of the second
        // version, so the rows below go into the tables as that step leaves them.
        ASSERT_EQ(v2.exec(schema::kSteps[1].sql), SQLITE_OK);
        // Round 2 is the split: eight cards over the dealer and two hands, four pieces of advice,
        // and a double on the second hand only. Round 4 was cut short after one card, so its
        // dealer text is empty. The shoes have numbers 2 and 3 but row ids 1 and 2.
        ASSERT_EQ(v2.exec(R"sql(
            PRAGMA user_version = 2;
            INSERT INTO session VALUES(1,'2026-12-21T04:26:08Z',
                                       'DD2 SA1 RS4 DAS 6D Nors ASC minbet 10');
            INSERT INTO shoe VALUES(1,1,2,6,'2026-12-21T04:26:08Z');
            INSERT INTO shoe VALUES(2,1,3,6,'2026-12-21T04:26:08Z');
            INSERT INTO round VALUES(1,1,'T7','10',1.0,0,0.0,-0.35,NULL,1);
            INSERT INTO round VALUES(2,1,'6T9','10',1.0,-1,0.0,-0.35,NULL,1);
            INSERT INTO round VALUES(3,1,'4','10',1.0,-2,0.0,-0.35,NULL,0);
            INSERT INTO round VALUES(4,2,'','10',1.0,0,0.0,-0.35,NULL,0);
            INSERT INTO card VALUES(1,0,'T',1,-1,0.0), (1,1,'6',1,0,0.0), (1,2,'T',0,-1,0.0),
                                   (1,3,'7',0,-1,0.0), (2,0,'8',1,-1,0.0), (2,1,'8',2,-1,0.0),
                                   (2,2,'6',0,0,0.0), (2,3,'T',1,-1,0.0), (2,4,'3',2,0,0.0),
                                   (2,5,'T',2,-1,0.0), (2,6,'T',0,-2,0.0), (2,7,'9',0,-2,0.0),
                                   (3,0,'5',1,-1,0.0), (3,1,'5',1,0,0.0), (3,2,'4',0,1,0.0),
                                   (4,0,'9',1,0,0.0);
            INSERT INTO player_hand VALUES(1,1,'T6','Lose',0), (2,1,'8T','Win',0),
                                          (2,2,'83T','Win',1), (3,1,'55','',0), (4,1,'9','',0);
            INSERT INTO advice VALUES(1,0,1,3,'Stand'), (2,0,1,3,'Split'), (2,1,1,4,'Stand'),
                                     (2,2,2,5,'Double'), (2,3,2,6,'Stand'), (3,0,1,3,'Double');
        )sql"),
                  SQLITE_OK);
    }
    {
        Journal j;
        ASSERT_TRUE(j.open(path)) << j.problem();
        EXPECT_EQ(j.take_problem(), "");
        const std::vector<Round> rounds = j.rounds_of_session(1);
        ASSERT_EQ(rounds.size(), 4u);
        EXPECT_EQ(rounds[1].hands,
                  (std::vector<PlayerHand>{{"8T", "Win", false}, {"83T", "Win", true}}));
        EXPECT_EQ(rounds[1].advice.size(), 4u);
        EXPECT_EQ(rounds[1].cards.size(), 8u);
        // The shoe's number, not its row id: round 4 points at shoe row 2, whose number is 3.
        EXPECT_EQ(rounds[3].shoe, 3);
        EXPECT_FALSE(rounds[3].complete);
        // The second version had no place for a table state, so the migrated file has none to
        // offer.
        EXPECT_EQ(j.left_in_play(), std::nullopt);
        // A new session keeps its table in the migrated file.
        begin(j);
        // No round has been written in this session, hence the 0 for the last round. The state
        // still needs a session to belong to, and it reads back below as session 2, after the one
        // already in the file.
        ASSERT_TRUE(j.keep_table({0, 5, 0, "the table"}));
    }
    Raw raw(path);
    EXPECT_EQ(raw.one("PRAGMA user_version"), std::to_string(kSchemaVersion));
    EXPECT_EQ(raw.one("SELECT count(*) FROM pragma_foreign_key_check"), "0");
    Journal j;
    ASSERT_TRUE(j.open(path));
    EXPECT_EQ(j.left_in_play(), (TableState{2, 5, 0, "the table"}));
    EXPECT_EQ(j.rounds_of_session(1).size(), 4u);
}

TEST(JournalMigration, AFileFromANewerVersionIsLeftAlone) {
    Folder f;
    const std::string path = f.file(kFileName);
    {
        Raw newer(path);
        // The test needs 9 to be above kSchemaVersion. Should the schema ever get that far, this
        // number has to grow with it.
        newer.exec("CREATE TABLE later (x); PRAGMA user_version = 9;");
    }
    // Taken after Raw has closed the file, so that its own last writes are not counted as a
    // change.
    const std::string before = bytes_of(path);
    Journal j;
    EXPECT_FALSE(j.open(path));
    EXPECT_THAT(j.take_problem(), HasSubstr("newer version"));
    begin(j);
    // The journal is off after the refused open. Calls on it still have to be harmless, and a
    // write reports 0 like any other failure.
    EXPECT_EQ(j.write_round(made_up_round(1)), 0);
    // Closed before the comparison, so that a write made on closing would be seen too.
    j.close();
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both binary files when they
    // differ.
    EXPECT_TRUE(bytes_of(path) == before) << "the file was changed";
}

// ---- A damaged file is moved aside and a new one started ----

std::string aside_name(const std::string& path) {
    // Ten characters of date and the closing zero fit in the buffer. The day is that of the local
    // clock, so on 21 December 2026 the name is the path followed by ".damaged-2026-12-21".
    char day[16];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
    return path + ".damaged-" + day;
}

// A journal file of a few hundred rounds, closed.
void fill(const std::string& path, int rounds) {
    // The journal is destroyed when the function returns, so the callers change a closed file with
    // its log already copied in. The function returns nothing because the ASSERT macros can be
    // used only in void functions.
    Journal j;
    ASSERT_TRUE(j.open(path));
    begin(j);
    for (int n = 0; n < rounds; ++n)
        ASSERT_GT(j.write_round(made_up_round(n)), 0);
}

// A plain function pointer is enough, since the lambdas below capture nothing: all they need is
// the path.
struct Damage {
    const char* name;
    void (*make)(const std::string& path);
};

const Damage kDamages[] = {
    {"garbage",
     [](const std::string& path) {
         // Made by a formula, so it is the same in each run: byte 0 is 0 and byte 1 is 0xBB
         // (2654435761 shifted right by 13 is 324027, whose low byte is 187). It does not begin
         // with the text that marks an SQLite file.
         std::string junk(20000, '\0');
         for (std::size_t i = 0; i < junk.size(); ++i)
             junk[i] = static_cast<char>((i * 2654435761u) >> 13);
         write_bytes(path, junk);
     }},
    {"text", [](const std::string& path) { write_bytes(path, "rounds: 8 T 8 6\n"); }},
    {"cut off",
     [](const std::string& path) {
         // The header and the first pages stay good, but they speak of pages that lie beyond the
         // new end of the file.
         fill(path, 300);
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"damaged inside",
     [](const std::string& path) {
         fill(path, 300);
         // Every page but the first (the header and the list of tables) overwritten.
         std::string bytes = bytes_of(path);
         // Starts after the first 4096 bytes, SQLite's default page size. The header still reads
         // as a good database, so the damage shows only once a later page is looked at. The
         // pattern depends on the low byte of the offset: 0xA5 at 4096, 0xA4 at 4097.
         for (std::size_t i = 4096; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
         write_bytes(path, bytes);
     }},
    {"another program's database",
     [](const std::string& path) {
         // This is a sound database, and its user_version is 0 just as in a new, empty file. The
         // version alone cannot tell the two apart; the foreign table has to.
         Raw other(path);
         other.exec("CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x');");
     }},
};

TEST(JournalDamage, IsMovedAsideUntouchedAndANewJournalTakesTheRounds) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        Folder f;
        const std::string path = f.file(kFileName);
        d.make(path);
        // The bytes as they were before any journal saw them, to compare with the file moved
        // aside.
        const std::string damaged = bytes_of(path);

        Journal j;
        // open succeeds although the file was bad, because a new journal has taken its place. The
        // trouble is told through take_problem alone.
        ASSERT_TRUE(j.open(path));
        begin(j);
        const auto id = j.write_round(made_up_round(3));
        ASSERT_GT(id, 0) << j.problem();
        EXPECT_EQ(j.session_rounds(), std::vector<Round>{as_written(made_up_round(3), id, 1)});

        // Taking the problem also clears it, so the text is kept here for several checks.
        const std::string problem = j.take_problem();
        EXPECT_THAT(problem, HasSubstr("damaged"));
        EXPECT_THAT(problem, HasSubstr(path));
        EXPECT_THAT(problem, HasSubstr(aside_name(path)));
        EXPECT_EQ(j.take_problem(), ""); // told once
        EXPECT_TRUE(bytes_of(aside_name(path)) == damaged) << "the damaged file was changed";
    }
}

TEST(JournalDamage, AnEarlierDamagedFileOfTheSameDayIsNotReplaced) {
    Folder f;
    const std::string path = f.file(kFileName);
    // Takes the name the journal would choose first, so it has to find another: the same with "-2"
    // added.
    write_bytes(aside_name(path), "the first damaged journal of the day");
    write_bytes(path, "the second");
    Journal j;
    ASSERT_TRUE(j.open(path));
    EXPECT_THAT(j.take_problem(), HasSubstr(aside_name(path) + "-2"));
    EXPECT_EQ(bytes_of(aside_name(path)), "the first damaged journal of the day");
    EXPECT_EQ(bytes_of(aside_name(path) + "-2"), "the second");
}

// ---- Files and folders that cannot be written ----

// A tmpfs mounted for one test; only root may mount.
class Tmpfs {
public:
    Tmpfs(const std::string& at, const char* options, unsigned long flags) : at_(at) {
        // The user is checked first, so mount is not even tried without root. Nothing is thrown on
        // failure; the test asks mounted() and skips itself.
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", flags, options) == 0;
    }
    ~Tmpfs() {
        // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
        // The Folder around it can then remove the empty directory that is left.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string at_;
    bool mounted_ = false;
};

TEST(JournalFaults, AReadOnlyFolderTurnsTheJournalOffAndSaysWhere) {
    Folder f;
    const std::string folder = f.file("data");
    fs::create_directory(folder);
    // Root writes through permissions, so for root the folder is a read-only mount.
    std::unique_ptr<Tmpfs> ro;
    if (::geteuid() == 0) {
        ro = std::make_unique<Tmpfs>(folder, "size=64k", MS_RDONLY);
        if (!ro->mounted()) GTEST_SKIP() << "running as root without the right to mount";
    } else {
        // The folder can still be entered and listed, but no file can be created in it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const std::string path = (fs::path(folder) / kFileName).string();
    Journal j;
    EXPECT_FALSE(j.open(path));
    EXPECT_FALSE(j.is_open());
    begin(j);
    // With the journal off each call gives its empty answer: 0, false or no rounds. The game can
    // go on calling it without asking is_open first.
    EXPECT_EQ(j.write_round(made_up_round(1)), 0);
    EXPECT_FALSE(j.remove_round(1));
    EXPECT_THAT(j.session_rounds(), IsEmpty());
    const std::string problem = j.take_problem();
    EXPECT_THAT(problem, HasSubstr(path));
    EXPECT_THAT(problem, HasSubstr("cannot be written"));
    EXPECT_EQ(j.take_problem(), "");
}

// The session's statements are prepared as they first run, long after the file was opened: one
// that cannot be prepared then (its table gone behind the journal's back) fails the rounds that
// need it as a write fault, told once, and the journal goes on with the others.
TEST(JournalFaults, AStatementThatCannotBePreparedFailsOnlyTheRoundsThatNeedIt) {
    Folder f;
    const std::string path = f.file(kFileName);
    Journal j;
    ASSERT_TRUE(j.open(path)) << j.problem();
    begin(j);
    Raw raw(path);
    // Done through the second connection, after the journal has opened and checked the file.
    ASSERT_EQ(raw.exec("DROP TABLE advice"), SQLITE_OK);

    // This round carries advice, so one of its inserts has no table to go to, and the round must
    // fail as a whole.
    EXPECT_EQ(j.write_round(made_up_round(1)), 0);
    EXPECT_THAT(j.take_problem(), HasSubstr("could not be written"));
    EXPECT_TRUE(j.is_open());
    Round without_advice = made_up_round(2);
    without_advice.advice.clear();
    EXPECT_GT(j.write_round(without_advice), 0) << j.problem();
    // A single dealer text means a single row. Had the failed round left its row behind, its
    // dealer cards would stand in the list too, parted by a comma.
    EXPECT_EQ(raw.one("SELECT group_concat(dealer) FROM round"), without_advice.dealer);
    EXPECT_EQ(j.take_problem(), "");
}

TEST(JournalFaults, AFullDiskLosesOnlyTheRoundsThatFoundNoRoom) {
    Folder f;
    const std::string folder = f.file("small");
    fs::create_directory(folder);
    // Declared before the journal, so the journal closes its files before the disk is unmounted.
    Tmpfs disk(folder, "size=512k", 0);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    // Most of the disk taken by something else.
    const std::string filler = (fs::path(folder) / "filler").string();
    // Leaves about 152 of the 512 KB for the journal and its log, so the disk is full after few
    // rounds.
    write_bytes(filler, std::string(360 * 1024, 'x'));

    Journal j;
    ASSERT_TRUE(j.open((fs::path(folder) / kFileName).string())) << j.problem();
    begin(j);
    std::vector<Round> written;
    int refused = 0;
    // Stops at the first round refused. The limit of 5000 only keeps the loop from running on if
    // the disk never fills.
    for (int n = 0; n < 5000 && refused == 0; ++n) {
        const auto id = j.write_round(made_up_round(n));
        if (id == 0)
            ++refused;
        else
            written.push_back(as_written(made_up_round(n), id, 1));
    }
    ASSERT_EQ(refused, 1) << "the disk never filled";
    EXPECT_THAT(j.take_problem(), HasSubstr("the disk is full"));
    EXPECT_TRUE(j.is_open());
    // Reading still works on the full disk, and the refused round has left nothing of itself
    // behind.
    EXPECT_EQ(j.session_rounds(), written);

    // Room again: the next round is written.
    fs::remove(filler);
    // The journal is not reopened: the same connection has to recover once there is room. Number
    // 9000 lies beyond the loop's range, so this round cannot be mistaken for one of those.
    const auto id = j.write_round(made_up_round(9000));
    ASSERT_GT(id, 0) << j.problem();
    written.push_back(as_written(made_up_round(9000), id, 1));
    EXPECT_EQ(j.session_rounds(), written);
    EXPECT_EQ(j.take_problem(), ""); // told once
}

// A VFS over the default one whose writes or reads fail while told to, as a failing disk would.
// It counts the flushes to the disk.
struct FailingDisk {
    // All of this is static because SQLite calls plain function pointers, which cannot carry an
    // object of their own. The faults and the count are therefore shared by every file opened
    // through this VFS, and a test has to set them back itself.
    static inline std::atomic<int> write_fault{0}; // the SQLite code a write returns; 0: none
    static inline std::atomic<int> read_fault{0};
    static inline std::atomic<int> syncs{0};
    // Doubles as the mark that the VFS is registered: it is null until name() has run once.
    static inline sqlite3_vfs* base = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};

    // What SQLite sees as an open file. The sqlite3_file has to be the first member, because
    // SQLite hands back a pointer to it and real() casts that to the whole File.
    struct File {
        sqlite3_file file;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Sets up and registers the VFS on the first call and gives just its name on later ones, so a
    // test can call it for each open.
    static const char* name() {
        if (base != nullptr) return vfs.zName;
        base = sqlite3_vfs_find(nullptr);
        // The copy keeps the default VFS's functions for deleting, looking up paths, time and the
        // rest. Only xOpen, the name and the file size are replaced.
        vfs = *base;
        vfs.zName = "failing-disk";
        // SQLite allocates this many bytes for each file: room for the shim and, right behind it,
        // for the default VFS's own file object.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
        vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
            auto* shim = reinterpret_cast<File*>(f);
            shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
            const int rc = base->xOpen(base, name, shim->real, flags, out);
            // SQLite calls xClose on any file whose pMethods is set, even if the open failed. Null
            // tells it that there is nothing to close.
            shim->file.pMethods = rc == SQLITE_OK ? wrap(shim->real->pMethods) : nullptr;
            return rc;
        };
        // The 0 keeps it from becoming the default, so only journals that ask for it by name run
        // on the failing disk.
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }
    static const sqlite3_io_methods* wrap(const sqlite3_io_methods* m) {
        // The copy brings along iVersion, which tells SQLite whether it may call the shared-memory
        // and fetch methods. The replacements below go through the table of the file they are
        // given, so one shared table serves all files.
        methods = *m;
        methods.xClose = [](sqlite3_file* f) {
            sqlite3_file* r = real(f);
            return r->pMethods->xClose(r);
        };
        methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            // The fault is looked up on each call, so a test can switch it on and off while the
            // file is open. A failing read never reaches the real file.
            if (const int fault = read_fault.load()) return fault;
            return real(f)->pMethods->xRead(real(f), p, n, at);
        };
        methods.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            // A failing write puts nothing on the disk, not even a part of the data.
            if (const int fault = write_fault.load()) return fault;
            return real(f)->pMethods->xWrite(real(f), p, n, at);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
            return real(f)->pMethods->xTruncate(real(f), n);
        };
        methods.xSync = [](sqlite3_file* f, int flags) {
            // Counts the flushes of the database and of its log alike, since both are opened
            // through this VFS.
            ++syncs;
            return real(f)->pMethods->xSync(real(f), flags);
        };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
            return real(f)->pMethods->xFileSize(real(f), n);
        };
        methods.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        methods.xUnlock = [](sqlite3_file* f, int l) {
            return real(f)->pMethods->xUnlock(real(f), l);
        };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        methods.xSectorSize = [](sqlite3_file* f) {
            return real(f)->pMethods->xSectorSize(real(f));
        };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        // The write-ahead log keeps its index in shared memory, so these four methods have to be
        // passed on for the journal to work in that mode.
        methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, p);
        };
        methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        methods.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        methods.xShmUnmap = [](sqlite3_file* f, int del) {
            return real(f)->pMethods->xShmUnmap(real(f), del);
        };
        // Pages handed out through memory mapping do not pass through xRead, so read_fault has no
        // say over them.
        methods.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
            return real(f)->pMethods->xFetch(real(f), at, n, p);
        };
        methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return real(f)->pMethods->xUnfetch(real(f), at, p);
        };
        return &methods;
    }
};

// The reference picks which of the two switches a case turns, and the test compares its address to
// tell writes from reads.
struct InjectedFault {
    const char* name;
    std::atomic<int>& which;
    int code;
    const char* told;
};

TEST(JournalFaults, AFailingDiskLosesOnlyTheRoundItFailedAndIsToldOnce) {
    const InjectedFault cases[] = {
        {"write error", FailingDisk::write_fault, SQLITE_IOERR_WRITE, "the disk reported an error"},
        {"no space", FailingDisk::write_fault, SQLITE_FULL, "the disk is full"},
        {"read error", FailingDisk::read_fault, SQLITE_IOERR_READ, "the disk reported an error"},
    };
    for (const InjectedFault& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        const std::string path = f.file(kFileName);
        Journal j;
        // Opened while both switches are 0, so three good rounds are in the file before the disk
        // begins to fail.
        ASSERT_TRUE(j.open(path, {FailingDisk::name()})) << j.problem();
        begin(j);
        std::vector<Round> kept;
        const std::int64_t session = 1; // the first in a new file
        for (int n = 0; n < 3; ++n)
            kept.push_back(as_written(made_up_round(n), j.write_round(made_up_round(n)), 1));

        c.which = c.code;
        if (&c.which == &FailingDisk::write_fault) {
            // Two rounds fail for the same reason, yet the problem is to be told once, not once
            // for each round.
            EXPECT_EQ(j.write_round(made_up_round(3)), 0);
            EXPECT_EQ(j.write_round(made_up_round(4)), 0);
        } else {
            // Reads go to the log the writes just filled, so drop the connection's pages first.
            j.close();
            // A read error must make the open fail. It must not be taken for damage, or a good
            // file would be moved aside.
            ASSERT_FALSE(j.open(path, {FailingDisk::name()}));
        }
        // Back to 0 before anything else, as the switch is shared and would otherwise fail the
        // checks below and the next case.
        c.which = 0;
        const std::string problem = j.take_problem();
        EXPECT_THAT(problem, HasSubstr(c.told));
        EXPECT_THAT(problem, HasSubstr(path));

        // This is the way of the read case. Reopening begins a new session, so the three earlier
        // rounds are looked up by their session's id and then dropped from kept, which from here
        // on stands for the new session. A journal that stayed open goes on with rounds 0, 1, 2
        // and 5.
        if (!j.is_open()) {
            ASSERT_TRUE(j.open(path, {FailingDisk::name()}));
            begin(j);
            EXPECT_EQ(j.rounds_of_session(session), kept);
            kept.clear();
        }
        const auto id = j.write_round(made_up_round(5));
        ASSERT_GT(id, 0) << j.problem();
        kept.push_back(as_written(made_up_round(5), id, 1));
        EXPECT_EQ(j.session_rounds(), kept);
        EXPECT_EQ(j.take_problem(), "");
        EXPECT_FALSE(fs::exists(aside_name(path))); // a failing disk is not a damaged file
    }
}

// A commit does not wait for the copy of the log into the file: that copy, with its two flushes
// to the disk, waits until the table has been quiet a while, and the rounds read back the same
// before and after it. The writer's only flushes meanwhile are of a new log's first page. The
// rounds come in bursts, each filling the log, with a pause after each as between shoes.
TEST(JournalDisk, TheLogIsCopiedIntoTheFileOnlyWhenTheTableIsQuiet) {
    Folder f;
    const std::string path = f.file(kFileName);
    Journal::Options options{FailingDisk::name()};
    // Short enough for a test to wait out: the pause of 40 ms after each burst is longer than
    // these 30.
    options.quiet_before_copy = std::chrono::milliseconds(30);
    Journal j;
    ASSERT_TRUE(j.open(path, options)) << j.problem();
    begin(j);
    std::vector<Round> kept;
    for (int burst = 0; burst < 3; ++burst) {
        // Set back for each burst, so the flushes made while opening or by the copy before do not
        // count.
        FailingDisk::syncs = 0;
        for (int n = 0; n < 250; ++n) {
            // The numbers run on across the bursts, 0 to 249, 250 to 499 and 500 to 749, so each
            // round's content depends on its place in kept.
            const int number = static_cast<int>(kept.size());
            const auto id = j.write_round(made_up_round(number));
            ASSERT_GT(id, 0) << j.problem();
            kept.push_back(as_written(made_up_round(number), id, 1));
            j.copy_log_if_quiet(); // a click right after another: never quiet
        }
        EXPECT_LE(FailingDisk::syncs.load(), 1) << "burst " << burst; // a new log's first page
        EXPECT_EQ(j.session_rounds(), kept);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        FailingDisk::syncs = 0;
        j.copy_log_if_quiet();
        // One flush makes the log lasting before its pages are copied, and one does the same for
        // the database file after it.
        EXPECT_GE(FailingDisk::syncs.load(), 2) << "the log was not copied after burst " << burst;
        FailingDisk::syncs = 0;
        j.copy_log_if_quiet(); // copied once: nothing more to do
        EXPECT_EQ(FailingDisk::syncs.load(), 0);
    }
    EXPECT_EQ(j.session_rounds(), kept);
    j.close();
    EXPECT_EQ(Raw(path).one("PRAGMA integrity_check"), "ok");
    EXPECT_FALSE(fs::exists(path + "-wal")); // the close took the rest of the log
    Journal again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.rounds_of_session(1), kept);
}

// ---- A kill at any moment ----

TEST(JournalKill, AKilledSessionKeepsEveryRoundItHadWritten) {
    // The kill comes after different pauses, so that it strikes at different points of the
    // harness's work.
    for (int delay_ms : {0, 3, 17, 40, 400}) { // the last most likely in a copy of the log
        SCOPED_TRACE(delay_ms);
        Folder f;
        const std::string path = f.file(kFileName);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child sends its output into the pipe and becomes the harness. If that fails it
        // leaves through _exit, which runs none of the test program's exit handlers; the parent
        // then meets the end of the pipe, and the WIFSIGNALED check fails with its message.
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::execl(VELMORA_JOURNAL_HARNESS, VELMORA_JOURNAL_HARNESS, path.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its own writing end by now. Were it still open, the last read loop
        // would wait for ever, as a pipe ends only when no writer is left.
        FILE* from = ::fdopen(out[0], "r");
        long long session = 0;
        std::map<long long, int> reported; // id -> round number
        char line[128];
        // Returns false only at the end of the pipe; a line of another form is passed over.
        // "session 1" sets the session, and "7 8" records that round number 7 was written with id
        // 8.
        auto read_line = [&] {
            if (std::fgets(line, sizeof line, from) == nullptr) return false;
            long long id = 0;
            int n = 0;
            if (std::sscanf(line, "session %lld", &session) == 1) return true;
            if (std::sscanf(line, "%d %lld", &n, &id) == 2) reported[id] = n;
            return true;
        };
        // Into the session, then killed at some moment of a write.
        while (reported.size() < 20 && read_line()) {}
        ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Lines sent before the kill may still lie in the pipe. Those rounds were reported as
        // written, so they have to be counted too.
        while (read_line()) {}
        std::fclose(from);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the harness ended by itself";
        ASSERT_GE(reported.size(), 20u);

        Journal j;
        ASSERT_TRUE(j.open(path));
        // A killed run leaves its log behind, and opening the file takes that in without a word:
        // it is no damage to be told of.
        EXPECT_EQ(j.take_problem(), "");
        const std::vector<Round> kept = j.rounds_of_session(session);
        // Every round it said was written is there as written; at most the one it was about to
        // report is there besides.
        ASSERT_GE(kept.size(), reported.size());
        EXPECT_LE(kept.size(), reported.size() + 1);
        // The harness writes the made-up rounds in order from 0, so the position gives the number.
        // The id is taken from the row itself here, as the loop below checks the ids against those
        // reported.
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i], as_written(made_up_round(static_cast<int>(i)), kept[i].id, 1));
        for (const auto& [id, n] : reported)
            EXPECT_EQ(kept.at(static_cast<std::size_t>(n)).id, id);
        j.close();
        EXPECT_EQ(Raw(path).one("PRAGMA integrity_check"), "ok");
    }
}

// ---- Results in units and the CSV ----

TEST(JournalResults, EachHandPaysByItsOutcome) {
    // The units expected for a bet of 2. A win pays 2 and a doubled one 4, a blackjack pays three
    // to two and so 3, a surrender loses half and so 1, and a push or a hand without an outcome
    // pays nothing.
    struct Case {
        const char* outcome;
        bool doubled;
        double units;
    };
    // clang-format off
    const Case cases[] = {
        {"Win", false, 2},    {"Win", true, 4},   {"Blackjack!", false, 3},
        {"Lose", false, -2},  {"Lose", true, -4}, {"BUST!", false, -2}, {"BUST!", true, -4},
        {"Push", false, 0},   {"Push", true, 0},  {"Srnd", false, -1},  {"", false, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(hand_result({"T8", c.outcome, c.doubled}, 2), c.units)
            << c.outcome << (c.doubled ? " doubled" : "");

    Round split;
    // The bet stands for each hand of the split, not for the round: the first wins 2, the doubled
    // second loses 4 and the push adds 0, which makes -2.
    split.bet_units = 2;
    split.hands = {{"8T", "Win", false}, {"83T", "Lose", true}, {"8", "Push", false}};
    EXPECT_EQ(round_result(split), 2 - 4 + 0);
}

// A small reader of quoted CSV, written apart from write_csv so that the test does not check the
// writer against itself. The last field of the last row is always the one being filled, so it
// starts with one row of one empty field.
std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Two quotes inside a quoted field stand for one. The second is taken here and
            // skipped, or it would be read as the end of the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                rows.back().back() += text[++i];
            else if (c == '"')
                quoted = false;
            else
                rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only a carriage return with a line feed ends a row. Either of them alone is kept as
            // text, so a wrong line end would show up in a field.
            ++i;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    // The line end after the last row has already opened another one. If that holds just one empty
    // field it is not a row and is dropped.
    if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
    return rows;
}

TEST(JournalCsv, OneRowPerHandUnderTheHeader) {
    Round plain = made_up_round(1);
    plain.shoe = 1;
    Round split;
    split.shoe = 2;
    split.cards = {{'8', 1, 0, 0}, {'T', 0, -1, -0.2}, {'8', 1, -1, -0.2}};
    split.hands = {{"8T", "Win", false}, {"83", "Lose", true}};
    split.advice = {{1, 3, "Split"}, {1, 4, "Stand"}, {2, 5, "Double"}};
    split.dealer = "T9";
    // The comma and the quotes need CSV quoting. The leading equals sign would make a spreadsheet
    // take the text for a formula, so an apostrophe is expected in front of it.
    split.bet = "=1+1, \"twice\""; // as typed by the player
    split.bet_units = 1.5;
    split.running_count = -3;
    split.true_count = -0.5;
    split.advantage = -0.45;
    split.exact_value = -0.0123;
    split.complete = false;
    Round nothing_yet; // cut short before the player had a card
    nothing_yet.shoe = 2;

    std::ostringstream out;
    write_csv({plain, split, nothing_yet}, out);
    const auto rows = parse_csv(out.str());
    // The header, one row for the plain round, two for the split and one for the round without a
    // hand.
    ASSERT_EQ(rows.size(), 5u) << out.str();
    EXPECT_EQ(rows[0], (std::vector<std::string>{"shoe", "round", "hand", "cards", "dealer",
                                                 "outcome", "doubled", "advice", "bet", "bet_units",
                                                 "result_units", "running_count", "true_count",
                                                 "advantage", "exact_value", "complete"}));
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), rows[0].size());
    EXPECT_EQ(rows[1][1], "1");
    EXPECT_EQ(rows[1][14], ""); // no exact value for this round
    // Both pieces of advice for hand 1 stand in its row, joined by a space, while "Double" goes to
    // the row of hand 2. The win pays the bet of 1.5, and the doubled loss in the next row comes
    // to -3.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "2", "1", "8T", "T9", "Win", "0",
                                                 "Split Stand", "'=1+1, \"twice\"", "1.5", "1.5",
                                                 "-3", "-0.5", "-0.45", "-0.0123", "0"}));
    EXPECT_EQ(rows[3][2], "2");
    EXPECT_EQ(rows[3][5], "Lose");
    EXPECT_EQ(rows[3][6], "1");
    EXPECT_EQ(rows[3][7], "Double");
    EXPECT_EQ(rows[3][10], "-3");
    // Rounds are numbered through the whole list: the third round is 3 although it is the second
    // of shoe 2. With no hand to show it still gets its row, so no round is missing from the file.
    EXPECT_EQ(rows[4][1], "3");
    EXPECT_EQ(rows[4][3], "");
}

TEST(JournalCsv, ExportReplacesTheChosenFileOnlyWhenWrittenWhole) {
    Folder f;
    const std::string path = f.file("session.csv");
    // An empty text means success; otherwise the result is a message for the player that names the
    // file.
    EXPECT_EQ(export_csv({made_up_round(2)}, path), "");
    std::ostringstream expected;
    write_csv({made_up_round(2)}, expected);
    EXPECT_EQ(bytes_of(path), expected.str());

    const std::string nowhere = f.file("no such folder/session.csv");
    // The folder does not exist and is not created: the export fails and leaves nothing at the
    // chosen path.
    EXPECT_THAT(export_csv({made_up_round(2)}, nowhere), HasSubstr(nowhere));
    EXPECT_FALSE(fs::exists(nowhere));
}

// ---- What the history window shows ----

TEST(JournalHistory, TheShoeOnTheTableTheSessionAndTheRoundInPlay) {
    std::vector<Round> written;
    for (int n = 0; n < 5; ++n) {
        Round r = made_up_round(n);
        r.id = n + 1;
        // Rounds with ids 1 to 3 are in shoe 1, those with ids 4 and 5 in shoe 2, which is also
        // the shoe of the round in play.
        r.shoe = n < 3 ? 1 : 2;
        written.push_back(r);
    }
    Round in_play;
    in_play.shoe = 2;
    in_play.cards = {{'T', 1, 7, 1.5}};
    in_play.hands = {{"T", "", false}};

    const History h = make_history(written, in_play);
    EXPECT_EQ(h.shoe, 2);
    EXPECT_TRUE(h.in_play);
    ASSERT_EQ(h.session.size(), 6u);
    // The two written rounds of shoe 2, ids 4 and 5, followed by the round in play. The session
    // has the five written ones and that round.
    ASSERT_EQ(h.shoe_rounds.size(), 3u);
    EXPECT_EQ(h.shoe_rounds[0].id, 4);
    EXPECT_EQ(h.shoe_rounds[2].cards, in_play.cards);

    // The count from the shoe's start through every card of its rounds.
    const std::size_t cards = written[3].cards.size() + written[4].cards.size() + 1;
    // One point more than there are cards, because the line begins with a point at card 0, before
    // anything was dealt.
    ASSERT_EQ(h.counts.size(), cards + 1);
    EXPECT_EQ(h.counts[0].card, 0);
    EXPECT_EQ(h.counts[1].running_count, written[3].cards[0].running_count);
    EXPECT_EQ(h.counts.back().card, static_cast<int>(cards));
    EXPECT_EQ(h.counts.back().true_count, 1.5);

    // The session's result after each round, and its hands by outcome.
    ASSERT_EQ(h.results.size(), 7u);
    double total = 0;
    std::array<int, kOutcomeCount> outcomes{};
    for (std::size_t i = 0; i < written.size(); ++i) {
        total += round_result(written[i]);
        EXPECT_EQ(h.results[i + 1], total) << i;
        for (const auto& hand : written[i].hands)
            ++outcomes[static_cast<std::size_t>(*outcome_of(hand.outcome))];
    }
    EXPECT_EQ(h.results.back(), total); // the round in play has no outcome yet
    EXPECT_EQ(h.outcomes, outcomes);

    // A new shoe before its first card: an empty tape and a flat count.
    Round fresh;
    fresh.shoe = 3;
    const History after_shuffle = make_history(written, fresh);
    // A round without cards is not in play, so it is not added to the session either. It still
    // says which shoe is on the table, and that shoe has no rounds yet.
    EXPECT_FALSE(after_shuffle.in_play);
    EXPECT_THAT(after_shuffle.shoe_rounds, IsEmpty());
    EXPECT_EQ(after_shuffle.counts.size(), 1u);
    EXPECT_EQ(after_shuffle.session.size(), 5u);
}

TEST(JournalHistory, RoundTexts) {
    Round r;
    r.hands = {{"8T", "Win", false}, {"839", "BUST!", true}};
    r.advice = {{1, 3, "Split"}, {2, 5, "Hit"}};
    // Cards are parted by spaces and hands by a bar, and the mark for a double stands behind the
    // hand it belongs to.
    EXPECT_EQ(player_text(r), "8 T | 8 3 9 (doubled)");
    EXPECT_EQ(outcome_text(r), "Win / BUST!");
    EXPECT_EQ(advice_text(r), "Split, Hit");
    r.hands = {{"T", "", false}};
    EXPECT_EQ(outcome_text(r), "");
}

} // namespace
