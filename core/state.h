#pragma once
// The table state: the one model object `BJ`, the rank table, the statistics record and the host
// through which the engine asks the user things. The table keeps typed values (the shoe, the
// counts as shown, the hands by slot, the totals, the outcomes); core/fields shows each as the
// window does. A few fields are still the texts they show, named as the window's controls.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "rules/rules.h"
#include "strategy/advise.h"

namespace velmora {

enum class Rank : std::uint8_t { A, T, N9, N8, N7, N6, N5, N4, N3, N2 };
inline constexpr std::size_t kRankCount = 10;

// The selector's positions: Option1(0), Option1(1), Option1(2). Under Others a card is another
// seat's: it leaves the shoe and counts, and goes into no hand.
enum class Hand : std::uint8_t { Dealer, Player, Others };

// What a table action did, for the round log and the journal to follow the round by.
struct Done {
    enum class What : std::uint8_t {
        Nothing,    // refused, or undone by a count past its limit
        Card,       // a card out of the shoe: into `hand`, or to another seat (Others)
        Natural,    // a natural into `hand`: its ace, its ten or both
        TakenBack,  // the last card of `hand` back into the shoe
        Split,      // the pair parted: the hand is back to its first card
        HandClosed, // New Hand counted the round
        Shuffled,   // a new shoe
    };
    What what = What::Nothing;
    Hand hand = Hand::Player;
    bool ace = false, ten = false; // the natural's cards that came out of the shoe

    bool operator==(const Done&) const = default;
};

// A hand's outcome as the table shows it; None until the hand is settled.
enum class Outcome : std::uint8_t { None, Win, Lose, Bust, Push, Blackjack, Surrender };
// The word the table shows: "", "Win", "Lose", "BUST!", "Push", "Blackjack!", "Srnd".
const char* word(Outcome o);
// The outcome a word shows; nullopt for a word no outcome shows.
std::optional<Outcome> outcome_of(std::string_view word);

// What the label beside the totals calls the player's hand: soft while its two cards hold an ace
// that can count 11.
enum class HandKind : std::uint8_t { Hard, Soft };

// The insurance label's caption: its starting "Insurance", or the advice once given.
enum class InsuranceAdvice : std::uint8_t { None, Decline, Take };

// A chance the table shows: blank, none to be given ("NA"), certain ("100%"), or a share of the
// cards left, shown as a percentage with two decimals.
struct Chance {
    enum class Kind : std::uint8_t { Blank, None, Certain, Share };
    Kind kind = Kind::Blank;
    double share = 0; // for a Share

    static Chance of(double share) { return {Kind::Share, share}; }
    std::string text() const;
    // The chance a text shows; nullopt for a text no chance shows.
    static std::optional<Chance> of_text(std::string_view text);
    // Two chances are the same when they show the same, as the texts were: the table's undo
    // steps are the actions that changed what it shows.
    bool operator==(const Chance& other) const;
};

// Everything modal goes through the host: the Qt host shows real boxes and the burn-card window,
// the replay driver and the tests answer from a script.
class Host {
public:
    virtual ~Host() = default;
    virtual void message(const std::string& text) = 0;  // OK only
    virtual bool question(const std::string& text) = 0; // OK (true) or Cancel
    virtual std::optional<Rank> burn_card() = 0;        // nullopt: "Unknown"
};

// A hand slot: empty, or the card in it.
using Slot = std::optional<Rank>;

// A hand: its cards by slot, in the order they came (an empty slot holds none), and how many it
// holds.
struct HandCards {
    std::array<Slot, 8> cards{};
    std::int16_t held = 0;

    bool operator==(const HandCards&) const = default;
};

// A rate the statistics show as a percentage with one decimal ("12.5%"); "0" until the first
// hand of the session closes. Kept as shown: worked out when a hand closes, shown until the next.
struct Rate {
    Shown<1> percent; // the percentage shown

    static Rate of(double fraction) { return {Shown<1>::of(fraction * 100.0)}; }
    std::string text() const;
    // The rate a text shows; nullopt for a text no rate shows.
    static std::optional<Rate> of_text(std::string_view text);

    bool operator==(const Rate&) const = default;
};

// The session statistics: the outcomes counted as the hands close, their totals and the rates.
struct Stats {
    std::int16_t naturals = 0, wins = 0, losses = 0, busts = 0, pushes = 0, surrenders = 0;
    std::int16_t total_won = 0;  // wins and naturals, as of the last hand closed
    std::int16_t total_lost = 0; // busts and losses, the same
    Rate natural_rate, bust_rate, dealer_natural_rate, dealer_bust_rate; // of the hands played

