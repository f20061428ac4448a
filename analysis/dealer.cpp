/*
 * Enumerates the dealer's hands once, in the constructors, so that a pass over a composition only
 * does arithmetic on prebuilt tables. DealerGraph pushes probability forward from the up card,
 * along `next`, to later nodes or final totals. StandPass lays its hands out the other way round,
 * children first, for a kernel that works values back to the up cards. Its flat arrays index one
 * another, so the order they are filled in matters.
 */
#include "analysis/dealer.h"

#include <algorithm>

#include "analysis/flat_index.h"

namespace velmora::analysis::detail {
namespace {

// Counts one ace as 11 where that does not bust: ace and six are hard 7 and total 17; with a ten
// added they are hard 17 and stay 17.
int best(int hard, bool ace) {
    return ace && hard <= 11 ? hard + 10 : hard;
}

// Five bits per rank, so the same cards in another order give the same key. A hand that draws
// again has a hard total of at most 16, so no count reaches 32 and spills into the next rank.
std::uint64_t pack(const std::array<std::uint8_t, kCards>& drawn) {
    std::uint64_t key = 1ull << 63;
    for (std::size_t r = 0; r < kCards; ++r)
        key |= static_cast<std::uint64_t>(drawn[r]) << (5 * r);
    return key;
}

} // namespace

DealerGraph::DealerGraph(int up, bool hits_soft_17) : peek_(peek_rank(up)) {
    Node root;
    root.hard = kValue[static_cast<std::size_t>(up)];
    root.ace = up == kAce;
    root.total = best(root.hard, root.ace);
    nodes_.push_back(root);
    FlatIndex seen;
    seen.insert(pack(root.drawn), 0);
    // Breadth first, so every node comes after the nodes that lead to it.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        for (std::size_t r = 0; r < kCards; ++r) {
            Node child = nodes_[i];
            ++child.drawn[r];
            ++child.count;
            child.hard += kValue[r];
            child.ace = child.ace || static_cast<int>(r) == kAce;
            child.total = best(child.hard, child.ace);
            // An outcome is stored as -1 - outcome to keep it apart from node numbers: a bust, 22,
            // becomes -23 and a 17 becomes -18. pass() undoes it with the same formula.
            std::int16_t next;
            if (child.hard > 21) {
                next = static_cast<std::int16_t>(-1 - static_cast<int>(kBustIndex));
            } else if (child.total > 17 ||
                       (child.total == 17 && !(hits_soft_17 && child.hard == 7 && child.ace))) {
                next = static_cast<std::int16_t>(-1 - child.total);
            } else {
                const std::uint64_t key = pack(child.drawn);
                int at = seen.find(key);
                if (at < 0) {
                    at = static_cast<int>(nodes_.size());
                    seen.insert(key, at);
                    nodes_.push_back(child);
                }
                next = static_cast<std::int16_t>(at);
            }
            nodes_[i].next[r] = next;
        }
    }
}

// One sweep is enough: when a node is read, the nodes leading to it have already added their
// shares to its reach.
void DealerGraph::pass(const Counts& c, DealerDist& out, std::vector<double>& reach) const {
    out.fill(0);
    reach.assign(nodes_.size(), 0.0);
    reach[0] = 1;
    for (std::size_t s = 0; s < nodes_.size(); ++s) {
        const double p = reach[s];
        if (p == 0) continue;
        const Node& node = nodes_[s];
        const int avail = c.left - node.count;
        if (avail <= 0) {
            // The shoe has run out: the dealer stands as it is.
            out[static_cast<std::size_t>(node.total)] += p;
            continue;
        }
        int skip = -1;
        double denom = avail;
        if (s == 0 && peek_ >= 0) {
            // The hole card: any card but the one the look has ruled out.
            const int others = c.left - c.n[static_cast<std::size_t>(peek_)];
            // Only the ruled-out rank is left, so no hole card fits the look and `out` stays all
            // zero.
            if (others <= 0) continue;
            // Under an ace with 100 cards left, 30 of them tens, each of the other 70 is the hole
            // card with probability 1/70. Later draws count the tens again, as they are still in
            // the shoe.
            skip = peek_;
            denom = others;
        }
        const double step = p / denom;
        for (std::size_t r = 0; r < kCards; ++r) {
            const int k = c.n[r] - node.drawn[r];
            if (k <= 0 || static_cast<int>(r) == skip) continue;
            const double q = k * step;
            const int next = node.next[r];
            if (next >= 0)
                reach[static_cast<std::size_t>(next)] += q;
            else
                out[static_cast<std::size_t>(-1 - next)] += q;
        }
    }
}

