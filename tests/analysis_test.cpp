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
#include <thread>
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
        if (t >= 17 || sum(shoe) == 0) {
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

// The two hands of a split played out one after the other from the same cards, each by the
// zero-memory strategy: the best play for the hand's own cards with the shoe less the pair,
// worked out for one hand alone. The hole card is dealt before either hand draws.
struct BruteSplit {
    Brute one; // works out the strategy
    int pair = 0;
    Counts shoe{}; // less the pair
    std::map<std::vector<int>, int>
        plays; // the hand's cards drawn, sorted -> 0 stand, 1 hit, 2 double

    int choose(const Counts& seen_shoe, const Beliefs& w, const BruteHand& h,
               std::vector<int> drawn) {
        std::sort(drawn.begin(), drawn.end());
        const auto it = plays.find(drawn);
        if (it != plays.end()) return it->second;
        const double s = one.stand(seen_shoe, w, h);
        int play = 0;
        double v = s;
        if (!(one.split_aces_one && h.cards >= 2)) {
            const double hv = one.hit(seen_shoe, w, h);
            if (hv > v) {
                v = hv;
                play = 1;
            }
            if (one.may_double(h) && one.doubled(seen_shoe, w, h) > v) play = 2;
        }
        plays[drawn] = play;
        return play;
    }

    // The strategy is the single hand's: what it chooses with its own cards seen and the shoe
    // less the pair and those cards.
    int strategy(const std::vector<int>& drawn) {
        Counts seen = shoe;
        Beliefs w = one.look(shoe);
        BruteHand h = BruteHand{}.with(pair);
        for (int c : drawn) {
            w = Brute::after(seen, w, c);
            --seen[static_cast<std::size_t>(c)];
            h = h.with(c);
        }
        const double total = Brute::weight(w);
        for (double& x : w)
            x /= total;
        return choose(seen, w, h, drawn);
    }

    // Plays hand `which` (0 or 1) on from `drawn`, then the next hand, then the dealer; the real
    // cards left are `left` (the hole card `hole` already out). Returns the two hands' total.
    double play(Counts left, int hole, int which, std::vector<int> drawn, BruteHand h,
                std::array<std::pair<BruteHand, int>, 2> done) {
        const bool one_card_aces = one.split_aces_one;
        const int choice = h.hard > 21                       ? 0
                           : (one_card_aces && h.cards >= 2) ? 0
                           : h.cards < 2                     ? 1
                                                             : strategy(drawn);
        if (choice == 0 || sum(left) == 0) {
            if (choice != 0) ++one.runouts;
            done[static_cast<std::size_t>(which)] = {h, 1};
            return next_hand(left, hole, which, done);
        }
        double v = 0;
        const int n = sum(left);
        for (int c = 0; c < static_cast<int>(kCards); ++c) {
            if (left[static_cast<std::size_t>(c)] == 0) continue;
            const double p = static_cast<double>(left[static_cast<std::size_t>(c)]) / n;
            Counts rest = left;
            --rest[static_cast<std::size_t>(c)];
            std::vector<int> more = drawn;
            more.push_back(c);
            if (choice == 2) {
                auto d = done;
                d[static_cast<std::size_t>(which)] = {h.with(c), 2};
                v += p * next_hand(rest, hole, which, d);
            } else {
                v += p * play(rest, hole, which, more, h.with(c), done);
            }
        }
        return v;
    }

    double next_hand(const Counts& left, int hole, int which,
                     std::array<std::pair<BruteHand, int>, 2> done) {
        if (which == 0) return play(left, hole, 1, {}, BruteHand{}.with(pair), done);
        double v = 0;
        for (const auto& [h, stake] : done) {
            if (h.hard > 21) {
                v -= stake;
                continue;
            }
            v += stake * one.dealer_plays(left, BruteHand{}.with(one.up).with(hole), h.total());
        }
        return v;
    }

    double value() {
        const Beliefs w = one.look(shoe);
        double v = 0;
        for (int hole = 0; hole < static_cast<int>(kCards); ++hole) {
            if (w[static_cast<std::size_t>(hole)] == 0) continue;
            Counts left = shoe;
            --left[static_cast<std::size_t>(hole)];
            v += w[static_cast<std::size_t>(hole)] *
                 play(left, hole, 0, {}, BruteHand{}.with(pair), {});
        }
        return v;
    }
};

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
    Rules rules;
};

