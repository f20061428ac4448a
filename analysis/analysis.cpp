// The exact values. Everything is a recursion over the cards still in the shoe:
//
// - The dealer's final total for a composition comes from a forward pass over a graph of the
//   dealer's possible draws (one node per multiset of cards drawn below 17), built once per up
//   card; each node's chance is carried to its children with the exact odds of the cards left.
// - The player's values are a recursion over the cards the player draws, memoised on the cards
//   taken out of the shoe since the spot began (packed five bits a rank) and on which hand is
//   being played, so a composition reached in two orders is worked out once.
// - Under an ace or a ten the dealer has looked: the hole card is any card but the one that
//   makes a blackjack, in proportion to the cards left, and the player's next card follows from
//   that (next_chances). The dealer's pass draws its hole card the same way.
#include "analysis/analysis.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "analysis/dealer.h"
#include "analysis/flat_index.h"

namespace velmora::analysis {
namespace {

using detail::Counts;
using detail::DealerDist;
using detail::DealerGraph;
using detail::kBustIndex;
using detail::kValue;
using detail::peek_rank;
constexpr int kA = detail::kAce;

// Ties between plays closer than this go to the earlier play.
constexpr double kTie = 1e-12;

struct Hand {
    int hard = 0; // aces as one
    bool ace = false;
    int cards = 0;
};

int best_total(const Hand& h) {
    return h.ace && h.hard <= 11 ? h.hard + 10 : h.hard;
}

Hand plus(Hand h, int r) {
    h.hard += kValue[static_cast<std::size_t>(r)];
    h.ace = h.ace || r == kA;
    ++h.cards;
    return h;
}

} // namespace

struct Engine::Impl {
    // The dealer's graphs, built the first time an up card is asked for.
    std::array<std::unique_ptr<DealerGraph>, kCards> graphs;
    const DealerGraph& graph(int up_card) {
        auto& g = graphs[static_cast<std::size_t>(up_card)];
        if (!g) g = std::make_unique<DealerGraph>(up_card);
        return *g;
    }

    // Which hand the player's recursion plays, as far as the memo and the rules need to know.
    struct Family {
        std::uint64_t tag = 1;
        bool from_split = false;
        bool no_draw = false; // a split ace under SA1
    };

    std::vector<double> scratch; // the dealer passes' working rows

    // Compositions met while collecting, worked out together afterwards.
    struct Pending {
        int index;
        Counts counts;
    };
    bool collecting = false;
    std::vector<Pending> pending;

    // While collecting, a hard 17 or more is put off until its stand value is known: where no
    // card it could draw can beat standing, its hit is never worked out, and the compositions
    // only that hit would reach are never collected.
    struct Deferred {
        std::array<int, kCards> n;
        int left;
        std::uint64_t taken;
        Hand hand;
        Family family;
    };
    std::vector<Deferred> deferred, resuming;
    FlatIndex stands_only; // play_on keys whose hit and double cannot beat standing

    FlatIndex dealer_index;
    std::vector<DealerDist> dealer_dists;
    FlatIndex value_index;
    std::vector<double> values;

    // The composition being worked on, and what has been taken from it since begin().
    std::array<int, kCards> n{};
    int left = 0;
    int up = 0;
    int peek = -1;
    Rules rules;
    std::uint64_t taken = 0;

    static constexpr std::uint64_t kKeyMark = 1ull << 63;
    static constexpr int kTagShift = 50;

    void begin(const Shoe& shoe, int up_card, const Rules& r) {
        n = shoe.count;
        left = 0;
        for (int c : n)
            left += c;
        up = up_card;
        peek = peek_rank(up_card);
        rules = r;
        taken = 0;
        dealer_index.clear();
        dealer_dists.clear();
        value_index.clear();
        values.clear();
        pending.clear();
        deferred.clear();
        stands_only.clear();
        collecting = false;
    }

    void take(int r) {
        --n[static_cast<std::size_t>(r)];
        --left;
        taken += 1ull << (5 * r);
    }
    void put(int r) {
        ++n[static_cast<std::size_t>(r)];
        ++left;
        taken -= 1ull << (5 * r);
    }

