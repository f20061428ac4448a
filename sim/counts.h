#pragma once
// The true counts as the table shows them, for every running count and every number of cards a
// shoe can have left, worked out once with the table's own rounding (the count per deck rounded
// to one decimal, halves to even, then shown whole, halves away from zero).
#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::sim {

class CountTable {
public:
    // The table for a shoe of this many decks, shared by every run that needs it.
    static std::shared_ptr<const CountTable> of(int decks);
    explicit CountTable(int decks);

    // What `tcnt` shows for running count r over m cards (m from 1 to the shoe's cards), clamped
    // to -10 .. +10: nothing the table does with a true count tells a larger one apart.
    int true_count(int r, int m) const {
        return true_counts_[static_cast<std::size_t>((r + reach_) * stride_ + m)];
    }
    // What the ace-adjusted running count adds to the running count, with this many aces and
    // cards left: `arc` is the running count plus the aces' surplus over an even shoe, shown whole.
    // The true counts as one array: running count r over m cards at zero[r * stride + m].
    const std::int8_t* zero() const { return true_counts_.data() + reach_ * stride_; }
    int stride() const { return stride_; }
    int ace_surplus(int aces_left, int left) const {
        return surpluses_[static_cast<std::size_t>(aces_left * stride_ + left)];
    }

private:
    int reach_;  // running counts from -reach_ to +reach_
    int stride_; // the shoe's cards + 1
    std::vector<std::int8_t> true_counts_, surpluses_;
};

} // namespace velmora::sim
