// Card entry, setting up a shoe, Shuffle, the burn card, the basic strategy expectation, the
// advantage rule, and the guard that undoes an action leaving the 16-bit range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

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
using velmora::testing::expect_round_cleared;
using velmora::testing::Table;

// The running count that the cards gone from the shoe add up to.
int recount(const BJ& bj, int decks) {
    // Cards gone are the full number of a rank less what is left, each weighted by its tag. With
    // six decks, two fives and one ten gone give (24 - 22) * 1 + (96 - 95) * -1 = 1.
    int count = 0;
    for (const auto& r : kRanks)
        count += (decks * r.per_deck - bj.left(r.rank)) * r.tag;
    return count;
}

// Sums the counts by rank, independently of the total in Label15. The two agree until a card of
// unknown rank is burned, which lowers the total alone.
int remaining(const BJ& bj) {
    int sum = 0;
    for (const auto& r : kRanks)
        sum += bj.left(r.rank);
    return sum;
}

// ---- Card entry ----

TEST(CardEntry, EachRankLeavesTheShoeFillsTheNextSlotAndAppliesItsTag) {
    // A new table for each rank keeps the expected values simple: one card gone from 312, one slot
    // filled, and a running count equal to that card's tag.
    for (const auto& r : kRanks) {
        Table t;
        icount(t.bj);
        t.bj.Option1 = Hand::Player;
        card(t.bj, r.rank);
        const int full = 6 * r.per_deck;
        EXPECT_EQ(shown(t.bj, count_field(r.rank)), text(full - 1)) << r.caption;
        EXPECT_EQ(shown(t.bj, "Label15"), "311") << r.caption;
        EXPECT_EQ(shown(t.bj, "pc1"), r.slot) << r.caption;
        EXPECT_EQ(shown(t.bj, "plcrdtot"), "1") << r.caption;
        EXPECT_EQ(shown(t.bj, "rcnt"), text(r.tag)) << r.caption;
        EXPECT_EQ(t.bj.run_cnt, r.tag) << r.caption;
        // adv has run: the total reflects the card.
        EXPECT_EQ(shown(t.bj, "hrdtot"), r.slot) << r.caption;
    }
}

TEST(CardEntry, DealerSelectedFillsTheDealerSlotsInOrder) {
    Table t;
    icount(t.bj);
    // The ace is shown as 11 in its slot, but 10 + 6 + 11 = 27 would be over 21, so the total
    // counts it as 1 and gives 17.
    deal(t.bj, Hand::Dealer, {Rank::T, Rank::N6, Rank::A});
    EXPECT_EQ(shown(t.bj, "dc1"), "10");
    EXPECT_EQ(shown(t.bj, "Text21"), "6");
    EXPECT_EQ(shown(t.bj, "Text22"), "11");
    EXPECT_EQ(shown(t.bj, "dlcrdtot"), "3");
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "0");
    EXPECT_EQ(shown(t.bj, "pc1"), "0");
    EXPECT_EQ(shown(t.bj, "dlrtot"), "17");
}

TEST(CardEntry, ExhaustedRankIsRefusedAndNothingChanges) {
    // The value below zero makes sure that the refusal covers anything under one card, not just an
    // exact zero.
    for (const std::int16_t left : {0, -1}) {
        Table t;
        icount(t.bj);
        t.bj.left(Rank::A) = left;
        // The copy is taken after the rank is emptied, so an empty difference list means that card
        // itself changed nothing; the message goes to the host and not into BJ.
        BJ before = t.bj;
        card(t.bj, Rank::A);
        EXPECT_THAT(differences(before, t.bj), IsEmpty()) << left;
        EXPECT_THAT(t.host.messages, ElementsAre(kExhaustedMessage)) << left;
    }
}