    // The chances of the player's next card, all zero when only the hole card is left.
    bool next_chances(std::array<double, kCards>& p) const {
        p.fill(0);
        if (left < 2) return false;
        if (peek < 0) {
            for (std::size_t r = 0; r < kCards; ++r)
                p[r] = static_cast<double>(n[r]) / left;
            return true;
        }
        const int x = n[static_cast<std::size_t>(peek)];
        const int others = left - x;
        if (others <= 0) return false; // cannot be reached: the look has ruled it out
        for (std::size_t r = 0; r < kCards; ++r)
            p[r] = static_cast<int>(r) == peek ? static_cast<double>(x) / (left - 1)
                                               : static_cast<double>(n[r]) * (others - 1) /
                                                     (static_cast<double>(others) * (left - 1));
        return true;
    }

    // The dealer's distribution for the current composition. While collecting, a composition
    // not yet known is only noted (its distribution reads as zeros until settle()), so that the
    // passes can run in batches: which compositions the player's recursion reaches does not
    // depend on the values it finds.
    const DealerDist& dealer() {
        const std::uint64_t key = taken | kKeyMark;
        const int at = dealer_index.find(key);
        if (at >= 0) return dealer_dists[static_cast<std::size_t>(at)];
        const int index = static_cast<int>(dealer_dists.size());
        dealer_index.insert(key, index);
        dealer_dists.emplace_back();
        Counts c{n, left};
        if (collecting)
            pending.push_back({index, c});
        else
            graph(up).pass(c, dealer_dists.back(), scratch);
        return dealer_dists.back();
    }

    void settle() {
        const DealerGraph& g = graph(up);
        std::array<Counts, detail::kLanes> lane{};
        std::array<DealerDist, detail::kLanes> out{};
        std::array<int, detail::kLanes> index{};
        std::size_t used = 0;
        auto flush = [&] {
            g.pass_batch(lane.data(), used, out.data(), scratch);
            for (std::size_t l = 0; l < used; ++l)
                dealer_dists[static_cast<std::size_t>(index[l])] = out[l];
            used = 0;
        };
        for (const Pending& p : pending) {
            if (!g.batchable(p.counts)) {
                g.pass(p.counts, dealer_dists[static_cast<std::size_t>(p.index)], scratch);
                continue;
            }
            lane[used] = p.counts;
            index[used] = p.index;
            if (++used == detail::kLanes) flush();
        }
        if (used > 0) flush();
        pending.clear();
    }

    // Walks the player's recursion once to collect the compositions it stands on, works out
    // their dealer's passes in batches, and settles the hands put off on the way.
    template <class Walk> void collect(Walk&& walk) {
        collecting = true;
        walk();
        const auto saved_n = n;
        const int saved_left = left;
        const std::uint64_t saved_taken = taken;
        while (true) {
            settle();
            if (deferred.empty()) break;
            std::swap(deferred, resuming);
            for (const Deferred& d : resuming) {
                n = d.n;
                left = d.left;
                taken = d.taken;
                if (only_stand(d.hand, d.family, stand(d.hand))) {
                    stands_only.insert(taken | (d.family.tag << kTagShift) | kKeyMark, 1);
                    continue;
                }
                hit(d.hand, d.family);
                if (may_double(d.hand, d.family)) doubled(d.hand);
            }
            resuming.clear();
        }
        n = saved_n;
        left = saved_left;
        taken = saved_taken;
        collecting = false;
        // The values found while collecting were worked out on zeros.
        value_index.clear();
        values.clear();
    }

    static bool worth_putting_off(const Hand& h) {
        return h.hard >= 17 && !(h.ace && h.hard <= 11);
    }

    // True where neither hitting nor doubling can be worth as much as standing: a card that
    // does not bust wins at most the bet (twice it where the hand could still double later),
    // so a hit is worth at most that on the cards that do not bust, less the ones that do.
    bool only_stand(const Hand& h, const Family& f, double stand_value) const {
        std::array<double, kCards> p;
        if (!next_chances(p)) return false;
        double bust = 0;
        for (int r = 0; r < static_cast<int>(kCards); ++r)
            if (h.hard + kValue[static_cast<std::size_t>(r)] > 21)
                bust += p[static_cast<std::size_t>(r)];
        const bool doubles_later =
            rules.doubling == Doubling::AnyHand && !(f.from_split && !rules.double_after_split);
        // Well clear of rounding: a play within this of standing is worked out in full.
        constexpr double kMargin = 1e-9;
        const double most_hit = (1 - bust) * (doubles_later ? 2 : 1) - bust;
        if (most_hit >= stand_value - kMargin) return false;
        const double most_double = 2 * ((1 - bust) - bust);
        return !may_double(h, f) || most_double < stand_value - kMargin;
    }

