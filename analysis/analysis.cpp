// The exact values. Everything is worked out over a graph of the player's hands, built for the
// question asked (a spot, or the whole next round) and valued against every up card it needs
// at once:
//
// - A node is a hand of one family (the spot's hand, a split hand played for a given number of
//   further pair cards out, ...) and the cards taken out of the base shoe for it, packed five
//   bits a rank; its children are the hand with one more card. The cards taken out are its
//   composition, which several nodes (of other families, or reached in other orders) share.
// - The values are worked out as if the dealer had not looked: then the hole card is any card,
//   the player's next card is any card in proportion to the cards left, the same for every up
//   card but for the up card itself, and a value after the look is a value before it
//   conditioned once (peeked()). A hand's best play is the same either way.
// - So the dealer deals every up card from the same cards, and one backward pass over the
//   dealer's hands gives the value of standing against all ten up cards for a composition
//   (detail::StandPass), eight compositions at a time, for just the player's totals that stand
//   on it. Where the dealer can run out of cards, the dealer's graph for each up card gives the
//   whole distribution (detail::DealerGraph).
// - A hard 17 or more is drawn to only where, for some up card, a hit or a double could be
//   worth as much as standing even if every card that does not bust won; the compositions only
//   such a hit would reach are never worked out.
// - The split value where a further split is allowed is worked out in split_value(), whose
//   comment gives the method.
#include "analysis/analysis.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "analysis/dealer.h"
#include "analysis/flat_index.h"
#include "analysis/workers.h"

namespace velmora::analysis {
namespace {

using detail::Counts;
using detail::DealerDist;
using detail::DealerGraph;
using detail::kBustIndex;
using detail::kValue;
using detail::peek_rank;
using detail::StandPass;
constexpr int kA = detail::kAce;
constexpr int kT = detail::kTen;
constexpr int kRanks = static_cast<int>(kCards);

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

std::size_t at(int r) {
    return static_cast<std::size_t>(r);
}

// One card of rank r in a packed composition.
constexpr std::uint64_t one_of(int r) {
    return 1ull << (5 * r);
}

// How the second cards of a split can fall when every card of the pair starts a new hand
// while `further` more hands are allowed: the hands waiting for their second card draw in
// turn; a card of the pair leaves the drawing hand waiting and starts one more, any other card
// settles it. Once no further hand is allowed the hands still waiting take any card. Each
// pattern is counted by the orders of pair and other cards that give it.
struct Pattern {
    int resplits = 0; // pair cards that started a new hand
    int settled = 0;  // hands whose second card is not of the pair
    int capped = 0;   // hands waiting when no further hand was allowed
    double orders = 0;
};

void find_patterns(int further, int waiting, int resplits, int settled, std::vector<Pattern>& out) {
    if (resplits == further || waiting == 0) {
        for (Pattern& p : out)
            if (p.resplits == resplits && p.settled == settled && p.capped == waiting) {
                p.orders += 1;
                return;
            }
        out.push_back({resplits, settled, waiting, 1});
        return;
    }
    find_patterns(further, waiting + 1, resplits + 1, settled, out);
    find_patterns(further, waiting - 1, resplits, settled + 1, out);
}

double choose(int n, int k) {
    double c = 1;
    for (int i = 0; i < k; ++i)
        c = c * (n - i) / (i + 1);
    return c;
}

enum Action : std::uint8_t { kStand, kHit, kDouble };

// A child that is no node: the card would bust the hand, none of that rank is left, or (for
// kLeaf and below) a hand that only stands, known by its composition's stand values.
constexpr int kBust = -1;
constexpr int kNone = -2;
constexpr int kLeaf = -3;

// Every up card's value of a hand that has lost its bet.
constexpr std::array<double, kCards> kLost{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The most further splits a round can take: from two hands to four.
constexpr int kMaxFurther = 2;
// The shoes an always-resplit value needs: up to two more pair cards than the strategy knows of
// per hand that settles with another card.
constexpr int kMaxShoes = 5;

// Gives a working table at least `size` places. It keeps the places of earlier questions, which
// are written before they are read: filling them again would take each of their cache lines
// back from the threads that wrote them last.
template <class T> void grow(std::vector<T>& v, std::size_t size) {
    if (v.size() < size) v.resize(std::max(size, 2 * v.size()));
}

} // namespace

struct Engine::Impl {
    // The dealer's graphs by up card and soft-17 rule, built the first time they are asked for.
    std::array<std::unique_ptr<DealerGraph>, 2 * kCards> graphs;
    const DealerGraph& graph(int up) {
        const std::size_t i = at(up) + (rules.dealer_hits_soft_17 ? kCards : 0);
        if (!graphs[i]) graphs[i] = std::make_unique<DealerGraph>(up, rules.dealer_hits_soft_17);
        return *graphs[i];
    }
    // The stand passes by the set of up cards and soft-17 rule: one for a round's up cards, one
    // per up card a spot is asked about.
    struct Pass {
        std::uint16_t ups = 0;
        bool hits_soft_17 = false;
        std::unique_ptr<StandPass> pass;
    };
    std::vector<Pass> passes;
    const StandPass* pass = nullptr; // this question's
    const StandPass& stand_pass() {
        if (pass) return *pass;
        const std::uint16_t mask = all_ups();
        for (const Pass& p : passes)
            if (p.ups == mask && p.hits_soft_17 == rules.dealer_hits_soft_17)
                return *(pass = p.pass.get());
        passes.push_back({mask, rules.dealer_hits_soft_17,
                          std::make_unique<StandPass>(mask, rules.dealer_hits_soft_17)});
        return *(pass = passes.back().pass.get());
    }

    // A family of hands: which rules it plays under, and for split hands what it is valued for.
    struct Family {
        bool from_split = false;
        bool no_draw = false; // a split ace under SA1
        int pair = -1;
        int k = 0;            // the further pair cards out that the strategy is worked out for
        int shoe = 0;         // the further pair cards out of the shoe it is valued on (>= k)
        bool follows = false; // valued by the play of family (pair, k), not by its own best
    };

    // A composition: what is left before any up card is dealt from it, and the player's totals
    // that stand on it, asked for and worked out. They are kept by slot (slot_of), or where the
    // dealer can run out of cards and stop below 17, by total.
    struct Comp {
        std::array<int, kCards> n{};
        int left = 0;
        bool runs_out = false;
        std::uint32_t asked = 0, known = 0;
        int first = -1; // its stand values in `stands`: per known slot or total, per up card
    };

    struct Node {
        std::uint64_t offset = 0; // the cards taken out of the base shoe
        int comp = 0;
        int family = 0;
        int size = 0; // cards in `offset`, so children come after parents
        Hand hand;
        int link = -1;         // a follower: the node whose play it follows
        bool one_card = false; // a split hand waiting for its second card
        bool expanded = false;
        bool may_double = false;
        std::uint16_t draw_ups = 0; // the up cards under which drawing is worked out
        std::array<int, kCards> child{};
    };

    Rules rules;
    std::array<int, kCards> base{}; // the base shoe: the round's, or the spot's with its up card
    std::vector<int> ups;           // the up cards valued