Rules two_hands(bool das, bool one_card_aces = true) {
    Rules r;
    r.max_hands = 2;
    r.double_after_split = das;
    r.split_aces_one_card = one_card_aces;
    return r;
}

TEST(AnalysisBruteForce, TwoHandSplitMatchesBothHandsPlayedOut) {
    // Big cards, so that neither the hands nor the dealer can run out of cards: there the
    // split is exactly twice one hand.
    // clang-format off
    const std::vector<SplitCase> cases{
        {"eights v 9, DAS",       {0, 5, 3, 1, 2, 1, 0, 0, 0, 0}, Card::N8, Card::N9, two_hands(true)},
        {"eights v ten, NDAS",    {1, 4, 2, 2, 2, 0, 0, 0, 0, 0}, Card::N8, Card::T,  two_hands(false)},
        {"aces v 7, SA1",         {0, 5, 2, 2, 2, 1, 0, 0, 0, 0}, Card::A,  Card::N7, two_hands(true)},
        {"aces v ace, SA2",       {0, 5, 2, 2, 1, 1, 0, 0, 0, 0}, Card::A,  Card::A,  two_hands(true, false)},
        {"nines v 6, DAS",        {1, 4, 1, 2, 2, 1, 0, 0, 0, 0}, Card::N9, Card::N6, two_hands(true)},
    };
    // clang-format on
    Engine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Spot spot;
        spot.shoe = shoe_of(c.shoe);
        spot.player = {c.pair, c.pair};
        spot.up = c.up;
        spot.rules = c.rules;
        const Values v = engine.spot(spot);
        ASSERT_TRUE(v.split);

        BruteSplit b;
        b.one.up = static_cast<int>(c.up);
        b.one.rules = c.rules;
        b.one.from_split = true;
        b.one.split_aces_one = c.pair == Card::A && c.rules.split_aces_one_card;
        b.pair = static_cast<int>(c.pair);
        b.shoe = c.shoe;
        const double brute = b.value();
        ASSERT_EQ(b.one.runouts, 0) << "the case must not run out of cards";
        EXPECT_NEAR(*v.split, brute, 1e-12);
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

TEST(AnalysisSpot, BatchedDealerPassAgreesWithOneAtATime) {
    std::mt19937 rng(7);
    std::vector<double> scratch;
    for (int up = 0; up < static_cast<int>(kCards); ++up) {
        const detail::DealerGraph g(up);
        std::array<detail::Counts, detail::kLanes> lanes{};
        for (auto& c : lanes) {
            do {
                c.left = 0;
                for (std::size_t r = 0; r < kCards; ++r) {
                    c.n[r] = static_cast<int>(rng() % (r == 1 ? 40 : 10));
                    c.left += c.n[r];
                }
            } while (!g.batchable(c) ||
                     c.left == c.n[static_cast<std::size_t>(std::max(detail::peek_rank(up), 0))]);
        }
        std::array<detail::DealerDist, detail::kLanes> batched{};
        g.pass_batch(lanes.data(), lanes.size(), batched.data(), scratch);
        for (std::size_t l = 0; l < lanes.size(); ++l) {
            detail::DealerDist one{};
            g.pass(lanes[l], one, scratch);
            for (std::size_t o = 0; o < detail::kOutcomes; ++o)
                EXPECT_NEAR(batched[l][o], one[o], 1e-14) << "up " << up << " outcome " << o;
        }
    }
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
