// One table's play, shoe by shoe. The order of the deal, of the entries into the table and of the
// decisions is the user's at a real table: a card is entered the moment it is exposed, and the
// player plays the word the table shows at that moment.
#include "sim/play.h"

#include <algorithm>
#include <charconv>

#include "sim/cards.h"
#include "sim/rng.h"

namespace velmora::sim {
namespace {

// Thrown when the round cannot go on: the shoe has no card left for it, or a hand would take a
// ninth card, which the table has no slot for.
struct Abandoned {};

[[noreturn, gnu::cold, gnu::noinline]] void abandon() {
    throw Abandoned{};
}

int decks_of(const velmora::Config& r) {
    return r[Key::D4] ? 4 : r[Key::D8] ? 8 : 6;
}

int max_hands_of(const velmora::Config& r) {
    return r[Key::RS0] ? 2 : r[Key::RS3] ? 3 : 4;
}

void append_int(std::string& out, long long v) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
}

// Half units as units: a whole number, or one with .5.
void append_units(std::string& out, long long halves) {
    if (halves % 2 == 0) {
        append_int(out, halves / 2);
        return;
    }
    if (halves < 0) out += '-';
    const long long magnitude = halves < 0 ? -halves : halves;
    append_int(out, magnitude / 2);
    out += ".5";
}

void append_card(std::string& out, char who, Rank card) {
    if (out.back() != '[') out += ',';
    out += "[\"";
    out += who;
    out += "\",\"";
    out += letter(card);
    out += "\"]";
}

} // namespace

Tables::Tables(const Config& config)
    : counts(CountTable::of(decks_of(config.rules))), advice(AdviceTables::of(config.rules)) {}

ShoePlayer::ShoePlayer(const Config& config, const Tables& tables)
    : config_(config), advice_(*tables.advice), counts_(*tables.counts), tc_zero_(counts_.zero()),
      tc_stride_(counts_.stride()), rules_(config.rules), decks_(decks_of(config.rules)),
      max_hands_(max_hands_of(config.rules)), ace_adjusted_(config.rules[Key::ASC]) {
    for (std::size_t r = 0; r < kRankCount; ++r)
        for (int i = 0; i < decks_ * kRanks[r].per_deck; ++i)
            sorted_[static_cast<std::size_t>(size_++)] = static_cast<Rank>(r);
}

bool ShoePlayer::play(std::uint64_t shoe, Totals& totals, std::string* trace) {
    trace_ = trace;
    trace_shoe_ = shoe;
    start_shoe(shoe);
    shoe_events_ = 0;
    // The rounds go straight into the totals; the shoe's own sums are what they gained.
    const std::int64_t rounds = totals.rounds, won = totals.won;
    for (std::int64_t number = 0;; ++number)
        if (!round(number, totals)) break;
    const std::int64_t shoe_rounds = totals.rounds - rounds, shoe_won = totals.won - won;
    Totals::Outcomes& o = totals.outcomes;
    static_assert(Totals::Outcomes::kCount == kEvents);
    const auto fields = o.all();
    for (unsigned e = 0; e < kEvents; ++e)
        *fields[e] += static_cast<std::int64_t>((shoe_events_ >> (10 * e)) & 1023);
    if (shoe_rounds > 0) {
        ++totals.batches;
        totals.batch_won_squared += shoe_won * shoe_won;
        totals.batch_won_rounds += shoe_won * shoe_rounds;
        totals.batch_rounds_squared += shoe_rounds * shoe_rounds;
    }
    // A shoe adds less than 2^40 to any total, so totals kept below 2^62 cannot have wrapped.
    constexpr std::int64_t kSafe = std::int64_t{1} << 62;
    return totals.rounds < kSafe && totals.bet < kSafe && totals.won_squared < kSafe &&
           totals.batch_won_squared < kSafe && totals.batch_rounds_squared < kSafe &&
           totals.batch_won_rounds < kSafe && totals.batch_won_rounds > -kSafe;
}

// A shoe set up as Shuffle sets it up: every card back, shuffled, the counts and the bet field
// reset, the burn card taken.
void ShoePlayer::start_shoe(std::uint64_t shoe) {
    cards_ = sorted_;
    generator_ = shoe_generator(config_.seed, shoe);
    pos_ = ready_ = 0;
    cut_ = static_cast<int>(static_cast<long long>(config_.pen) * size_ / 10000);

    rc_ = 0;
    left_ = size_;
    aces_left_ = decks_ * row(Rank::A).per_deck;
    tc_ = atc_ = 0;
    pl_n_ = dl_n_ = 0;
    table_bet_ = 1;
    burned_.reset();
    if (config_.rules[Key::Burn]) {
        const Rank card = draw();
        --left_;
        if (config_.burn_shown) {
            // The burn-card window writes the card's tag as the running count.
            rc_ = tag(card);
            if (card == Rank::A) --aces_left_;
            burned_ = card;
        }
    }
}