    std::vector<Family> families;
    FlatIndex comp_index;
    std::vector<Comp> comps;
    // The value of standing, per composition, slot and up card, worked out as if the dealer had
    // not looked: a dealer's blackjack takes the bet (see peeked()).
    std::vector<double> stands;
    std::size_t stands_used = 0; // its places in use; the rest are kept for later questions
    std::vector<std::vector<int>> by_family; // the nodes evaluate() values, per family
    std::vector<int> family_jobs;
    std::vector<Node> nodes;
    std::vector<int> queue;
    // A hard 17 or more is held as a leaf until its stand values show whether drawing to it
    // could pay (put_off()); node_index knows it by kLeaf - its place here until then.
    struct PutOff {
        int comp = 0, total = 0;
        bool checked = false;
        std::uint16_t draw_ups = 0; // where drawing to it could pay, once checked
        int node = -1;              // made once drawing could pay
    };
    std::vector<PutOff> put_offs;
    // The leaves waiting for that: the node, the rank of the card that makes the hand, and
    // the hand's place in put_offs.
    struct Pending {
        int parent = 0, rank = 0, put_off = 0;
    };
    std::vector<Pending> deferred, checks;
    // Per node, without the look: against each up card the best value (or the followed
    // play's), then against each the value of standing; and the play per up card.
    std::vector<double> rows;
    std::vector<std::uint8_t> action;
    std::vector<double> scratch;
    // A batch of the stand pass: up to eight compositions that ask for the same slots.
    struct Batch {
        std::uint8_t mask;
        const int* which;
        std::size_t used;
    };
    std::vector<Batch> batches;
    DealerDist dist{};

    // Split families per pair: the hands of family (pair, k), and the followers (pair, k, shoe).
    std::array<std::array<int, kMaxFurther + 1>, kCards> split_family{};
    std::array<std::array<std::array<int, kMaxShoes>, kMaxFurther + 1>, kCards> follower{};
    std::array<int, kCards> further{}; // per pair: the further splits allowed, -1 no split

    static constexpr std::uint64_t kKeyMark = 1ull << 63;
    // A node is known by its family and the cards taken out for it: a composition takes the
    // low 50 bits, the family the ones above.
    static constexpr int kTagShift = 50;
    // Per family, its nodes and hands put off: a family's hands look up only its own, in a
    // table small enough to stay in the cache.
    std::vector<FlatIndex> node_index;
    static std::uint64_t node_key(std::uint64_t offset, int family) {
        return offset | static_cast<std::uint64_t>(family + 1) << kTagShift | kKeyMark;
    }

    void begin(const std::array<int, kCards>& shoe, const Rules& r) {
        base = shoe;
        rules = r;
        pass = nullptr;
        ups.clear();
        families.clear();
        comp_index.clear();
        for (FlatIndex& i : node_index)
            i.clear();
        comps.clear();
        stands_used = 0;
        nodes.clear();
        queue.clear();
        deferred.clear();
        put_offs.clear();
        for (auto& f : split_family)
            f.fill(-1);
        for (auto& per_k : follower)
            for (auto& f : per_k)
                f.fill(-1);
        further.fill(-1);
    }

    std::uint16_t all_ups() const {
        std::uint16_t mask = 0;
        for (int up : ups)
            mask = static_cast<std::uint16_t>(mask | (1u << up));
        return mask;
    }

    int add_family(const Family& f) {
        families.push_back(f);
        if (node_index.size() < families.size()) node_index.emplace_back();
        return static_cast<int>(families.size()) - 1;
    }

    int comp_of(std::uint64_t offset) {
        const std::uint64_t key = offset | kKeyMark;
        const int found = comp_index.find(key);
        if (found >= 0) return found;
        Comp c;
        for (int r = 0; r < kRanks; ++r) {
            c.n[at(r)] = base[at(r)] - static_cast<int>((offset >> (5 * r)) & 31);
            c.left += c.n[at(r)];
        }
        c.runs_out = !stand_pass().cannot_run_out({c.n, c.left});
        const int index = static_cast<int>(comps.size());
        comps.push_back(c);
        comp_index.insert(key, index);
        return index;
    }

    // The chance that the hole card makes a blackjack, as the player who has seen the cards out
    // of the composition and `up` judges it before the look.
    static double blackjack_chance(const Comp& c, int up) {
        const int x = peek_rank(up);
        const int left = c.left - 1;
        return x < 0 || left < 1 ? 0 : static_cast<double>(c.n[at(x)]) / left;
    }

    // A value worked out as if the dealer had not looked, on the condition that the look found
    // no blackjack. Without the look the hole card is any card, so the player's next card is any
    // card in proportion to the cards left, and every value (a dealer's blackjack taking the
    // original bet) is -b + (1 - b) times the value after the look, b the chance of the
    // blackjack: the same for every play of a hand, so the best play is the same in both.
    static double peeked(double no_look, const Comp& c, int up) {
        const double b = blackjack_chance(c, up);
        return b == 0 ? no_look : (no_look + b) / (1 - b);
    }

    // The chances of the player's next card from a composition once `up` is dealt, before the
    // look; all zero (false) when only the hole card is left.
    static bool chances(const Comp& c, int up, std::array<double, kCards>& p) {
        p.fill(0);
        const int left = c.left - 1;
        if (left < 2) return false;
        const double inv = 1.0 / left;
        for (int r = 0; r < kRanks; ++r)
            p[at(r)] = (c.n[at(r)] - (r == up ? 1 : 0)) * inv;
        return true;
    }

    // The same after the look: with n cards left and x of the rank that would make a
    // blackjack, that rank comes with chance x / (n - 1) and any other rank r with chance
    // n_r (n - x - 1) / ((n - x)(n - 1)).
    static bool looked_chances(const Comp& c, int up, std::array<double, kCards>& p) {
        const int peek = peek_rank(up);
        if (peek < 0) return chances(c, up, p);
        p.fill(0);
        const int left = c.left - 1;
        if (left < 2) return false;
        auto count = [&](int r) { return c.n[at(r)] - (r == up ? 1 : 0); };
        const int x = count(peek);
        const int others = left - x;
        if (others <= 0) return false; // cannot be reached: the look has ruled it out
        const double scale =
            static_cast<double>(others - 1) / (static_cast<double>(others) * (left - 1));
        for (int r = 0; r < kRanks; ++r)
            p[at(r)] = r == peek ? static_cast<double>(x) / (left - 1) : count(r) * scale;
        return true;
    }

    static std::size_t key_of(const Comp& c, int total) {
        return c.runs_out ? at(total) : detail::slot_of(total);
    }

    // Marks a composition as asked for the stand values of a hand of `total`.
    void ask(int comp, int total) {
        Comp& c = comps[at(comp)];
        c.asked |= 1u << key_of(c, total);
    }

    // ask() from several threads at once, for compositions made before they started.
    void ask_shared(int comp, int total) {
        Comp& c = comps[at(comp)];
        std::atomic_ref<std::uint32_t>(c.asked).fetch_or(1u << key_of(c, total),
                                                         std::memory_order_relaxed);
    }

    static int leaf(int comp, int total) { return kLeaf - (comp * 32 + total); }

