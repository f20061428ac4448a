#pragma once
// What the history window shows, worked out without a toolkit: this shoe's card tape, the
// session's rounds, the count through the shoe card by card, the session's result in units
// round by round and how often each outcome came.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal.h"

namespace velmora::journal {

enum class Outcome { Win, Blackjack, Lose, Bust, Push, Surrender };
inline constexpr std::size_t kOutcomeCount = 6;
inline constexpr std::array<const char*, kOutcomeCount> kOutcomeNames{
    "Win", "Blackjack", "Lose", "Bust", "Push", "Surrender"};
// The outcome a table word stands for; nothing for an empty or unknown word.
std::optional<Outcome> outcome_of(const std::string& word);

struct CountPoint {
    int card = 0; // 1 for the shoe's first card entered; 0 for the shoe's start
    int running_count = 0;
    double true_count = 0;
};

struct History {
    int shoe = 0;                   // the shoe on the table
    std::vector<Round> shoe_rounds; // its rounds, the one in play last
    std::vector<Round> session;     // the session's rounds, the one in play last
    bool in_play = false;           // the last of both lists is the round in play
    std::vector<CountPoint> counts; // through this shoe, from its start
    std::vector<double> results;    // the session's total in units, 0 then after each round
    std::array<int, kOutcomeCount> outcomes{}; // the session's player hands by outcome
};

// The written rounds of the session (in order) and the round in play, which counts only once it
// holds a card. Its `shoe` names the shoe on the table; 0 means the last written round's.
History make_history(std::vector<Round> written, const Round& in_play);

// Texts the window shows for a round.
std::string player_text(const Round& r);  // "8 8" or, split, "8 T | 8 3 9"
std::string outcome_text(const Round& r); // "Win", or per hand "Win / Lose"; empty: none yet
std::string advice_text(const Round& r);  // "Split, Stand, Hit"

} // namespace velmora::journal
