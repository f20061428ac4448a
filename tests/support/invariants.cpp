#include "support/invariants.h"

#include <cstdint>
#include <limits>

namespace velmora::testing {
namespace {

bool whole(const std::string& t) {
    auto v = parse_number(t);
    return v && *v == static_cast<double>(static_cast<long long>(*v));
}

bool in16(double v) {
    return v >= std::numeric_limits<std::int16_t>::min() &&
           v <= std::numeric_limits<std::int16_t>::max();
}

bool percentage(const std::string& t) {
    if (t == "0")
        return true; // a reset label
    if (t.empty() || t.back() != '%')
        return false;
    auto v = parse_number(t.substr(0, t.size() - 1));
    return v && *v >= 0 && *v <= 100;
}

} // namespace

std::vector<std::string> check_table(const BJ& bj, bool set_up) {
    std::vector<std::string> broken;
    auto fail = [&](std::string what) { broken.push_back(std::move(what)); };

    // Every field the program reads as a number holds a whole number in the 16-bit range.
    const char* numeric[] = {"Text1",  "Text5",   "Text6",   "Text7",  "Text8",    "Text9",
                             "Text10", "Text11",  "Text12",  "Text13", "Label15",  "rcnt",
                             "tcnt",   "asc",     "arc",     "atc",    "plcrdtot", "dlcrdtot",
                             "hrdtot", "sftot",   "need",    "dlrtot", "Label19",  "Label21"};
    for (const char* name : numeric) {
        const std::string& t = bj.*field_named(name);
        if (!whole(t) || !in16(num(t)))
            fail(std::string(name) + " is not a 16-bit whole number: '" + t + "'");
    }
    for (auto slot : kPlayerSlots)
        if (!whole(bj.*slot))
            fail("a player slot is not a number");
    for (auto slot : kDealerSlots)
        if (!whole(bj.*slot))
            fail("a dealer slot is not a number");
    if (!broken.empty())
        return broken; // the recounts below read these fields

    for (const auto* counter : {&bj.plcrdtot, &bj.dlcrdtot}) {
        const double n = num(*counter);
        if (n < 0 || n > 8)
            fail("a card counter is outside 0 to 8: " + *counter);
    }
    if (!set_up)
        return broken;

    // The cards left are the remaining counts less the burn cards of unknown rank.
    long long sum = 0;
    long long tags = 0;
    for (const RankRow& r : kRanks) {
        const double left = num(bj.*r.field);
        if (left < 0)
            fail(std::string(r.field_name) + " is negative");
        sum += static_cast<long long>(left);
        const long long out = static_cast<long long>(bj.shoe_decks) * r.per_deck -
                              static_cast<long long>(left);
        tags += out * r.tag;
    }
    if (static_cast<long long>(num(bj.Label15)) != sum - bj.burned_unknown)
        fail("Label15 " + bj.Label15 + " is not the remaining counts " + text(sum) + " less " +
             text(bj.burned_unknown) + " unknown burn cards");

    // The running count is what the tags of every card out of the shoe give.
    if (static_cast<long long>(num(bj.rcnt)) != tags)
        fail("rcnt " + bj.rcnt + " but the cards out of the shoe count " + text(tags));
    if (bj.run_cnt != static_cast<long long>(num(bj.rcnt)))
        fail("run_cnt " + text(bj.run_cnt) + " differs from rcnt " + bj.rcnt);

    // The hard total is the sum of the player's slots.
    long long hard = 0;
    for (auto slot : kPlayerSlots)
        hard += static_cast<long long>(num(bj.*slot));
    if (static_cast<long long>(num(bj.hrdtot)) != hard)
        fail("hrdtot " + bj.hrdtot + " is not the sum of the player's slots " + text(hard));

    for (const auto* count : {&bj.hands_shoe, &bj.hands_sess, &bj.dbj_cnt, &bj.dbst_cnt,
                              &bj.split_cnt})
        if (*count < 0)
            fail("a counter is negative");

    // The session statistics add up.
    const Stats& s = bj.stats();
    for (std::size_t i = 0; i < kStatsFields.size(); ++i) {
        const std::string& t = s.*kStatsFields[i].member;
        const bool rate = i >= 8; // the four percentages follow the eight counts
        if (rate ? !percentage(t) : !whole(t))
            fail(std::string("statistics ") + kStatsFields[i].name + " reads '" + t + "'");
    }
    if (!broken.empty())
        return broken;
    if (num(s.Label14) != num(s.Label4) + num(s.Label2))
        fail("Total Won is not Win plus Blackjack");
    if (num(s.Label16) != num(s.Label8) + num(s.Label6))
        fail("Total Lost is not Bust plus Lose");
    const double outcomes = num(s.Label2) + num(s.Label4) + num(s.Label6) + num(s.Label8) +
                            num(s.Label10) + num(s.Label12);
    if (num(bj.Label21) < outcomes)
        fail("fewer hands played this session than outcomes counted");
    if (bj.Label24 != "0" && !percentage(bj.Label24))
        fail("Label24 reads '" + bj.Label24 + "'");
    return broken;
}

} // namespace velmora::testing
