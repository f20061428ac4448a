// The simulator's generator against the published outputs of its definitions, its bounded
// integers' rejection of the biased draws, and the shuffle's uniformity.
#include "sim/rng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace velmora::sim {
namespace {

// The reference outputs below were worked out from the generators' published definitions by a
// separate implementation (a few lines of Python with arbitrary-precision integers); the first
// ones are also those the generators' authors list.
TEST(SimRandom, SplitMix64AndXoshiroGiveTheirReferenceOutputs) {
    SplitMix64 zero(0);
    EXPECT_EQ(zero.next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(zero.next(), 0x6e789e6aa1b965f4ULL);
    SplitMix64 seeded(1234567);
    for (std::uint64_t expected :
         {6457827717110365317ULL, 3203168211198807973ULL, 9817491932198370423ULL,
          4593380528125082431ULL, 16408922859458223821ULL})
        EXPECT_EQ(seeded.next(), expected);

    Xoshiro256ss x({1, 2, 3, 4});
    for (std::uint64_t expected : {11520ULL, 0ULL, 1509978240ULL, 1215971899390074240ULL,
                                   1216172134540287360ULL, 607988272756665600ULL})
        EXPECT_EQ(x.next(), expected);
}

TEST(SimRandom, AShoesGeneratorComesFromTheSeedAndTheShoeAlone) {
    const std::array<std::uint64_t, 4> five{12358482016569253251ULL, 18200404934351206341ULL,
                                            14246527880828402656ULL, 1161495628282387515ULL};
    EXPECT_EQ(shoe_generator(42, 5).state(), five);
    Xoshiro256ss g = shoe_generator(42, 5);
    EXPECT_EQ(g.next(), 1485850971566691503ULL);
    EXPECT_NE(shoe_generator(42, 4).state(), five);
    EXPECT_NE(shoe_generator(43, 5).state(), five);
}

// A generator that gives the words it is handed, in order.
struct Words {
    std::vector<std::uint64_t> words;
    std::size_t next_word = 0;
    std::uint64_t next() { return words.at(next_word++); }
};

TEST(SimRandom, BoundedDrawsAgainTheLowWordsThatWouldFavourSomeResults) {
    // For n = 3, 2^64 mod 3 = 1: the one product whose low word is 0 is drawn again.
    Words w{{0, 0, 1ULL << 63}};
    EXPECT_EQ(bounded(w, 3), 1u); // 0 and 0 rejected, then (2^63 x 3) >> 64 = 1
    EXPECT_EQ(w.next_word, 3u);
    // A word just above the rejected ones is kept.
    Words kept{{1}};
    EXPECT_EQ(bounded(kept, 3), 0u);
    EXPECT_EQ(kept.next_word, 1u);
    // The top word maps to the top result.
    Words top{{~0ULL}};
    EXPECT_EQ(bounded(top, 10), 9u);
}

TEST(SimRandom, EveryOrderOfFourCardsIsEquallyLikely) {
    Xoshiro256ss g = shoe_generator(7, 0);
    std::map<std::array<int, 4>, int> seen;
    const int shuffles = 240000;
    for (int i = 0; i < shuffles; ++i) {
        std::array<int, 4> cards{0, 1, 2, 3};
        shuffle(g, cards.data(), cards.size());
        ++seen[cards];
    }
    ASSERT_EQ(seen.size(), 24u);
    // Chi-square with 23 degrees of freedom: above 49.7 one time in a thousand.
    const double expected = shuffles / 24.0;
    double chi = 0;
    for (const auto& [order, n] : seen)
        chi += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi, 49.7);
}

} // namespace
} // namespace velmora::sim