TEST(CardEntry, NinthCardGoesIntoNoSlotButLeavesTheShoeAndCounts) {
    Table t;
    icount(t.bj);
    // Four twos and four aces fill the eight slots. Their tags cancel out, so the running count
    // stands at 0 before the ninth card.
    deal(t.bj, Hand::Player,
         {Rank::N2, Rank::N2, Rank::N2, Rank::N2, Rank::A, Rank::A, Rank::A, Rank::A});
    ASSERT_EQ(shown(t.bj, "plcrdtot"), "8");
    ASSERT_EQ(shown(t.bj, "Text3"), "11");
    // The five finds no slot, so the hand still holds eight cards and hrdtot stays at 4 * 2 + 4 *
    // 11 = 52. The shoe and the count treat it as any other card: 312 - 9 = 303 left, count 1.
    deal(t.bj, Hand::Player, {Rank::N5});
    EXPECT_EQ(shown(t.bj, "plcrdtot"), "8");
    EXPECT_EQ(shown(t.bj, "Text3"), "11");
    EXPECT_EQ(shown(t.bj, "Text10"), "23");
    EXPECT_EQ(shown(t.bj, "Label15"), "303");
    EXPECT_EQ(shown(t.bj, "rcnt"), "1");
    EXPECT_EQ(shown(t.bj, "hrdtot"), "52");
}

TEST(CardEntry, CountedRankContinuesFromTheShownRunningCount) {
    Table t;
    icount(t.bj);
    // The two counters are set apart on purpose. A five then gives 3 + 1 = 4 in both, which shows
    // that the sum starts from count.running and that run_cnt is overwritten with the result, not
    // raised from 0 to 1.
    t.bj.count.running = 3;
    t.bj.run_cnt = 0;
    deal(t.bj, Hand::Player, {Rank::N9}); // tag 0: neither is touched
    EXPECT_EQ(shown(t.bj, "rcnt"), "3");
    EXPECT_EQ(t.bj.run_cnt, 0);
    deal(t.bj, Hand::Player, {Rank::N5});
    EXPECT_EQ(shown(t.bj, "rcnt"), "4");
    EXPECT_EQ(t.bj.run_cnt, 4);
}

TEST(CardEntry, RunningCountAlwaysMatchesTheCardsGoneFromTheShoe) {
    Table t;
    icount(t.bj);
    const Rank sequence[] = {Rank::T,  Rank::N5, Rank::A,  Rank::N3, Rank::T,  Rank::N9,
                             Rank::N6, Rank::N2, Rank::N4, Rank::T,  Rank::N7, Rank::N8,
                             Rank::T,  Rank::N3, Rank::N6, Rank::A,  Rank::T,  Rank::N5,
                             Rank::N4, Rank::T,  Rank::N2, Rank::T};
    int i = 0;
    for (Rank r : sequence) {
        // Every third card goes to the dealer, which leaves fifteen for the player, more than the
        // eight slots hold; the counts must stay right past that point too. Since i is raised in
        // this call, it equals the number of cards dealt in the checks below.
        deal(t.bj, i++ % 3 == 2 ? Hand::Dealer : Hand::Player, {r});
        EXPECT_EQ(t.bj.count.running, recount(t.bj, 6)) << "after card " << i;
        EXPECT_EQ(t.bj.run_cnt, recount(t.bj, 6)) << "after card " << i;
        EXPECT_EQ(num(shown(t.bj, "Label15")), remaining(t.bj)) << "after card " << i;
        EXPECT_EQ(num(shown(t.bj, "Label15")), 312 - i);
    }
}

// ---- Setting up a shoe ----

TEST(Decks, FullShoeForEachDeckRule) {
    struct Case {
        Key rule;
        const char* decks;
        const char* cards;
        const char* per_rank;
        const char* tens;
        const char* rdx;
    };
    // A rank has 4 cards in each deck and the tens have 16, so four decks give 16, 64 and 4 * 52 =
    // 208 cards in all; rdx is the number of decks left with one decimal.
    const Case cases[] = {
        {Key::D4, "4", "208", "16", "64", "4.0"},
        {Key::D6, "6", "312", "24", "96", "6.0"},
        {Key::D8, "8", "416", "32", "128", "8.0"},
    };
    for (const auto& c : cases) {
        Table t;
        // The deck rule must be selected before icount, because the shoe is built from the rules
        // as they stand at set-up.
        t.rules.select(c.rule);
        icount(t.bj);
        EXPECT_EQ(t.bj.Label17, c.decks);
        EXPECT_EQ(shown(t.bj, "Label15"), c.cards);
        EXPECT_EQ(shown(t.bj, "rdx"), c.rdx);
        for (const auto& r : kRanks)
            EXPECT_EQ(shown(t.bj, count_field(r.rank)), r.rank == Rank::T ? c.tens : c.per_rank)
                << c.decks << " decks, " << r.caption;
        EXPECT_EQ(t.bj.shoe_cards, 52 * num(c.decks));
    }
}