    // A child's values against every up card, without the look: a node's best (or followed
    // play's) value or its stand value; a leaf's stand value for both; a bust's -1.
    void rows_of(int child, const double*& best, const double*& stood_row) const {
        if (child >= 0) {
            const Node& nd = nodes[at(child)];
            if (nd.expanded) {
                best = &rows[at(child) * 2 * kCards];
                stood_row = best + kCards;
                return;
            }
            // A node never drawn to only stands: its composition's stand values.
            best = stood_row = &stands[stand_index(comps[at(nd.comp)], best_total(nd.hand))];
        } else if (child <= kLeaf) {
            const int id = kLeaf - child;
            best = stood_row = &stands[stand_index(comps[at(id / 32)], id % 32)];
        } else {
            best = stood_row = kLost.data();
        }
    }
    const double* row_of(int child, bool best) const {
        const double *b = nullptr, *s = nullptr;
        rows_of(child, b, s);
        return best ? b : s;
    }
    int comp_of_child(int child) const {
        return child >= 0 ? nodes[at(child)].comp : (kLeaf - child) / 32;
    }

    // The node for a hand of a family and the cards taken out for it, made on first use. A
    // follower is given the node it follows.
    int node(std::uint64_t offset, int family, const Hand& h, int size, bool one_card = false,
             int link = -1) {
        const std::uint64_t key = node_key(offset, family);
        FlatIndex& index_of = node_index[at(family)];
        const int found = index_of.find(key);
        if (found >= 0) return found;
        const int comp = comp_of(offset);
        const Family& f = families[at(family)];
        Node nd;
        nd.offset = offset;
        nd.comp = comp;
        nd.family = family;
        nd.size = size;
        nd.hand = h;
        nd.one_card = one_card;
        nd.may_double = !one_card && may_double(h, f);
        nd.child.fill(kNone);
        nd.link = link;
        if (best_total(h) <= 21) ask(nd.comp, best_total(h));
        const int index = static_cast<int>(nodes.size());
        if (found == -1)
            index_of.insert(key, index);
        else
            index_of.assign(key, index); // a hand put off until now
        nodes.push_back(nd);
        queue.push_back(index);
        return index;
    }

    // Whether a hand of a family is put off as a leaf until its stand values are known: a hard
    // 17 or more, which is drawn to only where drawing could pay.
    static bool put_off(const Hand& h, const Family& f) {
        return !f.follows && !f.no_draw && h.hard >= 17 && !(h.ace && h.hard <= 11);
    }

    // Makes a node's children. A hand put off is a leaf: no node, just its composition's stand
    // value, until drawing to it could pay.
    void expand(int i) {
        if (nodes[at(i)].expanded) return;
        nodes[at(i)].expanded = true;
        // The children's lookups miss the cache: start them all at once.
        for (int r = 0; r < kRanks; ++r) {
            const Node& nd = nodes[at(i)];
            const std::uint64_t offset = nd.offset + one_of(r);
            node_index[at(nd.family)].prefetch(node_key(offset, nd.family));
            comp_index.prefetch(offset | kKeyMark);
        }
        for (int r = 0; r < kRanks; ++r) {
            const Node& nd = nodes[at(i)];
            if (comps[at(nd.comp)].n[at(r)] < 1) continue;
            const Hand h = plus(nd.hand, r);
            int c = kBust;
            if (h.hard <= 21) {
                const std::uint64_t offset = nd.offset + one_of(r);
                if (put_off(h, families[at(nd.family)]))
                    c = put_off_child(i, r, offset, best_total(h));
                else
                    c = node(offset, nd.family, h, nd.size + 1);
            }
            nodes[at(i)].child[at(r)] = c;
        }
    }

    // Node i's child by a card of rank r, a hand put off: its node once drawing to it could
    // pay, else its leaf, queued to be checked the first time it is seen.
    int put_off_child(int i, int r, std::uint64_t offset, int total) {
        const std::uint64_t key = node_key(offset, nodes[at(i)].family);
        FlatIndex& index_of = node_index[at(nodes[at(i)].family)];
        const int found = index_of.find(key);
        if (found >= 0) return found;
        int u = kLeaf - found;
        if (found == -1) {
            u = static_cast<int>(put_offs.size());
            const int comp = comp_of(offset);
            ask(comp, total);
            put_offs.push_back({comp, total});
            index_of.insert(key, kLeaf - u);
        }
        const PutOff& p = put_offs[at(u)];
        if (!p.checked) deferred.push_back({i, r, u});
        return leaf(p.comp, p.total);
    }

    // A node's play against an up card; a node never drawn to stands.
    std::uint8_t play_of(int i, int up) const {
        return nodes[at(i)].expanded ? action[at(i) * kCards + at(up)] : std::uint8_t{kStand};
    }

    // Whether a node hits or doubles against some up card.
    bool draws_anywhere(int i) const {
        if (i < 0) return false;
        for (int up : ups)
            if (play_of(i, up) != kStand) return true;
        return false;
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

    static std::size_t bits(unsigned mask) {
        std::size_t n = 0;
        for (; mask != 0; mask &= mask - 1)
            ++n;
        return n;
    }
    // Where a composition's stand values for `total` are, once worked out.
    static std::size_t key_index(const Comp& c, std::size_t key) {
        return at(c.first) + bits(c.known & ((1u << key) - 1)) * kCards;
    }
    std::size_t stand_index(const Comp& c, int total) const {
        return key_index(c, key_of(c, total));
    }
    double& stand_at(std::size_t comp, int total, int up) {
        return stands[stand_index(comps[comp], total) + at(up)];
    }

    // The stand values every composition has been asked for and not yet given, against every up
    // card it can deal: eight compositions at a time that ask for the same totals, through the
    // stand pass; one at a time, through the dealer's graphs, where the shoe can run out.
    void deal() {
        const StandPass& batch = stand_pass();
        std::array<std::vector<int>, 64> waiting;
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Comp& c = comps[i];
            const std::uint32_t missing = c.asked & ~c.known;
            if (missing == 0) continue;
            // Room for every slot or total asked for, the ones known moved along.
            const Comp old = c;
            c.first = static_cast<int>(stands_used);
            c.known = c.asked;
            stands_used += bits(c.asked) * kCards;
            grow(stands, stands_used);
            for (std::uint32_t rest = old.known; rest != 0; rest &= rest - 1) {
                std::size_t key = 0;
                while ((rest >> key & 1u) == 0)
                    ++key;
                std::copy_n(stands.begin() + static_cast<std::ptrdiff_t>(key_index(old, key)),
                            kCards,
                            stands.begin() + static_cast<std::ptrdiff_t>(key_index(c, key)));
            }
            if (!c.runs_out) {
                waiting[missing].push_back(static_cast<int>(i));
                continue;
            }
            // An up card the composition cannot deal is given 0: a hand that draws the last
            // card of that rank still reads it, taken off and added back.
            for (int t = 0; t <= 21; ++t)
                if (missing >> t & 1u) std::fill_n(&stand_at(i, t, 0), kCards, 0.0);
            for (int up : ups) {
                if (c.n[at(up)] < 1) continue;
                Counts k{c.n, c.left - 1};
                --k.n[at(up)];
                graph(up).pass(k, dist, scratch);
                const double b = blackjack_chance(c, up);
                for (int t = 0; t <= 21; ++t)
                    if (missing >> t & 1u) stand_at(i, t, up) = -b + (1 - b) * stand_on(dist, t);
            }
        }
        // The batches: eight compositions that ask for the same slots, each written to its own
        // place in `stands`, so that they can run on several threads.
        std::vector<Batch>& list = batches;
        list.clear();
        for (std::size_t mask = 1; mask < waiting.size(); ++mask)
            for (std::size_t from = 0; from < waiting[mask].size(); from += detail::kLanes)
                list.push_back({static_cast<std::uint8_t>(mask), waiting[mask].data() + from,
                                std::min(detail::kLanes, waiting[mask].size() - from)});
        // Room for every thread's passes, so that none allocates on its own thread.
        for (Work& w : work) {
            w.out.resize(detail::kLanes * detail::kSlots * kCards);
            w.scratch.resize(std::max(w.scratch.size(), batch.scratch_size()));
        }
        in_parallel(list.size(), 16, [&](std::size_t job, Work& w) {
            const Batch& b = list[job];
            std::array<Counts, detail::kLanes> lane{};
            std::array<std::uint8_t, detail::kSlots> slot{};
            std::size_t slots = 0;
            for (std::size_t s = 0; s < detail::kSlots; ++s)
                if (b.mask >> s & 1u) slot[slots++] = static_cast<std::uint8_t>(s);
            for (std::size_t l = 0; l < b.used; ++l) {
                const Comp& c = comps[at(b.which[l])];
                lane[l] = {c.n, c.left};
            }
            batch.pass(lane.data(), b.used, slot.data(), slots, w.out.data(), w.scratch);
            for (std::size_t l = 0; l < b.used; ++l)
                for (std::size_t s = 0; s < slots; ++s) {
                    const int total = slot[s] == 0 ? 16 : 16 + slot[s];
                    std::copy_n(
                        w.out.begin() + static_cast<std::ptrdiff_t>((l * slots + s) * kCards),
                        kCards,
                        stands.begin() +
                            static_cast<std::ptrdiff_t>(stand_index(comps[at(b.which[l])], total)));
                }
        });
    }