bool StandPass::avx2_available() {
#ifdef VELMORA_AVX2_KERNEL
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

StandPass::StandPass(std::uint16_t ups, bool hits_soft_17) : avx2_(avx2_available()) {
    // What an ending pays a player's slot: the dealer's bust, a total 17 .. 21, a blackjack.
    constexpr int kBust = 22, kNatural = 23;
    // Slot 0 can use 16 for every lower total too, since the dealer's endings here start at 17. A
    // dealer's 19 pays the slots -1, -1, -1, 0, 1, 1; a natural beats even a player's 21.
    auto pays = [](int outcome) {
        std::array<double, kSlots> p{};
        for (std::size_t s = 0; s < kSlots; ++s) {
            const int total = s == 0 ? 16 : 16 + static_cast<int>(s);
            p[s] = outcome == kBust      ? 1
                   : outcome == kNatural ? -1
                   : total > outcome     ? 1
                   : total < outcome     ? -1
                                         : 0;
        }
        return p;
    };
    struct Hand {
        std::array<std::uint8_t, kCards> held{};
        int hard = 0;
        bool ace = false;
        int size = 0;
        int cls = 0;
        std::vector<std::pair<int, int>> next; // non-ending children: (hand, rank)
    };
    std::vector<Hand> hands;
    FlatIndex seen;
    std::array<int, 2 * 32 * 2> class_of;
    class_of.fill(-1);
    root_.fill(-1);
    for (int up = 0; up < static_cast<int>(kCards); ++up) {
        if ((ups >> up & 1u) == 0) continue;
        Hand h;
        h.held[static_cast<std::size_t>(up)] = 1;
        h.hard = kValue[static_cast<std::size_t>(up)];
        h.ace = up == kAce;
        h.size = 1;
        root_[static_cast<std::size_t>(up)] = static_cast<int>(hands.size());
        seen.insert(pack(h.held), static_cast<int>(hands.size()));
        hands.push_back(h);
    }
    // Breadth first from the up cards, so every hand comes after the hands that lead to it.
    for (std::size_t i = 0; i < hands.size(); ++i) {
        const Hand h = hands[i];
        // Which cards end a hand, and how, depends on this key alone, so endings are stored once
        // per class. The last bit keeps a lone ten apart from six and four: both are hard 10, but
        // an ace makes a blackjack of the first and an ordinary 21 of the second.
        const int key = (h.hard * 2 + (h.ace ? 1 : 0)) * 2 + (h.size == 1 ? 1 : 0);
        int& cls = class_of[static_cast<std::size_t>(key)];
        const bool new_class = cls < 0;
        if (new_class) cls = classes_++;
        hands[i].cls = cls;
        for (std::size_t r = 0; r < kCards; ++r) {
            const int hard = h.hard + kValue[r];
            const bool ace = h.ace || static_cast<int>(r) == kAce;
            const int total = best(hard, ace);
            const bool natural = h.size == 1 && total == 21;
            int ending = 0;
            if (natural)
                ending = kNatural;
            else if (hard > 21)
                ending = kBust;
            else if (total > 17 || (total == 17 && !(hits_soft_17 && hard == 7 && ace)))
                ending = total;
            if (ending != 0) {
                if (new_class) {
                    StandEnding e;
                    e.cls = static_cast<std::uint16_t>(cls);
                    e.rank = static_cast<std::uint8_t>(r);
                    const std::array<double, kSlots> p = pays(ending);
                    std::copy(p.begin(), p.end(), e.pays);
                    endings_.push_back(e);
                }
                continue;
            }
            Hand child = h;
            ++child.held[r];
            child.hard = hard;
            child.ace = ace;
            ++child.size;
            child.next.clear();
            // Ten then six and six then ten become one hand, shared by both up cards.
            const std::uint64_t k = pack(child.held);
            int at = seen.find(k);
            if (at < 0) {
                at = static_cast<int>(hands.size());
                seen.insert(k, at);
                // Only hands that draw again count here; cannot_run_out() adds one for the card
                // that ends the longest of them.
                max_cards_ = std::max(max_cards_, child.size);
                hands.push_back(child);
            }
            hands[i].next.push_back({at, static_cast<int>(r)});
        }
    }
    max_cards_ = std::max(max_cards_, 1);

    // What each hand's own cards take from its class's endings.
    std::vector<std::array<double, kSlots>> held(hands.size());
    // The cards of an ending rank still to draw are the composition's less the hand's own, so the
    // payoff sum splits into a part per class and this part per hand, which no composition
    // changes. Ten and six, hard 16, hold two cards that would bust them, so their part is 2 in
    // every slot.
    for (std::size_t i = 0; i < hands.size(); ++i)
        for (const StandEnding& e : endings_)
            if (e.cls == hands[i].cls && hands[i].held[e.rank] > 0)
                for (std::size_t s = 0; s < kSlots; ++s)
                    held[i][s] += hands[i].held[e.rank] * e.pays[s];

    // Children before parents: the larger hands first (a child has one card more). Within a
    // size, hands with as many children run together, so that the pass's loops repeat alike.
    const std::size_t n = hands.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (hands[a].size != hands[b].size) return hands[a].size > hands[b].size;
        return hands[a].next.size() < hands[b].next.size();
    });
    std::vector<std::uint16_t> place(n);
    std::array<std::size_t, 32> of_size{};
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t size = static_cast<std::size_t>(hands[order[i]].size);
        place[order[i]] = static_cast<std::uint16_t>(of_size[size]++);
        places_ = std::max(places_, of_size[size]);
    }
    // Needs the final `places_`, so the loop above must finish first. Hands of three cards use the
    // row starting at `places_`, their four-card children the row at 0. A size can reuse the row
    // of hands two cards larger, because the size between has already read it.
    auto row_of = [&](int size) { return static_cast<std::size_t>(size & 1) * places_; };
    for (std::size_t i = 0; i < n; ++i) {
        const Hand& h = hands[order[i]];
        // A node stores only how many edges it has, not where they start, so nodes and edges must
        // be appended in the same order.
        nodes_.push_back({static_cast<std::uint8_t>(h.cls), static_cast<std::uint8_t>(h.size),
                          static_cast<std::uint8_t>(h.next.size()),
                          static_cast<std::uint16_t>(row_of(h.size) + place[order[i]]),
                          static_cast<std::uint16_t>(row_of(h.size + 1))});
        for (std::size_t s = 0; s < kSlots; ++s)
            held_[s].push_back(held[order[i]][s]);
        for (const auto& [child, rank] : h.next) {
            const StandFactor f{static_cast<std::uint8_t>(rank),
                                h.held[static_cast<std::size_t>(rank)]};
            auto it = std::find_if(factors_.begin(), factors_.end(), [&](const StandFactor& x) {
                return x.rank == f.rank && x.held == f.held;
            });
            if (it == factors_.end()) it = factors_.insert(factors_.end(), f);
            edges_.push_back({place[static_cast<std::size_t>(child)],
                              static_cast<std::uint16_t>(it - factors_.begin())});
        }
    }
    // Turns hand numbers into places in the odd row. One-card hands come last in the order, so no
    // later size overwrites their values. Up cards not valued keep -1.
    for (auto& r : root_)
        if (r >= 0) r = static_cast<int>(row_of(1) + place[static_cast<std::size_t>(r)]);
}

