// The exact analysis against a brute-force enumeration of every deal of a tiny shoe, against
// the published whole-game figures, and against itself (card order, a reused engine, the
// batched dealer pass, two threads).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/dealer.h"

namespace {

using namespace velmora::analysis;

// ---------------------------------------------------------------------------------------------
// The brute force. Written from the rules of the game, not from the recursion: the hole card
// is dealt first (any card but the one the look rules out, when there is a look), every card
// after it is drawn from what is physically left, and the player's choice at each point is
// the best one given what the player has seen. The player does not see the hole card, so a
// decision point carries the joint chance of each hole card and the cards seen so far, and a
// play's worth there is the sum over hole cards.

constexpr std::array<int, kCards> kPoints{1, 10, 9, 8, 7, 6, 5, 4, 3, 2};

struct BruteHand {
    int hard = 0;
    bool ace = false;
    int cards = 0;
    int total() const { return ace && hard <= 11 ? hard + 10 : hard; }
    BruteHand with(int r) const {
        return {hard + kPoints[static_cast<std::size_t>(r)], ace || r == 0, cards + 1};
    }
};

using Counts = std::array<int, kCards>;
using Beliefs = std::array<double, kCards>; // joint chance of each hole card and what was seen

int sum(const Counts& c) {
    return std::accumulate(c.begin(), c.end(), 0);
}

struct Brute {
    int up = 0;
    Rules rules;
    bool from_split = false;
    bool split_aces_one = false; // a split ace under SA1: one card, then it stands
    int runouts = 0;             // deals where someone needed a card and none was left

    // The dealer plays out from `shoe` (the hole card already out of it); the player's total
    // `player` is compared with what the dealer ends on. Returns +1, 0 or -1 on average.
    double dealer_plays(Counts shoe, BruteHand dealer, int player) {
        const int t = dealer.total();
        if (dealer.hard > 21) return 1;
        const bool soft_17 = t == 17 && dealer.ace && dealer.hard == 7;
        const bool stands = t > 17 || (t == 17 && !(soft_17 && rules.dealer_hits_soft_17));
        if (stands || sum(shoe) == 0) {
            if (t < 17) ++runouts;
            return player > t ? 1 : player < t ? -1 : 0;
        }
        double v = 0;
        const int n = sum(shoe);
        for (int r = 0; r < static_cast<int>(kCards); ++r) {
            if (shoe[static_cast<std::size_t>(r)] == 0) continue;
            const double p = static_cast<double>(shoe[static_cast<std::size_t>(r)]) / n;
            --shoe[static_cast<std::size_t>(r)];
            v += p * dealer_plays(shoe, dealer.with(r), player);
            ++shoe[static_cast<std::size_t>(r)];
        }
        return v;
    }

    double stand(const Counts& shoe, const Beliefs& w, const BruteHand& h) {
        if (h.hard > 21) return -std::accumulate(w.begin(), w.end(), 0.0);
        double v = 0;
        for (int hole = 0; hole < static_cast<int>(kCards); ++hole) {
            if (w[static_cast<std::size_t>(hole)] == 0) continue;
            Counts rest = shoe;
            --rest[static_cast<std::size_t>(hole)];
            v += w[static_cast<std::size_t>(hole)] *
                 dealer_plays(rest, BruteHand{}.with(up).with(hole), h.total());
        }
        return v;
    }

    // The beliefs after the player draws `card`; all zero if it cannot come.
    static Beliefs after(const Counts& shoe, const Beliefs& w, int card) {
        Beliefs next{};
        const int others = sum(shoe) - 1; // the hole card is not there to be drawn
        for (int hole = 0; hole < static_cast<int>(kCards); ++hole) {
            const int left = shoe[static_cast<std::size_t>(card)] - (hole == card ? 1 : 0);
            if (left > 0 && others > 0)
                next[static_cast<std::size_t>(hole)] =
                    w[static_cast<std::size_t>(hole)] * left / others;
        }
        return next;
    }

    static double weight(const Beliefs& w) { return std::accumulate(w.begin(), w.end(), 0.0); }

    bool may_double(const BruteHand& h) const {
        if (split_aces_one || (from_split && !rules.double_after_split)) return false;
        switch (rules.doubling) {
        case Doubling::AnyHand:
            return true;
        case Doubling::AnyTwo:
            return h.cards == 2;
        case Doubling::NineToEleven:
            return h.cards == 2 && h.total() >= 9 && h.total() <= 11;
        case Doubling::TenOrEleven:
            return h.cards == 2 && h.total() >= 10 && h.total() <= 11;
        }
        return false;
    }

    bool can_draw(const Counts& shoe) const { return sum(shoe) >= 2; }

    double hit(const Counts& shoe, const Beliefs& w, const BruteHand& h) {
        if (!can_draw(shoe)) {
            ++runouts;
            return stand(shoe, w, h);
        }
        double v = 0;
        for (int c = 0; c < static_cast<int>(kCards); ++c) {
            const Beliefs next = after(shoe, w, c);
            if (weight(next) == 0) continue;
            Counts rest = shoe;
            --rest[static_cast<std::size_t>(c)];
            const BruteHand nh = h.with(c);
            v += nh.hard > 21 ? -weight(next) : best(rest, next, nh);
        }
        return v;
    }

    double doubled(const Counts& shoe, const Beliefs& w, const BruteHand& h) {
        if (!can_draw(shoe)) {
            ++runouts;
            return 2 * stand(shoe, w, h);
        }
        double v = 0;
        for (int c = 0; c < static_cast<int>(kCards); ++c) {
            const Beliefs next = after(shoe, w, c);
            if (weight(next) == 0) continue;
            Counts rest = shoe;
            --rest[static_cast<std::size_t>(c)];
            v += stand(rest, next, h.with(c));
        }
        return 2 * v;
    }

    double best(const Counts& shoe, const Beliefs& w, const BruteHand& h) {
        double v = stand(shoe, w, h);
        if (split_aces_one && h.cards >= 2) return v;
        v = std::max(v, hit(shoe, w, h));
        if (may_double(h)) v = std::max(v, doubled(shoe, w, h));
        return v;
    }

    // The hole card before the player draws: any card, or any card but the one the look rules
    // out, in proportion to the shoe.
    Beliefs look(const Counts& shoe) const {
        const int bj = up == 0 ? 1 : up == 1 ? 0 : -1;
        Beliefs w{};
        const int others = sum(shoe) - (bj >= 0 ? shoe[static_cast<std::size_t>(bj)] : 0);
        for (int hole = 0; hole < static_cast<int>(kCards); ++hole)
            if (hole != bj)
                w[static_cast<std::size_t>(hole)] =
                    static_cast<double>(shoe[static_cast<std::size_t>(hole)]) / others;
        return w;
    }
};

BruteHand brute_hand(const std::vector<Card>& cards) {
    BruteHand h;
    for (Card c : cards)
        h = h.with(static_cast<int>(c));
    return h;
}

// The cards as a key for the brute forces' memos.
std::string key_of(const Counts& c) {
    return std::string(c.begin(), c.end());
}

// A split played out over every order of the cards, by one of the two strategies the split
// value is defined by. The hole card is dealt first (any card but the one the look rules out);
// the split hands then take their second cards in turn from what is physically left, a card of
// the pair starting one more hand when the strategy splits again and the rules allow; then each
// hand is played out in turn, then the dealer. Each hand is played in the best way for its own
// cards and the shoe less the pair and the k pair cards that started new hands (k is known once
// the second cards are out), as Brute works it out for one hand alone.
struct SplitDeal {
    Rules rules;
    int up = 0;
    int pair = 0;
    int hands = 1; // the hands the round held before this split
    Counts shoe{}; // less the pair
    bool resplit = false;
    int runouts = 0;