    // Each thread's own room for the stand pass.
    struct Work {
        std::vector<double> scratch, out;
        // For grow_followers(): per node followed, its follower's place in the family's Grown
        // (-1 while there is none), and the places still to expand.
        std::vector<int> follower_of;
        std::vector<int> stack;
    };
    static constexpr std::size_t kMaxThreads = 8;
    std::array<Work, kMaxThreads> work;
    // One core is left to the windows; on a 15-core machine under load, six or eight threads
    // took a big round some 10 ms below four.
    std::size_t most_threads = std::clamp<std::size_t>(
        std::size_t{std::max(1u, std::thread::hardware_concurrency())} - 1, 1, kMaxThreads);
    detail::Workers workers;

    // Runs job(0 .. jobs - 1, its thread's Work) on up to most_threads threads, this one among
    // them, where there are enough jobs to be worth a thread (`per_thread` each): a big round's
    // dealer passes take tens of milliseconds, a spot's a fraction of one. Each job writes
    // only its own results, so the values do not depend on how the jobs fall to the threads.
    template <class Job> void in_parallel(std::size_t jobs, std::size_t per_thread, Job&& job) {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t threads =
            std::min({most_threads, cores, std::max<std::size_t>(1, jobs / per_thread)});
        workers.run(jobs, threads - 1, [&](std::size_t j, std::size_t t) { job(j, work[t]); });
    }

    // Starts loading what value_node(i) reads of its own: the node, then its composition,
    // then its stand values.
    void load_ahead(std::size_t i, std::size_t step) const {
        const Node& nd = nodes[i];
        if (step == 0) {
            __builtin_prefetch(&nd);
            __builtin_prefetch(&nd.child.back());
            return;
        }
        const Comp& c = comps[at(nd.comp)];
        if (step == 1) {
            __builtin_prefetch(&c);
            return;
        }
        if (const int t = best_total(nd.hand); t <= 21) {
            const double* known = &stands[stand_index(c, t)];
            __builtin_prefetch(known);
            __builtin_prefetch(known + kCards - 1);
        }
    }

    // The value of standing on `total` against a distribution of the dealer's final totals.
    static double stand_on(const DealerDist& d, int total) {
        double v = d[kBustIndex];
        for (int x = 0; x <= 21; ++x) {
            if (x < total)
                v += d[at(x)];
            else if (x > total)
                v -= d[at(x)];
        }
        return v;
    }

    // True where neither hitting nor doubling can be worth as much as standing: a card that
    // does not bust wins at most the bet (twice it where the hand could still double later),
    // so a hit is worth at most that on the cards that do not bust, less the ones that do.
    // `busting`: the composition's cards that would bust the hand, the up card among them.
    bool only_stand(const Comp& c, const Hand& hand, const Family& f, bool may_dbl,
                    const double* stand_row, int up, int busting) const {
        // The chance of a card that busts the hand, after the look.
        const int left = c.left - 1;
        if (left < 2) return false;
        if (hand.hard + kValue[at(up)] > 21) --busting;
        double bust = static_cast<double>(busting) / left;
        if (const int x = peek_rank(up); x >= 0) {
            const int with_x = c.n[at(x)];
            const int others = left - with_x;
            if (others <= 0) return false;
            const bool x_busts = hand.hard + kValue[at(x)] > 21;
            bust = (x_busts ? static_cast<double>(with_x) / (left - 1) : 0) +
                   (busting - (x_busts ? with_x : 0)) * static_cast<double>(others - 1) /
                       (static_cast<double>(others) * (left - 1));
        }
        const bool doubles_later =
            rules.doubling == Doubling::AnyHand && !(f.from_split && !rules.double_after_split);
        // Well clear of rounding: a play within this of standing is worked out in full.
        constexpr double kMargin = 1e-9;
        const double stand_value = peeked(stand_row[at(up)], c, up);
        const double most_hit = (1 - bust) * (doubles_later ? 2 : 1) - bust;
        if (most_hit >= stand_value - kMargin) return false;
        const double most_double = 2 * ((1 - bust) - bust);
        return !may_dbl || most_double < stand_value - kMargin;
    }

    // The up cards against which drawing to a hand put off could pay: its parent's hand with
    // one more card, from its composition.
    std::uint16_t draw_mask(const Pending& p) const {
        const PutOff& po = put_offs[at(p.put_off)];
        const Node& parent = nodes[at(p.parent)];
        const Comp& c = comps[at(po.comp)];
        const Hand h = plus(parent.hand, p.rank);
        const Family& f = families[at(parent.family)];
        const bool dbl = may_double(h, f);
        const double* stand_row = &stands[stand_index(c, po.total)];
        int busting = 0;
        for (int r = 0; r < kRanks; ++r)
            if (h.hard + kValue[at(r)] > 21) busting += c.n[at(r)];
        std::uint16_t mask = 0;
        for (int up : ups)
            if (c.n[at(up)] >= 1 && !only_stand(c, h, f, dbl, stand_row, up, busting))
                mask = static_cast<std::uint16_t>(mask | (1u << up));
        return mask;
    }