    double stand(const Hand& h, bool blackjack = false) {
        if (blackjack) return 1.5;
        const int t = best_total(h);
        if (t > 21) return -1;
        const DealerDist& d = dealer();
        double v = d[kBustIndex];
        for (int x = 0; x <= 21; ++x) {
            if (x < t)
                v += d[static_cast<std::size_t>(x)];
            else if (x > t)
                v -= d[static_cast<std::size_t>(x)];
        }
        return v;
    }

    bool may_double(const Hand& h, const Family& f) const {
        if (f.no_draw || (f.from_split && !rules.double_after_split)) return false;
        if (rules.doubling == Doubling::AnyHand) return true;
        if (h.cards != 2) return false;
        const int t = best_total(h);
        switch (rules.doubling) {
        case Doubling::AnyTwo:
            return true;
        case Doubling::NineToEleven:
            return t >= 9 && t <= 11;
        case Doubling::TenOrEleven:
            return t == 10 || t == 11;
        case Doubling::AnyHand:
            break;
        }
        return true;
    }

    // Stand, hit or (where allowed) double, whichever is worth most, for a hand not over 21.
    double play_on(const Hand& h, const Family& f) {
        const std::uint64_t key = taken | (f.tag << kTagShift) | kKeyMark;
        const int at = value_index.find(key);
        if (at >= 0) return values[static_cast<std::size_t>(at)];
        double v = stand(h);
        if (collecting && !f.no_draw && worth_putting_off(h)) {
            deferred.push_back({n, left, taken, h, f});
        } else if (!f.no_draw && !(worth_putting_off(h) && stands_only.find(key) >= 0)) {
            v = std::max(v, hit(h, f));
            if (may_double(h, f)) v = std::max(v, doubled(h));
        }
        value_index.insert(key, static_cast<int>(values.size()));
        values.push_back(v);
        return v;
    }

    // Each next card by its chance: a bust loses the bet, any other hand is worth `then`.
    template <class Then>
    double over_next_card(const Hand& h, const std::array<double, kCards>& p, Then&& then) {
        double v = 0;
        for (int r = 0; r < static_cast<int>(kCards); ++r) {
            const double pr = p[static_cast<std::size_t>(r)];
            if (pr == 0) continue;
            const Hand c = plus(h, r);
            if (c.hard > 21) {
                v -= pr;
                continue;
            }
            take(r);
            v += pr * then(c);
            put(r);
        }
        return v;
    }

    double hit(const Hand& h, const Family& f) {
        std::array<double, kCards> p;
        if (!next_chances(p)) return stand(h); // nothing to draw: the hand stands as it is
        return over_next_card(h, p, [&](const Hand& c) { return play_on(c, f); });
    }

    double doubled(const Hand& h) {
        std::array<double, kCards> p;
        if (!next_chances(p)) return 2 * stand(h);
        return 2 * over_next_card(h, p, [&](const Hand& c) { return stand(c); });
    }