bool ShoePlayer::round(std::int64_t number, Totals& t) {
    const int bet = config_.flat          ? 1
                    : config_.max_bet > 0 ? std::min(table_bet_, config_.max_bet)
                                          : table_bet_;
    const int shown_bet = table_bet_;
    const auto bucket = static_cast<std::size_t>(tc_ - kTrueCountLow);
    hand_count_ = 0;
    dealer_n_ = dealer_hard_ = dealer_aces_ = 0;
    state_ = PassState{};
    watching_ = dealing_ = pair_dealt_ = deferred_ = false;
    extra_ = trace_ != nullptr;
    deciding_ = true;
    events_ = 0;
    offered_ = false;
    insurance_won_ = 0;
    net_ = 0;
    if (trace_) {
        steps_ = "[";
        if (number == 0 && burned_) append_card(steps_, 'B', *burned_);
    }

    bool abandoned = false;
    try {
        deal_and_play(bet);
    } catch (const Abandoned&) {
        abandoned = true;
    }

    if (abandoned) {
        ++t.abandoned;
    } else {
        ++t.rounds;
        t.hands += hand_count_;
        t.bet += 2 * bet;
        t.won += net_;
        t.won_squared += static_cast<std::int64_t>(net_) * net_;
        shoe_events_ += events_;
        Totals::Bucket& b = t.by_true_count[bucket];
        ++b.rounds;
        b.bet += 2 * bet;
        b.won += net_;
        // The counts the round ends on, both hands under way: an empty shoe has no decks to
        // divide by, but it is shuffled before the next round anyway.
        if (left_ > 0) {
            tc_ = counts_.true_count(rc_, left_);
            if (ace_adjusted_)
                atc_ = counts_.true_count(rc_ + counts_.ace_surplus(aces_left_, left_), left_);
        }
        // New Hand: the next bet from the count the round ended on.
        const int c = ace_adjusted_ ? atc_ : tc_;
        table_bet_ = c <= 1 ? 1 : c > 5 ? 6 : c;
        pl_n_ = dl_n_ = 0;
    }
    const bool shuffle = abandoned || pos_ >= cut_;
    if (trace_) write_trace(number, bet, shown_bet, shuffle, abandoned);
    return !shuffle;
}

inline void ShoePlayer::deal_and_play(int bet) {
    const int seats = config_.seats;
    const int me = config_.seat - 1;
    hand_count_ = 1;
    hands_[0].clear();
    dealing_ = true;
    for (int s = 0; s < seats; ++s) {
        if (s == me) {
            to_player(hands_[0], draw());
        } else {
            others_[static_cast<std::size_t>(s)] = Other{};
            to_other(s, draw());
        }
    }
    to_dealer(draw());
    for (int s = 0; s < seats; ++s) {
        if (s == me) {
            to_player(hands_[0], draw());
        } else {
            to_other(s, draw());
            Other& o = others_[static_cast<std::size_t>(s)];
            o.natural = o.total() == 21;
        }
    }
    dealing_ = false;
    hole_ = draw();

    const int up = value(dealer_[0]);
    bool insured = false;
    offered_ = up == 11;
    if (offered_) {
        insured = advice_.insures(tc_);
        if (insured) events_ += one(InsuranceTaken);
        if (trace_) {
            steps_ += insured ? ",{\"insurance\":\"Take Insurance\",\"play\":\"insure\"}"
                              : ",{\"insurance\":\"No Insurance\",\"play\":\"decline\"}";
        }
    }
    // The dealer looks under an ace or a ten: a blackjack ends the round. (No other up card
    // comes to 21 with one more card.)
    if (up + value(hole_) == 21) {
        to_dealer(hole_);
        events_ += one(DealerBlackjack);
        Hand& h = hands_[0];
        if (h.total() == 21) {
            h.result = "Push";
            events_ += one(Push);
        } else {
            h.result = "Lose";
            h.won = -2 * bet;
            events_ += one(Loss);
        }
        if (insured) {
            insurance_won_ = 2 * bet;
            events_ += one(InsuranceWon);
        }
        net_ = h.won + insurance_won_;
        return;
    }
    if (insured) insurance_won_ = -bet;

    for (int s = 0; s < seats; ++s) {
        if (s == me) {
            player_turn();
            deciding_ = false;
        } else {
            others_turn(s);
        }
    }
    to_dealer(hole_);
    dealer_turn();
    settle(bet);
}