    // Builds the graph from the nodes queued: every node is drawn to except the hard 17s and
    // more put off until their stand values are known, and then only where drawing could pay.
    // The followers are built apart (build_followers()).
    void build() {
        const std::uint16_t every = all_ups();
        while (true) {
            while (!queue.empty()) {
                const int i = queue.back();
                queue.pop_back();
                Node& nd = nodes[at(i)];
                const Family& f = families[at(nd.family)];
                const std::uint16_t mask = nd.draw_ups != 0 ? nd.draw_ups : every;
                nd.draw_ups = mask;
                if (mask != 0 && (nd.one_card || !f.no_draw)) expand(i);
            }
            deal();
            if (deferred.empty()) break;
            std::vector<Pending> waiting;
            std::swap(waiting, deferred);
            // The checks read only what is built and dealt so far: they run on every thread,
            // then the hands that could pay are made in the order they were put off.
            checks.clear();
            for (const Pending& p : waiting) {
                PutOff& po = put_offs[at(p.put_off)];
                if (po.checked) continue;
                po.checked = true;
                checks.push_back(p);
            }
            constexpr std::size_t kChunk = 64;
            in_parallel((checks.size() + kChunk - 1) / kChunk, 4, [&](std::size_t job, Work&) {
                const std::size_t end = std::min((job + 1) * kChunk, checks.size());
                for (std::size_t j = job * kChunk; j < end; ++j)
                    put_offs[at(checks[j].put_off)].draw_ups = draw_mask(checks[j]);
            });
            for (const Pending& p : waiting) {
                PutOff& po = put_offs[at(p.put_off)];
                if (po.draw_ups != 0 && po.node < 0) {
                    const Node& parent = nodes[at(p.parent)];
                    const int made = node(parent.offset + one_of(p.rank), parent.family,
                                          plus(parent.hand, p.rank), parent.size + 1);
                    nodes[at(made)].draw_ups = po.draw_ups;
                    po.node = made;
                }
                if (po.node >= 0) nodes[at(p.parent)].child[at(p.rank)] = po.node;
            }
            if (queue.empty()) break;
        }
    }

    // A follower family's hands beyond its one-card node, worked out on a thread of its own:
    // they hang on the nodes they follow, so no lookup of other families' hands is needed, and
    // the compositions already known are found without being changed. Merged into the graph
    // afterwards (merge_followers()).
    struct Grown {
        struct Member {
            std::uint64_t offset = 0;
            Hand hand;
            int size = 0;
            int link = -1;
            int comp = -1; // -1 until made
            bool expanded = false;
            std::uint16_t draw_ups = 0;
            std::array<int, kCards> child{}; // a place here, kBust, kNone or kLeaf - a leaf's
        };
        struct Leaf {
            std::uint64_t offset = 0;
            int total = 0;
            int comp = -1;
        };
        std::vector<Member> hands; // the one-card node first
        std::vector<Leaf> leaves;
    };
    std::vector<Grown> grown;
    // A follower's composition not made when it was grown: where its number goes, and the
    // total it is asked for.
    struct Fresh {
        std::uint64_t offset;
        int* comp;
        int total;
    };
    std::vector<Fresh> fresh;

    int known_comp(std::uint64_t offset) const { return comp_index.find(offset | kKeyMark); }

    // Follower family `node(root).family`'s hands, as build() would make them: a hand draws
    // where the hand it follows hits or doubles and the up card can be dealt; a child the
    // followed hand only stands on is a leaf.
    void grow_followers(int root, Grown& out, Work& w) {
        out.hands.clear();
        out.leaves.clear();
        const Node& top = nodes[at(root)];
        const Family& f = families[at(top.family)];
        const std::uint16_t every = all_ups();
        {
            Grown::Member h;
            h.offset = top.offset;
            h.hand = top.hand;
            h.size = top.size;
            h.link = top.link;
            h.comp = top.comp;
            out.hands.push_back(h);
        }
        w.follower_of.resize(nodes.size(), -1);
        w.stack.assign(1, 0);
        while (!w.stack.empty()) {
            const std::size_t j = at(w.stack.back());
            w.stack.pop_back();
            std::array<int, kCards> n{};
            for (int r = 0; r < kRanks; ++r)
                n[at(r)] = base[at(r)] - static_cast<int>((out.hands[j].offset >> (5 * r)) & 31);
            std::uint16_t mask = every;
            if (j != 0) {
                mask = 0;
                for (int up : ups)
                    if (n[at(up)] >= 1 && play_of(out.hands[j].link, up) != kStand)
                        mask = static_cast<std::uint16_t>(mask | (1u << up));
            }
            out.hands[j].draw_ups = mask;
            if (mask == 0 || (j != 0 && f.no_draw)) continue;
            out.hands[j].expanded = true;
            out.hands[j].child.fill(kNone);
            for (int r = 0; r < kRanks; ++r) {
                if (n[at(r)] < 1) continue;
                const Grown::Member from = out.hands[j];
                const Hand h = plus(from.hand, r);
                int c = kBust;
                if (h.hard <= 21) {
                    const std::uint64_t offset = from.offset + one_of(r);
                    const int lead = from.link >= 0 ? nodes[at(from.link)].child[at(r)] : -1;
                    if (!draws_anywhere(lead)) {
                        c = kLeaf - static_cast<int>(out.leaves.size());
                        const int comp = known_comp(offset);
                        if (comp >= 0) ask_shared(comp, best_total(h));
                        out.leaves.push_back({offset, best_total(h), comp});
                    } else if (int& place = w.follower_of[at(lead)]; place >= 0) {
                        c = place;
                    } else {
                        place = c = static_cast<int>(out.hands.size());
                        Grown::Member child;
                        child.offset = offset;
                        child.hand = h;
                        child.size = from.size + 1;
                        child.link = lead;
                        child.comp = known_comp(offset);
                        if (child.comp >= 0 && best_total(h) <= 21)
                            ask_shared(child.comp, best_total(h));
                        out.hands.push_back(child);
                        w.stack.push_back(c);
                    }
                }
                out.hands[j].child[at(r)] = c;
            }
        }
        for (const Grown::Member& h : out.hands)
            if (h.link >= 0) w.follower_of[at(h.link)] = -1;
    }

    // Makes the nodes of a follower family worked out by grow_followers().
    void merge_followers(int root, const Grown& g) {
        const int family = nodes[at(root)].family;
        const Family& f = families[at(family)];
        const int start = static_cast<int>(nodes.size()) - 1; // place j > 0 is node start + j
        for (std::size_t j = 1; j < g.hands.size(); ++j) {
            const Grown::Member& h = g.hands[j];
            Node nd;
            nd.offset = h.offset;
            nd.comp = h.comp;
            nd.family = family;
            nd.size = h.size;
            nd.hand = h.hand;
            nd.may_double = may_double(h.hand, f);
            nd.child.fill(kNone);
            nd.link = h.link;
            nodes.push_back(nd);
        }
        for (std::size_t j = 0; j < g.hands.size(); ++j) {
            const Grown::Member& h = g.hands[j];
            Node& nd = nodes[at(j == 0 ? root : start + static_cast<int>(j))];
            nd.draw_ups = h.draw_ups;
            if (!h.expanded) continue;
            nd.expanded = true;
            for (int r = 0; r < kRanks; ++r) {
                int c = h.child[at(r)];
                if (c >= 0) { // a place past the one-card node, which is no hand's child
                    c += start;
                } else if (c <= kLeaf) {
                    const Grown::Leaf& l = g.leaves[at(kLeaf - c)];
                    c = leaf(l.comp, l.total);
                }
                nd.child[at(r)] = c;
            }
        }
    }

