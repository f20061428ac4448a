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
    std::vector<Edge> edges;
    std::vector<std::uint32_t> first_edge;
    for (std::size_t s = 0; s < size; ++s) {
        const Node& node = nodes_[s];
        first_edge.push_back(static_cast<std::uint32_t>(edges.size()));
        if (s == 0) {
            // The hole card: an edge per rank, but none for the card the look rules out.
            for (std::size_t r = 0; r < kCards; ++r) {
                const int next = node.next[r];
                if (static_cast<int>(r) == peek_) continue;
                edges.push_back({static_cast<std::uint8_t>(r), 0,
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
                edges.push_back({static_cast<std::uint8_t>(r),
                                 static_cast<std::int8_t>(node.drawn[r]),
                                 row16(static_cast<std::size_t>(next))});
                continue;
            }
            ends = true;
            if (node.drawn[r] == 0) continue;
            int& row = drawn_row[cls][r];
            if (row == 0) row = static_cast<int>(next_row++);
            // Sends drawn x step: (0 - (-drawn)) x step.
            edges.push_back({kZeros, static_cast<std::int8_t>(-node.drawn[r]),
                             row16(static_cast<std::size_t>(row))});
        }
        if (ends) edges.push_back({kOnes, 0, row16(static_cast<std::size_t>(class_row[cls]))});
    }
    first_edge.push_back(static_cast<std::uint32_t>(edges.size()));
    rows_ = next_row;

    // The pass gathers: each row sums what its sources send it, so a row is written once.
    std::vector<std::vector<Pull>> into(rows_);
    for (std::size_t s = 0; s < size; ++s)
        for (std::uint32_t e = first_edge[s]; e < first_edge[s + 1]; ++e)
            into[edges[e].target].push_back(
                {static_cast<std::uint16_t>(s), edges[e].source, edges[e].drawn});
    for (const auto& row : into) {
        first_pull_.push_back(static_cast<std::uint32_t>(pulls_.size()));
        pulls_.insert(pulls_.end(), row.begin(), row.end());
    }
    first_pull_.push_back(static_cast<std::uint32_t>(pulls_.size()));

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
    // lane. Then a row per node (its chance over the cards left), final total, class weight
    // and drawn part. Every row is written before it is read, so nothing needs clearing.
    const std::size_t steps = static_cast<std::size_t>(max_drawn_) + 1;
    const std::size_t need = (kSources + steps + rows_) * L;
    if (scratch.size() < need) scratch.resize(need);
    double* sources = scratch.data();
    double* inverse = sources + kSources * L;
    double* row = inverse + steps * L;

    for (std::size_t l = 0; l < L; ++l) {
        const bool used = l < lanes;
        const Counts& k = c[used ? l : 0];
        for (std::size_t r = 0; r < kCards; ++r)
            sources[r * L + l] = k.n[r];
        sources[kOnes * L + l] = 1;
        sources[kZeros * L + l] = 0;
        for (std::size_t d = 0; d < steps; ++d)
            inverse[d * L + l] = 1.0 / (k.left - static_cast<int>(d));
        const int others = peek_ >= 0 ? k.left - k.n[static_cast<std::size_t>(peek_)] : k.left;
        // The root's chance is 1; its row holds that over the cards the hole card can be.
        row[l] = used && others > 0 ? 1.0 / others : 0.0;
    }

    using Vec = std::experimental::fixed_size_simd<double, L>;
    constexpr auto kAligned = std::experimental::element_aligned;
    const std::size_t size = nodes_.size();
    for (std::size_t t = 1; t < rows_; ++t) {
        Vec sum(0.0);
        for (std::uint32_t e = first_pull_[t]; e < first_pull_[t + 1]; ++e) {
            const Pull p = pulls_[e];
            const Vec from(sources + static_cast<std::size_t>(p.source) * L, kAligned);
            const Vec step(row + static_cast<std::size_t>(p.parent) * L, kAligned);
            sum += (from - Vec(static_cast<double>(p.drawn))) * step;
        }
        if (t < size) sum *= Vec(inverse + static_cast<std::size_t>(nodes_[t].count) * L, kAligned);
        sum.copy_to(row + t * L, kAligned);
    }

    double* totals = row + size * L;
    for (const Ending& e : endings_) {
        const double* weight = row + static_cast<std::size_t>(e.weight_row) * L;
        const double* drawn = row + static_cast<std::size_t>(e.drawn_row) * L; // if any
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
