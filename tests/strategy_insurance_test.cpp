// The insurance advice follows the true count while the up card is an ace and is never hidden
// by the advice itself.
#include <gtest/gtest.h>

#include <string>

#include "strategy/strategy.h"
#include "support/scripted_host.h"

namespace velmora {
namespace {

using testing::Table;

TEST(Insurance, FromATrueCountOfThreeAgainstAnAce) {
    struct Case {
        const char* up;
        int tc;
        bool shown_before;
        std::string caption;
        bool shown;
    };
    const Case cases[] = {
        {"11", 2, false, "No Insurance", true},  {"11", 3, false, "Take Insurance", true},
        {"11", -7, false, "No Insurance", true}, {"11", 9, true, "Take Insurance", true},
        {"10", 9, false, "Insurance", false},    {"0", 9, false, "Insurance", false},
        {"10", 0, true, "Insurance", true}, // another up card leaves it as it was
    };
    for (const Case& c : cases) {
        Table t;
        t.bj.dc1 = c.up;
        t.bj.count.true_count = {c.tc};
        t.bj.visible.insurance = c.shown_before;
        insur(t.bj);
        EXPECT_EQ(t.bj.ins, c.caption) << c.up << " at tc " << c.tc;
        EXPECT_EQ(t.bj.visible.insurance, c.shown) << c.up << " at tc " << c.tc;
    }
}

TEST(Insurance, KeepsFollowingTheCountAcrossPasses) {
    Table t;
    t.bj.dc1 = "11";
    t.bj.count.true_count = {4};
    insur(t.bj);
    EXPECT_EQ(t.bj.ins, "Take Insurance");
    t.bj.count.true_count = {2};
    insur(t.bj);
    EXPECT_EQ(t.bj.ins, "No Insurance");
    t.bj.dc1 = "7"; // the ace taken back, another up card entered
    t.bj.count.true_count = {5};
    insur(t.bj);
    EXPECT_EQ(t.bj.ins, "No Insurance");
    EXPECT_TRUE(t.bj.visible.insurance);
}

} // namespace
} // namespace velmora
