#pragma once
// One table's play, shoe by shoe: the cards dealt from a shuffled shoe, every exposed card
// entered as the user enters it, and the table's view of them (counts, true count, bet, the
// round's split state) carried from card to card, so that each decision is the word the table
// shows at that moment.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/state.h"
#include "sim/advice.h"
#include "sim/counts.h"
#include "sim/rng.h"
#include "sim/sim.h"

namespace velmora::sim {

// What a run works out once and its threads share.
struct Tables {
    explicit Tables(const Config& config);
    std::shared_ptr<const CountTable> counts;
    std::shared_ptr<const AdviceTables> advice;
};

class ShoePlayer {
public:
    ShoePlayer(const Config& config, const Tables& tables);
    // Plays shoe k to its cut card and adds it to the totals; with a trace, appends each round as
    // one line of JSON. False when the totals come near the end of the 64-bit range.
    bool play(std::uint64_t shoe, Totals& totals, std::string* trace);

private:
    static constexpr int kSlots = 8; // the table's slots a hand

    // A hand's best total from its plain sum (aces at 11) and its aces: one ace at 11 while the
    // hand stays at 21 or under. The same as the working total of the table's totals.
    // Without a branch: whether an ace counts 11 is as hard to predict as the cards.
    static int best_total(int hard, int aces) {
        const int low = hard - 10 * aces;
        return low + 10 * static_cast<int>((aces > 0) & (low <= 11));
    }

    struct Hand {
        std::array<Rank, kSlots> ranks{};
        int n = 0, hard = 0, aces = 0; // the cards, their plain sum (an ace 11), the aces
        int first = 0, second = 0;     // the first two cards' values
        bool doubled = false, surrendered = false;
        const char* result = "";
        int won = 0; // half units
        // Emptied field by field: assigning a fresh Hand copies it through the stack, slower.
        void clear() {
            n = hard = aces = won = first = second = 0;
            doubled = surrendered = false;
            result = "";
        }
        int total() const { return best_total(hard, aces); }
        // The total with the aces demoted, as the table's totals keep it: none without an ace,
        // the ace at 1 with one, the best total with more.
        int soft() const { return aces == 0 ? 0 : aces == 1 ? hard - 10 : best_total(hard, aces); }
    };
    struct Other {
        int low = 0; // the cards' sum with every ace at 1
        bool ace = false, natural = false, bust = false;
        int total() const { return ace && low + 10 <= 21 ? low + 10 : low; }
        bool soft() const { return ace && low + 10 <= 21; }
    };
    void start_shoe(std::uint64_t shoe);
    // False when the shoe ends with this round: the cut card is out, or the round was abandoned.
    bool round(std::int64_t number, Totals& shoe_totals);
    // The round's steps, inlined into it: as calls they would save and restore the registers
    // that carry the round, some 15 instructions a call.
    [[gnu::always_inline]] void deal_and_play(int bet);
    [[gnu::always_inline]] void player_turn();
    [[gnu::always_inline]] void play_hand(int index);
    [[gnu::always_inline]] Play decide(const Hand& h);
    // The pass over a hand of one or two cards, into the round's state; NoSplit's if `declined`.
    void pass(const Hand& h, int tc, bool declined = false) {
        advice_.pass(h.n, static_cast<int>(h.ranks[0]), static_cast<int>(h.ranks[1]),
                     static_cast<int>(dealer_[0]), tc, declined, state_);
    }
    void split(Hand& h);
    void others_turn(int seat);
    [[gnu::always_inline]] void dealer_turn();
    [[gnu::always_inline]] void settle(int bet);