    // Builds the followers' graph from their one-card nodes, nodes[first ..]: each family on a
    // thread, then merged in order, then dealt.
    void build_followers(std::size_t first) {
        const std::size_t count = nodes.size() - first;
        if (grown.size() < count) grown.resize(count);
        queue.clear();
        // The last pairs' families are the largest: they go first, so that the threads end
        // together.
        in_parallel(count, 1, [&](std::size_t j, Work& w) {
            const std::size_t f = count - 1 - j;
            grow_followers(static_cast<int>(first + f), grown[f], w);
        });
        // The compositions not made before, in one pass that loads its lookups a few ahead.
        fresh.clear();
        for (std::size_t j = 0; j < count; ++j) {
            for (Grown::Member& h : grown[j].hands)
                if (h.comp < 0) fresh.push_back({h.offset, &h.comp, best_total(h.hand)});
            for (Grown::Leaf& l : grown[j].leaves)
                if (l.comp < 0) fresh.push_back({l.offset, &l.comp, l.total});
        }
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if (i + kAhead < fresh.size()) comp_index.prefetch(fresh[i + kAhead].offset | kKeyMark);
            const int comp = comp_of(fresh[i].offset);
            *fresh[i].comp = comp;
            if (fresh[i].total <= 21) ask(comp, fresh[i].total);
        }
        for (std::size_t j = 0; j < count; ++j)
            merge_followers(static_cast<int>(first + j), grown[j]);
        deal();
    }

    // Values every node from `first` on against every up card, children before parents. A node
    // of its own family plays its best; a follower plays as the node it follows does. All
    // without the look: the player's next card is any card in proportion to the cards left,
    // the same for every up card but for the up card itself.
    void evaluate(std::size_t first) {
        grow(rows, nodes.size() * 2 * kCards);
        grow(action, nodes.size() * kCards);
        // A family's nodes read only its own nodes' rows (and stand values), so each family is
        // one job, its nodes the larger sizes first: children have one card more than their
        // parents. A node never drawn to only stands, and is read as its composition's stand
        // values.
        if (by_family.size() < families.size()) by_family.resize(families.size());
        for (auto& b : by_family)
            b.clear();
        for (std::size_t i = first; i < nodes.size(); ++i)
            if (nodes[i].expanded) by_family[at(nodes[i].family)].push_back(static_cast<int>(i));
        family_jobs.clear();
        for (std::size_t f = 0; f < families.size(); ++f)
            if (!by_family[f].empty()) family_jobs.push_back(static_cast<int>(f));
        // The largest first, so that the threads end together.
        std::sort(family_jobs.begin(), family_jobs.end(),
                  [&](int x, int y) { return by_family[at(x)].size() > by_family[at(y)].size(); });
        const std::uint16_t every = all_ups();
        in_parallel(family_jobs.size(), 1, [&](std::size_t j, Work&) {
            std::vector<int>& list = by_family[at(family_jobs[j])];
            std::stable_sort(list.begin(), list.end(),
                             [&](int x, int y) { return nodes[at(x)].size > nodes[at(y)].size; });
            // What a node reads of its own is loaded twelve, six and three nodes ahead.
            constexpr std::array<std::size_t, 3> kAhead{12, 6, 3};
            for (std::size_t k = 0; k < list.size(); ++k) {
                for (std::size_t step = 0; step < kAhead.size(); ++step)
                    if (k + kAhead[step] < list.size())
                        load_ahead(at(list[k + kAhead[step]]), step);
                value_node(at(list[k]), every);
            }
        });
    }

    // A node's values against every up card, its children's known.
    void value_node(std::size_t i, std::uint16_t every) {
        const Node& nd = nodes[i];
        const Comp& c = comps[at(nd.comp)];
        double* v = &rows[i * 2 * kCards];
        double* st = v + kCards;
        std::uint8_t* act = &action[i * kCards];
        const int t = best_total(nd.hand);
        const double* known = t > 21 ? nullptr : &stands[stand_index(c, t)];
        for (std::size_t u = 0; u < kCards; ++u) {
            st[u] = known ? known[u] : -1;
            v[u] = st[u];
            act[u] = kStand;
        }
        if (c.left - 1 < 2) return; // nothing to draw: the hand stands as it is
        // Hit and double against every up card at once: n_r times the child's value, less
        // the up card's own rank, over the cards left.
        // The children's rows are two reads away, each likely a cache miss: start every
        // child's first read, then every row's, before any is used.
        for (int r = 0; r < kRanks; ++r) {
            const int child = nd.child[at(r)];
            if (child >= 0)
                __builtin_prefetch(&nodes[at(child)]);
            else if (child <= kLeaf)
                __builtin_prefetch(&comps[at((kLeaf - child) / 32)]);
        }
        std::array<const double*, kCards> best{}, stood{};
        for (int r = 0; r < kRanks; ++r) {
            if (c.n[at(r)] == 0) continue;
            rows_of(nd.child[at(r)], best[at(r)], stood[at(r)]);
            __builtin_prefetch(best[at(r)]);
            __builtin_prefetch(stood[at(r)]);
            __builtin_prefetch(stood[at(r)] + kCards - 1);
        }
        std::array<double, kCards> hit{}, dbl{};
        for (int r = 0; r < kRanks; ++r) {
            const std::size_t sr = at(r);
            const double n = c.n[sr];
            if (n == 0) continue;
            const double* cv = best[sr];
            const double* cs = stood[sr];
            // Against an up card of this rank, one of the n is the up card.
            hit[sr] -= cv[sr];
            dbl[sr] -= cs[sr];
            for (std::size_t u = 0; u < kCards; ++u) {
                hit[u] += n * cv[u];
                dbl[u] += n * cs[u];
            }
        }
        const double inv = 1.0 / (c.left - 1);
        // A doubled hand loses only its original bet to a dealer's blackjack.
        const std::array<double, kCards> blackjack{c.n[at(kT)] * inv, c.n[at(kA)] * inv};
        for (std::size_t u = 0; u < kCards; ++u) {
            hit[u] *= inv;
            dbl[u] = 2 * dbl[u] * inv + blackjack[u];
        }
        if (nd.one_card) {
            // The second card of a split hand comes whatever it is.
            for (int up : ups)
                v[at(up)] = hit[at(up)];
            return;
        }
        const bool follows = families[at(nd.family)].follows;
        const std::uint16_t mask = nd.draw_ups & every;
        for (int up : ups) {
            const std::size_t u = at(up);
            if ((mask >> up & 1u) == 0 || c.n[u] < 1) continue;
            if (follows) {
                act[u] = nd.link >= 0 ? play_of(nd.link, up) : std::uint8_t{kStand};
                v[u] = act[u] == kHit ? hit[u] : act[u] == kDouble ? dbl[u] : st[u];
                continue;
            }
            if (hit[u] > v[u] + kTie) {
                v[u] = hit[u];
                act[u] = kHit;
            }
            if (nd.may_double && dbl[u] > v[u] + kTie) {
                v[u] = dbl[u];
                act[u] = kDouble;
            }
        }
    }