// The pointers are taken anew on each call, so a copied or moved StandPass points at its own
// vectors.
StandTables StandPass::tables() const {
    StandTables t;
    t.nodes = nodes_.data();
    t.node_count = nodes_.size();
    t.edges = edges_.data();
    t.factors = factors_.data();
    t.factor_count = factors_.size();
    t.endings = endings_.data();
    t.ending_count = endings_.size();
    for (std::size_t s = 0; s < kSlots; ++s)
        t.held[s] = held_[s].data();
    t.root = root_.data();
    t.classes = static_cast<std::size_t>(classes_);
    t.sizes = static_cast<std::size_t>(max_cards_) + 1;
    t.places = places_;
    return t;
}

std::size_t StandPass::scratch_size() const {
    return stand_work(tables(), kSlots);
}

void StandPass::pass(const Counts* c, std::size_t lanes, const std::uint8_t* slot,
                     std::size_t slots, double* out, std::vector<double>& scratch) const {
    const StandTables t = tables();
    std::array<int, kLanes * kCards> count{};
    std::array<int, kLanes> left{};
    for (std::size_t l = 0; l < lanes; ++l) {
        std::copy(c[l].n.begin(), c[l].n.end(),
                  count.begin() + static_cast<std::ptrdiff_t>(l * kCards));
        left[l] = c[l].left;
    }
    const std::size_t need = stand_work(t, slots);
    if (scratch.size() < need) scratch.resize(need);
    // The kernel's rows start on a cache line.
    double* work = scratch.data();
    // Doubles lie on 8-byte boundaries, so this takes at most seven steps; `need` includes spare
    // doubles for them.
    while (reinterpret_cast<std::uintptr_t>(work) % 64 != 0)
        ++work;
#ifdef VELMORA_AVX2_KERNEL
    if (avx2_)
        return stand_kernel_avx2(t, count.data(), left.data(), lanes, slot, slots, out, work);
#endif
    stand_kernel(t, count.data(), left.data(), lanes, slot, slots, out, work);
}

} // namespace velmora::analysis::detail