TEST(Decks, FirstSetUpResetsTheCountsAndShowsTheBaseUnitAndTheExpectation) {
    Table t;
    // Each count is given a value first, since on a new table a set-up that forgot one of them
    // would still show zero.
    t.bj.count.running = 5;
    t.bj.count.true_count = {3};
    t.bj.count.ace_running = {4};
    t.bj.count.ace_true = {2};
    t.bj.count.aces = {1};
    t.bj.run_cnt = 5;
    icount(t.bj);
    for (const char* f : {"rcnt", "tcnt", "arc", "atc", "asc"})
        EXPECT_EQ(shown(t.bj, f), "0") << f;
    EXPECT_EQ(t.bj.run_cnt, 0);
    EXPECT_EQ(t.bj.bet, "10");
    // With the true count at 0 the advantage is just the expectation of the first-start rules.
    EXPECT_EQ(shown(t.bj, "advant"), "-0.35");
    EXPECT_EQ(t.bj.shoe_no, 1);
    EXPECT_EQ(t.host.burn_windows, 0);
}

TEST(Decks, BurnCardIsOfferedOnlyOnAReshuffle) {
    Table t;
    t.rules.set_switch(Key::Burn, true);
    icount(t.bj);
    EXPECT_EQ(t.host.burn_windows, 0);
    // icount has made the first shoe without offering a burn card; this call makes the second one,
    // and with Burn checked it opens the window.
    decks(t.bj); // Accept after the main window was created
    EXPECT_EQ(t.host.burn_windows, 1);
    EXPECT_EQ(t.bj.shoe_no, 2);

    // The same set-ups with Burn unchecked, plus a shuffle, open no window and leave the shoe at
    // its full 312.
    Table unchecked;
    icount(unchecked.bj);
    decks(unchecked.bj);
    shuffle(unchecked.bj);
    EXPECT_EQ(unchecked.host.burn_windows, 0);
    EXPECT_EQ(shown(unchecked.bj, "Label15"), "312");
}

TEST(Decks, BaseUnitIsCopiedAsTyped) {
    // The unit is copied as text, without any parsing: "abc" and the empty text come through
    // unchanged. Checking what the user types is left to the caller.
    for (const char* unit : {"25", "7.5", "abc", ""}) {
        Table t;
        t.rules.minbet = unit;
        icount(t.bj);
        EXPECT_EQ(t.bj.bet, unit);
        // A bet changed during play does not outlast the shoe; the next set-up writes the base
        // unit over it.
        t.bj.bet = "60";
        shuffle(t.bj);
        EXPECT_EQ(t.bj.bet, unit);
    }
}

TEST(Decks, SessionWithHandsKeepsTheDealerCountersAndRestartsTheShoeCount) {
    Table t;
    icount(t.bj);
    t.bj.hands_shoe = 10;
    t.bj.hands_sess = 10;
    t.bj.hands_shoe = 10;
    t.bj.hands_sess = 10;
    t.bj.dbj_cnt = 2;
    t.bj.dbst_cnt = 3;
    t.bj.split_tot1 = 18;
    t.bj.split_tot2 = 20;
    t.bj.split_tot3 = 17;
    // Having hands in the session decides what survives: the dealer counters and the session total
    // stay, while the hands of the shoe and the split totals start again from 0.
    decks(t.bj);
    EXPECT_EQ(shown(t.bj, "Label19"), "0");
    EXPECT_EQ(shown(t.bj, "Label21"), "10");
    EXPECT_EQ(t.bj.hands_shoe, 0);
    EXPECT_EQ(t.bj.hands_sess, 10);
    EXPECT_EQ(t.bj.dbj_cnt, 2);
    EXPECT_EQ(t.bj.dbst_cnt, 3);
    EXPECT_EQ(t.bj.split_tot1, 0);
    EXPECT_EQ(t.bj.split_tot2, 0);
    EXPECT_EQ(t.bj.split_tot3, 0);
}

