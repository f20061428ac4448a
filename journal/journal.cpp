#include "journal/journal.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "journal/schema.h"

namespace velmora::journal {
namespace {

namespace fs = std::filesystem;

std::string now_utc() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text.data();
}

std::string today_local() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::array<char, 16> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d", &tm);
    return text.data();
}

bool damaged_code(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What an SQLite fault means to the player.
std::string what_went_wrong(int code) {
    switch (code & 0xff) {
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "the file or its folder cannot be written";
    case SQLITE_CANTOPEN:
        return "the file cannot be opened or created there";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program is holding the file";
    case SQLITE_IOERR:
        return "the disk reported an error";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "the file is damaged";
    case SQLITE_NOMEM:
        return "the computer ran out of memory";
    default:
        return std::string("of an error (") + sqlite3_errstr(code) + ")";
    }
}

// The first bytes of an SQLite file tell whether it is one and how long it claims to be. A
// file shorter than it claims was cut off: SQLite itself would only notice when a read reaches
// the missing pages, perhaps in the middle of a session.
bool looks_cut_off_or_foreign(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0) return false; // no file, or an empty one SQLite starts afresh
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 100> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return true;
    if (std::memcmp(header.data(), "SQLite format 3", 16) != 0) return true;
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    std::uint32_t page_size = (std::uint32_t{header[16]} << 8) | header[17];
    if (page_size == 1) page_size = 65536;
    const std::uint32_t pages = be32(28);
    const bool pages_valid = pages != 0 && be32(24) == be32(92);
    // With a log beside it (write-ahead, or the rollback journal of a first-version file cut
    // off in a transaction) the file may rightly differ until SQLite has applied the log.
    if (!pages_valid || fs::exists(path + "-wal", ec) || fs::exists(path + "-journal", ec))
        return false;
    return size < std::uint64_t{pages} * page_size;
}

// Renames without ever replacing a file that is already there.
bool move_without_overwriting(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
    if (errno == EEXIST) return false;
    // A file system without hard links.
    std::error_code ec;
    if (fs::exists(to, ec)) return false;
    fs::rename(from, to, ec);
    return !ec;
}

// A kept statement is prepared the first time it runs: a start that only checks for a shoe left in
// play prepares that one statement, not the two dozen the session writes with.
class Stmt {
public:
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(s_); }
    int prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    }
    // Or prepared by ready(), the first time it runs.
    void keep(sqlite3* db, const char* sql) {
        db_ = db;
        sql_ = sql;
    }
    int ready() { return s_ != nullptr || db_ == nullptr ? SQLITE_OK : prepare(db_, sql_); }
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
    sqlite3* db_ = nullptr;
    const char* sql_ = nullptr;
};

