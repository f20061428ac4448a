#pragma once
// The simulator's random numbers: xoshiro256** 1.0 (Blackman and Vigna) seeded through SplitMix64
// (Steele, Lea and Flood), unbiased bounded integers by Lemire's multiply-and-reject method, and
// Fisher-Yates. Each is written out here rather than taken from <random>, whose distributions
// differ between standard libraries, so that a seed deals the same shoes everywhere.
#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora::sim {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t state) : state_(state) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += kGamma);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    static constexpr std::uint64_t kGamma = 0x9e3779b97f4a7c15ULL;

private:
    std::uint64_t state_;
};

class Xoshiro256ss {
public:
    explicit Xoshiro256ss(const std::array<std::uint64_t, 4>& state) : s_(state) {}
    [[gnu::always_inline]] std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    const std::array<std::uint64_t, 4>& state() const { return s_; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<std::uint64_t, 4> s_;
};

// The generator of shoe k of a run with seed S, from S and k alone: one SplitMix64 stream starts
// at the first output of SplitMix64 seeded with S, and shoe k takes its outputs 4k to 4k+3 as
// its state (SplitMix64 can start anywhere in its stream at once). Distinct outputs of a
// bijection, so no two shoes of a run share a state, however the shoes are split up.
inline Xoshiro256ss shoe_generator(std::uint64_t seed, std::uint64_t shoe) {
    const std::uint64_t base = SplitMix64(seed).next();
    SplitMix64 stream(base + 4 * shoe * SplitMix64::kGamma);
    std::array<std::uint64_t, 4> s{};
    for (auto& word : s)
        word = stream.next();
    return Xoshiro256ss(s);
}

// A uniform integer in [0, n), n at least 1: the high word of a 64 x 64 bit product, with the
// few low words that would favour some results drawn again.
template <class Generator>
[[gnu::always_inline]] inline std::uint64_t bounded(Generator& g, std::uint64_t n) {
    __extension__ typedef unsigned __int128 u128;
    u128 m = static_cast<u128>(g.next()) * n;
    auto low = static_cast<std::uint64_t>(m);
    if (low < n) {
        const std::uint64_t threshold = (0 - n) % n; // 2^64 mod n
        while (low < threshold) {
            m = static_cast<u128>(g.next()) * n;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

// One step of Fisher-Yates from the front: place i takes one of the items from place i on, each
// as likely, and is returned. Taken place by place as far as the deal goes, the places the deal
// does not reach past the cut card are never drawn for.
template <class Generator, class T>
[[gnu::always_inline]] inline T settle(Generator& g, T* items, std::size_t i, std::size_t count) {
    const auto j = i + static_cast<std::size_t>(bounded(g, count - i));
    const T chosen = items[j];
    items[j] = items[i];
    items[i] = chosen;
    return chosen;
}

// Every order of the items equally likely.
template <class Generator, class T> void shuffle(Generator& g, T* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        settle(g, items, i, count);
}

} // namespace velmora::sim