    struct Hand {
        Counts own{}; // the cards after the pair's
        BruteHand h;
        int stake = 1;
        bool done = false;
    };

    bool one_card_aces() const { return pair == 0 && rules.split_aces_one_card; }
    int max_hands() const {
        return pair == 0 && rules.no_resplit_aces ? hands + 1 : rules.max_hands;
    }

    // The play of a hand with `own` after the pair's card, k pair cards out besides the pair:
    // 0 stand, 1 hit, 2 double; ties to the earlier.
    std::map<std::pair<int, Counts>, int> plays;
    int strategy(int k, const Hand& hand) {
        const auto key = std::make_pair(k, hand.own);
        if (const auto it = plays.find(key); it != plays.end()) return it->second;
        Brute one{up, rules, true, one_card_aces(), 0};
        Counts seen = shoe;
        seen[static_cast<std::size_t>(pair)] -= k;
        Beliefs w = one.look(seen);
        // The beliefs after the hand's own cards, in any order: they depend on the cards only.
        for (std::size_t r = 0; r < kCards; ++r)
            for (int i = 0; i < hand.own[r]; ++i) {
                w = Brute::after(seen, w, static_cast<int>(r));
                --seen[r];
            }
        const double total = Brute::weight(w);
        for (double& x : w)
            x /= total;
        int play = 0;
        double v = one.stand(seen, w, hand.h);
        if (!(one.split_aces_one && hand.h.cards >= 2)) {
            const double hv = one.hit(seen, w, hand.h);
            if (hv > v + 1e-12) {
                v = hv;
                play = 1;
            }
            if (one.may_double(hand.h) && one.doubled(seen, w, hand.h) > v + 1e-12) play = 2;
        }
        runouts += one.runouts;
        return plays[key] = play;
    }

    // The hands from `hs` on, then the dealer; `left` the cards physically left, the hole card
    // out of it.
    std::unordered_map<std::string, double> memo;
    double play(const Counts& left, int hole, std::vector<Hand> hs) {
        std::string key = key_of(left) + static_cast<char>(hole);
        for (const Hand& h : hs)
            key += key_of(h.own) + static_cast<char>(h.stake * 4 + (h.done ? 2 : 0) + h.h.cards);
        if (const auto it = memo.find(key); it != memo.end()) return it->second;
        const int n = sum(left);
        auto each_card = [&](auto&& then) {
            double v = 0;
            for (int c = 0; c < static_cast<int>(kCards); ++c) {
                if (left[static_cast<std::size_t>(c)] == 0) continue;
                Counts rest = left;
                --rest[static_cast<std::size_t>(c)];
                v += static_cast<double>(left[static_cast<std::size_t>(c)]) / n * then(c, rest);
            }
            return v;
        };
        std::size_t at = hs.size();
        for (std::size_t i = 0; i < hs.size() && at == hs.size(); ++i)
            if (hs[i].h.cards == 1) at = i;
        if (at < hs.size()) {
            // The next second card.
            if (n == 0) {
                ++runouts;
                hs[at].h.cards = 2; // it keeps its one card
                hs[at].done = true;
                return memo[key] = play(left, hole, hs);
            }
            return memo[key] = each_card([&](int c, const Counts& rest) {
                       std::vector<Hand> next = hs;
                       const int in_round = hands - 1 + static_cast<int>(hs.size());
                       if (resplit && c == pair && in_round < max_hands()) {
                           Hand more;
                           more.h = BruteHand{}.with(pair);
                           next.push_back(more);
                       } else {
                           Hand& h = next[at];
                           h.h = h.h.with(c);
                           ++h.own[static_cast<std::size_t>(c)];
                           if (one_card_aces()) h.done = true;
                       }
                       return play(rest, hole, next);
                   });
        }
        for (std::size_t i = 0; i < hs.size() && at == hs.size(); ++i)
            if (!hs[i].done) at = i;
        if (at == hs.size()) {
            Brute dealer{up, rules, false, false, 0};
            double v = 0;
            for (const Hand& h : hs)
                v += h.h.hard > 21
                         ? -h.stake
                         : h.stake * dealer.dealer_plays(left, BruteHand{}.with(up).with(hole),
                                                         h.h.total());
            runouts += dealer.runouts;
            return memo[key] = v;
        }
        const int resplits = static_cast<int>(hs.size()) - 2;
        const int choice = hs[at].h.hard > 21 ? 0 : strategy(resplits, hs[at]);
        if (choice == 0 || n == 0) {
            if (choice != 0) ++runouts; // nothing to draw: the hand stands as it is
            hs[at].stake *= choice == 2 ? 2 : 1;
            hs[at].done = true;
            return memo[key] = play(left, hole, hs);
        }
        return memo[key] = each_card([&](int c, const Counts& rest) {
                   std::vector<Hand> next = hs;
                   Hand& h = next[at];
                   h.h = h.h.with(c);
                   ++h.own[static_cast<std::size_t>(c)];
                   if (choice == 2) h.stake = 2;
                   h.done = choice == 2 || h.h.hard > 21;
                   return play(rest, hole, next);
               });
    }

    double value() {
        const Beliefs w = Brute{up, rules, false, false, 0}.look(shoe);
        double v = 0;
        for (int hole = 0; hole < static_cast<int>(kCards); ++hole) {
            if (w[static_cast<std::size_t>(hole)] == 0) continue;
            Counts left = shoe;
            --left[static_cast<std::size_t>(hole)];
            Hand first;
            first.h = BruteHand{}.with(pair);
            v += w[static_cast<std::size_t>(hole)] * play(left, hole, {first, first});
        }
        return v;
    }
};

// The best any strategy can do with a split, the cards coming in the same order as SplitDeal's:
// at every point the player takes the best of splitting again (where allowed), standing,
// hitting and doubling for everything seen so far. The player cannot see the hole card: each
// hole card's chance is in proportion to the cards not seen.
struct SplitBest {
    Rules rules;
    int up = 0;
    int pair = 0;
    int hands = 1;
    Counts shoe{}; // less the pair; the hole card is in it

    bool one_card_aces() const { return pair == 0 && rules.split_aces_one_card; }
    int max_hands() const {
        return pair == 0 && rules.no_resplit_aces ? hands + 1 : rules.max_hands;
    }