    bool operator==(const Stats&) const = default;
};

// The buttons and the label the table shows and hides: Split, NoSplit, the four split hands' H
// buttons and the insurance label.
struct Visible {
    bool split = false, nosplit = false, hand1 = false, hand2 = false, hand3 = false, hand4 = false,
         insurance = false;

    bool operator==(const Visible&) const = default;
};

class BJ {
public:
    BJ(Config& rules, Stats& stats, Host& host) : rules_(&rules), stats_(&stats), host_(&host) {}

    Config& rules() const { return *rules_; }
    Stats& stats() const { return *stats_; }
    Host& host() const { return *host_; }

    // Shoe: remaining counts by rank, cards left, decks. The counts show blank until the first
    // shoe is set up.
    std::array<std::int16_t, kRankCount> shoe_left{};
    std::int16_t cards_left = 52;
    std::string Label17;
    std::int16_t& left(Rank r) { return shoe_left[static_cast<std::size_t>(r)]; }
    std::int16_t left(Rank r) const { return shoe_left[static_cast<std::size_t>(r)]; }

    // The counts as the table shows them: each figure after them is worked out from what they
    // show, so they keep the shown value.
    struct Counts {
        std::int16_t running = 0; // the running count shown; run_cnt may lag it after a burn card
        Whole true_count;         // kept when there is nothing to divide by
        Whole aces;               // the aces' surplus over an even shoe
        Whole ace_running;        // the running count plus the aces' surplus
        Whole ace_true;           // the ace-adjusted true count
        Shown<1> decks;           // the decks left
        Shown<2> advantage;       // the player's advantage, in percent

        bool operator==(const Counts&) const = default;
    };
    Counts count;
    std::string bet = "1 Unit";

    // The hands: the cards in slot order, how many each holds, and the totals shown.
    HandCards player, dealer;
    HandCards& hand(Hand h) { return h == Hand::Dealer ? dealer : player; }
    std::int16_t hard = 0; // the player's total with every ace at 11
    std::int16_t soft = 0; // with the aces demoted as the hand allows; 0 without an ace
    std::int16_t need = 0; // the most the next card may count without busting the hand
    std::int16_t dealer_total = 0;

    // Advice and outcome.
    Chance hit_safe,
        hit_bust; // the chances that the next card leaves the player's hand safe, busts it
    HandKind hand_kind = HandKind::Hard;
    Play advice = Play::None; // the play the table advises
    InsuranceAdvice insurance = InsuranceAdvice::None;
    Outcome outcome = Outcome::None;
    Hand Option1 = Hand::Player;
    Visible visible;

    // Session.
    std::string Label24 = "0";

    // Module variables.
    std::int16_t pl_slot = 0, dl_slot = 0;
    std::array<std::int16_t, 8> pl_vals{}, dl_vals{};
    std::int16_t pl_total = 0, dl_total = 0;
    std::int16_t left_a = 0, left_t = 0, left_9 = 0, left_8 = 0, left_7 = 0, left_6 = 0, left_5 = 0,
                 left_4 = 0, left_3 = 0, left_2 = 0, left_all = 0;
    std::int16_t run_cnt = 0, soft_total = 0, hands_shoe = 0, hands_sess = 0, shoe_no = 0;
    std::int16_t split_cnt = 0, split_tot1 = 0, split_tot2 = 0, split_tot3 = 0;
    Outcome split_res1 = Outcome::None, split_res2 = Outcome::None, split_res3 = Outcome::None;
    std::int16_t shoe_cards = 0, shoe_decks = 0;
    double ace_surplus = 0, decks_left = 0, decks_left1 = 0;
    std::int16_t dbl_flag = 0;
    double bse_part = 0, bse_val = 0, adv_tc = 0;
    std::int16_t sa_one = 0, nors_on = 0, pl_ace_cnt = 0, dl_ace_cnt = 0;
    std::int16_t hnd1_done = 0, hnd2_done = 0, dbj_cnt = 0, dbst_cnt = 0;

    // Set once the pair-splitting table has counted the split it advises for the pair now in the
    // player's hand: a later pass over the same pair (another seat's card, a dealer's card taken
    // back) advises it again without counting a split that was never taken.
    bool split_advised = false;

    // Set once the dealer's bust has been counted in this hand, so that a hand counts one bust
    // however many refreshes see the dealer over 21.
    bool dealer_bust_counted = false;
    // The same for a dealer natural entered with its button: a hand that is thrown away, or a
    // natural taken back, takes its count with it, so the dealer's rates stay per hand played.
    bool dealer_natural_counted = false;
    // Burn cards of unknown rank since the last set-up: the gap between the cards left and the
    // sum of the remaining counts.
    std::int16_t burned_unknown = 0;
    // How many probability refreshes have run; read by the tests and benchmarks.
    unsigned long prob_runs = 0;