    // The hit and double of a node against one up card, without the look, whatever its best.
    void draws(std::size_t i, int up, double& hit, double& dbl) const {
        const Node& nd = nodes[i];
        const Comp& c = comps[at(nd.comp)];
        std::array<double, kCards> p;
        const double st = row_of(static_cast<int>(i), false)[at(up)];
        const double b = blackjack_chance(c, up);
        hit = st;
        dbl = 2 * st + b;
        if (!chances(c, up, p)) return;
        hit = 0;
        dbl = 0;
        for (int r = 0; r < kRanks; ++r) {
            const double pr = p[at(r)];
            if (pr == 0) continue;
            hit += pr * row_of(nd.child[at(r)], true)[at(up)];
            dbl += pr * row_of(nd.child[at(r)], false)[at(up)];
        }
        dbl = 2 * dbl + b;
    }

    // The further splits allowed after splitting a pair in a round of `hands` hands.
    int further_splits(int pair, int hands) const {
        if (pair == kA && rules.no_resplit_aces) return 0;
        return std::clamp(rules.max_hands - hands - 1, 0, kMaxFurther);
    }

    // The pair cards outside a split hand's own cards, as the base shoe counts them: the pair
    // itself in a round (its cards are in the base shoe), none in a spot (they are out of it).
    std::uint64_t split_offset(int pair, int more, bool pair_in_base) const {
        return static_cast<std::uint64_t>(more + (pair_in_base ? 2 : 0)) * one_of(pair);
    }

    bool pair_cards_left(int pair, int more, bool pair_in_base) const {
        return base[at(pair)] >= more + (pair_in_base ? 2 : 0);
    }

    // The split families of a pair: family (pair, k) is a split hand played in the best way for
    // its own cards and the shoe less the pair and k more pair cards, k = 0 .. the further
    // splits allowed. Each starts from its one-card node.
    void add_split(int pair, int hands, bool pair_in_base) {
        const int more = further_splits(pair, hands);
        further[at(pair)] = more;
        for (int k = 0; k <= more; ++k) {
            if (!pair_cards_left(pair, k, pair_in_base)) break;
            Family f;
            f.from_split = true;
            f.no_draw = pair == kA && rules.split_aces_one_card;
            f.pair = pair;
            f.k = k;
            f.shoe = k;
            const int id = add_family(f);
            split_family[at(pair)][at(k)] = id;
            node(split_offset(pair, k, pair_in_base), id, plus(Hand{}, pair),
                 static_cast<int>(k + (pair_in_base ? 2 : 0)), true);
        }
    }

    // The followers the always-resplit value needs: family (pair, k)'s play valued on the shoe
    // with `shoe` > k pair cards out, for every pattern's settled hands.
    void add_followers(int pair, bool pair_in_base) {
        const int more = further[at(pair)];
        if (more <= 0) return;
        std::vector<Pattern> pats;
        find_patterns(more, 2, 0, 0, pats);
        for (const Pattern& pat : pats) {
            const int k = pat.resplits;
            if (split_family[at(pair)][at(k)] < 0) continue;
            const int last = k + pat.settled - (pat.capped > 0 ? 0 : 1);
            for (int shoe = k + 1; shoe <= last; ++shoe) {
                if (follower[at(pair)][at(k)][at(shoe)] >= 0) continue;
                if (!pair_cards_left(pair, shoe, pair_in_base)) break;
                Family f = families[at(split_family[at(pair)][at(k)])];
                f.shoe = shoe;
                f.follows = true;
                const int id = add_family(f);
                follower[at(pair)][at(k)][at(shoe)] = id;
                const Node* lead =
                    one_card_node(split_family[at(pair)][at(k)], pair, k, pair_in_base);
                node(split_offset(pair, shoe, pair_in_base), id, plus(Hand{}, pair),
                     static_cast<int>(shoe + (pair_in_base ? 2 : 0)), true,
                     lead ? static_cast<int>(lead - nodes.data()) : -1);
            }
        }
    }

    // The one-card node of a split family or follower.
    const Node* one_card_node(int family, int pair, int shoe, bool pair_in_base) const {
        if (family < 0) return nullptr;
        const int i =
            node_index[at(family)].find(node_key(split_offset(pair, shoe, pair_in_base), family));
        return i < 0 ? nullptr : &nodes[at(i)];
    }

    // The value of splitting a pair against one up card.
    //
    // Each split hand starts with one card of the pair; the shoe S is the one the split is made
    // from, less the pair. Never splitting again is worth twice one split hand played in the
    // best way for its own cards and S. Where a further split is allowed, the other strategy
    // splits again every time a split hand's second card is of the pair while another hand is
    // allowed; the hands take their second cards in turn (find_patterns) and each is then played
    // in the best way for its own cards and S less the k pair cards that started new hands
    // (family (pair, k)). Its value is worked out exactly, by linearity of expectation, a
    // hand and a pattern at a time:
    //
    // - What a hand is worth depends on its own cards and the dealer's; the other hands' cards
    //   are cards it never sees, and as long as the shoe cannot run out, moving cards it never
    //   sees to the end of the deal, or to its front, changes nothing of the chances of its own
    //   cards and the dealer's.
    // - A pattern asks of the other hands' second cards that k are of the pair and that b others
    //   are not. "Not of the pair" is 1 less "of the pair", so over the subsets of the b the
    //   chance is a sum of terms C(b, i) (-1)^i for k + i cards of the pair. Cards of the pair
    //   the hand never sees, moved to the front, are the shoe with k + i more pair cards out:
    //   P(k + i) is the chance of drawing them, and the hand, played as family (pair, k) plays,
    //   is valued on that shoe (its follower), its own second card of the pair or not as the
    //   pattern has it.
    //
    // The value is the better of the two.
    double split_value(int pair, int up, bool pair_in_base) const {
        const int more = further[at(pair)];
        auto p_after = [&](int shoe) {
            // The chance that `shoe` cards the player sees after the look are all of the pair.
            double chance = 1;
            Comp c;
            c.n = base;
            c.n[at(pair)] -= pair_in_base ? 2 : 0;
            for (int r = 0; r < kRanks; ++r)
                c.left += c.n[at(r)];
            std::array<double, kCards> p;
            for (int i = 0; i < shoe && chance != 0; ++i) {
                chance *= c.n[at(up)] >= 1 && looked_chances(c, up, p) ? p[at(pair)] : 0;
                --c.n[at(pair)];
                --c.left;
            }
            return chance;
        };
        // One hand played as family (pair, k) on the shoe with `shoe` pair cards out, after the
        // look: any second card, or one not of the pair.
        auto hand = [&](int k, int shoe, bool not_pair) {
            const int family =
                shoe == k ? split_family[at(pair)][at(k)] : follower[at(pair)][at(k)][at(shoe)];
            const Node* one = one_card_node(family, pair, shoe, pair_in_base);
            if (!one) return 0.0;
            const Comp& c = comps[at(one->comp)];
            double v = peeked(row_of(static_cast<int>(one - nodes.data()), true)[at(up)], c, up);
            if (not_pair) {
                std::array<double, kCards> p;
                const int ch = one->child[at(pair)];
                if (ch != kNone && looked_chances(c, up, p))
                    v -= p[at(pair)] *
                         peeked(row_of(ch, true)[at(up)], comps[at(comp_of_child(ch))], up);
            }
            return v;
        };
        const double never = 2 * hand(0, 0, false);
        if (more <= 0) return never;
        std::vector<Pattern> pats;
        find_patterns(more, 2, 0, 0, pats);
        double always = 0;
        for (const Pattern& pat : pats) {
            const int k = pat.resplits;
            double sum = 0;
            for (int i = 0; i <= pat.settled; ++i) {
                const double chance = p_after(k + i);
                if (chance == 0) break;
                const double sign = i % 2 == 0 ? 1 : -1;
                if (i < pat.settled)
                    sum += pat.settled * choose(pat.settled - 1, i) * sign * chance *
                           hand(k, k + i, true);
                if (pat.capped > 0)
                    sum +=
                        pat.capped * choose(pat.settled, i) * sign * chance * hand(k, k + i, false);
            }
            always += pat.orders * sum;
        }
        return std::max(never, always);
    }