    std::unordered_map<std::string, double> stands;
    double stand(const Counts& u, int total) {
        const std::string key = key_of(u) + static_cast<char>(total);
        if (const auto it = stands.find(key); it != stands.end()) return it->second;
        Brute b{up, rules, false, false, 0};
        return stands[key] = b.stand(u, b.look(u), BruteHand{total, false, 2});
    }

    // A hand: (hard, ace, cards, stake). `done` holds the hands that stand, in no order, as
    // (total, stake); a bust hand's stake is lost where it busts and it is kept nowhere.
    using Hand = std::array<int, 4>;
    std::unordered_map<std::string, double> memo;
    double play(const Counts& u, std::vector<std::pair<int, int>> done,
                const std::vector<Hand>& hs) {
        std::sort(done.begin(), done.end());
        std::string key = key_of(u);
        for (const auto& [total, stake] : done)
            key += {static_cast<char>(total), static_cast<char>(stake)};
        key += '|';
        for (const Hand& h : hs)
            key += {static_cast<char>(h[0]), static_cast<char>(h[1]), static_cast<char>(h[2]),
                    static_cast<char>(h[3])};
        if (const auto it = memo.find(key); it != memo.end()) return it->second;
        if (hs.empty()) {
            double v = 0;
            for (const auto& [total, stake] : done)
                v += stake * stand(u, total);
            return memo[key] = v;
        }
        std::size_t at = 0;
        while (at < hs.size() && hs[at][2] != 1)
            ++at;
        if (at == hs.size()) at = 0;
        const BruteHand h{hs[at][0], hs[at][1] != 0, hs[at][2]};
        const Beliefs w = Brute{up, rules, false, false, 0}.look(u);
        auto draw = [&](auto&& then) {
            double v = 0;
            for (int c = 0; c < static_cast<int>(kCards); ++c) {
                const double p = Brute::weight(Brute::after(u, w, c));
                if (p == 0) continue;
                Counts rest = u;
                --rest[static_cast<std::size_t>(c)];
                v += p * then(c, rest);
            }
            return v;
        };
        // The hand stands (or busts) with `stake`, or plays on as `next`.
        auto settle = [&](const Counts& left, const BruteHand& d, int stake) {
            std::vector<Hand> rest = hs;
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(at));
            if (d.hard > 21) return play(left, done, rest) - stake;
            auto more = done;
            more.emplace_back(d.total(), stake);
            return play(left, more, rest);
        };
        auto go_on = [&](const Counts& left, const BruteHand& d) {
            std::vector<Hand> next = hs;
            next[at] = {d.hard, d.ace ? 1 : 0, d.cards, 1};
            return play(left, done, next);
        };
        const bool can_draw = sum(u) >= 2;
        if (h.cards == 1) {
            if (!can_draw) return memo[key] = settle(u, h, 1); // it keeps its one card
            return memo[key] = draw([&](int c, const Counts& rest) {
                       const BruteHand d = h.with(c);
                       double best = one_card_aces() ? settle(rest, d, 1) : go_on(rest, d);
                       const int in_round = hands - 1 + static_cast<int>(hs.size() + done.size());
                       if (c == pair && in_round < max_hands()) {
                           std::vector<Hand> split = hs;
                           split.push_back({h.hard, h.ace ? 1 : 0, 1, 1});
                           best = std::max(best, play(rest, done, split));
                       }
                       return best;
                   });
        }
        double v = settle(u, h, 1);
        Brute rules_of{up, rules, true, one_card_aces(), 0};
        if (can_draw && !(one_card_aces() && h.cards >= 2)) {
            v = std::max(v, draw([&](int c, const Counts& rest) {
                             const BruteHand d = h.with(c);
                             return d.hard > 21 ? settle(rest, d, 1) : go_on(rest, d);
                         }));
            if (rules_of.may_double(h))
                v = std::max(
                    v, draw([&](int c, const Counts& rest) { return settle(rest, h.with(c), 2); }));
        }
        return memo[key] = v;
    }

    double value() {
        const BruteHand one = BruteHand{}.with(pair);
        const Hand first{one.hard, one.ace ? 1 : 0, 1, 1};
        return play(shoe, {}, {first, first});
    }
};

SplitDeal split_deal(const Rules& rules, int up, int pair, int hands, const Counts& shoe,
                     bool resplit) {
    SplitDeal d;
    d.rules = rules;
    d.up = up;
    d.pair = pair;
    d.hands = hands;
    d.shoe = shoe;
    d.resplit = resplit;
    return d;
}

Shoe shoe_of(const Counts& c) {
    Shoe s;
    s.count = c;
    return s;
}

struct BruteCase {
    const char* what;
    Counts shoe; // A T 9 8 7 6 5 4 3 2
    std::vector<Card> player;
    Card up;
    int hands;
    Doubling doubling;
    bool h17 = false;
};

