/*
 * Folds a session's rounds into one History in a single pass order: the round in play joins the
 * session list first, so the shoe's rounds, the counts, the results and the outcome tally all
 * include it. The text functions work on one round alone and share no state with that.
 */
#include "journal/history.h"

namespace velmora::journal {
namespace {

std::string spaced(const std::string& ranks) {
    std::string out;
    for (char c : ranks) {
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

} // namespace

// Matches the table's exact spelling, case and punctuation included, so "Blackjack" without its
// mark gives nothing.
std::optional<Outcome> outcome_of(const std::string& word) {
    if (word == "Win") return Outcome::Win;
    if (word == "Blackjack!") return Outcome::Blackjack;
    if (word == "Lose") return Outcome::Lose;
    if (word == "BUST!") return Outcome::Bust;
    if (word == "Push") return Outcome::Push;
    if (word == "Srnd") return Outcome::Surrender;
    return std::nullopt;
}

History make_history(std::vector<Round> written, const Round& in_play) {
    History h;
    h.session = std::move(written);
    h.shoe = in_play.shoe != 0 ? in_play.shoe : (h.session.empty() ? 0 : h.session.back().shoe);
    if (!in_play.cards.empty()) {
        h.session.push_back(in_play);
        // The round in play may carry shoe 0; without the resolved number the backward walk below
        // would stop at it at once.
        h.session.back().shoe = h.shoe;
        h.in_play = true;
    }

    // This shoe's rounds are the session's last ones.
    std::size_t first = h.session.size();
    // Shoes 1, 2, 2 with shoe 2 on the table stop at first = 1.
    while (first > 0 && h.session[first - 1].shoe == h.shoe)
        --first;
    h.shoe_rounds.assign(h.session.begin() + static_cast<std::ptrdiff_t>(first), h.session.end());

    // With the start point at index 0, the size before each push is the next card's number.
    h.counts.push_back(CountPoint{});
    for (const Round& r : h.shoe_rounds)
        for (const Card& c : r.cards)
            h.counts.push_back(
                CountPoint{static_cast<int>(h.counts.size()), c.running_count, c.true_count});

    double total = 0;
    h.results.push_back(0);
    for (const Round& r : h.session) {
        total += round_result(r);
        h.results.push_back(total);
        // The enum's value is the index, so its order must match kOutcomeNames.
        for (const PlayerHand& hand : r.hands)
            if (auto o = outcome_of(hand.outcome)) ++h.outcomes[static_cast<std::size_t>(*o)];
    }
    return h;
}

std::string player_text(const Round& r) {
    std::string out;
    for (const PlayerHand& hand : r.hands) {
        if (!out.empty()) out += " | ";
        out += spaced(hand.cards);
        if (hand.doubled) out += " (doubled)";
    }
    return out;
}

std::string outcome_text(const Round& r) {
    std::string out;
    for (const PlayerHand& hand : r.hands) {
        // A lone undecided hand gives an empty text, while a split keeps its place, as in "Win /
        // -".
        if (hand.outcome.empty() && r.hands.size() == 1) break;
        if (!out.empty()) out += " / ";
        out += hand.outcome.empty() ? "-" : hand.outcome;
    }
    return out;
}

std::string advice_text(const Round& r) {
    std::string out;
    for (const Advice& a : r.advice) {
        if (!out.empty()) out += ", ";
        out += a.text;
    }
    return out;
}

} // namespace velmora::journal