TEST(Decks, SessionWithoutHandsZeroesTheDealerCounters) {
    Table t;
    icount(t.bj);
    t.bj.hands_shoe = 0;
    // With no hands in the session, set-up treats it as new and clears the dealer counters that
    // the previous test saw kept.
    t.bj.hands_sess = 0;
    t.bj.dbj_cnt = 2;
    t.bj.dbst_cnt = 3;
    decks(t.bj);
    EXPECT_EQ(t.bj.dbj_cnt, 0);
    EXPECT_EQ(t.bj.dbst_cnt, 0);
}

// ---- The burn card ----

TEST(Burn, BurnedCardLeavesTheShoeAndStartsTheCount) {
    for (const auto& r : kRanks) {
        Table t;
        t.rules.set_switch(Key::Burn, true);
        icount(t.bj);
        // Queued after icount, which opens no burn window, so the shuffle below is the call that
        // uses it.
        t.host.burns.push_back(r.rank);
        shuffle(t.bj); // no hand in progress: no question
        EXPECT_THAT(t.host.questions, IsEmpty());
        EXPECT_EQ(t.host.burn_windows, 1);
        EXPECT_EQ(shown(t.bj, count_field(r.rank)), text(6 * r.per_deck - 1)) << r.caption;
        EXPECT_EQ(shown(t.bj, "Label15"), "311") << r.caption;
        EXPECT_EQ(shown(t.bj, "rcnt"), text(r.tag)) << r.caption;
        // The true count is left at 0 although the burned card may already have moved the running
        // count to 1 or -1.
        EXPECT_EQ(shown(t.bj, "tcnt"), "0") << r.caption;
        EXPECT_EQ(t.bj.run_cnt, r.tag) << r.caption;
    }
}

TEST(Burn, NextCountedCardContinuesFromTheBurnedFive) {
    Table t;
    t.rules.set_switch(Key::Burn, true);
    icount(t.bj);
    t.host.burns.push_back(Rank::N5);
    shuffle(t.bj);
    ASSERT_EQ(shown(t.bj, "rcnt"), "1");
    // A three has the same tag as the burned five, so the count goes on from 1 to 2. A set-up that
    // recorded the burn without its tag would show 1 here.
    deal(t.bj, Hand::Player, {Rank::N3});
    EXPECT_EQ(shown(t.bj, "rcnt"), "2");
}

TEST(Burn, UnknownCardLeavesTheShoeButNoRank) {
    Table t;
    t.rules.set_switch(Key::Burn, true);
    icount(t.bj);
    // An empty optional stands for a card burned unseen: the total drops to 311, but no rank can
    // be lowered and no tag applied.
    t.host.burns.push_back(std::nullopt);
    shuffle(t.bj);
    EXPECT_EQ(shown(t.bj, "Label15"), "311");
    for (const auto& r : kRanks)
        EXPECT_EQ(shown(t.bj, count_field(r.rank)), text(6 * r.per_deck)) << r.caption;
    EXPECT_EQ(shown(t.bj, "rcnt"), "0");
    EXPECT_EQ(shown(t.bj, "tcnt"), "0");
    // From here on the total stays one below the sum of the ranks, because the shoe cannot say
    // which rank is short.
    EXPECT_EQ(num(shown(t.bj, "Label15")), remaining(t.bj) - 1);
}

TEST(Burn, TagIsWrittenNotAdded) {
    Table t;
    icount(t.bj);
    t.bj.count.running = 5;
    t.bj.count.true_count = {2};
    // The ten's tag replaces the running count, giving -1 and not 5 - 1 = 4, and the true count is
    // set to 0. This works because burn is meant for a shoe whose counts have just been cleared.
    burn(t.bj, Rank::T);
    EXPECT_EQ(shown(t.bj, "rcnt"), "-1");
    EXPECT_EQ(shown(t.bj, "tcnt"), "0");
    EXPECT_EQ(shown(t.bj, "Text5"), "95");
    EXPECT_EQ(shown(t.bj, "Label15"), "311");
}

// ---- Shuffle ----