// clang-format off
const std::vector<BruteCase> kBruteCases{
    {"16 v ten, a dozen cards",        {1, 4, 1, 1, 1, 1, 1, 1, 1, 0}, {Card::T, Card::N6}, Card::T,  1, Doubling::AnyTwo},
    {"11 v ace, the look",             {1, 4, 1, 1, 1, 0, 1, 1, 1, 1}, {Card::N6, Card::N5}, Card::A, 1, Doubling::AnyTwo},
    {"soft 13 v 6, double any hand",   {2, 3, 1, 1, 1, 1, 1, 1, 0, 1}, {Card::A, Card::N2}, Card::N6, 1, Doubling::AnyHand},
    {"12 v 2 from a split, DD3",       {1, 3, 2, 1, 1, 1, 1, 1, 1, 0}, {Card::N8, Card::N4}, Card::N2, 2, Doubling::NineToEleven},
    {"9 v ten, DD4",                   {0, 5, 1, 1, 2, 1, 1, 1, 0, 0}, {Card::N5, Card::N4}, Card::T,  1, Doubling::TenOrEleven},
    {"three cards v 5, runs out",      {1, 0, 0, 0, 0, 1, 1, 1, 1, 1}, {Card::N2, Card::N3, Card::N2}, Card::N5, 1, Doubling::AnyHand},
    {"hard 4 v 3, only small cards",   {2, 0, 0, 0, 0, 0, 1, 1, 2, 1}, {Card::N2, Card::N2}, Card::N3, 1, Doubling::AnyTwo},
    {"only the hole card left",        {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {Card::T, Card::N2}, Card::N6, 1, Doubling::AnyTwo},
    {"blackjack v ten",                {1, 3, 2, 1, 1, 1, 1, 1, 1, 0}, {Card::A, Card::T}, Card::T,   1, Doubling::AnyTwo},
    {"17 v ace, H17",                  {3, 3, 1, 1, 1, 2, 1, 1, 1, 1}, {Card::T, Card::N7}, Card::A,  1, Doubling::AnyTwo, true},
    {"12 v 6, H17, small cards",       {2, 2, 0, 0, 1, 1, 2, 1, 2, 1}, {Card::T, Card::N2}, Card::N6, 1, Doubling::AnyHand, true},
};
// clang-format on

TEST(AnalysisBruteForce, StandHitAndDoubleMatchEveryDeal) {
    Engine engine;
    for (const auto& c : kBruteCases) {
        SCOPED_TRACE(c.what);
        Spot spot;
        spot.shoe = shoe_of(c.shoe);
        spot.player = c.player;
        spot.up = c.up;
        spot.hands = c.hands;
        spot.rules.doubling = c.doubling;
        spot.rules.dealer_hits_soft_17 = c.h17;
        const Values v = engine.spot(spot);

        Brute b;
        b.up = static_cast<int>(c.up);
        b.rules = spot.rules;
        b.from_split = c.hands >= 2;
        const BruteHand h = brute_hand(c.player);
        const Beliefs w = b.look(c.shoe);
        const bool natural = c.hands == 1 && h.cards == 2 && h.total() == 21;
        EXPECT_NEAR(v.stand, natural ? 1.5 : b.stand(c.shoe, w, h), 1e-12);
        ASSERT_TRUE(v.hit);
        EXPECT_NEAR(*v.hit, b.hit(c.shoe, w, h), 1e-12);
        ASSERT_EQ(v.doubled.has_value(), b.may_double(h));
        if (v.doubled) {
            EXPECT_NEAR(*v.doubled, b.doubled(c.shoe, w, h), 1e-12);
        }
    }
}

struct SplitCase {
    const char* what;
    Counts shoe; // less the pair
    Card pair;
    Card up;
    int hands; // the round's hands before the split
    Rules rules;
};

Rules split_rules(int max_hands, bool das = true, bool one_card_aces = true,
                  bool resplit_aces = false) {
    Rules r;
    r.max_hands = max_hands;
    r.double_after_split = das;
    r.split_aces_one_card = one_card_aces;
    r.no_resplit_aces = !resplit_aces;
    return r;
}

Rules h17(Rules r) {
    r.dealer_hits_soft_17 = true;
    return r;
}

// Every pair, from two hands to four, both rules for split aces. Big cards, so that neither
// strategy runs out of cards: there the value of each is exact.
// clang-format off
const std::vector<SplitCase> kSplitCases{
    //                                  A  T  9  8  7  6  5  4  3  2
    {"aces v 7, SA1, four hands",      {4, 5, 2, 1, 1, 1, 0, 0, 0, 0}, Card::A,  Card::N7, 1, split_rules(4, true, true, true)},
    {"aces v 6, SA2, three hands",     {3, 5, 2, 1, 1, 0, 0, 0, 0, 0}, Card::A,  Card::N6, 1, split_rules(3, true, false, true)},
    {"aces v ace, SA2, two hands",     {0, 5, 2, 2, 1, 1, 0, 0, 0, 0}, Card::A,  Card::A,  1, split_rules(2, true, false)},
    {"tens v 6, four hands",           {0, 6, 2, 1, 1, 1, 0, 0, 0, 0}, Card::T,  Card::N6, 1, split_rules(4)},
    {"nines v 8, NDAS, three hands",   {1, 5, 3, 2, 1, 0, 0, 0, 0, 0}, Card::N9, Card::N8, 1, split_rules(3, false)},
    {"eights v 9, four hands",         {0, 5, 2, 3, 2, 1, 0, 0, 0, 0}, Card::N8, Card::N9, 1, split_rules(4)},
    {"eights v ten, four hands",       {1, 4, 2, 4, 1, 0, 0, 0, 0, 0}, Card::N8, Card::T,  1, split_rules(4)},
    {"eights v ten, NDAS, two hands",  {1, 4, 2, 2, 2, 0, 0, 0, 0, 0}, Card::N8, Card::T,  1, split_rules(2, false)},
    {"sevens v 7, four hands",         {1, 5, 1, 1, 3, 1, 0, 0, 0, 0}, Card::N7, Card::N7, 1, split_rules(4)},
    {"sevens v ace, three hands",      {0, 5, 2, 1, 3, 0, 0, 0, 0, 0}, Card::N7, Card::A,  1, split_rules(3)},
    {"sixes v 5, four hands",          {1, 5, 1, 1, 1, 3, 0, 0, 0, 0}, Card::N6, Card::N5, 1, split_rules(4)},
    {"sixes v 5, the second of two",   {1, 5, 1, 1, 1, 3, 0, 0, 0, 0}, Card::N6, Card::N5, 2, split_rules(4)},
    {"fives v 6, three hands",         {1, 5, 1, 1, 1, 0, 2, 0, 0, 0}, Card::N5, Card::N6, 1, split_rules(3)},
    {"fours v 5, four hands",          {1, 5, 1, 1, 1, 0, 0, 2, 0, 0}, Card::N4, Card::N5, 1, split_rules(4)},
    {"threes v 4, NDAS, three hands",  {1, 5, 1, 1, 1, 0, 0, 0, 2, 0}, Card::N3, Card::N4, 1, split_rules(3, false)},
    {"twos v 3, four hands",           {1, 7, 1, 1, 1, 0, 0, 0, 0, 2}, Card::N2, Card::N3, 1, split_rules(4)},
    {"twos v 3, the third of three",   {1, 7, 1, 1, 1, 0, 0, 0, 0, 2}, Card::N2, Card::N3, 3, split_rules(4)},
    {"sixes v 6, H17, four hands",     {2, 5, 1, 1, 2, 2, 0, 0, 0, 0}, Card::N6, Card::N6, 1, h17(split_rules(4))},
};
// clang-format on

Values split_spot(Engine& engine, const SplitCase& c) {
    Spot spot;
    spot.shoe = shoe_of(c.shoe);
    spot.player = {c.pair, c.pair};
    spot.up = c.up;
    spot.hands = c.hands;
    spot.rules = c.rules;
    return engine.spot(spot);
}

SplitDeal split_deal(const SplitCase& c, bool resplit) {
    return split_deal(c.rules, static_cast<int>(c.up), static_cast<int>(c.pair), c.hands, c.shoe,
                      resplit);
}

TEST(AnalysisBruteForce, SplitIsTheBetterOfNeverAndAlwaysSplittingAgainPlayedOut) {
    Engine engine;
    int resplit_better = 0, never_better = 0;
    for (const auto& c : kSplitCases) {
        SCOPED_TRACE(c.what);
        const Values v = split_spot(engine, c);
        ASSERT_TRUE(v.split);
        SplitDeal never = split_deal(c, false), always = split_deal(c, true);
        const double n = never.value(), a = always.value();
        ASSERT_EQ(never.runouts + always.runouts, 0) << "the case must not run out of cards";
        EXPECT_NEAR(*v.split, std::max(n, a), 1e-12) << "never " << n << ", always " << a;
        resplit_better += a > n + 1e-9;
        never_better += n > a + 1e-9;
    }
    // The cases hold both kinds, so that each strategy's value is checked where it counts.
    EXPECT_GE(resplit_better, 8);
    EXPECT_GE(never_better, 3);
}

TEST(AnalysisBruteForce, NoSplitValueExceedsTheBestAnyStrategyCanReach) {
    Engine engine;
    for (const auto& c : kSplitCases) {
        SCOPED_TRACE(c.what);
        SplitBest best;
        best.rules = c.rules;
        best.up = static_cast<int>(c.up);
        best.pair = static_cast<int>(c.pair);
        best.hands = c.hands;
        best.shoe = c.shoe;
        EXPECT_LE(*split_spot(engine, c).split, best.value() + 1e-12);
    }
}

TEST(AnalysisSpot, SixesAgainstFiveOnSmallShoesAreWorthTheExactOptimum) {
    // Shoes before the deal, the pair and the up card still in them; S17, look, DD2, DAS,
    // Nors. The best any strategy can reach, worked out over every order of the cards, to six
    // places: the better of the two strategies reaches it.
    struct Case {
        Counts before; // A T 9 8 7 6 5 4 3 2
        int max_hands;
        double optimum;
    };
    const std::vector<Case> cases{
        {{2, 8, 2, 2, 2, 4, 2, 2, 1, 1}, 4, 0.381589},
        {{2, 8, 2, 2, 2, 4, 2, 2, 1, 1}, 3, 0.369790},
        {{3, 10, 3, 3, 3, 4, 3, 2, 2, 1}, 4, 0.360667},
    };
    Engine engine;
    for (const auto& c : cases) {
        Spot spot;
        spot.shoe = shoe_of(c.before);
        spot.shoe[Card::N6] -= 2;
        spot.shoe[Card::N5] -= 1;
        spot.player = {Card::N6, Card::N6};
        spot.up = Card::N5;
        spot.rules.max_hands = c.max_hands;
        const double split = *engine.spot(spot).split;
        EXPECT_NEAR(split, c.optimum, 5e-7) << c.max_hands << " hands";
    }
}

// ---------------------------------------------------------------------------------------------

Shoe fresh(int decks) {
    Shoe s;
    for (std::size_t i = 0; i < kCards; ++i)
        s.count[i] = decks * (static_cast<Card>(i) == Card::T ? 16 : 4);
    return s;
}

Rules published(bool das) {
    Rules r; // DD2, SA1, RS4, Nors, no surrender
    r.double_after_split = das;
    return r;
}

TEST(AnalysisRound, OneFreshDeckGivesThePublishedFigures) {
    Engine engine;
    EXPECT_NEAR(engine.round(fresh(1), published(true)), 0.001839, 2e-5);
    EXPECT_NEAR(engine.round(fresh(1), published(false)), 0.000423, 2e-5);
}

#ifdef NDEBUG
// Five decks take too long in the sanitised debug build; the optimised build checks them.
TEST(AnalysisRound, FiveFreshDecksGiveThePublishedFigures) {
    Engine engine;
    EXPECT_NEAR(engine.round(fresh(5), published(true)), -0.003804, 2e-5);
    EXPECT_NEAR(engine.round(fresh(5), published(false)), -0.005225, 2e-5);
}
#endif

TEST(AnalysisRound, DealerHittingSoft17GivesAtLeastThePublishedFigures) {
    // The published figures take every resplit the rules allow; the value is the better of
    // that and never splitting again, so at least the figure, to its six places.
    struct Case {
        int decks;
        bool das;
        double published;
    };
    std::vector<Case> cases{{6, true, -0.006154}, {8, false, -0.007888}};
#ifdef NDEBUG
    // The other two take long in the sanitised debug build; the optimised build checks them.
    cases.push_back({6, false, -0.007598});
    cases.push_back({8, true, -0.006446});
#endif
    Engine engine;
    for (const auto& c : cases) {
        Rules r = published(c.das);
        r.dealer_hits_soft_17 = true;
        const double v = engine.round(fresh(c.decks), r);
        EXPECT_GE(v, c.published - 5e-7) << c.decks << " decks";
        EXPECT_NEAR(v, c.published, 1e-5) << c.decks << " decks";
    }
}

// The next round played out over every order of its first four cards: two for the player and
// the up card, then the hole card (any but the one the look rules out, or the dealer's
// blackjack ends the round); then the player's best play: standing, hitting and doubling as
// Brute works them out, splitting as the better of SplitDeal's two strategies, surrender.
double brute_round(const Counts& shoe, const Rules& rules) {
    const int n = sum(shoe);
    double v = 0;
    Counts left = shoe;
    auto take = [&](int r) { return static_cast<double>(left[static_cast<std::size_t>(r)]--); };
    auto put = [&](int r) { ++left[static_cast<std::size_t>(r)]; };
    for (int a = 0; a < static_cast<int>(kCards); ++a) {
        if (left[static_cast<std::size_t>(a)] == 0) continue;
        const double pa = take(a) / n;
        for (int up = 0; up < static_cast<int>(kCards); ++up) {
            if (left[static_cast<std::size_t>(up)] == 0) continue;
            const double pu = take(up) / (n - 1);
            for (int b = 0; b < static_cast<int>(kCards); ++b) {
                if (left[static_cast<std::size_t>(b)] == 0) continue;
                const double pb = take(b) / (n - 2);
                const int bj = up == 0 ? 1 : up == 1 ? 0 : -1;
                const double dealer_bj =
                    bj < 0 ? 0 : static_cast<double>(left[static_cast<std::size_t>(bj)]) / (n - 3);
                const BruteHand h = BruteHand{}.with(a).with(b);
                const bool natural = h.total() == 21;
                double best = 1.5;
                if (!natural && dealer_bj < 1) {
                    Brute one{up, rules, false, false, 0};
                    const Beliefs w = one.look(left);
                    best = one.stand(left, w, h);
                    best = std::max(best, one.hit(left, w, h));
                    if (one.may_double(h)) best = std::max(best, one.doubled(left, w, h));
                    if (rules.surrender) best = std::max(best, -0.5);
                    if (a == b) {
                        best = std::max(best, split_deal(rules, up, a, 1, left, false).value());
                        if (rules.max_hands > 2)
                            best = std::max(best, split_deal(rules, up, a, 1, left, true).value());
                    }
                }
                v += pa * pu * pb * (dealer_bj * (natural ? 0 : -1) + (1 - dealer_bj) * best);
                put(b);
            }
            put(up);
        }
        put(a);
    }
    return v;
}

TEST(AnalysisRound, TinyShoesGiveWhatEveryOrderOfTheirCardsGives) {
    struct Case {
        const char* what;
        Counts shoe; // A T 9 8 7 6 5 4 3 2
        std::function<void(Rules&)> rules;
        double exact; // where known in closed form, else 0
    };
    // The dealer's blackjack is certain for some deals and a natural is paid as it stands:
    // A T T 2 gives 1/3 (T-2 against A-T loses whichever card is up), 5/12 with surrender and
    // 1/6 when ten-ten cannot double. The others hold one card of a rank, so that no split (whose
    // value is exact only where the shoe cannot run out) is dealt.
    auto rs0 = [](Rules& r) { r.max_hands = 2; };
    // clang-format off
    const std::vector<Case> cases{
        {"A T T 2",              {1, 2, 0, 0, 0, 0, 0, 0, 0, 1}, rs0, 1.0 / 3},
        {"A T T 2, Surr",        {1, 2, 0, 0, 0, 0, 0, 0, 0, 1}, [&](Rules& r) { rs0(r); r.surrender = true; }, 5.0 / 12},
        {"A T T 2, DD4",         {1, 2, 0, 0, 0, 0, 0, 0, 0, 1}, [&](Rules& r) { rs0(r); r.doubling = Doubling::TenOrEleven; }, 1.0 / 6},
        {"seven ranks",          {1, 1, 1, 0, 1, 1, 0, 1, 0, 1}, rs0, 0},
        {"eight ranks, H17",     {1, 1, 0, 1, 1, 1, 1, 1, 0, 1}, [&](Rules& r) { r.dealer_hits_soft_17 = true; r.surrender = true; }, 0},
    };
    // clang-format on
    Engine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rules r;
        c.rules(r);
        const double v = engine.round(shoe_of(c.shoe), r);
        EXPECT_NEAR(v, brute_round(c.shoe, r), 1e-12);
        if (c.exact != 0) {
            EXPECT_NEAR(v, c.exact, 1e-15);
        }
    }
}

