#pragma once
// A hash index from a packed 64-bit key to a slot number, open addressing with linear probing.
// It grows by doubling, so once it has reached the size a shoe needs a lookup allocates nothing;
// clear() keeps the room it has.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::analysis {

class FlatIndex {
public:
    FlatIndex() { rebuild(1u << 12); }

    // Key 0 marks an empty slot; callers keep a bit set in every key.
    int find(std::uint64_t key) const {
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) return values_[i];
            if (keys_[i] == 0) return -1;
        }
    }

    void insert(std::uint64_t key, int value) {
        if (2 * (count_ + 1) > keys_.size()) grow();
        place(key, value);
        ++count_;
    }

    void clear() {
        if (count_ == 0) return;
        std::fill(keys_.begin(), keys_.end(), 0);
        count_ = 0;
    }

    std::size_t size() const { return count_; }

private:
    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void place(std::uint64_t key, int value) {
        std::size_t i = home(key);
        while (keys_[i] != 0)
            i = (i + 1) & mask_;
        keys_[i] = key;
        values_[i] = value;
    }

    void rebuild(std::size_t slots) {
        keys_.assign(slots, 0);
        values_.assign(slots, 0);
        mask_ = slots - 1;
        shift_ = 64;
        for (std::size_t s = slots; s > 1; s >>= 1)
            --shift_;
    }

    void grow() {
        std::vector<std::uint64_t> old_keys = std::move(keys_);
        std::vector<int> old_values = std::move(values_);
        rebuild(old_keys.size() * 2);
        for (std::size_t i = 0; i < old_keys.size(); ++i)
            if (old_keys[i] != 0) place(old_keys[i], old_values[i]);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<int> values_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t count_ = 0;
};

} // namespace velmora::analysis