// Runs a prepared statement with its parameters bound, to its end; resets it either way.
class Run {
public:
    // A statement that cannot be prepared makes the run fail with that fault.
    explicit Run(Stmt& s) : code_(s.ready()), s_(s.get()) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() {
        if (s_ == nullptr) return;
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Run& bind(int i, std::int64_t v) {
        if (code_ == SQLITE_OK) keep(sqlite3_bind_int64(s_, i, v));
        return *this;
    }
    Run& bind(int i, int v) { return bind(i, static_cast<std::int64_t>(v)); }
    Run& bind(int i, bool v) { return bind(i, v ? 1 : 0); }
    Run& bind(int i, double v) {
        if (code_ == SQLITE_OK) keep(sqlite3_bind_double(s_, i, v));
        return *this;
    }
    Run& bind(int i, const std::string& v) {
        if (code_ == SQLITE_OK)
            keep(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC));
        return *this;
    }
    template <class T> Run& bind(int i, const std::optional<T>& v) {
        if (v) return bind(i, *v);
        if (code_ == SQLITE_OK) keep(sqlite3_bind_null(s_, i));
        return *this;
    }
    // SQLITE_ROW while there are rows, SQLITE_DONE at the end, or the fault.
    int step() {
        if (code_ != SQLITE_OK) return code_;
        return sqlite3_step(s_);
    }
    // Runs a statement that returns no rows: SQLITE_OK or the fault.
    int done() {
        const int rc = step();
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_stmt* get() const { return s_; }

private:
    void keep(int rc) {
        if (code_ == SQLITE_OK) code_ = rc;
    }
    int code_;
    sqlite3_stmt* s_;
};

std::string column_text(sqlite3_stmt* s, int i) {
    const auto* p = sqlite3_column_text(s, i);
    return p != nullptr ? std::string(reinterpret_cast<const char*>(p),
                                      static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                        : std::string();
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A simulation's columns before its totals, in the order they are bound and read.
constexpr const char* kSimulationColumns =
    "started, version, rules, seats, seat, pen, burn_shown, flat, max_bet, bankroll, trip, "
    "seed, shoes, first_shoe, last_shoe, complete";
constexpr int kSimulationFixed = 16;

std::string total_columns() {
    std::string out;
    for (const char* name : kSimulationTotalNames)
        out += std::string(", ") + name;
    return out;
}

std::string insert_simulation_sql() {
    std::string values;
    for (std::size_t i = 1; i <= kSimulationFixed + kSimulationTotals; ++i)
        values += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return std::string("INSERT INTO simulation (") + kSimulationColumns + total_columns() +
           ") VALUES (" + values + ")";
}

std::string select_simulations_sql() {
    return std::string("SELECT id, ") + kSimulationColumns + total_columns() +
           " FROM simulation ORDER BY id";
}

// A 64-bit count or seed in SQLite's signed integer, and back, every bit kept.
std::int64_t signed_bits(std::uint64_t seed) {
    return static_cast<std::int64_t>(seed);
}
std::uint64_t unsigned_bits(std::int64_t column) {
    return static_cast<std::uint64_t>(column);
}

} // namespace

struct Journal::Statements {
    Stmt begin, commit, rollback;
    Stmt session, shoe, round, card, hand, advice, remove;
    Stmt rounds, cards, hands, advices;
    Stmt keep_table, forget_table, left_in_play, drop_rounds_after, drop_empty_shoes;
    Stmt simulation, simulation_count, simulations, simulation_counts;

    // The statement that looks for a shoe left in play is prepared at once: it reads the
    // schema, so that a damaged file is found as it opens.
    int prepare(sqlite3* db) {
        static const std::string insert_simulation = insert_simulation_sql();
        static const std::string select_simulations = select_simulations_sql();
        const std::pair<Stmt*, const char*> all[] = {
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
            {&session, "INSERT INTO session (started, rules) VALUES (?1, ?2)"},
            {&shoe,
             "INSERT INTO shoe (session_id, number, decks, started) VALUES (?1, ?2, ?3, ?4)"},
            {&round, "INSERT INTO round (shoe_id, dealer, bet, bet_units, running_count, "
                     "true_count, advantage, exact_value, complete) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"},
            {&card, "INSERT INTO card (round_id, position, rank, hand, running_count, "
                    "true_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"},
            {&hand, "INSERT INTO player_hand (round_id, number, cards, outcome, doubled) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)"},
            {&advice, "INSERT INTO advice (round_id, position, hand, after_cards, text) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)"},
            {&remove, "DELETE FROM round WHERE id = ?1"},
            // ?2 = 0 reads the whole session, otherwise one shoe of it.
            {&rounds, "SELECT r.id, s.number, r.dealer, r.bet, r.bet_units, r.running_count, "
                      "r.true_count, r.advantage, r.exact_value, r.complete "
                      "FROM shoe s JOIN round r ON r.shoe_id = s.id "
                      "WHERE s.session_id = ?1 AND (?2 = 0 OR s.id = ?2) ORDER BY r.id"},
            {&cards,
             "SELECT c.round_id, c.rank, c.hand, c.running_count, c.true_count "
             "FROM shoe s JOIN round r ON r.shoe_id = s.id JOIN card c ON c.round_id = r.id "
             "WHERE s.session_id = ?1 AND (?2 = 0 OR s.id = ?2) "
             "ORDER BY c.round_id, c.position"},
            {&hands, "SELECT h.round_id, h.cards, h.outcome, h.doubled "
                     "FROM shoe s JOIN round r ON r.shoe_id = s.id "
                     "JOIN player_hand h ON h.round_id = r.id "
                     "WHERE s.session_id = ?1 AND (?2 = 0 OR s.id = ?2) "
                     "ORDER BY h.round_id, h.number"},
            {&advices, "SELECT a.round_id, a.hand, a.after_cards, a.text "
                       "FROM shoe s JOIN round r ON r.shoe_id = s.id "
                       "JOIN advice a ON a.round_id = r.id "
                       "WHERE s.session_id = ?1 AND (?2 = 0 OR s.id = ?2) "
                       "ORDER BY a.round_id, a.position"},
            {&keep_table,
             "INSERT OR REPLACE INTO table_state (id, session_id, shoe_id, shoe_number, "
             "shoe_decks, shoe_started, last_round_id, cards_seen, snapshot) "
             "VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"},
            {&forget_table, "DELETE FROM table_state"},
            {&left_in_play,
             "SELECT t.session_id, t.shoe_id, t.shoe_number, t.shoe_decks, t.shoe_started, "
             "t.last_round_id, t.cards_seen, t.snapshot, s.started, s.rules "
             "FROM table_state t JOIN session s ON s.id = t.session_id"},
            {&drop_rounds_after, "DELETE FROM round WHERE id > ?2 AND shoe_id IN "
                                 "(SELECT id FROM shoe WHERE session_id = ?1)"},
            // The shoes such rounds began; the shoe the state goes on with is older.
            {&drop_empty_shoes, "DELETE FROM shoe WHERE session_id = ?1 AND id > ?2 AND NOT EXISTS "
                                "(SELECT 1 FROM round WHERE round.shoe_id = shoe.id)"},
            {&simulation, insert_simulation.c_str()},
            {&simulation_count, "INSERT INTO simulation_count (simulation_id, true_count, "
                                "rounds, bet, won) VALUES (?1, ?2, ?3, ?4, ?5)"},
            {&simulations, select_simulations.c_str()},
            {&simulation_counts, "SELECT simulation_id, true_count, rounds, bet, won "
                                 "FROM simulation_count ORDER BY simulation_id, true_count"},
        };
        for (const auto& [stmt, sql] : all)
            stmt->keep(db, sql);
        return left_in_play.ready();
    }
};

Journal::Journal() = default;

Journal::~Journal() {
    shut();
}

bool Journal::open(const std::string& path) {
    return open(path, Options{});
}

bool Journal::open(const std::string& path, const Options& options) {
    shut();
    path_ = path;
    options_ = options;
    moved_aside_ = false;
    session_id_ = shoe_id_ = 0;
    left_.reset();
    return open_file();
}

void Journal::close() {
    shut();
}

void Journal::shut() {
    statements_.reset();
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// SQLite's own threshold: about 4 MiB of log.
constexpr int kCopyAt = 1000;

// The copy of the log into the file flushes the log and then the file to the disk, which on a
// busy disk takes tens of milliseconds: made by the commit that fills the log, as SQLite makes
// it by itself, it would hold up whichever click that was. It waits for a quiet moment at the
// table instead (copy_log_if_quiet), unless the log has grown far beyond its size.
void Journal::log_grown(int frames) {
    last_commit_ = std::chrono::steady_clock::now();
    if (frames < kCopyAt) return;
    copy_due_ = true;
    if (frames >= 8 * kCopyAt) copy_log();
}

void Journal::copy_log_if_quiet() {
    if (copy_due_ && std::chrono::steady_clock::now() - last_commit_ >= options_.quiet_before_copy)
        copy_log();
}

void Journal::copy_log() {
    // A copy that fails leaves the rounds in the log, which the next copy, or the close, takes.
    if (db_ != nullptr && sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                                    nullptr) == SQLITE_OK)
        copy_due_ = false;
}

void Journal::tell(std::string text) {
    if (problem_.empty()) problem_ = std::move(text);
}

std::string Journal::take_problem() {
    if (told_ || problem_.empty()) return {};
    told_ = true;
    return problem_;
}

bool Journal::open_file() {
    if (looks_cut_off_or_foreign(path_)) return fault(SQLITE_CORRUPT, "opened");

    std::error_code ec;
    const fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);

    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, options_.vfs);
    if (rc != SQLITE_OK) {
        shut();
        // Say that it is the folder that refused the file.
        if ((rc & 0xff) == SQLITE_CANTOPEN && !folder.empty() &&
            ::access(folder.c_str(), W_OK) != 0)
            rc = SQLITE_READONLY;
        return fault(rc, "opened");
    }
    sqlite3_extended_result_codes(db_, 1);
    // A second copy of the program writing the same file waits a little rather than fail.
    sqlite3_busy_timeout(db_, 250);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        shut();
        return fault(SQLITE_READONLY, "opened");
    }
    // A round is one transaction in the write-ahead log: a kill at any moment leaves every
    // committed round in the file. NORMAL skips the flush to the disk at each commit, which
    // only a power cut could make matter: it may take the last rounds, never the file. The log
    // is copied into the file when the table is quiet (log_grown), so that no commit waits for
    // the copy's flushes; a commit flushes only the first page of a new log.
    // The version is read before anything is written, so that a file this program does not
    // take stays exactly as it was.
    int version = 0;
    rc = read_version(version);
    if (rc == SQLITE_OK) rc = exec(db_, "PRAGMA journal_mode = WAL");
    if (rc == SQLITE_OK) rc = exec(db_, "PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK)
        sqlite3_wal_hook(
            db_,
            [](void* self, sqlite3*, const char*, int frames) {
                static_cast<Journal*>(self)->log_grown(frames);
                return SQLITE_OK;
            },
            this);
    if (rc == SQLITE_OK) rc = bring_up_to_date(version);
    if (rc == kNewerFile) {
        shut();
        tell("The journal of rounds at " + path_ +
             " was written by a newer version of Velmora, so this one leaves it as it is and "
             "keeps no journal this time. Play goes on as usual.");
        return false;
    }
    if (rc == SQLITE_OK) {
        statements_ = std::make_unique<Statements>();
        rc = statements_->prepare(db_);
    }
    if (rc != SQLITE_OK) {
        // A file that cannot be set up is left for this run; a damaged one is replaced.
        if (!damaged_code(rc)) shut();
        return fault(rc, "opened");
    }
    return true;
}