    struct Root {
        int node = -1;
        int first = 0, second = -1; // the first two cards' ranks
        int hands = 1;
        bool split_ace_hand = false;
    };

    // Every play of a hand against one up card.
    Values plays(const Root& root, int up, bool pair_in_base) const {
        Values out;
        const Node& nd = nodes[at(root.node)];
        const Hand& h = nd.hand;
        if (h.hard > 21) {
            out.stand = -1;
            out.best = Play::Stand;
            return out;
        }
        const bool from_split = root.hands >= 2;
        const bool blackjack = !from_split && h.cards == 2 && best_total(h) == 21;
        const Comp& c = comps[at(nd.comp)];
        out.stand = blackjack ? 1.5 : peeked(row_of(root.node, false)[at(up)], c, up);
        if (!root.split_ace_hand) {
            double hit = 0, dbl = 0;
            draws(at(root.node), up, hit, dbl);
            out.hit = peeked(hit, c, up);
            if (nd.may_double) out.doubled = peeked(dbl, c, up);
        }
        const bool pair = h.cards == 2 && root.second == root.first;
        if (pair && further[at(root.first)] >= 0)
            out.split = split_value(root.first, up, pair_in_base);
        if (rules.surrender && h.cards == 2 && !from_split) out.surrender = -0.5;

        double best = out.stand;
        out.best = Play::Stand;
        const std::array<std::pair<Play, std::optional<double>>, 4> others{
            {{Play::Hit, out.hit},
             {Play::Double, out.doubled},
             {Play::Split, out.split},
             {Play::Surrender, out.surrender}}};
        for (const auto& [play, v] : others)
            if (v && *v > best + kTie) {
                best = *v;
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

    // Builds and values the graph once the roots are queued: the hands' own families first,
    // then the followers, which play as those hands turned out to.
    void solve(bool pair_in_base) {
        build();
        evaluate(0);
        const std::size_t first = nodes.size();
        for (int pair = 0; pair < kRanks; ++pair)
            add_followers(pair, pair_in_base);
        if (nodes.size() == first) return;
        build_followers(first);
        evaluate(first);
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
    // The base shoe holds the up card, so that a composition's up card is dealt from it as in
    // a round.
    std::array<int, kCards> shoe = spot.shoe.count;
    ++shoe[at(up)];
    m.begin(shoe, spot.rules);
    m.ups = {up};

    Impl::Root root;
    root.first = static_cast<int>(spot.player[0]);
    root.second = static_cast<int>(spot.player[1]);
    root.hands = spot.hands;
    Hand hand;
    for (Card c : spot.player) {
        hand = plus(hand, static_cast<int>(c));
        hand.hard = std::min(hand.hard, 99); // a hand past 21 is bust however long
    }
    root.split_ace_hand =
        spot.hands >= 2 && spot.player[0] == Card::A && spot.rules.split_aces_one_card;

    Impl::Family main;
    main.from_split = spot.hands >= 2;
    main.no_draw = root.split_ace_hand;
    m.add_family(main);
    root.node = m.node(0, 0, hand, 0);
    // The spot's hand is always drawn to, so that its hit and double are known; a hand past 21
    // has nothing to draw to.
    m.deferred.clear();
    m.queue.clear();
    if (hand.hard <= 21) m.queue.push_back(root.node);
    const bool pair = spot.player.size() == 2 && root.second == root.first;
    if (pair && hand.hard <= 21 && spot.hands < spot.rules.max_hands &&
        !(root.first == kA && spot.hands >= 2 && spot.rules.no_resplit_aces))
        m.add_split(root.first, spot.hands, false);
    m.solve(false);

    Values out = m.plays(root, up, false);
    // The dealer's final totals after the look, from the cards the spot leaves.
    Counts left{spot.shoe.count, cards_in(spot.shoe)};
    m.graph(up).pass(left, m.dist, m.scratch);
    const DealerDist& d = m.dist;
    out.dealer.t17 = d[17];
    out.dealer.t18 = d[18];
    out.dealer.t19 = d[19];
    out.dealer.t20 = d[20];
    out.dealer.t21 = d[21];
    out.dealer.bust = d[kBustIndex];
    for (int x = 0; x < 17; ++x)
        out.dealer.less += d[at(x)];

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
    m.begin(shoe.count, rules);
    for (int up = 0; up < kRanks; ++up)
        if (shoe.count[at(up)] > 0) m.ups.push_back(up);
    Impl::Family main;
    m.add_family(main);
    // Every first two cards, and every pair's split families.
    std::array<std::array<int, kCards>, kCards> roots{};
    for (int a = 0; a < kRanks; ++a)
        for (int b = a; b < kRanks; ++b) {
            roots[at(a)][at(b)] = -1;
            if (shoe.count[at(a)] < 1 || shoe.count[at(b)] < (a == b ? 2 : 1)) continue;
            roots[at(a)][at(b)] = m.node(one_of(a) + one_of(b), 0, plus(plus(Hand{}, a), b), 2);
        }
    // First two cards of 17 or more are nodes of their own, drawn to: their hit may be their
    // best.
    for (int pair = 0; pair < kRanks; ++pair)
        if (roots[at(pair)][at(pair)] >= 0) m.add_split(pair, 1, true);
    m.solve(true);

    const int total = cards_in(shoe);
    double sum = 0;
    for (int up : m.ups) {
        const int bj = peek_rank(up);
        std::array<int, kCards> n = shoe.count;
        --n[at(up)];
        int left = total - 1;
        double for_up = 0;
        for (int a = 0; a < kRanks; ++a)
            for (int b = a; b < kRanks; ++b) {
                const double na = n[at(a)];
                const double nb = n[at(b)] - (a == b ? 1 : 0);
                if (na <= 0 || nb <= 0) continue;
                const double chance = (a == b ? 1 : 2) * na * nb;
                const double dealer_bj =
                    bj < 0 ? 0
                           : static_cast<double>(n[at(bj)] - (a == bj) - (b == bj)) / (left - 2);
                const bool natural = (a == kA && b == kT) || (a == kT && b == kA);
                double v = dealer_bj * (natural ? 0 : -1);
                if (dealer_bj < 1) {
                    // A natural is paid as it stands: the round ends for it.
                    double best = 1.5;
                    if (!natural) {
                        Impl::Root root;
                        root.node = roots[at(a)][at(b)];
                        root.first = a;
                        root.second = b;
                        best = Impl::value_of(m.plays(root, up, true));
                    }
                    v += (1 - dealer_bj) * best;
                }
                for_up += chance * v;
            }
        sum += shoe.count[at(up)] * for_up / (static_cast<double>(left) * (left - 1));
    }
    return sum / total;
}

void Engine::set_threads(std::size_t most) {
    impl_->most_threads = std::clamp<std::size_t>(most, 1, Impl::kMaxThreads);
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