// A hand in mid-play after a split and a settled outcome.
void mid_hand(Table& t) {
    icount(t.bj);
    // The deals put eight cards in each hand, so every slot on both sides is filled and one that
    // is not cleared would show.
    deal(t.bj, Hand::Player, {Rank::N8, Rank::N8});
    deal(t.bj, Hand::Dealer, {Rank::N7});
    deal(t.bj, Hand::Player, {Rank::T, Rank::N2, Rank::N3, Rank::N4, Rank::N5, Rank::N6});
    deal(t.bj, Hand::Dealer, {Rank::T, Rank::N2, Rank::N3, Rank::N4, Rank::N5, Rank::N6, Rank::N9});
    // These fields are written directly, after the last deal, so that nothing run by entering a
    // card can change them before the test starts. The values differ from those of a cleared
    // round.
    t.bj.advice = Play::Split;
    t.bj.hit_safe = Chance::of(0.3896);
    t.bj.hit_bust = Chance::of(0.6136);
    t.bj.outcome = Outcome::Win;
    t.bj.visible = Visible{true, true, true, true, true, true, true};
    t.bj.split_cnt = 2;
    t.bj.dbl_flag = 1;
    t.bj.sa_one = 1;
    t.bj.nors_on = 1;
    t.bj.hnd1_done = 1;
    t.bj.hnd2_done = 1;
    t.bj.split_res1 = Outcome::Lose;
    t.bj.split_res2 = Outcome::Win;
    t.bj.split_res3 = Outcome::Push;
    t.bj.bet = "40";
}

TEST(Shuffle, DuringAHandCancelChangesNothing) {
    Table t;
    mid_hand(t);
    t.host.answers.push_back(false);
    // Copied after the answer is queued and before the call, so the comparison covers exactly what
    // shuffle does when the user cancels.
    BJ before = t.bj;
    shuffle(t.bj);
    EXPECT_THAT(t.host.questions, ElementsAre(kShuffleQuestion));
    EXPECT_THAT(differences(before, t.bj), IsEmpty());
    EXPECT_STREQ(word(t.bj.split_res1), "Lose");
    EXPECT_EQ(t.host.burn_windows, 0);
}

TEST(Shuffle, DuringAHandOkSetsUpTheShoeAndClearsTheRound) {
    Table t;
    mid_hand(t);
    // The unit is changed after mid_hand has set the bet to 40; finding 15 afterwards shows that
    // the bet was read afresh from the rules.
    t.rules.minbet = "15";
    t.host.answers.push_back(true);
    shuffle(t.bj);
    EXPECT_THAT(t.host.questions, ElementsAre(kShuffleQuestion));
    const BJ& bj = t.bj;
    EXPECT_EQ(shown(bj, "Label15"), "312");
    EXPECT_EQ(shown(bj, "Text5"), "96");
    EXPECT_EQ(shown(bj, "rcnt"), "0");
    EXPECT_EQ(bj.run_cnt, 0);
    expect_round_cleared(bj);
    EXPECT_EQ(bj.bet, "15");
}

TEST(Shuffle, DuringAHandWithABurnedTenClearsTheHandsAndCountsTheTen) {
    Table t;
    t.rules.set_switch(Key::Burn, true);
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::N5, Rank::N6});
    deal(t.bj, Hand::Dealer, {Rank::N7});
    t.host.burns.push_back(Rank::T);
    // No answer is queued, yet the question is asked once and the shuffle goes ahead. The round is
    // cleared without losing the burned ten: the count is -1 and 311 cards are left, with nothing
    // remaining of the three cards dealt before.
    shuffle(t.bj);
    EXPECT_EQ(t.host.questions.size(), 1u);
    EXPECT_EQ(t.host.burn_windows, 1);
    EXPECT_EQ(shown(t.bj, "pc1"), "0");
    EXPECT_EQ(shown(t.bj, "dc1"), "0");
    EXPECT_EQ(shown(t.bj, "rcnt"), "-1");
    EXPECT_EQ(t.bj.run_cnt, -1);
    EXPECT_EQ(shown(t.bj, "Label15"), "311");
}