    // Splitting a pair of rank `pair` in a round that holds `hands` hands, from the current
    // composition (the pair already out of it).
    //
    // Each split hand starts with one card of the pair and is played by play_on for its own
    // cards and the shoe less the pair. With no further split allowed the value is twice one
    // such hand. Where further splits are allowed, the resplits are counted this way: let S_k be
    // the shoe less k more cards of the pair (k resplits), q_k the chance that a hand's second
    // card is of the pair there, V_k the value of one split hand on S_k whose second card may be
    // anything (played on, not split), and E_k the value of one whose second card is not of the
    // pair. The hands get their second cards one after another; a card of the pair, while a
    // further hand is allowed, starts a new hand (one more resplit) and the hand draws again;
    // any other card settles the hand. Once no further hand is allowed, the hands still waiting
    // for their second card are worth V_k each. Every hand is valued at the k the round ends
    // with, so a settled hand counts E_k and a waiting one V_k. A further split is taken at
    // level k only where two hands on S_{k+1} (2 V_{k+1}) are worth more than playing the pair
    // on at S_k; otherwise no more splits are taken from there.
    double split_value(int pair, int hands) {
        int levels = rules.max_hands - hands - 1; // the further splits allowed
        if (pair == kA && rules.no_resplit_aces) levels = 0;
        levels = std::clamp(levels, 0, 2);

        std::array<double, 3> any{}, other{}, pair_on{}, q{};
        Family f;
        f.from_split = true;
        f.no_draw = pair == kA && rules.split_aces_one_card;
        const Hand one = plus(Hand{}, pair);
        int removed = 0;
        for (int k = 0; k <= levels; ++k) {
            if (k > 0) {
                if (q[static_cast<std::size_t>(k - 1)] == 0) {
                    levels = k - 1;
                    break;
                }
                take(pair);
                ++removed;
            }
            f.tag = 2 + static_cast<std::uint64_t>(pair) * 4 + static_cast<std::uint64_t>(k);
            std::array<double, kCards> p;
            const auto sk = static_cast<std::size_t>(k);
            if (!next_chances(p)) {
                // No card left for the split hand: it keeps its one card.
                any[sk] = other[sk] = pair_on[sk] = stand(one);
                q[sk] = 0;
                continue;
            }
            double rest = 0;
            for (int x = 0; x < static_cast<int>(kCards); ++x) {
                const double px = p[static_cast<std::size_t>(x)];
                if (px == 0) continue;
                const Hand two = plus(one, x);
                take(x);
                const double v = play_on(two, f);
                put(x);
                any[sk] += px * v;
                if (x == pair) {
                    pair_on[sk] = v;
                    q[sk] = px;
                } else {
                    rest += px * v;
                }
            }
            other[sk] = q[sk] < 1 ? rest / (1 - q[sk]) : any[sk];
        }
        for (; removed > 0; --removed)
            put(pair);

        int cap = levels;
        for (int k = 0; k < levels; ++k)
            if (!(2 * any[static_cast<std::size_t>(k + 1)] >
                  pair_on[static_cast<std::size_t>(k)])) {
                cap = k;
                break;
            }
        return deal_second_cards(2, 0, 0, cap, any, other, q);
    }

    static double deal_second_cards(int waiting, int k, int settled, int cap,
                                    const std::array<double, 3>& any,
                                    const std::array<double, 3>& other,
                                    const std::array<double, 3>& q) {
        const auto sk = static_cast<std::size_t>(k);
        if (waiting == 0 || k >= cap || k >= 2) return settled * other[sk] + waiting * any[sk];
        double v = 0;
        if (q[sk] > 0)
            v += q[sk] * deal_second_cards(waiting + 1, k + 1, settled, cap, any, other, q);
        if (q[sk] < 1)
            v += (1 - q[sk]) * deal_second_cards(waiting - 1, k, settled + 1, cap, any, other, q);
        return v;
    }

    struct Root {
        Hand hand;
        int first = 0, second = -1; // the first two cards' ranks
        int hands = 1;
        bool split_ace_hand = false;
    };

    // Every play of the spot's hand from the current composition.
    Values plays(const Root& root) {
        Values out;
        const Hand& h = root.hand;
        if (h.hard > 21) {
            out.stand = -1;
            out.best = Play::Stand;
            return out;
        }
        const bool from_split = root.hands >= 2;
        Family main;
        main.tag = 1;
        main.from_split = from_split;
        main.no_draw = root.split_ace_hand;
        const bool blackjack = !from_split && h.cards == 2 && best_total(h) == 21;
        out.stand = stand(h, blackjack);
        if (!root.split_ace_hand) {
            out.hit = hit(h, main);
            if (may_double(h, main)) out.doubled = doubled(h);
        }
        const bool pair = h.cards == 2 && root.second == root.first;
        if (pair && root.hands < rules.max_hands &&
            !(root.first == kA && from_split && rules.no_resplit_aces))
            out.split = split_value(root.first, root.hands);
        if (rules.surrender && h.cards == 2 && !from_split) out.surrender = -0.5;

        double best = out.stand;
        out.best = Play::Stand;
        const std::array<std::pair<Play, std::optional<double>>, 4> others{
            {{Play::Hit, out.hit},
             {Play::Double, out.doubled},
             {Play::Split, out.split},
             {Play::Surrender, out.surrender}}};
        for (const auto& [play, value] : others)
            if (value && *value > best + kTie) {
                best = *value;
                out.best = play;
            }
        return out;
    }

