// The natural buttons: an ace and a ten entered into a hand in one click.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/fields.h"
#include "core/shoe.h"
#include "hand/hand.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"
#include "table/table.h"

namespace {

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using velmora::testing::deal;
using velmora::testing::differences;
using velmora::testing::Table;

// An empty hand takes both cards, so a shoe of 312 gives up one ace (24 to 23) and one ten (96 to
// 95) and keeps 310. Together the two cards move the running count by -1, and afterwards the
// dealer is the selected hand.
TEST(Naturals, PlayerNaturalInAFreshShoe) {
    Table t;
    icount(t.bj);
    player_bj(t.bj);
    EXPECT_EQ(shown(t.bj, "Text1"), "23");
    EXPECT_EQ(shown(t.bj, "Text5"), "95");
    EXPECT_EQ(shown(t.bj, "Label15"), "310");
    EXPECT_EQ(shown(t.bj, "pc1"), "11");
    EXPECT_EQ(shown(t.bj, "pc2"), "10");
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "2");
    EXPECT_EQ(shown(t.bj, "rcnt"), "-1");
    EXPECT_EQ(t.bj.run_cnt, -1);
    EXPECT_EQ(t.bj.Option1, Hand::Dealer);
    EXPECT_EQ(shown(t.bj, "hrdtot"), "21"); // adv has run
    // dbj_cnt is kept for the dealer's naturals, so the player's leaves it at zero.
    EXPECT_EQ(t.bj.dbj_cnt, 0);
}

// The shoe and count figures match the player case, but here dbj_cnt must rise as well: new_h
// later divides it by the hands played to get the dealer's natural rate.
TEST(Naturals, DealerNaturalInAFreshShoe) {
    Table t;
    icount(t.bj);
    dealer_bj(t.bj);
    EXPECT_EQ(shown(t.bj, "Text1"), "23");
    EXPECT_EQ(shown(t.bj, "Text5"), "95");
    EXPECT_EQ(shown(t.bj, "Label15"), "310");
    EXPECT_EQ(shown(t.bj, "dc1"), "11");
    EXPECT_EQ(shown(t.bj, "Text21"), "10");
    EXPECT_EQ(shown(t.bj, "dlcrdtot"), "2");
    EXPECT_EQ(shown(t.bj, "rcnt"), "-1");
    EXPECT_EQ(t.bj.dbj_cnt, 1);
    EXPECT_EQ(t.bj.Option1, Hand::Player);
    EXPECT_EQ(shown(t.bj, "dlrtot"), "21");
}

// The cards, slots and shoe total are those of the button, yet dbj_cnt stays at zero. The counter
// follows dealer_bj and not the contents of the hand, so detecting a natural from the cards would
// change the dealer natural rate.
TEST(Naturals, DealerNaturalByTwoCardClicksIsNotCountedAsOne) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Dealer, {Rank::A, Rank::T});
    EXPECT_EQ(shown(t.bj, "dc1"), "11");
    EXPECT_EQ(shown(t.bj, "Text21"), "10");
    EXPECT_EQ(shown(t.bj, "Label15"), "310");
    EXPECT_EQ(t.bj.dbj_cnt, 0);
}

// The button has to advance the player's card count by two. If plcrdtot stayed at 0, the four
// dealt next would land in the first slot and overwrite the ace instead of going to pc3.
TEST(Naturals, PlayerNaturalAfterTheDealerUpCardAndThirdCardGoesToSlotThree) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Dealer, {Rank::N6});
    player_bj(t.bj);
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "2");
    deal(t.bj, Hand::Player, {Rank::N4});
    EXPECT_EQ(shown(t.bj, "pc3"), "4");
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "3");
}

TEST(Naturals, RefusedForAHandItCannotGrowFrom) {
    // A natural would write over the cards already entered, which have left the shoe: only a
    // lone ace or ten can be completed.
    struct Case {
        Done (*natural)(BJ&);
        Hand hand;
        std::initializer_list<Rank> held;
    };
    const Case cases[] = {
        {&player_bj, Hand::Player, {Rank::N9}},
        {&dealer_bj, Hand::Dealer, {Rank::N9}},
        {&player_bj, Hand::Player, {Rank::A, Rank::T}},
        {&dealer_bj, Hand::Dealer, {Rank::T, Rank::N2}},
    };
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        deal(t.bj, c.hand, c.held);
        // The snapshot is taken after the deal, so a difference can only come from the refused
        // button. The message goes to the host, outside BJ, and is checked separately.
        BJ before = t.bj;
        c.natural(t.bj);
        const char* which = c.hand == Hand::Player ? "player" : "dealer";
        EXPECT_THAT(differences(before, t.bj), IsEmpty()) << which << " " << c.held.size();
        EXPECT_THAT(t.host.messages, ElementsAre(kNaturalNotEmptyMessage)) << which;
    }
}

