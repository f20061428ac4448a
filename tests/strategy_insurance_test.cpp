// The insurance advice follows the true count while the up card is an ace and is never hidden
// by the advice itself.
#include <gtest/gtest.h>

#include <string>

#include "core/fields.h"
#include "strategy/strategy.h"
#include "support/scripted_host.h"

namespace velmora {
namespace {

using testing::Table;

TEST(Insurance, FromATrueCountOfThreeAgainstAnAce) {
    struct Case {
        Slot up;
        int tc;
        bool shown_before;
        std::string caption;
        bool shown;
    };
    const Case cases[] = {
        {Rank::A, 2, false, "No Insurance", true},  {Rank::A, 3, false, "Take Insurance", true},
        {Rank::A, -7, false, "No Insurance", true}, {Rank::A, 9, true, "Take Insurance", true},
        {Rank::T, 9, false, "Insurance", false},    {{}, 9, false, "Insurance", false},
        {Rank::T, 0, true, "Insurance", true}, // another up card leaves it as it was
    };
    for (const Case& c : cases) {
        Table t;
        t.bj.dealer.cards[0] = c.up;
        t.bj.count.true_count = {c.tc};
        t.bj.visible.insurance = c.shown_before;
        insur(t.bj);
        const std::string up = shown(t.bj, "dc1");
        EXPECT_EQ(shown(t.bj, "ins"), c.caption) << up << " at tc " << c.tc;
        EXPECT_EQ(t.bj.visible.insurance, c.shown) << up << " at tc " << c.tc;
    }
}

TEST(Insurance, KeepsFollowingTheCountAcrossPasses) {
    Table t;
    t.bj.dealer.cards[0] = Rank::A;
    t.bj.count.true_count = {4};
    insur(t.bj);
    EXPECT_EQ(shown(t.bj, "ins"), "Take Insurance");
    t.bj.count.true_count = {2};
    insur(t.bj);
    EXPECT_EQ(shown(t.bj, "ins"), "No Insurance");
    t.bj.dealer.cards[0] = Rank::N7; // the ace taken back, another up card entered
    t.bj.count.true_count = {5};
    insur(t.bj);
    EXPECT_EQ(shown(t.bj, "ins"), "No Insurance");
    EXPECT_TRUE(t.bj.visible.insurance);
}

} // namespace
} // namespace velmora