TEST(AnalysisRound, TinyShoesAreWorkedOutAndRefusedBelowFourCards) {
    Engine engine;
    Shoe s;
    s[Card::T] = 2;
    s[Card::N6] = 2;
    const double r = engine.round(s, Rules{});
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_GE(r, -2);
    EXPECT_LE(r, 1.5);
    s[Card::N6] = 1;
    EXPECT_TRUE(round_problem(s));
    EXPECT_THROW(engine.round(s, Rules{}), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------

Spot eight_decks(std::vector<Card> player, Card up) {
    Spot spot;
    spot.shoe = fresh(8);
    for (Card c : player)
        --spot.shoe[c];
    --spot.shoe[up];
    spot.player = std::move(player);
    spot.up = up;
    return spot;
}

double dealer_sum(const Values& v) {
    const auto& d = v.dealer;
    return d.t17 + d.t18 + d.t19 + d.t20 + d.t21 + d.bust + d.less;
}

TEST(AnalysisSpot, DealerTotalsSumToOneForEveryUpCard) {
    Engine engine;
    for (std::size_t u = 0; u < kCards; ++u) {
        const Card up = static_cast<Card>(u);
        SCOPED_TRACE(key_of(up));
        const Values full = engine.spot(eight_decks({Card::T, Card::N7}, up));
        EXPECT_NEAR(dealer_sum(full), 1, 1e-12);
        EXPECT_EQ(full.dealer.less, 0);
        // Two twos and an ace: the dealer can run out below 17 against some up cards.
        Spot small;
        small.shoe[Card::N2] = 2;
        small.shoe[Card::A] = 1;
        small.player = {Card::T, Card::N8};
        small.up = up;
        EXPECT_NEAR(dealer_sum(engine.spot(small)), 1, 1e-12);
    }
    // Under a ten: the hole card is a two, then 2 and A make 15 and nothing is left.
    Spot small;
    small.shoe[Card::N2] = 2;
    small.shoe[Card::A] = 1;
    small.player = {Card::T, Card::N8};
    small.up = Card::T;
    const Values v = engine.spot(small);
    EXPECT_DOUBLE_EQ(v.dealer.less, 1);
    EXPECT_EQ(v.stand, 1); // 18 against a dealer stuck on 15
}

TEST(AnalysisSpot, CardOrderDoesNotChangeAValue) {
    Engine engine;
    std::vector<Card> cards{Card::N2, Card::A, Card::N4, Card::N3};
    const Values first = engine.spot(eight_decks(cards, Card::N9));
    std::sort(cards.begin(), cards.end());
    do {
        const Values v = engine.spot(eight_decks(cards, Card::N9));
        EXPECT_NEAR(v.stand, first.stand, 1e-15);
        EXPECT_NEAR(*v.hit, *first.hit, 1e-15);
        EXPECT_FALSE(v.doubled); // more than two cards under DD2
    } while (std::next_permutation(cards.begin(), cards.end()));
    // Two cards: the same hand either way round, doubling included.
    const Values a = engine.spot(eight_decks({Card::T, Card::N6}, Card::N7));
    const Values b = engine.spot(eight_decks({Card::N6, Card::T}, Card::N7));
    EXPECT_EQ(a.stand, b.stand);
    EXPECT_EQ(*a.hit, *b.hit);
    EXPECT_EQ(*a.doubled, *b.doubled);
}

TEST(AnalysisSpot, AReusedEngineAnswersAsAFreshOne) {
    Engine reused;
    const Spot first = eight_decks({Card::N8, Card::N8}, Card::T);
    const Spot second = eight_decks({Card::A, Card::N7}, Card::N6);
    const Values before = reused.spot(first);
    reused.spot(second);
    reused.round(fresh(1), Rules{});
    const Values again = reused.spot(first);
    const Values fresh_engine = analyse(first);
    EXPECT_EQ(again.stand, before.stand);
    EXPECT_EQ(*again.hit, *before.hit);
    EXPECT_EQ(*again.split, *before.split);
    EXPECT_EQ(*fresh_engine.split, *before.split);

    // A shoe that can run out after a big round: the up cards one of its compositions cannot
    // deal are read (taken off and added back) and must not hold the big round's values.
    Shoe big = fresh(8);
    big[Card::N5] -= 1;
    big[Card::N2] -= 2;
    Rules big_rules;
    big_rules.double_after_split = false;
    big_rules.surrender = true;
    big_rules.dealer_hits_soft_17 = true;
    Shoe small;
    small.count = {1, 1, 2, 4, 1, 3, 1, 1, 1, 2};
    Rules small_rules;
    small_rules.double_after_split = false;
    small_rules.no_resplit_aces = false;
    small_rules.dealer_hits_soft_17 = true;
    reused.round(big, big_rules);
    EXPECT_EQ(reused.round(small, small_rules), round_value(small, small_rules));
}

TEST(AnalysisSpot, EnginesOnTwoThreadsAgreeWithOne) {
    const Spot a = eight_decks({Card::N2, Card::N2}, Card::N5);
    const Spot b = eight_decks({Card::A, Card::N6}, Card::A);
    const Values alone_a = analyse(a);
    const Values alone_b = analyse(b);
    Values threaded_a, threaded_b;
    std::thread ta([&] { threaded_a = analyse(a); });
    std::thread tb([&] { threaded_b = analyse(b); });
    ta.join();
    tb.join();
    EXPECT_EQ(*threaded_a.split, *alone_a.split);
    EXPECT_EQ(*threaded_b.hit, *alone_b.hit);
}

TEST(AnalysisSpot, StandPassAgreesWithTheDealersGraphForEveryUpCard) {
    // The stand pass values every up card at once without the look; the dealer's graph gives
    // one up card's final totals after it. With b the chance of the blackjack the look rules
    // out, standing without the look is -b + (1 - b) x standing after it.
    std::mt19937 rng(7);
    std::vector<double> scratch;
    for (const bool h17 : {false, true}) {
        detail::StandPass pass(0x3FF, h17);
        std::array<detail::Counts, detail::kLanes> lanes{};
        for (auto& c : lanes) {
            do {
                c.left = 0;
                for (std::size_t r = 0; r < kCards; ++r) {
                    c.n[r] = 1 + static_cast<int>(rng() % (r == 1 ? 40 : 10));
                    c.left += c.n[r];
                }
            } while (!pass.cannot_run_out(c));
        }
        const std::array<std::uint8_t, detail::kSlots> slots{0, 1, 2, 3, 4, 5};
        std::vector<double> out(detail::kLanes * detail::kSlots * kCards);
        pass.pass(lanes.data(), lanes.size(), slots.data(), slots.size(), out.data(), scratch);
        for (std::size_t l = 0; l < lanes.size(); ++l)
            for (int up = 0; up < static_cast<int>(kCards); ++up) {
                detail::Counts after = lanes[l];
                --after.n[static_cast<std::size_t>(up)];
                --after.left;
                detail::DealerDist d{};
                detail::DealerGraph(up, h17).pass(after, d, scratch);
                const int x = detail::peek_rank(up);
                const double b =
                    x < 0 ? 0
                          : static_cast<double>(after.n[static_cast<std::size_t>(x)]) / after.left;
                for (std::size_t s = 0; s < slots.size(); ++s) {
                    const int total = s == 0 ? 16 : 16 + static_cast<int>(s);
                    double stand = d[detail::kBustIndex];
                    for (int y = 0; y <= 21; ++y)
                        stand += y < total   ? d[static_cast<std::size_t>(y)]
                                 : y > total ? -d[static_cast<std::size_t>(y)]
                                             : 0;
                    EXPECT_NEAR(out[(l * slots.size() + s) * kCards + static_cast<std::size_t>(up)],
                                -b + (1 - b) * stand, 1e-14)
                        << "up " << up << " total " << total << (h17 ? " H17" : "");
                }
            }
        // Where the processor has AVX2 the pass runs on it: the values are the same to the last
        // bit as on the narrower loop, for any number of slots and of lanes.
        if (!detail::StandPass::avx2_available()) continue;
        ASSERT_TRUE(pass.avx2());
        for (std::size_t n = 1; n <= slots.size(); ++n) {
            const std::size_t used = n == 1 ? 3 : lanes.size();
            std::vector<double> wide(out.size()), narrow(out.size());
            pass.use_avx2(true);
            pass.pass(lanes.data(), used, slots.data() + slots.size() - n, n, wide.data(), scratch);
            pass.use_avx2(false);
            pass.pass(lanes.data(), used, slots.data() + slots.size() - n, n, narrow.data(),
                      scratch);
            EXPECT_EQ(wide, narrow) << n << " slots" << (h17 ? " H17" : "");
        }
    }
}

TEST(AnalysisRound, ThreadsDoNotChangeAValue) {
    // A big question spreads its dealer passes and its values over threads; each writes only
    // its own results, so the values are the same to the last bit.
    Engine one, several;
    one.set_threads(1);
    several.set_threads(4);
    Shoe shoe = fresh(2);
    shoe[Card::T] -= 5;
    shoe[Card::N5] -= 3;
    EXPECT_EQ(one.round(shoe, Rules{}), several.round(shoe, Rules{}));
    Spot spot;
    spot.shoe = shoe;
    spot.player = {Card::N2, Card::N2};
    spot.up = Card::N2;
    spot.shoe[Card::N2] -= 3;
    EXPECT_EQ(*one.spot(spot).split, *several.spot(spot).split);
}

// Which plays a spot allows: nullopt where the rules or the hand rule a play out.
struct Allowed {
    const char* what;
    std::vector<Card> player;
    Card up;
    int hands;
    std::function<void(Rules&)> rules;
    bool hit, doubled, split, surrender, insurance;
};

TEST(AnalysisSpot, PlaysAreOfferedOnlyWhereTheRulesAllowThem) {
    auto none = [](Rules&) {};
    // clang-format off
    const std::vector<Allowed> cases{
        {"8 v 6 under DD3",           {Card::N5, Card::N3}, Card::N6, 1, [](Rules& r) { r.doubling = Doubling::NineToEleven; }, true, false, false, false, false},
        {"9 v 6 under DD3",           {Card::N5, Card::N4}, Card::N6, 1, [](Rules& r) { r.doubling = Doubling::NineToEleven; }, true, true, false, false, false},
        {"9 v 6 under DD4",           {Card::N5, Card::N4}, Card::N6, 1, [](Rules& r) { r.doubling = Doubling::TenOrEleven; }, true, false, false, false, false},
        {"A-8 is 19, not 9, for DD3", {Card::A, Card::N8}, Card::N6, 1, [](Rules& r) { r.doubling = Doubling::NineToEleven; }, true, false, false, false, false},
        {"three cards under DD2",     {Card::N2, Card::N3, Card::N4}, Card::N6, 1, none, true, false, false, false, false},
        {"three cards under DD1",     {Card::N2, Card::N3, Card::N4}, Card::N6, 1, [](Rules& r) { r.doubling = Doubling::AnyHand; }, true, true, false, false, false},
        {"from a split with NDAS",    {Card::N5, Card::N6}, Card::N6, 2, [](Rules& r) { r.double_after_split = false; }, true, false, false, false, false},
        {"surrender with Surr",       {Card::T, Card::N6}, Card::T, 1, [](Rules& r) { r.surrender = true; }, true, true, false, true, false},
        {"no surrender after split",  {Card::T, Card::N6}, Card::T, 2, [](Rules& r) { r.surrender = true; }, true, true, false, false, false},
        {"insurance v ace",           {Card::T, Card::N9}, Card::A, 1, none, true, true, false, false, true},
        {"no insurance after a hit",  {Card::T, Card::N2, Card::N7}, Card::A, 1, none, true, false, false, false, false},
        {"no insurance after split",  {Card::T, Card::N9}, Card::A, 2, none, true, true, false, false, false},
        {"pair, one more hand",       {Card::N8, Card::N8}, Card::T, 3, none, true, true, true, false, false},
        {"pair at four hands",        {Card::N8, Card::N8}, Card::T, 4, none, true, true, false, false, false},
        {"pair at two hands, RS0",    {Card::N8, Card::N8}, Card::T, 2, [](Rules& r) { r.max_hands = 2; }, true, true, false, false, false},
        {"ten and king are a pair",   {Card::T, Card::T}, Card::N6, 1, none, true, true, true, false, false},
        {"split ace, SA1",            {Card::A, Card::N7}, Card::N6, 2, none, false, false, false, false, false},
        {"split ace, SA2",            {Card::A, Card::N7}, Card::N6, 2, [](Rules& r) { r.split_aces_one_card = false; }, true, true, false, false, false},
        {"aces again with Nors",      {Card::A, Card::A}, Card::N6, 2, none, false, false, false, false, false},
        {"aces again without Nors",   {Card::A, Card::A}, Card::N6, 2, [](Rules& r) { r.no_resplit_aces = false; }, false, false, true, false, false},
        {"first aces with Nors",      {Card::A, Card::A}, Card::N6, 1, none, true, true, true, false, false},
    };
    // clang-format on
    Engine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Spot spot = eight_decks(c.player, c.up);
        spot.hands = c.hands;
        c.rules(spot.rules);
        const Values v = engine.spot(spot);
        EXPECT_EQ(v.hit.has_value(), c.hit);
        EXPECT_EQ(v.doubled.has_value(), c.doubled);
        EXPECT_EQ(v.split.has_value(), c.split);
        EXPECT_EQ(v.surrender.has_value(), c.surrender);
        EXPECT_EQ(v.insurance.has_value(), c.insurance);
    }
}

TEST(AnalysisSpot, ResplitsCountOnlyWhereTheyCanHappenAndPay) {
    Engine engine;
    auto split_with = [&](Spot spot, int max_hands) {
        spot.rules.max_hands = max_hands;
        return *engine.spot(spot).split;
    };
    // Eights against a 6 are worth splitting again: each further hand allowed adds.
    const Spot eights = eight_decks({Card::N8, Card::N8}, Card::N6);
    EXPECT_GT(split_with(eights, 3), split_with(eights, 2));
    EXPECT_GT(split_with(eights, 4), split_with(eights, 3));
    // No eight left to pair a split hand again: nothing to resplit.
    Spot last_eights = eights;
    last_eights.shoe[Card::N8] = 0;
    EXPECT_EQ(split_with(last_eights, 4), split_with(last_eights, 2));
    // A pair of fives is worth more doubled than split: a second pair of fives is played on.
    const Spot fives = eight_decks({Card::N5, Card::N5}, Card::N6);
    EXPECT_EQ(split_with(fives, 4), split_with(fives, 2));
    // Aces are split once under Nors, however many hands the rules allow.
    const Spot aces = eight_decks({Card::A, Card::A}, Card::N6);
    EXPECT_EQ(split_with(aces, 4), split_with(aces, 2));
    Spot resplit_aces = aces;
    resplit_aces.rules.no_resplit_aces = false;
    EXPECT_GT(split_with(resplit_aces, 4), split_with(resplit_aces, 2));
}

TEST(AnalysisSpot, BestPlayIsTheHighestWithTiesToTheEarlier) {
    Engine engine;
    // Only the hole card is left and it makes the dealer 20 against the player's 20: standing,
    // hitting (nothing to draw) and doubling are all a push; stand comes first.
    Spot tie;
    tie.shoe[Card::T] = 1;
    tie.player = {Card::T, Card::T};
    tie.up = Card::T;
    tie.rules.surrender = true;
    const Values v = engine.spot(tie);
    EXPECT_EQ(v.stand, 0);
    EXPECT_EQ(*v.hit, 0);
    EXPECT_EQ(*v.doubled, 0);
    EXPECT_EQ(*v.split, -2); // each ten stands alone against 20
    EXPECT_EQ(v.best, Play::Stand);

    // Otherwise the highest value wins.
    for (const auto& [player, up] :
         std::vector<std::pair<std::vector<Card>, Card>>{{{Card::N6, Card::N5}, Card::N6},
                                                         {{Card::T, Card::N6}, Card::T},
                                                         {{Card::N8, Card::N8}, Card::N6},
                                                         {{Card::T, Card::N2}, Card::N7}}) {
        const Values s = engine.spot(eight_decks(player, up));
        double best = s.stand;
        for (const auto& o : {s.hit, s.doubled, s.split, s.surrender})
            if (o) best = std::max(best, *o);
        const std::optional<double> chosen = s.best == Play::Stand    ? s.stand
                                             : s.best == Play::Hit    ? s.hit
                                             : s.best == Play::Double ? s.doubled
                                             : s.best == Play::Split  ? s.split
                                                                      : s.surrender;
        EXPECT_EQ(*chosen, best) << name(s.best);
    }
}

TEST(AnalysisSpot, BustHandStandsAtMinusOneWithNoOtherPlay) {
    const Values v = analyse(eight_decks({Card::T, Card::N8, Card::N5}, Card::N6));
    EXPECT_EQ(v.stand, -1);
    EXPECT_FALSE(v.hit || v.doubled || v.split || v.surrender || v.insurance);
    EXPECT_EQ(v.best, Play::Stand);
    EXPECT_NEAR(dealer_sum(v), 1, 1e-12);
}

TEST(AnalysisSpot, InsuranceAndTheDealersBlackjackFollowTheTens) {
    Spot spot = eight_decks({Card::N9, Card::N9}, Card::A);
    const Values v = analyse(spot);
    const double total = 413, tens = 128;
    EXPECT_DOUBLE_EQ(v.dealer_blackjack, tens / total);
    EXPECT_DOUBLE_EQ(*v.insurance, 2 * tens / total - (1 - tens / total));
    spot.up = Card::T;
    ++spot.shoe[Card::A];
    --spot.shoe[Card::T];
    EXPECT_DOUBLE_EQ(analyse(spot).dealer_blackjack, 32.0 / total);
    spot.up = Card::N9;
    EXPECT_EQ(analyse(spot).dealer_blackjack, 0);
}

TEST(AnalysisSpot, ProblemsAreNamedInPlainWords) {
    Spot spot = eight_decks({Card::T, Card::N6}, Card::T);
    EXPECT_FALSE(spot_problem(spot));
    struct Bad {
        const char* what;
        std::function<void(Spot&)> change;
    };
    const std::vector<Bad> bad{
        {"empty", [](Spot& s) { s.shoe = Shoe{}; }},
        {"at least two", [](Spot& s) { s.player.pop_back(); }},
        {"hands", [](Spot& s) { s.hands = 5; }},
        {"below", [](Spot& s) { s.shoe[Card::N4] = -1; }},
        {"more than", [](Spot& s) { s.shoe[Card::T] = 513; }},
        {"blackjack",
         [](Spot& s) {
             s.shoe = Shoe{};
             s.shoe[Card::A] = 3;
         }},
    };
    for (const auto& b : bad) {
        Spot s = spot;
        b.change(s);
        const auto why = spot_problem(s);
        ASSERT_TRUE(why) << b.what;
        EXPECT_NE(why->find(b.what), std::string::npos) << *why;
        EXPECT_THROW(analyse(s), std::invalid_argument);
    }
}

} // namespace