int Journal::read_version(int& v) {
    {
        Stmt s;
        int rc = s.prepare(db_, "PRAGMA user_version");
        if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
        v = sqlite3_column_int(s.get(), 0);
    }
    if (v > kSchemaVersion) return kNewerFile;
    if (v == 0) {
        // A file of ours always has a version; tables without one belong to something else.
        Stmt s;
        int rc = s.prepare(db_, "SELECT count(*) FROM sqlite_schema");
        if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
        if (sqlite3_column_int(s.get(), 0) != 0) return SQLITE_NOTADB;
    }
    return SQLITE_OK;
}

int Journal::bring_up_to_date(int v) {
    if (v == kSchemaVersion) return exec(db_, "PRAGMA foreign_keys = ON");

    // Moving a table's rows to new tables must not set off the cascades, so the keys are
    // enforced only once the file is at the new version.
    int rc = exec(db_, "PRAGMA foreign_keys = OFF");
    if (rc == SQLITE_OK) rc = exec(db_, "BEGIN IMMEDIATE");
    for (int i = 0; rc == SQLITE_OK && i < schema::kStepCount; ++i) {
        if (schema::kSteps[i].from < v) continue;
        rc = exec(db_, schema::kSteps[i].sql);
        if (rc == SQLITE_OK) {
            const std::string set =
                "PRAGMA user_version = " + std::to_string(schema::kSteps[i].from + 1);
            rc = exec(db_, set.c_str());
        }
    }
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        return rc;
    }
    return exec(db_, "PRAGMA foreign_keys = ON");
}