TEST(Shuffle, WithOnlyOneHandHoldingCardsAsksNothingAndKeepsTheCards) {
    // The question depends on both hands holding cards. With one hand empty the cards stay on the
    // table while the shoe is filled to 312 again and the count is zeroed, so those cards no
    // longer count as gone.
    for (Hand h : {Hand::Player, Hand::Dealer}) {
        Table t;
        icount(t.bj);
        deal(t.bj, h, {Rank::T, Rank::N4});
        shuffle(t.bj);
        EXPECT_THAT(t.host.questions, IsEmpty());
        EXPECT_EQ(shown(t.bj, "Label15"), "312");
        EXPECT_EQ(shown(t.bj, "rcnt"), "0");
        EXPECT_EQ(h == Hand::Player ? shown(t.bj, "pc1") : shown(t.bj, "dc1"), "10");
        EXPECT_EQ(h == Hand::Player ? shown(t.bj, "pc2") : shown(t.bj, "Text21"), "4");
    }
}

// ---- Basic strategy expectation and the advantage ----

TEST(Bse, ExpectationOfEachRuleSet) {
    struct Case {
        std::vector<Key> options;
        bool surr;
        double expected;
        const char* shown;
    };
    // The third row adds up as 0.2 + 0.14 + 0.1 + 0.06 = 0.50, and 0.50 - 0.54 = -0.04. The first
    // row is the first-start selection, whose -0.35 other tests rely on.
    const Case cases[] = {
        {{Key::D6, Key::DD2, Key::SA1, Key::RS4, Key::DAS}, false, -0.35, "-0.35"},
        {{Key::D8, Key::DD4, Key::SA1, Key::RS0, Key::NDAS}, false, -1.07, "-1.07"},
        {{Key::D4, Key::DD1, Key::SA2, Key::RS4, Key::DAS}, true, -0.04, "-0.04"},
        {{Key::D6, Key::DD3, Key::SA1, Key::RS3, Key::DAS}, false, -0.68, "-0.68"},
        {{Key::D4, Key::DD4, Key::SA2, Key::RS0, Key::DAS}, true, -0.57, "-0.57"},
        {{Key::D4, Key::DD1, Key::SA1, Key::RS0, Key::DAS}, false, -0.29, "-0.29"},
    };
    for (const auto& c : cases) {
        Table t;
        for (Key k : c.options)
            t.rules.select(k);
        t.rules.set_switch(Key::Surr, c.surr);
        icount(t.bj);
        // The tolerance is needed because decimal fractions such as 0.14 have no exact binary
        // form; the text below is compared exactly after rounding to two places.
        EXPECT_NEAR(t.bj.bse_val, c.expected, 1e-9) << c.shown;
        EXPECT_EQ(shown(t.bj, "advant"), c.shown);
    }
}

TEST(Bse, AddsTheRulesInTheirOwnOrder) {
    // The order of the additions decides the last bits of the sum.
    Table t;
    t.rules.select(Key::D4);
    t.rules.select(Key::DD1);
    t.rules.select(Key::SA2);
    t.rules.set_switch(Key::Surr, true);
    bse(t.bj);
    // The same numbers are added one by one in the order bse uses, which allows an exact
    // comparison of doubles. Adding in another order, or folding this into one sum, could change
    // the last bit and fail the test.
    double expected = 0.0;
    expected += 0.2;
    expected += 0.14;
    expected += 0.1;
    expected += 0.06;
    expected = expected + -0.54;
    EXPECT_EQ(t.bj.bse_val, expected);
    // The negative term comes last, and bse_part still holds it after the sum.
    EXPECT_EQ(t.bj.bse_part, -0.54);
}

TEST(Bse, SwitchesWithoutEffectLeaveTheExpectation) {
    Table t;
    // Each of these is moved off its default while the options stay as they are, so any weight
    // given to one of them would shift the result from -0.35.
    t.rules.set_switch(Key::Nors, false);
    t.rules.set_switch(Key::Burn, true);
    t.rules.set_switch(Key::ASC, false);
    t.rules.minbet = "50";
    bse(t.bj);
    EXPECT_NEAR(t.bj.bse_val, -0.35, 1e-9);
}

TEST(Advantage, AddsPointFiveOneFivePerTrueCountRoundingOnTheDecimalForm) {
    struct Case {
        int tcnt;
        const char* shown;
    };
    // Ties decide three of these rows: -0.29 + 0.515 = 0.225 shows as 0.23, -0.29 - 0.515 = -0.805
    // as -0.81, and -0.29 + 1.545 = 1.255 as 1.26. Rounding the raw binary value could send such a
    // tie the other way, so it works on the decimal form and away from zero.
    const Case cases[] = {{1, "0.23"}, {0, "-0.29"}, {2, "0.74"}, {-1, "-0.81"}, {3, "1.26"}};
    for (const auto& c : cases) {
        Table t;
        t.rules.select(Key::D4);
        t.rules.select(Key::DD1);
        t.rules.select(Key::RS0);
        icount(t.bj); // -0.29 from the rules' own sum
        t.bj.count.true_count = {c.tcnt};
        show_advantage(t.bj);
        EXPECT_EQ(shown(t.bj, "advant"), c.shown) << "tcnt " << c.tcnt;
    }
}