inline Rank ShoePlayer::draw() {
    if (pos_ == ready_) shuffle_more();
    return cards_[static_cast<std::size_t>(pos_++)];
}

// Fisher-Yates a stretch of places ahead of the deal, each place taking the same random numbers
// in the same order as when it is shuffled the moment its card is dealt: the same shoe, in a loop
// that keeps the generator in registers. Every card up to the cut card comes out; past it, a few
// places at a time, as the last round takes them.
void ShoePlayer::shuffle_more() {
    if (ready_ == size_) abandon();
    constexpr int kPastCut = 8;
    const int end = ready_ < cut_ ? cut_ : std::min(size_, ready_ + kPastCut);
    Xoshiro256ss g = generator_;
    for (int i = ready_; i < end; ++i)
        sim::settle(g, cards_.data(), static_cast<std::size_t>(i), static_cast<std::size_t>(size_));
    generator_ = g;
    ready_ = end;
}

inline void ShoePlayer::count(Rank card, char who) {
    rc_ += tag(card);
    --left_;
    aces_left_ -= card == Rank::A;
    // Until the player has played, the true count is read at every decision; after that only
    // the count the round ends on is, and it is worked out then.
    if (deciding_ && pl_n_ >= 2 && dl_n_ >= 1) {
        // Against the up card alone, the first two cards' count leaves the hole card out.
        const int m = pl_n_ == 2 && dl_n_ == 1 ? left_ - 1 : left_;
        if (m > 0) tc_ = tc_zero_[rc_ * tc_stride_ + m];
    }
    if (extra_) count_more(card, who);
}

// What only some cards need: their trace step, and the passes over a pair, whose split advice
// each pass before the player decides counts into the round's state. The pass after the pair's
// second card is left until a later card needs its state, or the decision its word.
void ShoePlayer::count_more(Rank card, char who) {
    if (trace_) append_card(steps_, who, card);
    if (pair_dealt_) {
        pair_dealt_ = false;
        watching_ = deferred_ = true;
        deferred_tc_ = tc_;
    } else if (watching_ && dl_n_ == 1) {
        if (deferred_) {
            deferred_ = false;
            pass(hands_[0], deferred_tc_);
        }
        pass(hands_[0], tc_);
    }
}

inline void ShoePlayer::to_player(Hand& h, Rank card) {
    if (h.n == kSlots) abandon();
    const int v = value(card);
    h.ranks[static_cast<std::size_t>(h.n)] = card;
    if (h.n == 0) h.first = v;
    if (h.n == 1) h.second = v;
    ++h.n;
    h.hard += v;
    h.aces += card == Rank::A;
    pl_n_ = h.n;
    state_.split.counted = false; // a card into the player's hand is a new hand for the split count
    if (dealing_ && h.n == 2 && h.first == h.second) pair_dealt_ = extra_ = true;
    count(card, 'P');
}

inline void ShoePlayer::to_dealer(Rank card) {
    if (dealer_n_ == kSlots) abandon();
    dealer_[static_cast<std::size_t>(dealer_n_++)] = card;
    dealer_hard_ += value(card);
    dealer_aces_ += card == Rank::A;
    dl_n_ = dealer_n_;
    count(card, 'D');
}

void ShoePlayer::to_other(int seat, Rank card) {
    Other& o = others_[static_cast<std::size_t>(seat)];
    o.low += card == Rank::A ? 1 : value(card);
    o.ace = o.ace || card == Rank::A;
    count(card, 'O');
}

void ShoePlayer::trace_decision(Play advice, const char* play) {
    steps_ += ",{\"advice\":\"";
    steps_ += word(advice);
    steps_ += "\",\"play\":\"";
    steps_ += play;
    steps_ += "\"}";
}

void ShoePlayer::trace_press(const char* button) {
    steps_ += ",{\"press\":\"";
    steps_ += button;
    steps_ += "\"}";
}

inline void ShoePlayer::player_turn() {
    // From here on the cards are the player's own: the pair's passes are done.
    watching_ = false;
    extra_ = trace_ != nullptr;
    const Hand& dealt = hands_[0];
    if (dealt.total() == 21) return; // a blackjack: nothing to decide
    for (int i = 0; i < hand_count_; ++i) {
        play_hand(i);
        if (hand_count_ > 1) {
            static constexpr const char* kButtons[] = {"h1", "h2", "h3", "h4"};
            press(kButtons[i]);
            state_.split.counted = false;
            // Each H button but the last hand's brings the next hand back to the pair's card.
            if (i + 1 < hand_count_) pl_n_ = 1;
        }
    }
}

