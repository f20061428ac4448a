#include "sim/counts.h"

#include <cmath>
#include <map>
#include <mutex>

#include "core/text.h"

namespace velmora::sim {

std::shared_ptr<const CountTable> CountTable::of(int decks) {
    static std::mutex mutex;
    static std::map<int, std::shared_ptr<const CountTable>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    auto& table = tables[decks];
    if (!table) table = std::make_shared<const CountTable>(decks);
    return table;
}

CountTable::CountTable(int decks)
    // The running count of a shoe lies within 16 a deck either way (the tens, the 3s to 6s);
    // the ace-adjusted count adds at most 4 a deck more.
    : reach_(20 * decks), stride_(52 * decks + 1),
      true_counts_(static_cast<std::size_t>((2 * reach_ + 1) * stride_)),
      surpluses_(static_cast<std::size_t>((4 * decks + 1) * stride_)) {
    for (int r = -reach_; r <= reach_; ++r)
        for (int m = 1; m < stride_; ++m) {
            // As the table divides: the running count by the cards over 52.
            const double count = static_cast<double>(r) / (m / 52.0);
            int shown = count > 0 ? 10 : -10;
            if (std::fabs(count) < 11) {
                const double v = num(show_rounded(count, 1, Pattern::Whole));
                shown = v > 10 ? 10 : v < -10 ? -10 : static_cast<int>(v);
            }
            true_counts_[static_cast<std::size_t>((r + reach_) * stride_ + m)] =
                static_cast<std::int8_t>(shown);
        }
    for (int aces = 0; aces <= 4 * decks; ++aces)
        for (int left = 0; left < stride_; ++left)
            surpluses_[static_cast<std::size_t>(aces * stride_ + left)] =
                static_cast<std::int8_t>(num(show(aces - 4 * (left / 52.0), Pattern::Whole)));
}

} // namespace velmora::sim
