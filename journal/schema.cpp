#include "journal/schema.h"

#include "journal/journal.h"

namespace velmora::journal {

// The first version: one row per round, its cards, hands and advice kept as JSON lists in the
// round's own row. Files written by it exist, so it stays exactly as it was.
const char* const kSchemaV1 = R"sql(
CREATE TABLE session (
    id INTEGER PRIMARY KEY,
    started TEXT NOT NULL,
    rules TEXT NOT NULL
);
CREATE TABLE shoe (
    id INTEGER PRIMARY KEY,
    session_id INTEGER NOT NULL REFERENCES session(id),
    number INTEGER NOT NULL,
    decks INTEGER NOT NULL,
    started TEXT NOT NULL
);
CREATE TABLE round (
    id INTEGER PRIMARY KEY,
    shoe_id INTEGER NOT NULL REFERENCES shoe(id),
    cards TEXT NOT NULL,   -- [{"rank":"T","hand":0,"rc":-1,"tc":-0.2}, ...]
    hands TEXT NOT NULL,   -- [{"cards":"T8","outcome":"Win","doubled":0}, ...]
    advice TEXT NOT NULL,  -- [{"hand":1,"after":3,"text":"Stand"}, ...]
    dealer TEXT NOT NULL,
    bet TEXT NOT NULL,
    bet_units REAL NOT NULL,
    running_count INTEGER NOT NULL,
    true_count REAL NOT NULL,
    advantage REAL NOT NULL,
    complete INTEGER NOT NULL
);
)sql";

namespace schema {

// Version 2: a row per card, per player hand and per piece of advice, so that a shoe's cards
// are read in order by index and each split hand is a row of its own; the exact round value of
// the analysis; reading a session by index; a round taken back takes its rows with it. Rounds
// written by version 1 keep everything they had and have no exact value.
constexpr const char* kV1toV2 = R"sql(
CREATE TABLE card (
    round_id INTEGER NOT NULL REFERENCES round(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    rank TEXT NOT NULL,
    hand INTEGER NOT NULL,
    running_count INTEGER NOT NULL,
    true_count REAL NOT NULL,
    PRIMARY KEY (round_id, position)
) WITHOUT ROWID;
CREATE TABLE player_hand (
    round_id INTEGER NOT NULL REFERENCES round(id) ON DELETE CASCADE,
    number INTEGER NOT NULL,
    cards TEXT NOT NULL,
    outcome TEXT NOT NULL,
    doubled INTEGER NOT NULL,
    PRIMARY KEY (round_id, number)
) WITHOUT ROWID;
CREATE TABLE advice (
    round_id INTEGER NOT NULL REFERENCES round(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    hand INTEGER NOT NULL,
    after_cards INTEGER NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (round_id, position)
) WITHOUT ROWID;

INSERT INTO card
    SELECT r.id, j.key, json_extract(j.value, '$.rank'), json_extract(j.value, '$.hand'),
           json_extract(j.value, '$.rc'), json_extract(j.value, '$.tc')
    FROM round r, json_each(r.cards) j;
INSERT INTO player_hand
    SELECT r.id, j.key + 1, json_extract(j.value, '$.cards'), json_extract(j.value, '$.outcome'),
           json_extract(j.value, '$.doubled')
    FROM round r, json_each(r.hands) j;
INSERT INTO advice
    SELECT r.id, j.key, json_extract(j.value, '$.hand'), json_extract(j.value, '$.after'),
           json_extract(j.value, '$.text')
    FROM round r, json_each(r.advice) j;

CREATE TABLE round_v2 (
    id INTEGER PRIMARY KEY,
    shoe_id INTEGER NOT NULL REFERENCES shoe(id) ON DELETE CASCADE,
    dealer TEXT NOT NULL,
    bet TEXT NOT NULL,
    bet_units REAL NOT NULL,
    running_count INTEGER NOT NULL,
    true_count REAL NOT NULL,
    advantage REAL NOT NULL,
    exact_value REAL,
    complete INTEGER NOT NULL
);
INSERT INTO round_v2
    SELECT id, shoe_id, dealer, bet, bet_units, running_count, true_count, advantage, NULL,
           complete
    FROM round;
DROP TABLE round;
ALTER TABLE round_v2 RENAME TO round;

CREATE INDEX shoe_by_session ON shoe(session_id);
CREATE INDEX round_by_shoe ON round(shoe_id);
)sql";

// Version 3: the table as the player's last action left it, so that a shoe left in play can be
// resumed however the run ended. One row at most: the newest session's. It names the session's
// shoe as the journal would go on writing it, the newest round the table had closed (a round
// written after it belongs to an action that did not finish), and the program's own record of
// the table, kept as given.
constexpr const char* kV2toV3 = R"sql(
CREATE TABLE table_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    session_id INTEGER NOT NULL REFERENCES session(id) ON DELETE CASCADE,
    shoe_id INTEGER REFERENCES shoe(id) ON DELETE SET NULL,
    shoe_number INTEGER NOT NULL,
    shoe_decks INTEGER NOT NULL,
    shoe_started TEXT NOT NULL,
    last_round_id INTEGER NOT NULL,
    cards_seen INTEGER NOT NULL,
    snapshot TEXT NOT NULL
);
)sql";

} // namespace schema