inline Play ShoePlayer::decide(const Hand& h) {
    const int up_rank = static_cast<int>(dealer_[0]);
    Play w;
    if (hand_count_ == 1 && h.n == 2) {
        // The hand as dealt: a pair's word is the one its passes left; any other hand's is the
        // same after one pass as after many.
        if (h.first != h.second || deferred_) {
            w = advice_.first(static_cast<int>(h.ranks[0]), static_cast<int>(h.ranks[1]), up_rank,
                              tc_);
            // A pair's one pass: its split advice is counted into the round's state.
            if (w == Play::Split) pass(h, tc_);
            deferred_ = false;
        } else {
            w = state_.resp;
        }
    } else if (h.n > 2) {
        w = advice_.hit(h.total(), h.soft(), up_rank, tc_);
    } else {
        pass(h, tc_);
        w = state_.resp;
    }
    state_.resp = w;
    return w;
}

inline void ShoePlayer::play_hand(int index) {
    Hand& h = hands_[static_cast<std::size_t>(index)];
    if (h.n == 1) to_player(h, draw()); // a hand from a split takes its second card
    for (;;) {
        if (h.total() >= 21) return;
        Play w = decide(h);
        // A split ace under the one-card rule takes no more cards, unless split again.
        const bool one_card = hand_count_ > 1 && h.first == 11 && rules_.sa1;
        if (one_card && !(w == Play::Split && may_split(h))) return;
        if (w == Play::Split) {
            if (may_split(h)) {
                decision(w, "split");
                press("split");
                split(h);
                to_player(h, draw());
                continue;
            }
            decision(w, "nosplit");
            press("nosplit");
            pass(h, tc_, true);
            w = state_.resp;
        }
        if (w == Play::Stand || w == Play::None) {
            decision(w, "stand");
            return;
        }
        if (w == Play::Double && may_double(h)) {
            decision(w, "double");
            h.doubled = true;
            events_ += one(Double);
            to_player(h, draw());
            return;
        }
        if (w == Play::Surrender && rules_.surr && hand_count_ == 1 && h.n == 2) {
            decision(w, "surrender");
            h.surrendered = true;
            return;
        }
        // A hit, or a double or surrender the rules do not allow here.
        decision(w, "hit");
        to_player(h, draw());
    }
}

// The Split button: the hand goes back to its first card, and the pair's second card starts a
// hand to be played after it.
void ShoePlayer::split(Hand& h) {
    events_ += one(Split);
    Hand& next = hands_[static_cast<std::size_t>(hand_count_++)];
    next.clear();
    next.ranks[0] = h.ranks[1];
    next.first = h.second;
    next.n = 1;
    next.hard = h.second;
    next.aces = h.second == 11 ? 1 : 0;
    h.n = 1;
    h.hard = h.first;
    h.aces = next.aces;
    pl_n_ = 1;
    state_.split.counted = false;
    pass(h, tc_);
}

void ShoePlayer::others_turn(int seat) {
    Other& o = others_[static_cast<std::size_t>(seat)];
    if (o.natural) return;
    const int up = value(dealer_[0]);
    for (;;) {
        const int total = o.total();
        bool hit;
        if (o.soft())
            hit = total <= 17 || (total == 18 && !(up >= 2 && up <= 8));
        else if (total <= 11)
            hit = true;
        else if (total == 12)
            hit = !(up >= 4 && up <= 6);
        else if (total <= 16)
            hit = !(up >= 2 && up <= 6);
        else
            hit = false;
        if (!hit) break;
        to_other(seat, draw());
    }
    o.bust = o.low > 21;
}

inline void ShoePlayer::dealer_turn() {
    bool live = false;
    for (int i = 0; i < hand_count_; ++i) {
        const Hand& h = hands_[static_cast<std::size_t>(i)];
        const int total = h.total();
        const bool natural = hand_count_ == 1 && h.n == 2 && total == 21;
        live = live || (!h.surrendered && total <= 21 && !natural);
    }
    for (int s = 0; s < config_.seats; ++s)
        if (s != config_.seat - 1) {
            const Other& o = others_[static_cast<std::size_t>(s)];
            live = live || (!o.natural && !o.bust);
        }
    if (!live) return;
    if (!extra_ && ready_ - pos_ >= kSlots) {
        // The usual draw with the counts in registers: no card needs more than its count, the
        // true count waits for the round's end, and the shuffled stretch holds every card the
        // dealer's slots can take.
        int n = dealer_n_, hard = dealer_hard_, aces = dealer_aces_;
        int rc = rc_, aces_left = aces_left_, pos = pos_;
        while (best_total(hard, aces) < 17) {
            if (n == kSlots) abandon();
            const Rank card = cards_[static_cast<std::size_t>(pos++)];
            dealer_[static_cast<std::size_t>(n++)] = card;
            hard += value(card);
            aces += card == Rank::A;
            rc += tag(card);
            aces_left -= card == Rank::A;
        }
        left_ -= pos - pos_;
        pos_ = pos;
        dealer_n_ = dl_n_ = n;
        dealer_hard_ = hard;
        dealer_aces_ = aces;
        rc_ = rc;
        aces_left_ = aces_left;
        return;
    }
    while (dealer_total() < 17)
        to_dealer(draw());
}

