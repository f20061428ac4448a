#pragma once
// What the engine tests share to put cards on a table and to compare two tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/fields.h"
#include "core/shoe.h"
#include "hand/hand.h"
#include "support/scripted_host.h"
#include "table/table.h"

namespace velmora::testing {

// Enters cards for one hand as the user would: the hand's option button, then a rank button for
// each card.
inline void deal(BJ& bj, Hand hand, std::initializer_list<Rank> ranks) {
    for (Rank r : ranks) {
        bj.Option1 = hand;
        card(bj, r);
    }
}

// The card that counts v in a hand (an ace 11); none for 0, for a test that seats a hand by its
// values.
inline Slot card_of_value(int v) {
    for (const RankRow& r : kRanks)
        if (r.value == v) return r.rank;
    return std::nullopt;
}

// As deal, each card followed by the demoted-total refresh that closes every hit/stand advice,
// so the hand reads the same whichever strategy tables are linked.
inline void deal_counting_aces(BJ& bj, Hand hand, std::initializer_list<Rank> ranks) {
    for (Rank r : ranks) {
        bj.Option1 = hand;
        card(bj, r);
        cnt_aces(bj);
    }
}

// A visibility flag as the comparisons name it: "ins" is also the caption field's name.
inline std::string visible_name(const VisibleFlag& f) {
    return f.member == &Visible::insurance ? "ins visible" : f.name;
}

// Names of the display fields, the selector, the visibility flags and the round, shoe and
// session variables on which two tables differ, in that order.
inline std::vector<std::string> differences(const BJ& a, const BJ& b) {
    std::vector<std::string> out;
    for (const auto& f : kFields)
        if (f.show(a) != f.show(b)) out.push_back(f.name);
    if (a.Option1 != b.Option1) out.push_back("Option1");
    for (const auto& f : kVisibleFlags)
        if (a.visible.*f.member != b.visible.*f.member) out.push_back(visible_name(f));
    for (const auto& c : kCounterVars)
        if (a.*c.member != b.*c.member) out.push_back(c.name);
    for (const auto& r : kSplitResultVars)
        if (a.*r.member != b.*r.member) out.push_back(r.name);
    return out;
}

// What closing a hand or shuffling clears: both hands, the advice and outcome, the selector, the
// split buttons and insurance, and the round's variables.
inline void expect_round_cleared(const BJ& bj) {
    for (const char* f : kPlayerSlotFields)
        EXPECT_EQ(shown(bj, f), "0") << f;
    for (const char* f : kDealerSlotFields)
        EXPECT_EQ(shown(bj, f), "0") << f;
    for (const char* f : {"plcrdtot", "dlcrdtot", "sftot", "need", "hrdtot", "dlrtot"})
        EXPECT_EQ(shown(bj, f), "0") << f;
    for (const char* f : {"resp", "safe", "bust", "Label22"})
        EXPECT_EQ(shown(bj, f), "") << f;
    EXPECT_EQ(bj.Option1, Hand::Player);
    for (const auto& f : kVisibleFlags)
        EXPECT_FALSE(bj.visible.*f.member) << visible_name(f);
    EXPECT_EQ(bj.split_cnt, 0);
    EXPECT_EQ(bj.dbl_flag, 0);
    EXPECT_EQ(bj.sa_one, 0);
    EXPECT_EQ(bj.nors_on, 0);
    EXPECT_EQ(bj.hnd1_done, 0);
    EXPECT_EQ(bj.hnd2_done, 0);
    for (const auto& r : kSplitResultVars)
        EXPECT_EQ(bj.*r.member, Outcome::None) << r.name;
}

} // namespace velmora::testing