bool Journal::fault(int code, const char* doing) {
    if (damaged_code(code)) {
        shut();
        if (moved_aside_) {
            tell("The journal of rounds at " + path_ +
                 " is damaged again, so Velmora keeps no journal for the rest of this run. "
                 "Play goes on as usual.");
            return false;
        }
        moved_aside_ = true;
        const std::string base = path_ + ".damaged-" + today_local();
        std::string aside = base;
        bool moved = false;
        for (int n = 2; n < 1000 && !moved; ++n) {
            moved = move_without_overwriting(path_, aside);
            if (!moved) {
                std::error_code ec;
                if (!fs::exists(aside, ec)) break; // the move itself failed
                aside = base + "-" + std::to_string(n);
            }
        }
        if (!moved) {
            tell("The journal of rounds at " + path_ +
                 " is damaged, and it could not be moved aside to start a new one, so Velmora "
                 "keeps no journal this time. Play goes on as usual.");
            return false;
        }
        // The log and its index belong to the damaged file: the log goes with it, the index
        // is rebuilt from a log and can go.
        move_without_overwriting(path_ + "-wal", aside + "-wal");
        std::error_code ec;
        fs::remove(path_ + "-shm", ec);
        tell("The journal of rounds at " + path_ +
             " could not be read: it is damaged, or it is not a journal. It was moved aside as " +
             aside + " and a new journal was started. Play goes on as usual.");
        // The session and the shoe are written again into the new file with the next round.
        session_id_ = shoe_id_ = 0;
        return open_file();
    }
    const std::string why = what_went_wrong(code);
    if (db_ == nullptr) {
        tell("Velmora cannot keep its journal of rounds at " + path_ +
             ": the journal could not be " + doing + " because " + why +
             ". Play goes on as usual; the rounds of this run are not "
             "kept.");
        return false;
    }
    tell("The journal of rounds at " + path_ + " could not be " + doing + " because " + why +
         ". Play goes on as usual; Velmora tries again with the next round.");
    return false;
}

