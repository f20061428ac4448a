#pragma once
// The journal of rounds: sessions, shoes and rounds kept in an SQLite file, in the order they
// happened. Plain records in, plain records out; no toolkit, no table state. A fault of the file
// never reaches play: the journal keeps a plain-words text of the first one for the caller to
// show, moves a damaged file aside and starts a new one, or turns itself off.
#include <array>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace velmora::journal {

// Which hand a card went to: the dealer's, or the player's hand 1 to 4 (a split makes 2 to 4);
// a card of another seat's went to none of them.
inline constexpr int kOthers = -1;
inline constexpr int kDealer = 0;
inline constexpr int kMaxPlayerHands = 4;

// One card as it was entered, with the counts just after it.
struct Card {
    char rank = '?'; // A T 9 8 7 6 5 4 3 2
    int hand = kDealer;
    int running_count = 0;
    double true_count = 0;
    friend bool operator==(const Card&, const Card&) = default;
};

// The advice shown at one of the player's decisions.
struct Advice {
    int hand = 1;        // the player's hand it was for
    int after_cards = 0; // how many cards of the round had been entered when it showed
    std::string text;    // as shown: "Hit", "Stand", "Double", "Split", "Surrender" ...
    friend bool operator==(const Advice&, const Advice&) = default;
};

// One of the player's hands: its cards (rank letters in order), its outcome as the table shows
// it ("Win", "Lose", "BUST!", "Push", "Blackjack!", "Srnd", or empty when it has none) and
// whether it was doubled.
struct PlayerHand {
    std::string cards;
    std::string outcome;
    bool doubled = false;
    friend bool operator==(const PlayerHand&, const PlayerHand&) = default;
};

struct Round {
    std::int64_t id = 0;        // given by the journal when written; 0 for a round not written
    int shoe = 0;               // the shoe's number in the session, given by the journal when read
    std::vector<Card> cards;    // every card in entry order
    std::vector<Advice> advice; // in the order shown
    std::vector<PlayerHand> hands;
    std::string dealer;    // the dealer's rank letters in order
    std::string bet;       // the suggested bet as shown
    double bet_units = 1;  // the same in base units
    int running_count = 0; // the counts when the round started
    double true_count = 0;
    double advantage = 0;              // the advantage estimate shown, in percent
    std::optional<double> exact_value; // the exact round value, where the analysis gave it
    bool complete = true;              // false: cut short by a Shuffle or the program's end
    friend bool operator==(const Round&, const Round&) = default;
};

struct Session {
    std::string started; // ISO 8601 UTC; empty: now
    std::string rules;   // the rules in force, as the caller describes them
};

struct Shoe {
    int number = 1;
    int decks = 6;
    std::string started; // ISO 8601 UTC; empty: now
};

// The table as the player's last action left it, kept so that a shoe left in play can be
// resumed however the run ended. The journal keeps `table` as the caller gives it.
struct TableState {
    std::int64_t session_id = 0; // given by the journal when read
    int cards_seen = 0;          // the shoe's cards seen
    std::int64_t last_round = 0; // the newest round of the session the table had closed; 0: none
    std::string table;           // the caller's own record of the table
    friend bool operator==(const TableState&, const TableState&) = default;
};

// One run of the simulation window, kept whole: its configuration, the shoes it played and its
// exact totals, from which every figure of it is worked out again, bit for bit.
inline constexpr std::size_t kSimulationTotals = 21;
// The totals in the order of Simulation::totals; they are the columns' names too.
inline constexpr std::array<const char*, kSimulationTotals> kSimulationTotalNames{
    "rounds",
    "hands",
    "abandoned",
    "bet",
    "won",
    "won_squared",
    "batches",
    "batch_won_squared",
    "batch_won_rounds",
    "batch_rounds_squared",
    "wins",
    "losses",
    "pushes",
    "blackjacks",
    "busts",
    "surrenders",
    "doubles",
    "splits",
    "insurances_taken",
    "insurances_won",
    "dealer_blackjacks"};

struct Simulation {
    std::int64_t id = 0; // given by the journal when written
    std::string started; // ISO 8601 UTC; empty: now
    std::string version; // the simulator's
    // What was asked for.
    std::string rules; // the rule keys that were on, comma-separated
    int seats = 1, seat = 1;
    int pen = 7500; // the cut card, in parts of 10,000 of the shoe
    bool burn_shown = false, flat = false;
    int max_bet = 0; // units; 0 for no cap
    std::optional<double> bankroll;
    std::optional<std::int64_t> trip;
    std::uint64_t seed = 0;
    std::uint64_t shoes = 0;
    // What it played: shoes first to last, none when it was cancelled before its first shoe;
    // not complete when cancelled.
    std::optional<std::array<std::uint64_t, 2>> played;
    bool complete = true;
    // The exact totals, money in half units of the base bet.
    std::array<std::int64_t, kSimulationTotals> totals{};
    struct Count {
        int true_count = 0;
        std::int64_t rounds = 0, bet = 0, won = 0;
        friend bool operator==(const Count&, const Count&) = default;
    };
    std::vector<Count> by_true_count; // the true counts with a round, lowest first
    friend bool operator==(const Simulation&, const Simulation&) = default;
};

// The schema version this program writes; a file from an earlier version is migrated.
inline constexpr int kSchemaVersion = 4;
// The first version's tables, kept as the base every file is built up from.
extern const char* const kSchemaV1;