namespace schema {

// Version 4: the simulations run in the simulation window, a row each with what was asked for
// and the exact totals (money in half units), and a row per true count with a round.
constexpr const char* kV3toV4 = R"sql(
CREATE TABLE simulation (
    id INTEGER PRIMARY KEY,
    started TEXT NOT NULL,
    version TEXT NOT NULL,
    rules TEXT NOT NULL,
    seats INTEGER NOT NULL,
    seat INTEGER NOT NULL,
    pen INTEGER NOT NULL,      -- parts of 10,000 of the shoe
    burn_shown INTEGER NOT NULL,
    flat INTEGER NOT NULL,
    max_bet INTEGER NOT NULL,  -- 0: no cap
    bankroll REAL,
    trip INTEGER,
    seed INTEGER NOT NULL,     -- the 64 bits of the seed, read as a signed integer
    shoes INTEGER NOT NULL,
    first_shoe INTEGER,        -- the shoes played; none when cancelled before the first
    last_shoe INTEGER,
    complete INTEGER NOT NULL,
    rounds INTEGER NOT NULL,
    hands INTEGER NOT NULL,
    abandoned INTEGER NOT NULL,
    bet INTEGER NOT NULL,
    won INTEGER NOT NULL,
    won_squared INTEGER NOT NULL,
    batches INTEGER NOT NULL,
    batch_won_squared INTEGER NOT NULL,
    batch_won_rounds INTEGER NOT NULL,
    batch_rounds_squared INTEGER NOT NULL,
    wins INTEGER NOT NULL,
    losses INTEGER NOT NULL,
    pushes INTEGER NOT NULL,
    blackjacks INTEGER NOT NULL,
    busts INTEGER NOT NULL,
    surrenders INTEGER NOT NULL,
    doubles INTEGER NOT NULL,
    splits INTEGER NOT NULL,
    insurances_taken INTEGER NOT NULL,
    insurances_won INTEGER NOT NULL,
    dealer_blackjacks INTEGER NOT NULL
);
CREATE TABLE simulation_count (
    simulation_id INTEGER NOT NULL REFERENCES simulation(id) ON DELETE CASCADE,
    true_count INTEGER NOT NULL,
    rounds INTEGER NOT NULL,
    bet INTEGER NOT NULL,
    won INTEGER NOT NULL,
    PRIMARY KEY (simulation_id, true_count)
) WITHOUT ROWID;
)sql";

const Step kSteps[] = {
    {0, kSchemaV1},
    {1, kV1toV2},
    {2, kV2toV3},
    {3, kV3toV4},
};
const int kStepCount = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));

} // namespace schema
} // namespace velmora::journal