void Journal::begin_session(const Session& session) {
    session_ = session;
    if (session_->started.empty()) session_->started = now_utc();
    session_id_ = 0;
    shoe_.reset();
    shoe_id_ = 0;
}

void Journal::begin_shoe(const Shoe& shoe) {
    shoe_ = shoe;
    if (shoe_->started.empty()) shoe_->started = now_utc();
    shoe_id_ = 0;
}

bool Journal::ensure_session_and_shoe() {
    if (!session_) begin_session(Session{});
    if (!shoe_) begin_shoe(Shoe{});
    return true;
}

template <class Body> bool Journal::write_transaction(Body&& body) {
    for (int attempt = 0; attempt < 2 && db_ != nullptr; ++attempt) {
        Statements& st = *statements_;
        const std::int64_t session_before = session_id_, shoe_before = shoe_id_;
        int rc = Run(st.begin).done();
        if (rc == SQLITE_OK) rc = body(st);
        if (rc == SQLITE_OK) rc = Run(st.commit).done();
        if (rc == SQLITE_OK) return true;

        if (!sqlite3_get_autocommit(db_)) Run(st.rollback).done();
        session_id_ = session_before;
        shoe_id_ = shoe_before;
        if (!fault(rc, "written") || attempt > 0) return false;
    }
    return false;
}

int Journal::write_session(Statements& st) {
    if (session_id_ != 0) return SQLITE_OK;
    const int rc = Run(st.session).bind(1, session_->started).bind(2, session_->rules).done();
    if (rc == SQLITE_OK) session_id_ = sqlite3_last_insert_rowid(db_);
    return rc;
}

std::int64_t Journal::write_round(const Round& round) {
    ensure_session_and_shoe();
    std::int64_t id = 0;
    const bool written = write_transaction([&](Statements& st) {
        int rc = write_session(st);
        if (rc == SQLITE_OK && shoe_id_ == 0) {
            rc = Run(st.shoe)
                     .bind(1, session_id_)
                     .bind(2, shoe_->number)
                     .bind(3, shoe_->decks)
                     .bind(4, shoe_->started)
                     .done();
            if (rc == SQLITE_OK) shoe_id_ = sqlite3_last_insert_rowid(db_);
        }
        if (rc == SQLITE_OK) {
            rc = Run(st.round)
                     .bind(1, shoe_id_)
                     .bind(2, round.dealer)
                     .bind(3, round.bet)
                     .bind(4, round.bet_units)
                     .bind(5, round.running_count)
                     .bind(6, round.true_count)
                     .bind(7, round.advantage)
                     .bind(8, round.exact_value)
                     .bind(9, round.complete)
                     .done();
            id = sqlite3_last_insert_rowid(db_);
        }
        for (std::size_t i = 0; rc == SQLITE_OK && i < round.cards.size(); ++i) {
            const Card& c = round.cards[i];
            rc = Run(st.card)
                     .bind(1, id)
                     .bind(2, static_cast<int>(i))
                     .bind(3, std::string(1, c.rank))
                     .bind(4, c.hand)
                     .bind(5, c.running_count)
                     .bind(6, c.true_count)
                     .done();
        }
        for (std::size_t i = 0; rc == SQLITE_OK && i < round.hands.size(); ++i) {
            const PlayerHand& h = round.hands[i];
            rc = Run(st.hand)
                     .bind(1, id)
                     .bind(2, static_cast<int>(i + 1))
                     .bind(3, h.cards)
                     .bind(4, h.outcome)
                     .bind(5, h.doubled)
                     .done();
        }
        for (std::size_t i = 0; rc == SQLITE_OK && i < round.advice.size(); ++i) {
            const Advice& a = round.advice[i];
            rc = Run(st.advice)
                     .bind(1, id)
                     .bind(2, static_cast<int>(i))
                     .bind(3, a.hand)
                     .bind(4, a.after_cards)
                     .bind(5, a.text)
                     .done();
        }
        return rc;
    });
    return written ? id : 0;
}