inline void ShoePlayer::settle(int bet) {
    // The outcome of each hand as one of six, worked out without a branch on the cards: which
    // one it is varies from hand to hand beyond any prediction. Units won in bets and stakes.
    struct Outcome {
        const char* result;
        Event event;
        int per_bet, per_stake;
    };
    static constexpr Outcome kOutcomes[] = {
        {"Lose", Loss, 0, -1},
        {"Push", Push, 0, 0},
        {"Win", Win, 0, 1},
        {"BUST!", Bust, 0, -1},
        {"Blackjack!", Blackjack, 3, 0},
        {"Srnd", Surrender, -1, 0},
    };
    // A dealer who busts beats no hand that stands.
    const int dealer = dealer_total() > 21 ? 0 : dealer_total();
    int net = 0;
    Events events = 0;
    for (int i = 0; i < hand_count_; ++i) {
        Hand& h = hands_[static_cast<std::size_t>(i)];
        const int total = h.total();
        const bool natural = hand_count_ == 1 && h.n == 2 && total == 21;
        int o = (total >= dealer) + (total > dealer);
        o = natural ? 4 : o;
        o = total > 21 ? 3 : o;
        o = h.surrendered ? 5 : o;
        const Outcome& out = kOutcomes[o];
        h.result = out.result;
        h.won = out.per_bet * bet + out.per_stake * 2 * bet * (h.doubled ? 2 : 1);
        events += one(out.event);
        net += h.won;
    }
    events_ += events;
    net_ = net + insurance_won_;
}

bool ShoePlayer::may_double(const Hand& h) const {
    if (hand_count_ > 1 && !rules_.das) return false;
    if (rules_.dd1) return true;
    if (h.n != 2) return false;
    if (rules_.dd2) return true;
    const int total = h.total();
    return rules_.dd3 ? total >= 9 && total <= 11 : total == 10 || total == 11;
}

bool ShoePlayer::may_split(const Hand& h) const {
    return h.n == 2 && h.first == h.second && hand_count_ < max_hands_ &&
           !(h.first == 11 && rules_.nors && hand_count_ > 1);
}

void ShoePlayer::write_trace(std::int64_t number, int bet, int shown_bet, bool shuffle,
                             bool abandoned) {
    std::string& out = *trace_;
    out += "{\"shoe\":";
    append_int(out, static_cast<long long>(trace_shoe_));
    out += ",\"round\":";
    append_int(out, number);
    out += ",\"bet\":";
    append_int(out, bet);
    out += ",\"table_bet\":\"";
    append_int(out, shown_bet);
    out += "\",\"steps\":";
    out += steps_;
    out += "],\"hands\":[";
    for (int i = 0; i < hand_count_; ++i) {
        const Hand& h = hands_[static_cast<std::size_t>(i)];
        if (i > 0) out += ',';
        out += "{\"cards\":[";
        for (int c = 0; c < h.n; ++c) {
            if (c > 0) out += ',';
            out += '"';
            out += letter(h.ranks[static_cast<std::size_t>(c)]);
            out += '"';
        }
        out += "],\"doubled\":";
        out += h.doubled ? "true" : "false";
        out += ",\"result\":\"";
        out += h.result;
        out += "\",\"won\":";
        append_units(out, h.won);
        out += '}';
    }
    out += "],\"insurance\":";
    if (!offered_) {
        out += "null";
    } else {
        out += "{\"taken\":";
        out += events_ & (one(InsuranceTaken) * 1023) ? "true" : "false";
        out += ",\"won\":";
        append_units(out, insurance_won_);
        out += '}';
    }
    out += ",\"net\":";
    append_units(out, net_);
    out += ",\"shuffle\":";
    out += shuffle ? "true" : "false";
    if (abandoned) out += ",\"abandoned\":true";
    out += "}\n";
}

} // namespace velmora::sim