class Journal {
public:
    struct Options {
        // An SQLite VFS name (nullptr: the default). The tests pass one that fails on demand.
        const char* vfs = nullptr;
        // How long the table must have written nothing before a full log is copied into the file.
        std::chrono::milliseconds quiet_before_copy{1500};
    };

    Journal();
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Opens the file, creating or migrating it. Never throws: on a fault it returns false and
    // the journal stays off (every write and read below does nothing), or it moves a damaged
    // file aside, starts a new one and returns true. Either way problem() tells what happened.
    bool open(const std::string& path);
    bool open(const std::string& path, const Options& options);
    void close();
    // Copies a full write-ahead log into the file once nothing has been written for a while.
    // The program calls it now and then from its event loop; a click never waits for the copy.
    void copy_log_if_quiet();
    bool is_open() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    // The plain-words text of the first fault of this run, handed out once: the caller shows it
    // to the player. Empty when there is nothing new to tell.
    std::string take_problem();
    // The first fault of this run, kept after it was handed out; empty if none.
    const std::string& problem() const { return problem_; }

    // A new session and a new shoe in it. Nothing is written until the first round, so that a
    // run without rounds leaves no trace in the file.
    void begin_session(const Session& session);
    void begin_shoe(const Shoe& shoe);

    // Writes a round of the current shoe in one transaction; returns its id, or 0 when it could
    // not be written (the fault is kept for problem()).
    std::int64_t write_round(const Round& round);
    // Takes a written round back out (the New Hand that wrote it was undone).
    bool remove_round(std::int64_t id);

    // Keeps the table's state in one transaction, in place of the one kept before; the session
    // is written first if it has not been. False when it could not be written.
    bool keep_table(const TableState& state);
    // No shoe is left in play any more: the kept state is taken away.
    void forget_table();
    // The state an earlier run kept, if there is one.
    std::optional<TableState> left_in_play();
    // Goes on with the session and the shoe of the state left_in_play() read. The session's
    // rounds after the state's last round are taken back out: an action that had not finished
    // wrote them, or the run's end wrote the round on the table as cut short, and the table goes
    // on from the state. False when there is no such state or the file could not be changed.
    bool resume();

    // This session's rounds, and this shoe's, in the order they happened.
    std::vector<Round> session_rounds();
    std::vector<Round> shoe_rounds();
    // The rounds of any session by its id, e.g. one from an earlier run.
    std::vector<Round> rounds_of_session(std::int64_t session_id);
    std::int64_t session_id() const { return session_id_; }

    // Keeps a simulation in one transaction; returns its id, or 0 when it could not be written
    // (the fault is kept for problem()).
    std::int64_t write_simulation(const Simulation& simulation);
    // Every simulation kept, in the order they were run.
    std::vector<Simulation> simulations();

private:
    struct Statements;
    bool open_file();
    // SQLITE_OK, an SQLite fault, or kNewerFile.
    int read_version(int& version);
    int bring_up_to_date(int version);
    static constexpr int kNewerFile = -1;
    bool ensure_session_and_shoe();
    // `body` (SQLite's code from the statements it runs) in one write transaction. On a fault it
    // is rolled back with the session's and shoe's ids as they were, and when the file was found
    // damaged and a new one started, run once more into that. False when nothing was written.
    template <class Body> bool write_transaction(Body&& body);
    // The session's row, the first time something of it is written.
    int write_session(Statements& st);
    std::vector<Round> read_rounds(std::int64_t session_id, std::int64_t shoe_id);
    // A fault from SQLite: a damaged file is moved aside and a new one started (once per run);
    // anything else is kept as the problem text. Returns true when the journal is usable again.
    bool fault(int code, const char* doing);
    void tell(std::string text);
    void shut();
    // After each commit, with the frames the write-ahead log now holds.
    void log_grown(int frames);
    void copy_log();

    std::string path_;
    Options options_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    bool copy_due_ = false; // the log has filled and waits for a quiet moment to be copied
    std::chrono::steady_clock::time_point last_commit_;
    std::string problem_;
    bool told_ = false;
    bool moved_aside_ = false;

    std::optional<Session> session_;
    std::optional<Shoe> shoe_;
    std::int64_t session_id_ = 0; // 0: not written yet
    std::int64_t shoe_id_ = 0;

    // The state left_in_play() read, with the session and shoe to go on with.
    struct Left {
        TableState state;
        Session session;
        std::optional<Shoe> shoe;
        std::int64_t shoe_id = 0;
    };
    std::optional<Left> left_;
};

// The result of one player hand in base units: a win pays the bet, a natural 1.5 times it, a
// double doubles what is won or lost, a surrender loses half; a push or no outcome is 0.
double hand_result(const PlayerHand& hand, double bet_units);
double round_result(const Round& round);

// The rounds as CSV, one row per player hand, with a header. Texts that a spreadsheet would
// take for a formula are quoted as plain text.
void write_csv(const std::vector<Round>& rounds, std::ostream& out);
// The same into a file, written beside it first and moved over it whole. Returns the fault in
// plain words, or an empty text.
std::string export_csv(const std::vector<Round>& rounds, const std::string& path);

// The file's name in the per-user data folder.
inline constexpr const char* kFileName = "journal.sqlite";

} // namespace velmora::journal
