#include "analysis/dealer.h"

#include <algorithm>
#include <experimental/simd>
#include <type_traits>

#include "analysis/flat_index.h"

namespace velmora::analysis::detail {
namespace {

int best(int hard, bool ace) {
    return ace && hard <= 11 ? hard + 10 : hard;
}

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
            if (others <= 0) continue;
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

StandPass::StandPass(std::uint16_t ups, bool hits_soft_17) {
    // What an ending pays a player's slot: the dealer's bust, a total 17 .. 21, a blackjack.
    constexpr int kBust = 22, kNatural = 23;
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
                if (new_class)
                    endings_.push_back({static_cast<std::uint16_t>(cls),
                                        static_cast<std::uint8_t>(r), pays(ending)});
                continue;
            }
            Hand child = h;
            ++child.held[r];
            child.hard = hard;
            child.ace = ace;
            ++child.size;
            child.next.clear();
            const std::uint64_t k = pack(child.held);
            int at = seen.find(k);
            if (at < 0) {
                at = static_cast<int>(hands.size());
                seen.insert(k, at);
                max_cards_ = std::max(max_cards_, child.size);
                hands.push_back(child);
            }
            hands[i].next.push_back({at, static_cast<int>(r)});
        }
    }
    max_cards_ = std::max(max_cards_, 1);

    // What each hand's own cards take from its class's endings.
    std::vector<std::array<double, kSlots>> held(hands.size());
    for (std::size_t i = 0; i < hands.size(); ++i)
        for (const Ending& e : endings_)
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
    auto row_of = [&](int size) { return static_cast<std::size_t>(size & 1) * places_; };
    for (std::size_t i = 0; i < n; ++i) {
        const Hand& h = hands[order[i]];
        nodes_.push_back({static_cast<std::uint8_t>(h.cls), static_cast<std::uint8_t>(h.size),
                          static_cast<std::uint8_t>(h.next.size()),
                          static_cast<std::uint16_t>(row_of(h.size) + place[order[i]]),
                          static_cast<std::uint16_t>(row_of(h.size + 1))});
        for (std::size_t s = 0; s < kSlots; ++s)
            held_[s].push_back(held[order[i]][s]);
        for (const auto& [child, rank] : h.next) {
            const std::pair<std::uint8_t, std::uint8_t> f{static_cast<std::uint8_t>(rank),
                                                          h.held[static_cast<std::size_t>(rank)]};
            auto it = std::find(factors_.begin(), factors_.end(), f);
            if (it == factors_.end()) it = factors_.insert(factors_.end(), f);
            edges_.push_back({place[static_cast<std::size_t>(child)],
                              static_cast<std::uint16_t>(it - factors_.begin())});
        }
    }
    for (auto& r : root_)
        if (r >= 0) r = static_cast<int>(row_of(1) + place[static_cast<std::size_t>(r)]);
}

// The pass for a fixed number of slots, so that the inner loops are unrolled.
template <std::size_t S>
void StandPass::run(const Counts* c, std::size_t lanes, const std::uint8_t* slot, double* out,
                    std::vector<double>& scratch) const {
    constexpr std::size_t L = kLanes;
    using Vec = std::experimental::fixed_size_simd<double, L>;
    constexpr auto kAligned = std::experimental::element_aligned;

    const std::size_t classes = static_cast<std::size_t>(classes_);
    const std::size_t sizes = static_cast<std::size_t>(max_cards_) + 1;
    const std::size_t need = (kCards + factors_.size() + sizes + classes * S + 2 * places_ * S) * L;
    // A row of lanes is a cache line: the rows start on one.
    constexpr std::size_t kLine = 64;
    if (scratch.size() < need + kLine / sizeof(double))
        scratch.resize(need + kLine / sizeof(double));
    // Per lane: the count of each rank, each factor, one over the cards left below each hand
    // size, each class's endings per slot, then two rows of places for the hands' values per
    // slot.
    double* count = scratch.data();
    while (reinterpret_cast<std::uintptr_t>(count) % kLine != 0)
        ++count;
    double* factor = count + kCards * L;
    double* inverse = factor + factors_.size() * L;
    double* ends = inverse + sizes * L;
    double* g = ends + classes * S * L;

    for (std::size_t l = 0; l < L; ++l) {
        const Counts& k = c[l < lanes ? l : 0];
        for (std::size_t r = 0; r < kCards; ++r)
            count[r * L + l] = k.n[r];
        for (std::size_t m = 1; m < sizes; ++m)
            inverse[m * L + l] = 1.0 / (k.left - static_cast<int>(m));
    }
    for (std::size_t f = 0; f < factors_.size(); ++f)
        (Vec(count + factors_[f].first * L, kAligned) - Vec(factors_[f].second))
            .copy_to(factor + f * L, kAligned);
    std::fill(ends, ends + classes * S * L, 0.0);
    for (const Ending& e : endings_)
        for (std::size_t s = 0; s < S; ++s) {
            double* to = ends + (static_cast<std::size_t>(e.cls) * S + s) * L;
            (Vec(to, kAligned) + Vec(e.pays[slot[s]]) * Vec(count + e.rank * L, kAligned))
                .copy_to(to, kAligned);
        }

    std::array<const double*, S> held;
    for (std::size_t s = 0; s < S; ++s)
        held[s] = held_[slot[s]].data();
    const Edge* edge = edges_.data();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node nd = nodes_[i];
        const double* end = ends + static_cast<std::size_t>(nd.cls) * S * L;
        std::array<Vec, S> acc;
        for (std::size_t s = 0; s < S; ++s)
            acc[s] = Vec(end + s * L, kAligned) - Vec(held[s][i]);
        const double* children = g + static_cast<std::size_t>(nd.children) * S * L;
        for (const Edge* stop = edge + nd.edges; edge != stop; ++edge) {
            const Vec w(factor + static_cast<std::size_t>(edge->factor) * L, kAligned);
            const double* from = children + static_cast<std::size_t>(edge->child) * S * L;
            for (std::size_t s = 0; s < S; ++s)
                acc[s] += w * Vec(from + s * L, kAligned);
        }
        const Vec inv(inverse + static_cast<std::size_t>(nd.size) * L, kAligned);
        double* to = g + static_cast<std::size_t>(nd.row) * S * L;
        for (std::size_t s = 0; s < S; ++s)
            (acc[s] * inv).copy_to(to + s * L, kAligned);
    }
    // The up cards are the hands of one card, the last done.
    for (std::size_t u = 0; u < kCards; ++u) {
        if (root_[u] < 0) continue;
        const double* from = g + static_cast<std::size_t>(root_[u]) * S * L;
        for (std::size_t l = 0; l < lanes; ++l)
            for (std::size_t s = 0; s < S; ++s)
                out[(l * S + s) * kCards + u] = from[s * L + l];
    }
}

void StandPass::pass(const Counts* c, std::size_t lanes, const std::uint8_t* slot,
                     std::size_t slots, double* out, std::vector<double>& scratch) const {
    switch (slots) {
    case 1:
        return run<1>(c, lanes, slot, out, scratch);
    case 2:
        return run<2>(c, lanes, slot, out, scratch);
    case 3:
        return run<3>(c, lanes, slot, out, scratch);
    case 4:
        return run<4>(c, lanes, slot, out, scratch);
    case 5:
        return run<5>(c, lanes, slot, out, scratch);
    default:
        return run<6>(c, lanes, slot, out, scratch);
    }
}

} // namespace velmora::analysis::detail