    [[gnu::always_inline]] Rank draw();
    [[gnu::noinline]] void shuffle_more();
    // The card entered into the table, as the player's ('P'), the dealer's ('D') or an others'
    // card ('O').
    [[gnu::always_inline]] void count(Rank card, char who);
    void count_more(Rank card, char who);
    [[gnu::always_inline]] void to_player(Hand& h, Rank card);
    [[gnu::always_inline]] void to_dealer(Rank card);
    void to_other(int seat, Rank card);
    void decision(Play advice, const char* play) {
        if (trace_) trace_decision(advice, play);
    }
    void press(const char* button) {
        if (trace_) trace_press(button);
    }
    void trace_decision(Play advice, const char* play);
    void trace_press(const char* button);
    void write_trace(std::int64_t number, int bet, int shown_bet, bool shuffle, bool abandoned);

    bool may_double(const Hand& h) const;
    bool may_split(const Hand& h) const;

    // What the rules allow the player, as the table's buttons do.
    struct Allowed {
        explicit Allowed(const velmora::Config& c)
            : dd1(c[Key::DD1]), dd2(c[Key::DD2]), dd3(c[Key::DD3]), sa1(c[Key::SA1]),
              das(c[Key::DAS]), nors(c[Key::Nors]), surr(c[Key::Surr]) {}
        bool dd1, dd2, dd3, sa1, das, nors, surr;
    };

    const Config& config_;
    const AdviceTables& advice_;
    const CountTable& counts_;
    const std::int8_t* const tc_zero_; // counts_'s true counts, running count 0
    const int tc_stride_;
    const Allowed rules_;
    const int decks_, max_hands_;
    const bool ace_adjusted_; // ASC: the bet follows the ace-adjusted true count

    // The shoe: shuffled a stretch of places ahead of the deal (ready_ places so far).
    std::array<Rank, 52 * 8> sorted_{}, cards_{};
    int size_ = 0, pos_ = 0, cut_ = 0, ready_ = 0;
    Xoshiro256ss generator_{{1, 2, 3, 4}};
    std::optional<Rank> burned_; // the burn card when it is entered, for the shoe's first round

    // The table's view: running count, cards and aces left as entered, the true counts shown,
    // the cards of the hands in the slots, the bet field.
    int rc_ = 0, left_ = 0, aces_left_ = 0, tc_ = 0, atc_ = 0, pl_n_ = 0, dl_n_ = 0;
    int table_bet_ = 1;

    // The round.
    std::array<Hand, 4> hands_{};
    int hand_count_ = 0;
    std::array<Other, 7> others_{};
    std::array<Rank, kSlots> dealer_{};
    int dealer_n_ = 0, dealer_hard_ = 0, dealer_aces_ = 0;
    int dealer_total() const { return best_total(dealer_hard_, dealer_aces_); }
    Rank hole_ = Rank::A;
    PassState state_;
    bool dealing_ = false;
    bool deciding_ = false; // the player has yet to play
    // The first two cards are a pair: its pass is due (pair_dealt_), left for later (deferred_,
    // at the count deferred_tc_), and every later pass before the decision counts (watching_).
    bool pair_dealt_ = false, deferred_ = false, watching_ = false;
    int deferred_tc_ = 0;
    bool extra_ = false; // a card needs count_more
    // The round's outcome counts, ten bits apiece in one integer: a round adds them to the
    // shoe's in one step, an abandoned round not at all. No shoe has 1024 of any.
    enum Event : unsigned {
        Win,
        Loss,
        Push,
        Blackjack,
        Bust,
        Surrender,
        Double,
        Split,
        InsuranceTaken,
        InsuranceWon,
        DealerBlackjack,
        kEvents
    };
    __extension__ typedef unsigned __int128 Events;
    static constexpr Events one(Event e) { return Events{1} << (10 * e); }
    Events events_ = 0, shoe_events_ = 0;
    bool offered_ = false;  // insurance, against an ace
    int insurance_won_ = 0; // half units
    int net_ = 0;           // half units

    std::string* trace_ = nullptr;
    std::uint64_t trace_shoe_ = 0;
    std::string steps_; // this round's steps, as JSON
};

} // namespace velmora::sim