// The up card is entered before the dealer turns a natural over: the button adds only the
// missing card, to the shoe, the count and the second slot.
TEST(Naturals, ALoneAceOrTenIsCompleted) {
    struct Case {
        Done (*natural)(BJ&);
        Hand hand;
        Rank held;
        const char *first, *second, *aces, *tens, *rcnt;
        // Expected dbj_cnt: completing a dealer hand counts as a natural just as entering both
        // cards at once does.
        int naturals;
    };
    // clang-format off
    const Case cases[] = {
        {&dealer_bj, Hand::Dealer, Rank::A, "11", "10", "23", "95", "-1", 1},
        {&dealer_bj, Hand::Dealer, Rank::T, "10", "11", "23", "95", "-1", 1},
        {&player_bj, Hand::Player, Rank::A, "11", "10", "23", "95", "-1", 0},
        {&player_bj, Hand::Player, Rank::T, "10", "11", "23", "95", "-1", 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        // One card leaves the shoe here and one more with the button, so the totals equal those of
        // a natural in a fresh shoe. A button that entered both cards would leave 309, with 22
        // aces or 94 tens.
        deal(t.bj, c.hand, {c.held});
        c.natural(t.bj);
        const bool player = c.hand == Hand::Player;
        const std::string which = std::string(player ? "player " : "dealer ") + row(c.held).caption;
        EXPECT_EQ(shown(t.bj, slot_field(c.hand, 0)), c.first) << which;
        EXPECT_EQ(shown(t.bj, slot_field(c.hand, 1)), c.second) << which;
        EXPECT_EQ(player ? shown(t.bj, "plcrdtot") : shown(t.bj, "dlcrdtot"), "2") << which;
        EXPECT_EQ(shown(t.bj, "Text1"), c.aces) << which;
        EXPECT_EQ(shown(t.bj, "Text5"), c.tens) << which;
        EXPECT_EQ(shown(t.bj, "Label15"), "310") << which;
        EXPECT_EQ(shown(t.bj, "rcnt"), c.rcnt) << which;
        EXPECT_EQ(t.bj.run_cnt, -1) << which;
        EXPECT_EQ(t.bj.dbj_cnt, c.naturals) << which;
        EXPECT_EQ(player ? shown(t.bj, "hrdtot") : shown(t.bj, "dlrtot"), "21") << which;
        EXPECT_THAT(t.host.messages, IsEmpty()) << which;
    }

    // Only the missing rank must be left in the shoe.
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Dealer, {Rank::T});
    deal(t.bj, Hand::Player, {Rank::T});
    // The tens run out after both hands hold one. The dealer lacks only an ace, so dealer_bj still
    // goes through.
    t.bj.left(Rank::T) = 0;
    dealer_bj(t.bj);
    EXPECT_EQ(shown(t.bj, "dlcrdtot"), "2");
    // This has to follow dealer_bj, which needed an ace, and precede the snapshot, or the edit
    // itself would show up as a difference. The player's ten now cannot be completed.
    t.bj.left(Rank::A) = 0;
    BJ before = t.bj;
    player_bj(t.bj);
    EXPECT_THAT(differences(before, t.bj), IsEmpty());
    // A single message in the list also shows that the earlier dealer_bj raised none.
    EXPECT_THAT(t.host.messages, ElementsAre(kExhaustedMessage));
}

// An empty hand needs both ranks, so a shortage of either one refuses the button. Nothing may be
// entered halfway: with aces left but no tens, the ace must not reach the hand, the shoe or the
// count.
TEST(Naturals, RefusedWhenNoAceOrNoTenIsLeft) {
    for (auto natural : {&player_bj, &dealer_bj}) {
        for (const Rank rank : {Rank::A, Rank::T}) {
            const char* field = count_field(rank);
            Table t;
            icount(t.bj);
            t.bj.left(rank) = 0;
            BJ before = t.bj;
            natural(t.bj);
            const char* which = natural == &player_bj ? "player" : "dealer";
            EXPECT_THAT(differences(before, t.bj), IsEmpty()) << which << ", " << field;
            EXPECT_THAT(t.host.messages, ElementsAre(kExhaustedMessage)) << which << ", " << field;
        }
    }
}

} // namespace
