/*
 * Turns the table and the engine's values into the texts and flags of an AnalysisView.
 * AnalysisPresenter::view reads the spot, asks the engine only when the spot differs from the last
 * one, and then writes the play rows, the advice, the insurance line and the dealer's chances into
 * the one view it keeps. RoundBook tracks the next round's value: request() gives out the key to
 * compute, deliver() stores the result, and figure() shows it only while its key matches the
 * table. The last two functions keep the window's place in the settings store.
 */
#include "ui/shell/analysis_view.h"

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "core/text.h"
#include "ui/shell/analysis_spot.h"

namespace velmora {
namespace {

// Both the spot and the round key are compared through this, so a rule left out here would let an
// answer for other rules stay in use.
bool same_rules(const analysis::Rules& a, const analysis::Rules& b) {
    return a.doubling == b.doubling && a.split_aces_one_card == b.split_aces_one_card &&
           a.max_hands == b.max_hands && a.double_after_split == b.double_after_split &&
           a.no_resplit_aces == b.no_resplit_aces && a.surrender == b.surrender;
}

// The player's cards are compared in order: T 6 and 6 T count as different spots and are valued
// separately.
bool same_spot(const analysis::Spot& a, const analysis::Spot& b) {
    return a.shoe.count == b.shoe.count && a.player == b.player && a.up == b.up &&
           a.hands == b.hands && same_rules(a.rules, b.rules);
}

// Values this close are the same value, as the engine's choice of the best play takes them.
constexpr double kTie = 1e-12;

// "T 6 (16)", "A 6 (soft 17)", "T 6 8 (bust)".
std::string hand_text(const std::vector<analysis::Card>& cards) {
    std::string text;
    int hard = 0;
    bool ace = false;
    for (analysis::Card c : cards) {
        if (!text.empty()) text += ' ';
        text += analysis::key_of(c);
        const char key = analysis::key_of(c);
        // An ace counts 1 here, and the other keys are digits, so '6' - '0' gives 6.
        hard += c == analysis::Card::A ? 1 : c == analysis::Card::T ? 10 : key - '0';
        ace = ace || c == analysis::Card::A;
    }
    if (hard > 21) return text + " (bust)";
    // At most one ace can count 11, since two would make 22. A 6 has a hard total of 7 and shows
    // as soft 17; A 6 T is 17 hard, as 27 would be over.
    if (ace && hard + 10 <= 21) return text + " (soft " + velmora::text(hard + 10) + ")";
    return text + " (" + velmora::text(hard) + ")";
}

std::string chance_text(double chance) {
    return show(chance, Pattern::Percent2);
}

std::string round_text(const RoundBook::Figure& f) {
    const std::string head = "Next round, exact: ";
    switch (f.state) {
    case RoundBook::State::AfterRound:
        return head + "after this round";
    case RoundBook::State::Computing:
        return head + "being computed...";
    case RoundBook::State::Known:
        return head + percent_of_bet(f.value);
    case RoundBook::State::Refused:
        return head + "none (" + f.problem + ")";
    }
    return head;
}

} // namespace

bool operator==(const RoundKey& a, const RoundKey& b) {
    return a.shoe.count == b.shoe.count && same_rules(a.rules, b.rules);
}

std::optional<RoundKey> round_key(const BJ& bj) {
    for (const HandCards* hand : {&bj.player, &bj.dealer})
        for (Slot slot : hand->cards)
            if (slot) return std::nullopt;
    const auto shoe = analysis_shoe(bj);
    if (!shoe) return std::nullopt;
    return RoundKey{*shoe, analysis_rules(bj.rules())};
}

std::optional<RoundKey> RoundBook::request(const BJ& bj) {
    const auto key = round_key(bj);
    // The asked key stays set after delivery, so a shoe the engine refused is not asked for again
    // while it stays the last one asked.
    if (!key || (asked_ && *asked_ == *key) || (known_ && known_->key == *key)) return std::nullopt;
    asked_ = key;
    return key;
}

// Takes any result, even one for a shoe the table has since left; figure() compares the keys
// before showing it.
void RoundBook::deliver(RoundResult result) {
    known_ = std::move(result);
}

RoundBook::Figure RoundBook::figure(const BJ& bj) const {
    const auto key = round_key(bj);
    if (!key) return {};
    if (!known_ || !(known_->key == *key)) return {State::Computing, 0, {}};
    if (known_->value) return {State::Known, *known_->value, {}};
    return {State::Refused, 0, known_->problem};
}

std::string percent_of_bet(double value) {
    const std::string shown = show(value, Pattern::Percent2);
    // A tiny gain that rounds to zero gets no plus sign: 0.00001 shows as "0.00%", while 0.0385
    // shows as "+3.85%".
    return value > 0 && shown != "0.00%" ? "+" + shown : shown;
}

std::optional<analysis::Play> play_of_word(const std::string& word) {
    // Matching against play_word keeps the two directions in step; the word must agree exactly,
    // case included.
    for (auto p : {analysis::Play::Stand, analysis::Play::Hit, analysis::Play::Double,
                   analysis::Play::Split, analysis::Play::Surrender})
        if (word == play_word(p)) return p;
    return std::nullopt;
}

const char* play_word(analysis::Play play) {
    switch (play) {
    case analysis::Play::Stand:
        return "Stand";
    case analysis::Play::Hit:
        return "Hit";
    case analysis::Play::Double:
        return "Double";
    case analysis::Play::Split:
        return "Split";
    case analysis::Play::Surrender:
        return "Surrender";
    }
    return "";
}

// The reference returned is to the presenter's own view, which the next call overwrites.
const AnalysisView& AnalysisPresenter::view(const BJ& bj, const RoundBook& book) {
    AnalysisView& v = view_;
    v.round = round_text(book.figure(bj));
    v.estimate = "Program's estimate (BSE): " + bj.count.advantage.text() + "%";

    const auto spot = analysis_spot(bj);
    if (!spot) {
        // With the old spot forgotten, the next one goes to the engine even if it is the same.
        spot_.reset();
        v.spot = false;
        v.status = bj.dealer.cards[1] ? kDealerHasPlayed : kWaitingForSpot;
        v.hand.clear();
        return v;
    }
    if (!spot_ || !same_spot(*spot_, *spot)) {
        // Stored before the engine is asked, so that a refused spot is remembered with its reason
        // and not tried again on every render.
        spot_ = *spot;
        try {
            answer_ = engine_.spot(*spot);
        } catch (const std::invalid_argument& e) {
            answer_ = std::string(e.what());
        } catch (const std::exception& e) {
            // Nothing of the analysis may stop the table.
            answer_ = std::string("the analysis failed: ") + e.what();
        }
    }
    v.hand =
        "You: " + hand_text(spot->player) + " against the dealer's " + analysis::key_of(spot->up);
    if (spot->hands > 1) v.hand += ", split hand of " + text(spot->hands);
    if (const auto* why = std::get_if<std::string>(&answer_)) {
        // The play rows, advice and dealer columns keep what an earlier call left in them, so a
        // reader must check `spot` first.
        v.spot = false;
        v.status = "This spot cannot be valued: " + *why;
        return v;
    }
    const analysis::Values& values = std::get<analysis::Values>(answer_);
    v.spot = true;
    v.status.clear();

    // The order must be that of analysis::Play, because an index into this array is cast to a play
    // below and a play is cast back to an index.
    std::array<std::optional<double>, 5> of{values.stand, values.hit, values.doubled, values.split,
                                            values.surrender};
    analysis::Play best_play = values.best;
    // A natural is paid as it stands: the player has no other play.
    using analysis::Card;
    const auto& cards = spot->player;
    // After a split the hand count is above 1, and an ace with a ten keeps the engine's own values
    // and best play.
    const bool natural = spot->hands == 1 && cards.size() == 2 &&
                         ((cards[0] == Card::A && cards[1] == Card::T) ||
                          (cards[0] == Card::T && cards[1] == Card::A));
    if (natural) {
        of[1] = of[2] = of[4] = std::nullopt;
        best_play = analysis::Play::Stand;
    }
    for (std::size_t i = 0; i < v.plays.size(); ++i) {
        PlayRow& row = v.plays[i];
        row.play = static_cast<analysis::Play>(i);
        row.value = of[i];
        row.text = of[i] ? percent_of_bet(*of[i]) : "not allowed";
        row.best = row.play == best_play;
    }

    // Read without a check, so the best play must be one that has a value.
    const double best = *of[static_cast<std::size_t>(best_play)];
    const std::string resp = word(bj.advice);
    const auto advised = play_of_word(resp);
    v.advice = "Table's play: " + (resp.empty() ? std::string("none") : resp);
    v.advice_note.clear();
    if (advised) {
        const auto& value = of[static_cast<std::size_t>(*advised)];
        // Values are fractions of the bet: Stand at -0.5421 against Hit at -0.5386 costs 0.0035,
        // shown as 0.35%.
        const double cost = value ? best - *value : 0;
        // The missing value is tested first because the cost is then a mere 0, which would
        // otherwise read as a tie.
        if (!value)
            v.advice_note = resp + " is not allowed here, so it has no value to compare";
        else if (*advised == best_play)
            v.advice_note = resp + " is the best play";
        else if (cost <= kTie)
            v.advice_note = resp + " is worth as much as " + play_word(best_play);
        else if (show(cost, Pattern::Percent2) == "0.00%")
            v.advice_note =
                resp + ": less than 0.01% of the bet worse than " + play_word(best_play);
        else
            v.advice_note = resp + ": " + show(cost, Pattern::Percent2) +
                            " of the bet worse than " + play_word(best_play);
    }

    v.insurance.clear();
    // The insurance value is per unit of the insurance bet, not of the main bet; within kTie of
    // zero it is called even.
    if (values.insurance) {
        const double ins = *values.insurance;
        v.insurance = "Insurance: " + percent_of_bet(ins) + " of the insurance bet, " +
                      (ins > kTie    ? "worth taking"
                       : ins < -kTie ? "not worth taking"
                                     : "even");
    }

    const analysis::DealerTotals& d = values.dealer;
    // The order must match kDealerColumnNames, and the total below 17 must stay at index 6, where
    // its column is shown or hidden.
    const std::array<double, kDealerColumns> chances{
        d.t17, d.t18, d.t19, d.t20, d.t21, d.bust, d.less, values.dealer_blackjack};
    for (std::size_t i = 0; i < kDealerColumns; ++i) {
        v.dealer[i].chance = chances[i];
        v.dealer[i].text = chance_text(chances[i]);
    }
    // A total below 17 needs a shoe that runs out; its column shows only then.
    v.dealer[6].shown = d.less > 0;
    return v;
}

std::optional<AnalysisPlace> read_analysis_place(const SettingsStore& store) {
    auto read = [&](const char* key) -> std::optional<int> {
        const auto value = parse_number(store.get(key, ""));
        // The range is checked before the cast, since converting a double that does not fit an int
        // is undefined. A fraction such as 10.5 is refused, not rounded.
        if (!value || *value != std::floor(*value) || *value < std::numeric_limits<int>::min() ||
            *value > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(*value);
    };
    const auto left = read(kAnalysisLeftKey);
    const auto top = read(kAnalysisTopKey);
    if (!left || !top) return std::nullopt;
    return AnalysisPlace{*left, *top};
}

void write_analysis_place(const AnalysisPlace& place, SettingsStore& store) {
    // These calls only set the texts; a store that holds them until commit() needs the caller to
    // commit.
    store.set(kAnalysisLeftKey, text(place.left));
    store.set(kAnalysisTopKey, text(place.top));
}

} // namespace velmora
