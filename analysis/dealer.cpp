#include "analysis/dealer.h"

#include <algorithm>
#include <experimental/simd>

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

DealerGraph::DealerGraph(int up) : peek_(peek_rank(up)) {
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
            } else if (child.total >= 17) {
                next = static_cast<std::int16_t>(-1 - child.total);
            } else {
                const std::uint64_t key = pack(child.drawn);
                int at = seen.find(key);
                if (at < 0) {
                    at = static_cast<int>(nodes_.size());
                    seen.insert(key, at);
                    max_drawn_ = std::max(max_drawn_, child.count);
                    nodes_.push_back(child);
                }
                next = static_cast<std::int16_t>(at);
            }
            nodes_[i].next[r] = next;
        }
    }

    // The batched pass's edges. Rows: the nodes, the final totals, then per class its weight
    // and the drawn parts that some node of the class has.
    const std::size_t size = nodes_.size();
    std::size_t next_row = size + kOutcomes;
    std::array<int, 2 * 32> class_row;
    class_row.fill(-1);
    std::array<std::array<int, kCards>, 2 * 32> drawn_row{};
    auto row16 = [](std::size_t row) { return static_cast<std::uint16_t>(row); };
    for (std::size_t s = 0; s < size; ++s) {
        const Node& node = nodes_[s];
        first_edge_.push_back(static_cast<std::uint32_t>(edges_.size()));
        if (s == 0) {
            // The hole card: the root keeps an edge per rank, so that the look can leave one out.
            for (std::size_t r = 0; r < kCards; ++r) {
                const int next = node.next[r];
                edges_.push_back({static_cast<std::uint8_t>(r), 0,
                                  row16(next >= 0 ? static_cast<std::size_t>(next)
                                                  : size + static_cast<std::size_t>(-1 - next))});
            }
            continue;
        }
        const std::size_t cls = static_cast<std::size_t>(node.hard) * 2 + (node.ace ? 1 : 0);
        if (class_row[cls] < 0) class_row[cls] = static_cast<int>(next_row++);
        bool ends = false;
        for (std::size_t r = 0; r < kCards; ++r) {
            const int next = node.next[r];
            if (next >= 0) {
                edges_.push_back({static_cast<std::uint8_t>(r),
                                  static_cast<std::int8_t>(node.drawn[r]),
                                  row16(static_cast<std::size_t>(next))});
                continue;
            }
            ends = true;
            if (node.drawn[r] == 0) continue;
            int& row = drawn_row[cls][r];
            if (row == 0) row = static_cast<int>(next_row++);
            // Sends drawn x step: (0 - (-drawn)) x step.
            edges_.push_back({kZeros, static_cast<std::int8_t>(-node.drawn[r]),
                              row16(static_cast<std::size_t>(row))});
        }
        if (ends) edges_.push_back({kOnes, 0, row16(static_cast<std::size_t>(class_row[cls]))});
    }
    first_edge_.push_back(static_cast<std::uint32_t>(edges_.size()));
    rows_ = next_row;

    // Where each class's ending cards lead.
    for (std::size_t s = 1; s < size; ++s) {
        const Node& node = nodes_[s];
        const std::size_t cls = static_cast<std::size_t>(node.hard) * 2 + (node.ace ? 1 : 0);
        if (class_row[cls] < 0) continue;
        for (std::size_t r = 0; r < kCards; ++r) {
            const int next = node.next[r];
            if (next >= 0) continue;
            endings_.push_back({row16(static_cast<std::size_t>(class_row[cls])),
                                row16(static_cast<std::size_t>(drawn_row[cls][r])),
                                static_cast<std::uint8_t>(r),
                                static_cast<std::uint8_t>(-1 - next)});
        }
        class_row[cls] = -1; // once per class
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

void DealerGraph::pass_batch(const Counts* c, std::size_t lanes, DealerDist* out,
                             std::vector<double>& scratch) const {
    constexpr std::size_t L = kLanes;
    // Per source: its value in each lane. Per cards drawn: one over the cards left in each
    // lane. Then one row of chances per node, final total, class weight and drawn part.
    const std::size_t steps = static_cast<std::size_t>(max_drawn_) + 1;
    scratch.assign((kSources + steps + rows_) * L, 0.0);
    double* sources = scratch.data();
    double* inverse = sources + kSources * L;
    double* reach = inverse + steps * L;

    alignas(64) std::array<double, L> root_step{};
    for (std::size_t l = 0; l < lanes; ++l) {
        const Counts& k = c[l];
        for (std::size_t r = 0; r < kCards; ++r)
            sources[r * L + l] = k.n[r];
        sources[kOnes * L + l] = 1;
        for (std::size_t d = 0; d < steps; ++d)
            inverse[d * L + l] = 1.0 / (k.left - static_cast<int>(d));
        const int others = peek_ >= 0 ? k.left - k.n[static_cast<std::size_t>(peek_)] : k.left;
        root_step[l] = others > 0 ? 1.0 / others : 0.0;
        reach[l] = 1;
    }

    using Vec = std::experimental::fixed_size_simd<double, L>;
    constexpr auto kAligned = std::experimental::element_aligned;
    for (std::size_t s = 0; s < nodes_.size(); ++s) {
        const Vec chance(reach + s * L, kAligned);
        if (std::experimental::all_of(chance == 0)) continue;
        const double* inv =
            s == 0 ? root_step.data() : inverse + static_cast<std::size_t>(nodes_[s].count) * L;
        const Vec step = chance * Vec(inv, kAligned);
        for (std::uint32_t e = first_edge_[s]; e < first_edge_[s + 1]; ++e) {
            const Edge edge = edges_[e];
            if (s == 0 && static_cast<int>(edge.source) == peek_) continue;
            double* to = reach + static_cast<std::size_t>(edge.target) * L;
            const Vec from(sources + static_cast<std::size_t>(edge.source) * L, kAligned);
            Vec sum(to, kAligned);
            sum += (from - Vec(static_cast<double>(edge.drawn))) * step;
            sum.copy_to(to, kAligned);
        }
    }

    double* totals = reach + nodes_.size() * L;
    for (const Ending& e : endings_) {
        const double* weight = reach + static_cast<std::size_t>(e.weight_row) * L;
        const double* drawn = reach + static_cast<std::size_t>(e.drawn_row) * L; // row 0 if none
        const double* count = sources + static_cast<std::size_t>(e.rank) * L;
        double* to = totals + static_cast<std::size_t>(e.outcome) * L;
        const bool has_drawn = e.drawn_row != 0;
        for (std::size_t l = 0; l < L; ++l)
            to[l] += count[l] * weight[l] - (has_drawn ? drawn[l] : 0.0);
    }
    for (std::size_t l = 0; l < lanes; ++l)
        for (std::size_t o = 0; o < kOutcomes; ++o)
            out[l][o] = totals[o * L + l];
}

} // namespace velmora::analysis::detail