TEST(Advantage, TrueCountZeroShowsTheExpectationAndKeepsTheLastTrueCount) {
    Table t;
    icount(t.bj);
    // The true count is set by hand, without dealing cards: 2 gives -0.35 + 1.03 = 0.68, and -1
    // below gives -0.865, shown as -0.87.
    t.bj.count.true_count = {2};
    show_advantage(t.bj);
    EXPECT_EQ(shown(t.bj, "advant"), "0.68");
    EXPECT_EQ(t.bj.adv_tc, 2);
    t.bj.count.true_count = {-1};
    show_advantage(t.bj);
    EXPECT_EQ(shown(t.bj, "advant"), "-0.87");
    EXPECT_EQ(t.bj.adv_tc, -1);
    // A true count of 0 shows the bare expectation but does not update adv_tc, which still holds
    // the -1 from the step before.
    t.bj.count.true_count = {0};
    show_advantage(t.bj);
    EXPECT_EQ(shown(t.bj, "advant"), "-0.35");
    EXPECT_EQ(t.bj.adv_tc, -1);
}

TEST(Advantage, FollowsTheRulesOnlyFromTheNextSetUp) {
    Table t;
    icount(t.bj);
    t.rules.select(Key::D8);
    t.rules.select(Key::DD4);
    // show_advantage uses the expectation computed at set-up and does not read the rules again, so
    // the new selection has no effect until decks runs.
    show_advantage(t.bj);
    EXPECT_EQ(shown(t.bj, "advant"), "-0.35");
    decks(t.bj);
    EXPECT_EQ(shown(t.bj, "advant"), "-0.92");
}

// ---- The guard against leaving the 16-bit range ----

TEST(Guarded, ActionThatOverflowsIsUndoneWhole) {
    Table t;
    icount(t.bj);
    deal(t.bj, Hand::Player, {Rank::N5});
    // One more card of this rank does not fit in 16 bits, so the fix below, which puts a card back
    // in the shoe, has to fail.
    t.bj.left(Rank::N3) = 32767;
    // The table and the statistics are copied separately because they are separate objects, and an
    // undone action has to leave both as they were.
    BJ before = t.bj;
    Stats stats_before = t.stats;
    guarded(t.bj, [&] { fix(t.bj, Rank::N3); });
    EXPECT_THAT(differences(before, t.bj), IsEmpty());
    EXPECT_EQ(t.stats.naturals, stats_before.naturals);
    EXPECT_THAT(t.host.messages, ElementsAre(kRangeMessage));
}

TEST(Guarded, RunningCountPastTheLimitUndoesTheCardWhole) {
    Table t;
    icount(t.bj);
    t.bj.count.running = 32767;
    t.bj.run_cnt = 32767;
    BJ before = t.bj;
    // Entering a card changes several fields, so stopping at the count is not enough: the five has
    // to be back in the shoe at 24, the slot empty and both counters still at 32767.
    guarded(t.bj, [&] { card(t.bj, Rank::N5); });
    EXPECT_THAT(differences(before, t.bj), IsEmpty());
    EXPECT_EQ(shown(t.bj, "Text10"), "24");
    EXPECT_THAT(t.host.messages, ElementsAre(kRangeMessage));
}

TEST(Guarded, ActionWithinTheRangeRunsNormally) {
    Table t;
    icount(t.bj);
    // Within the range the guard adds nothing of its own: the card is entered as by a direct call
    // and the host gets no message.
    guarded(t.bj, [&] { card(t.bj, Rank::N5); });
    EXPECT_EQ(shown(t.bj, "Text10"), "23");
    EXPECT_EQ(shown(t.bj, "rcnt"), "1");
    EXPECT_THAT(t.host.messages, IsEmpty());
}

} // namespace
