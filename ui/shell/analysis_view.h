#pragma once
// What the analysis window shows, worked out without a toolkit: the table's spot valued by the
// exact analysis, the table's advice weighed against the best play, the dealer's final totals,
// and the next round's value with the bookkeeping of its computation; also where the window
// stands, in the settings store.
#include <array>
#include <optional>
#include <string>
#include <variant>

#include "analysis/analysis.h"
#include "core/state.h"
#include "rules/rules.h"

namespace velmora {

inline constexpr const char* kWaitingForSpot =
    "Waiting for the player's two cards and the dealer's up card";
// Once the dealer has a second card the player has no play left: the next spot is the next
// round's.
inline constexpr const char* kDealerHasPlayed =
    "The player's turn is over: waiting for the next round's two cards and up card";

// The shoe and the rules a round value belongs to.
struct RoundKey {
    analysis::Shoe shoe;
    analysis::Rules rules;
};
bool operator==(const RoundKey& a, const RoundKey& b);

// The shoe and rules the next round would be dealt from: nullopt while a card of a round is on
// the table (or a count is not a whole number), when there is no next round to value.
std::optional<RoundKey> round_key(const BJ& bj);

// A round value as the worker computed it, or the engine's reason for refusing the shoe.
struct RoundResult {
    RoundKey key;
    std::optional<double> value;
    std::string problem;
};

// Which round value may show for the table, and which the worker should compute next. A
// figure shows only for the shoe and rules on the table; a request supersedes the one before.
class RoundBook {
public:
    // The shoe and rules to compute now, marked as asked: the table's, between rounds, when
    // they are neither the last asked for nor already known. nullopt when nothing is needed.
    std::optional<RoundKey> request(const BJ& bj);
    void deliver(RoundResult result);

    enum class State { AfterRound, Computing, Known, Refused };
    struct Figure {
        State state = State::AfterRound;
        double value = 0;    // Known
        std::string problem; // Refused
    };
    Figure figure(const BJ& bj) const;

private:
    std::optional<RoundKey> asked_;
    std::optional<RoundResult> known_;
};

// One play's row: its value per unit bet, or not allowed.
struct PlayRow {
    analysis::Play play = analysis::Play::Stand;
    std::optional<double> value;
    std::string text; // "-54.21%", or "not allowed"
    bool best = false;
};

// The dealer's chart: the final totals after the look, a total below 17 (only when the shoe
// runs out), and a blackjack before the look.
inline constexpr std::size_t kDealerColumns = 8;
inline constexpr std::array<const char*, kDealerColumns> kDealerColumnNames{
    "17", "18", "19", "20", "21", "Bust", "<17", "BJ"};
struct DealerColumn {
    double chance = 0;
    std::string text; // "12.07%"
    bool shown = true;
};

struct AnalysisView {
    // False while there is no spot or the engine refuses it; `status` then says why and
    // nothing else below but the round and the estimate is filled in.
    bool spot = false;
    std::string status;
    std::string hand; // "You: T 6 (16) against the dealer's T"
    std::array<PlayRow, 5> plays;
    std::string advice;      // "Table's play: Hit"
    std::string advice_note; // "Stand: 0.35% of the bet worse than Hit"
    std::string insurance;   // empty unless insurance can be taken
    std::array<DealerColumn, kDealerColumns> dealer{};
    std::string round;    // "Next round, exact: -0.40%"
    std::string estimate; // "Program's estimate (BSE): -0.35%"
};

// A value per unit bet as a percentage with two decimals and its sign: "-54.21%", "+3.85%",
// "0.00%".
std::string percent_of_bet(double value);

// The play a word of the table names ("Hit", "Stand", "Double", "Split", "Surrender").
std::optional<analysis::Play> play_of_word(const std::string& word);
const char* play_word(analysis::Play play);

// Builds the view of the table. It keeps one analysis engine, so that its working tables are
// reused from click to click, and the last spot's values, so that a render that changes
// nothing of the spot asks the engine nothing.
class AnalysisPresenter {
public:
    const AnalysisView& view(const BJ& bj, const RoundBook& book);

private:
    analysis::Engine engine_;
    std::optional<analysis::Spot> spot_;
    std::variant<analysis::Values, std::string> answer_;
    AnalysisView view_;
};

// Where the analysis window stands, in twips, under keys of its own in the settings store.
struct AnalysisPlace {
    int left = 0, top = 0;
};
inline constexpr const char* kAnalysisLeftKey = "AnalysisLeft";
inline constexpr const char* kAnalysisTopKey = "AnalysisTop";
// nullopt when the window has never been placed or a stored text is not a whole number.
std::optional<AnalysisPlace> read_analysis_place(const SettingsStore& store);
void write_analysis_place(const AnalysisPlace& place, SettingsStore& store);

} // namespace velmora