bool Journal::keep_table(const TableState& state) {
    if (!session_) begin_session(Session{});
    static const std::string none;
    return write_transaction([&](Statements& st) {
        int rc = write_session(st);
        if (rc == SQLITE_OK) {
            Run keep(st.keep_table);
            keep.bind(1, session_id_);
            if (shoe_id_ != 0) keep.bind(2, shoe_id_); // otherwise NULL: not written yet
            rc = keep.bind(3, shoe_ ? shoe_->number : 0)
                     .bind(4, shoe_ ? shoe_->decks : 0)
                     .bind(5, shoe_ ? shoe_->started : none)
                     .bind(6, state.last_round)
                     .bind(7, state.cards_seen)
                     .bind(8, state.table)
                     .done();
        }
        return rc;
    });
}

void Journal::forget_table() {
    left_.reset();
    if (db_ == nullptr) return;
    if (const int rc = Run(statements_->forget_table).done(); rc != SQLITE_OK) fault(rc, "changed");
}

std::optional<TableState> Journal::left_in_play() {
    left_.reset();
    if (db_ == nullptr) return std::nullopt;
    Run r(statements_->left_in_play);
    const int rc = r.step();
    if (rc == SQLITE_ROW) {
        sqlite3_stmt* s = r.get();
        Left l;
        l.state.session_id = sqlite3_column_int64(s, 0);
        l.shoe_id = sqlite3_column_int64(s, 1); // 0 for NULL
        if (const int number = sqlite3_column_int(s, 2); number != 0)
            l.shoe = Shoe{number, sqlite3_column_int(s, 3), column_text(s, 4)};
        l.state.last_round = sqlite3_column_int64(s, 5);
        l.state.cards_seen = sqlite3_column_int(s, 6);
        l.state.table = column_text(s, 7);
        l.session = Session{column_text(s, 8), column_text(s, 9)};
        left_ = std::move(l);
    } else if (rc != SQLITE_DONE) {
        fault(rc, "read");
    }
    return left_ ? std::optional<TableState>(left_->state) : std::nullopt;
}

bool Journal::resume() {
    if (!left_ || db_ == nullptr) return false;
    session_ = left_->session;
    session_id_ = left_->state.session_id;
    shoe_ = left_->shoe;
    shoe_id_ = left_->shoe_id;
    Statements& st = *statements_;
    int rc = Run(st.begin).done();
    if (rc == SQLITE_OK)
        rc = Run(st.drop_rounds_after).bind(1, session_id_).bind(2, left_->state.last_round).done();
    if (rc == SQLITE_OK)
        rc = Run(st.drop_empty_shoes).bind(1, session_id_).bind(2, shoe_id_).done();
    if (rc == SQLITE_OK) rc = Run(st.commit).done();
    if (rc == SQLITE_OK) return true;
    if (!sqlite3_get_autocommit(db_)) Run(st.rollback).done();
    fault(rc, "changed");
    return false;
}

bool Journal::remove_round(std::int64_t id) {
    if (db_ == nullptr || id <= 0) return false;
    const int rc = Run(statements_->remove).bind(1, id).done();
    if (rc != SQLITE_OK) {
        fault(rc, "changed");
        return false;
    }
    return sqlite3_changes(db_) == 1;
}

