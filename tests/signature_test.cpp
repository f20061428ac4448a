// The dump signature: every dump of the dump set (support/dump_set.h) hashed into one value.
// A commit that means to change what the program does puts the new value here and says why in
// its message; a commit that only reorganises the code leaves it as it is.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "support/dump_set.h"

namespace velmora {
namespace {

constexpr std::uint64_t kSignature = 0xc18614bf3d689c5aULL;

std::string hex(std::uint64_t v) {
    char buf[19];
    std::snprintf(buf, sizeof buf, "0x%016" PRIx64, v);
    return buf;
}

TEST(DumpSignature, EveryDumpIsAsBefore) {
    const auto sig = testing::dump_signature(VELMORA_SOURCE_DIR);
    EXPECT_EQ(hex(sig.hash), hex(kSignature))
        << "The replay dumps changed (" << sig.dumps << " dumps).\n"
        << "To see the first dump that differs, with the script or random seed and the line it "
           "came from, run scripts/dump-diff COMMIT against a commit with the old value (HEAD "
           "while the change is not committed, or main). If the change is meant, hold the new "
           "value in tests/signature_test.cpp and say in the commit message what behaviour "
           "changed and why.";
}

TEST(DumpSignature, HashIsFnv1a) {
    // The published FNV-1a 64-bit values: the signature means the same on every platform.
    EXPECT_EQ(testing::fnv1a(testing::kFnvBasis, ""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(testing::fnv1a(testing::kFnvBasis, "a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(testing::fnv1a(testing::kFnvBasis, "foobar"), 0x85944171f73967e8ULL);
}

} // namespace
} // namespace velmora