    // f(text) for every member the table keeps as a text.
    template <class F> void each_text(F&& f) const {
        for (const std::string* t : {&Label17, &bet, &Label24})
            f(*t);
    }

    // Every field and variable alike; the refresh counter and the records the table is built with
    // are not the table's state.
    bool same_state(const BJ& other) const;

private:
    bool operator==(const BJ&) const = default;

    Config* rules_;
    Stats* stats_;
    Host* host_;
};

struct RankRow {
    Rank rank;
    char key;            // the replay driver's letter
    const char* button;  // the rank button's name
    const char* caption; // its caption
    std::uint8_t red, green, blue;
    int per_deck;
    const char* slot; // the slot text
    int value;        // what it counts in a hand, an ace at 11
    int tag;          // Hi-Opt I
};

// The rank buttons, left to right.
// clang-format off
inline constexpr std::array<RankRow, kRankCount> kRanks{{
    {Rank::A,  'A', "ace",   "A", 128, 128, 255, 4,  "11", 11, 0},
    {Rank::T,  'T', "ten",   "T", 255, 128, 128, 16, "10", 10, -1},
    {Rank::N9, '9', "nine",  "9", 0,   255, 0,   4,  "9",  9,  0},
    {Rank::N8, '8', "eight", "8", 0,   255, 0,   4,  "8",  8,  0},
    {Rank::N7, '7', "seven", "7", 0,   255, 0,   4,  "7",  7,  0},
    {Rank::N6, '6', "six",   "6", 255, 255, 192, 4,  "6",  6,  1},
    {Rank::N5, '5', "five",  "5", 255, 255, 192, 4,  "5",  5,  1},
    {Rank::N4, '4', "four",  "4", 255, 255, 192, 4,  "4",  4,  1},
    {Rank::N3, '3', "three", "3", 255, 255, 192, 4,  "3",  3,  1},
    {Rank::N2, '2', "two",   "2", 255, 255, 192, 4,  "2",  2,  0},
}};
// clang-format on

constexpr const RankRow& row(Rank r) {
    return kRanks[static_cast<std::size_t>(r)];
}
std::optional<Rank> rank_of_key(char key);

// What a hand slot counts: its card's value, 0 when it is empty.
constexpr int value_of(Slot slot) {
    return slot ? row(*slot).value : 0;
}

// The round, shoe and session variables, in the order the replay driver dumps them (the base
// unit follows them there, written apart); the tests compare tables by the same table.
struct CounterVar {
    const char* name;
    std::int16_t BJ::*member;
};
inline constexpr std::array<CounterVar, 17> kCounterVars{{
    {"run_cnt", &BJ::run_cnt},
    {"pl_total", &BJ::pl_total},
    {"dl_total", &BJ::dl_total},
    {"split_cnt", &BJ::split_cnt},
    {"split_tot1", &BJ::split_tot1},
    {"split_tot2", &BJ::split_tot2},
    {"split_tot3", &BJ::split_tot3},
    {"dbl_flag", &BJ::dbl_flag},
    {"sa_one", &BJ::sa_one},
    {"nors_on", &BJ::nors_on},
    {"hnd1_done", &BJ::hnd1_done},
    {"hnd2_done", &BJ::hnd2_done},
    {"dbj_cnt", &BJ::dbj_cnt},
    {"dbst_cnt", &BJ::dbst_cnt},
    {"hands_shoe", &BJ::hands_shoe},
    {"hands_sess", &BJ::hands_sess},
    {"shoe_no", &BJ::shoe_no},
}};
struct ResultVar {
    const char* name;
    Outcome BJ::*member;
};
inline constexpr std::array<ResultVar, 3> kSplitResultVars{{
    {"split_res1", &BJ::split_res1},
    {"split_res2", &BJ::split_res2},
    {"split_res3", &BJ::split_res3},
}};

// The messages the table state shows.
inline constexpr const char* kExhaustedMessage = "Card Count cannot be less than 0. Try again";
inline constexpr const char* kRangeMessage =
    "That would take a count past the limit the table can keep, so nothing was changed.";

// Runs one user action on the table. If a result would leave the 16-bit range, the whole action
// is undone (the table and the statistics as they were before it) and the user is told.
template <class Action> void guarded(BJ& bj, Action&& action) {
    BJ saved_table = bj;
    Stats saved_stats = bj.stats();
    try {
        action();
    } catch (const RangeError&) {
        bj = saved_table;
        bj.stats() = saved_stats;
        bj.host().message(kRangeMessage);
    }
}

} // namespace velmora