std::vector<Round> Journal::session_rounds() {
    if (session_id_ == 0) return {};
    return read_rounds(session_id_, 0);
}

std::vector<Round> Journal::shoe_rounds() {
    if (session_id_ == 0 || shoe_id_ == 0) return {};
    return read_rounds(session_id_, shoe_id_);
}

std::vector<Round> Journal::rounds_of_session(std::int64_t session_id) {
    return read_rounds(session_id, 0);
}

std::vector<Round> Journal::read_rounds(std::int64_t session_id, std::int64_t shoe_id) {
    std::vector<Round> rounds;
    if (db_ == nullptr) return rounds;
    Statements& st = *statements_;
    // One read transaction, so that the four lists agree with each other.
    int rc = exec(db_, "BEGIN");
    {
        Run r(st.rounds);
        r.bind(1, session_id).bind(2, shoe_id);
        while (rc == SQLITE_OK && (rc = r.step()) == SQLITE_ROW) {
            sqlite3_stmt* s = r.get();
            Round x;
            x.id = sqlite3_column_int64(s, 0);
            x.shoe = sqlite3_column_int(s, 1);
            x.dealer = column_text(s, 2);
            x.bet = column_text(s, 3);
            x.bet_units = sqlite3_column_double(s, 4);
            x.running_count = sqlite3_column_int(s, 5);
            x.true_count = sqlite3_column_double(s, 6);
            x.advantage = sqlite3_column_double(s, 7);
            if (sqlite3_column_type(s, 8) != SQLITE_NULL)
                x.exact_value = sqlite3_column_double(s, 8);
            x.complete = sqlite3_column_int(s, 9) != 0;
            rounds.push_back(std::move(x));
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // The other lists come in the rounds' order; each row finds its round by walking forward.
    auto each = [&](Stmt& stmt, auto&& add) {
        if (rc != SQLITE_OK) return;
        Run r(stmt);
        r.bind(1, session_id).bind(2, shoe_id);
        std::size_t at = 0;
        while ((rc = r.step()) == SQLITE_ROW) {
            const std::int64_t round_id = sqlite3_column_int64(r.get(), 0);
            while (at < rounds.size() && rounds[at].id != round_id)
                ++at;
            if (at == rounds.size()) {
                rc = SQLITE_CORRUPT;
                return;
            }
            add(rounds[at], r.get());
        }
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    each(st.cards, [](Round& x, sqlite3_stmt* s) {
        const std::string rank = column_text(s, 1);
        x.cards.push_back(Card{rank.empty() ? '?' : rank[0], sqlite3_column_int(s, 2),
                               sqlite3_column_int(s, 3), sqlite3_column_double(s, 4)});
    });
    each(st.hands, [](Round& x, sqlite3_stmt* s) {
        x.hands.push_back(
            PlayerHand{column_text(s, 1), column_text(s, 2), sqlite3_column_int(s, 3) != 0});
    });
    each(st.advices, [](Round& x, sqlite3_stmt* s) {
        x.advice.push_back(
            Advice{sqlite3_column_int(s, 1), sqlite3_column_int(s, 2), column_text(s, 3)});
    });
    if (!sqlite3_get_autocommit(db_)) exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        rounds.clear();
        fault(rc, "read");
    }
    return rounds;
}

std::int64_t Journal::write_simulation(const Simulation& sim) {
    std::int64_t id = 0;
    const bool written = write_transaction([&](Statements& st) {
        int rc = SQLITE_OK;
        {
            Run run(st.simulation);
            const std::string started = sim.started.empty() ? now_utc() : sim.started;
            std::optional<std::int64_t> first, last;
            if (sim.played) {
                first = signed_bits((*sim.played)[0]);
                last = signed_bits((*sim.played)[1]);
            }
            run.bind(1, started)
                .bind(2, sim.version)
                .bind(3, sim.rules)
                .bind(4, sim.seats)
                .bind(5, sim.seat)
                .bind(6, sim.pen)
                .bind(7, sim.burn_shown)
                .bind(8, sim.flat)
                .bind(9, sim.max_bet)
                .bind(10, sim.bankroll)
                .bind(11, sim.trip)
                .bind(12, signed_bits(sim.seed))
                .bind(13, signed_bits(sim.shoes))
                .bind(14, first)
                .bind(15, last)
                .bind(16, sim.complete);
            for (std::size_t i = 0; i < kSimulationTotals; ++i)
                run.bind(kSimulationFixed + 1 + static_cast<int>(i), sim.totals[i]);
            rc = run.done();
            id = sqlite3_last_insert_rowid(db_);
        }
        for (std::size_t i = 0; rc == SQLITE_OK && i < sim.by_true_count.size(); ++i) {
            const Simulation::Count& c = sim.by_true_count[i];
            rc = Run(st.simulation_count)
                     .bind(1, id)
                     .bind(2, c.true_count)
                     .bind(3, c.rounds)
                     .bind(4, c.bet)
                     .bind(5, c.won)
                     .done();
        }
        return rc;
    });
    return written ? id : 0;
}

std::vector<Simulation> Journal::simulations() {
    std::vector<Simulation> out;
    if (db_ == nullptr) return out;
    Statements& st = *statements_;
    int rc = exec(db_, "BEGIN");
    if (rc == SQLITE_OK) {
        Run r(st.simulations);
        while ((rc = r.step()) == SQLITE_ROW) {
            sqlite3_stmt* s = r.get();
            auto optional_int = [s](int i) {
                return sqlite3_column_type(s, i) == SQLITE_NULL
                           ? std::nullopt
                           : std::optional<std::int64_t>(sqlite3_column_int64(s, i));
            };
            Simulation x;
            x.id = sqlite3_column_int64(s, 0);
            x.started = column_text(s, 1);
            x.version = column_text(s, 2);
            x.rules = column_text(s, 3);
            x.seats = sqlite3_column_int(s, 4);
            x.seat = sqlite3_column_int(s, 5);
            x.pen = sqlite3_column_int(s, 6);
            x.burn_shown = sqlite3_column_int(s, 7) != 0;
            x.flat = sqlite3_column_int(s, 8) != 0;
            x.max_bet = sqlite3_column_int(s, 9);
            if (sqlite3_column_type(s, 10) != SQLITE_NULL)
                x.bankroll = sqlite3_column_double(s, 10);
            x.trip = optional_int(11);
            x.seed = unsigned_bits(sqlite3_column_int64(s, 12));
            x.shoes = unsigned_bits(sqlite3_column_int64(s, 13));
            const auto first = optional_int(14), last = optional_int(15);
            if (first && last) x.played = std::array{unsigned_bits(*first), unsigned_bits(*last)};
            x.complete = sqlite3_column_int(s, 16) != 0;
            for (std::size_t i = 0; i < kSimulationTotals; ++i)
                x.totals[i] = sqlite3_column_int64(s, kSimulationFixed + 1 + static_cast<int>(i));
            out.push_back(std::move(x));
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) {
        Run r(st.simulation_counts);
        std::size_t at = 0;
        while ((rc = r.step()) == SQLITE_ROW) {
            sqlite3_stmt* s = r.get();
            const std::int64_t id = sqlite3_column_int64(s, 0);
            while (at < out.size() && out[at].id != id)
                ++at;
            if (at == out.size()) {
                rc = SQLITE_CORRUPT;
                break;
            }
            out[at].by_true_count.push_back({sqlite3_column_int(s, 1), sqlite3_column_int64(s, 2),
                                             sqlite3_column_int64(s, 3),
                                             sqlite3_column_int64(s, 4)});
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (!sqlite3_get_autocommit(db_)) exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        out.clear();
        fault(rc, "read");
    }
    return out;
}

double hand_result(const PlayerHand& hand, double bet_units) {
    const double stake = hand.doubled ? 2 * bet_units : bet_units;
    if (hand.outcome == "Win") return stake;
    if (hand.outcome == "Blackjack!") return 1.5 * bet_units;
    if (hand.outcome == "Lose" || hand.outcome == "BUST!") return -stake;
    if (hand.outcome == "Srnd") return -0.5 * bet_units;
    return 0;
}

double round_result(const Round& round) {
    double sum = 0;
    for (const PlayerHand& h : round.hands)
        sum += hand_result(h, round.bet_units);
    return sum;
}

} // namespace velmora::journal
