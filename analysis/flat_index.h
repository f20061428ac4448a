#pragma once
// A hash index from a packed 64-bit key to a slot number, open addressing with linear probing.
// It grows by doubling, so once it has reached the size a shoe needs a lookup allocates nothing;
// clear() keeps the room it has, and writes none of it: a slot is held only if it was filled
// since the last clear(). A key and its value share a slot, so a lookup reads one place.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::analysis {

class FlatIndex {
public:
    FlatIndex() { rebuild(1u << 12); }

    int find(std::uint64_t key) const {
        for (std::size_t i = home(key); slots_[i].round == round_; i = (i + 1) & mask_)
            if (slots_[i].key == key) return slots_[i].value;
        return -1;
    }

    // Starts loading the slot a lookup of `key` reads first, so that several lookups' cache
    // misses overlap.
    void prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[home(key)]); }

    void insert(std::uint64_t key, int value) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(key, value);
        ++count_;
    }

    // Gives a key already held a new value, or holds it.
    void assign(std::uint64_t key, int value) {
        for (std::size_t i = home(key); slots_[i].round == round_; i = (i + 1) & mask_)
            if (slots_[i].key == key) {
                slots_[i].value = value;
                return;
            }
        insert(key, value);
    }

    void clear() {
        if (count_ == 0) return;
        count_ = 0;
        if (++round_ != 0) return;
        std::fill(slots_.begin(), slots_.end(), Slot{});
        round_ = 1;
    }

    std::size_t size() const { return count_; }

private:
    struct Slot {
        std::uint64_t key = 0;
        int value = 0;
        std::uint32_t round = 0; // the clear() it was filled after; held if round_
    };

    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void place(std::uint64_t key, int value) {
        std::size_t i = home(key);
        while (slots_[i].round == round_)
            i = (i + 1) & mask_;
        slots_[i] = {key, value, round_};
    }

    void rebuild(std::size_t slots) {
        slots_.assign(slots, Slot{});
        mask_ = slots - 1;
        shift_ = 64;
        for (std::size_t s = slots; s > 1; s >>= 1)
            --shift_;
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        rebuild(old.size() * 2);
        const std::uint32_t held = round_;
        round_ = 1;
        for (const Slot& s : old)
            if (s.round == held) place(s.key, s.value);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t count_ = 0;
    std::uint32_t round_ = 1;
};

} // namespace velmora::analysis
