// The natural buttons: an ace and a ten entered into a hand in one click.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/shoe.h"
#include "table/table.h"
#include "hand/hand.h"
#include "support/scripted_host.h"
#include "support/table_helpers.h"

namespace {

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using velmora::testing::deal;
using velmora::testing::differences;
using velmora::testing::Table;

TEST(Naturals, PlayerNaturalInAFreshShoe) {
    Table t;
    icount(t.bj);
    player_bj(t.bj);
    EXPECT_EQ(t.bj.Text1, "23");
    EXPECT_EQ(t.bj.Text5, "95");
    EXPECT_EQ(t.bj.Label15, "310");
    EXPECT_EQ(t.bj.pc1, "11");
    EXPECT_EQ(t.bj.pc2, "10");
    EXPECT_EQ(t.bj.plcrdtot, "2");
    EXPECT_EQ(t.bj.rcnt, "-1");
    EXPECT_EQ(t.bj.run_cnt, -1);
    EXPECT_EQ(t.bj.Option1, Hand::Dealer);
    EXPECT_EQ(t.bj.hrdtot, "21"); // adv has run
    EXPECT_EQ(t.bj.dbj_cnt, 0);
}

TEST(Naturals, DealerNaturalInAFreshShoe) {
    Table t;
    icount(t.bj);
    dealer_bj(t.bj);
    EXPECT_EQ(t.bj.Text1, "23");
    EXPECT_EQ(t.bj.Text5, "95");
    EXPECT_EQ(t.bj.Label15, "310");
    EXPECT_EQ(t.bj.dc1, "11");
    EXPECT_EQ(t.bj.Text21, "10");
    EXPECT_EQ(t.bj.dlcrdtot, "2");
    EXPECT_EQ(t.bj.rcnt, "-1");
    EXPECT_EQ(t.bj.dbj_cnt, 1);
    EXPECT_EQ(t.bj.Option1, Hand::Player);
    EXPECT_EQ(t.bj.dlrtot, "21");
}

TEST(Naturals, DealerNaturalByTwoCardClicksIsNotCountedAsOne) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Dealer, {Rank::A, Rank::T});
    EXPECT_EQ(t.bj.dc1, "11");
    EXPECT_EQ(t.bj.Text21, "10");
    EXPECT_EQ(t.bj.Label15, "310");
    EXPECT_EQ(t.bj.dbj_cnt, 0);
}

TEST(Naturals, PlayerNaturalAfterTheDealerUpCardAndThirdCardGoesToSlotThree) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Dealer, {Rank::N6});
    player_bj(t.bj);
    EXPECT_EQ(t.bj.plcrdtot, "2");
    deal(t.bj, Hand::Player, {Rank::N4});
    EXPECT_EQ(t.bj.pc3, "4");
    EXPECT_EQ(t.bj.plcrdtot, "3");
}

TEST(Naturals, RefusedForAHandThatAlreadyHoldsACard) {
    // A natural would write over the cards already entered, which have left the shoe.
    struct Case {
        void (*natural)(BJ&);
        Hand hand;
        const char* which;
    };
    const Case cases[] = {{&player_bj, Hand::Player, "player"},
                          {&dealer_bj, Hand::Dealer, "dealer"}};
    for (const auto& c : cases) {
        Table t;
        icount(t.bj);
        deal(t.bj, c.hand, {Rank::A});
        BJ before = t.bj;
        c.natural(t.bj);
        EXPECT_THAT(differences(before, t.bj), IsEmpty()) << c.which;
        EXPECT_THAT(t.host.messages, ElementsAre(kNaturalNotEmptyMessage)) << c.which;
    }
}

TEST(Naturals, RefusedWhenNoAceOrNoTenIsLeft) {
    for (auto natural : {&player_bj, &dealer_bj}) {
        for (const char* field : {"Text1", "Text5"}) {
            Table t;
            icount(t.bj);
            t.bj.*field_named(field) = "0";
            BJ before = t.bj;
            natural(t.bj);
            const char* which = natural == &player_bj ? "player" : "dealer";
            EXPECT_THAT(differences(before, t.bj), IsEmpty()) << which << ", " << field;
            EXPECT_THAT(t.host.messages, ElementsAre(kExhaustedMessage)) << which << ", " << field;
        }
    }
}

} // namespace