    static double value_of(const Values& v) {
        switch (v.best) {
        case Play::Stand:
            return v.stand;
        case Play::Hit:
            return *v.hit;
        case Play::Double:
            return *v.doubled;
        case Play::Split:
            return *v.split;
        case Play::Surrender:
            return *v.surrender;
        }
        return v.stand;
    }
};

std::optional<Card> card_of(char key) {
    static constexpr std::array<char, kCards> kKeys{'A', 'T', '9', '8', '7',
                                                    '6', '5', '4', '3', '2'};
    for (std::size_t i = 0; i < kCards; ++i)
        if (kKeys[i] == key) return static_cast<Card>(i);
    return std::nullopt;
}

char key_of(Card c) {
    static constexpr std::array<char, kCards> kKeys{'A', 'T', '9', '8', '7',
                                                    '6', '5', '4', '3', '2'};
    return kKeys[static_cast<std::size_t>(c) % kCards];
}

int max_count(Card c) {
    return kMaxDecks * (c == Card::T ? 16 : 4);
}

const char* name(Play p) {
    switch (p) {
    case Play::Stand:
        return "stand";
    case Play::Hit:
        return "hit";
    case Play::Double:
        return "double";
    case Play::Split:
        return "split";
    case Play::Surrender:
        return "surrender";
    }
    return "stand";
}

namespace {

std::optional<std::string> shoe_problem(const Shoe& shoe) {
    for (std::size_t i = 0; i < kCards; ++i) {
        const Card c = static_cast<Card>(i);
        const std::string rank(1, key_of(c));
        if (shoe.count[i] < 0) return "the count of " + rank + " is below 0";
        if (shoe.count[i] > max_count(c))
            return "the count of " + rank + " is more than 32 decks' worth (" +
                   std::to_string(max_count(c)) + ")";
    }
    return std::nullopt;
}

int cards_in(const Shoe& shoe) {
    int total = 0;
    for (int c : shoe.count)
        total += c;
    return total;
}

bool valid_card(Card c) {
    return static_cast<std::size_t>(c) < kCards;
}

std::optional<std::string> rules_problem(const Rules& r) {
    if (r.max_hands < 2 || r.max_hands > 4) return "the hands after splitting must be 2, 3 or 4";
    if (static_cast<int>(r.doubling) > static_cast<int>(Doubling::TenOrEleven))
        return "unknown doubling rule";
    return std::nullopt;
}

} // namespace

std::optional<std::string> spot_problem(const Spot& spot) {
    if (auto why = shoe_problem(spot.shoe)) return why;
    if (auto why = rules_problem(spot.rules)) return why;
    const int total = cards_in(spot.shoe);
    if (total == 0) return "the shoe is empty";
    if (spot.player.size() < 2) return "the player needs at least two cards";
    for (Card c : spot.player)
        if (!valid_card(c)) return "unknown rank in the player's cards";
    if (!valid_card(spot.up)) return "unknown rank for the up card";
    if (spot.hands < 1 || spot.hands > 4) return "hands must be 1 to 4";
    const int bj = peek_rank(static_cast<int>(spot.up));
    if (bj >= 0 && spot.shoe.count[static_cast<std::size_t>(bj)] == total)
        return "every card left would give the dealer a blackjack, which the look has ruled out";
    return std::nullopt;
}

std::optional<std::string> round_problem(const Shoe& shoe) {
    if (auto why = shoe_problem(shoe)) return why;
    if (cards_in(shoe) < 4) return "a round needs at least 4 cards in the shoe";
    return std::nullopt;
}

Engine::Engine() : impl_(std::make_unique<Impl>()) {}
Engine::~Engine() = default;
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;

Values Engine::spot(const Spot& spot) {
    if (auto why = spot_problem(spot)) throw std::invalid_argument(*why);
    Impl& m = *impl_;
    const int up = static_cast<int>(spot.up);
    m.begin(spot.shoe, up, spot.rules);

    Impl::Root root;
    root.first = static_cast<int>(spot.player[0]);
    root.second = static_cast<int>(spot.player[1]);
    root.hands = spot.hands;
    for (Card c : spot.player) {
        root.hand = plus(root.hand, static_cast<int>(c));
        root.hand.hard = std::min(root.hand.hard, 99); // a hand past 21 is bust however long
    }
    root.split_ace_hand =
        spot.hands >= 2 && spot.player[0] == Card::A && spot.rules.split_aces_one_card;

    // Once to find the compositions the dealer's passes are needed for, once for the values.
    m.collect([&] {
        m.plays(root);
        m.dealer();
    });
    Values out = m.plays(root);

    const DealerDist& d = m.dealer();
    out.dealer.t17 = d[17];
    out.dealer.t18 = d[18];
    out.dealer.t19 = d[19];
    out.dealer.t20 = d[20];
    out.dealer.t21 = d[21];
    out.dealer.bust = d[kBustIndex];
    for (int x = 0; x < 17; ++x)
        out.dealer.less += d[static_cast<std::size_t>(x)];

    const int total = cards_in(spot.shoe);
    const int bj = peek_rank(up);
    if (bj >= 0)
        out.dealer_blackjack =
            static_cast<double>(spot.shoe.count[static_cast<std::size_t>(bj)]) / total;
    if (spot.up == Card::A && spot.hands == 1 && spot.player.size() == 2) {
        const double ten = static_cast<double>(spot.shoe[Card::T]) / total;
        out.insurance = 2 * ten - (1 - ten);
    }
    return out;
}

double Engine::round(const Shoe& shoe, const Rules& rules) {
    if (auto why = round_problem(shoe)) throw std::invalid_argument(*why);
    if (auto why = rules_problem(rules)) throw std::invalid_argument(*why);
    Impl& m = *impl_;
    const int total = cards_in(shoe);
    double sum = 0;
    for (int up = 0; up < static_cast<int>(kCards); ++up) {
        const int nu = shoe.count[static_cast<std::size_t>(up)];
        if (nu == 0) continue;
        Shoe rest = shoe;
        --rest.count[static_cast<std::size_t>(up)];
        m.begin(rest, up, rules);
        const int bj = peek_rank(up);
        auto every_hand = [&] {
            double for_up = 0;
            for (int a = 0; a < static_cast<int>(kCards); ++a)
                for (int b = a; b < static_cast<int>(kCards); ++b) {
                    const double na = m.n[static_cast<std::size_t>(a)];
                    const double nb = m.n[static_cast<std::size_t>(b)] - (a == b ? 1 : 0);
                    if (na <= 0 || nb <= 0) continue;
                    const double chance = (a == b ? 1 : 2) * na * nb;
                    m.take(a);
                    m.take(b);
                    const double dealer_bj =
                        bj < 0 ? 0
                               : static_cast<double>(m.n[static_cast<std::size_t>(bj)]) / m.left;
                    const bool natural =
                        (a == kA && b == detail::kTen) || (a == detail::kTen && b == kA);
                    double v = dealer_bj * (natural ? 0 : -1);
                    if (dealer_bj < 1) {
                        Impl::Root root;
                        root.first = a;
                        root.second = b;
                        root.hand = plus(plus(Hand{}, a), b);
                        v += (1 - dealer_bj) * Impl::value_of(m.plays(root));
                    }
                    m.put(b);
                    m.put(a);
                    for_up += chance * v;
                }
            return for_up;
        };
        m.collect(every_hand);
        const double for_up = every_hand();
        sum += nu * for_up / (static_cast<double>(total - 1) * (total - 2));
    }
    return sum / total;
}

Values analyse(const Spot& spot) {
    Engine e;
    return e.spot(spot);
}

double round_value(const Shoe& shoe, const Rules& rules) {
    Engine e;
    return e.round(shoe, rules);
}

} // namespace velmora::analysis
