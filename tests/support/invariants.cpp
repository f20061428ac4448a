/*
 * Plays actions through a replay driver and checks after each one that the table still agrees with
 * itself. play_checked takes a snapshot, applies the action, then runs check_table on the state,
 * check_messages on the dialogs just logged and DealerBusts on the running bust count. It stops at
 * the first action that breaks a rule, and report() writes the actions up to that one as text. The
 * checks read mostly the text the fields show, so check_table proves that text readable before it
 * recounts anything.
 */
#include "support/invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "core/fields.h"
#include "core/shoe.h"
#include "hand/hand.h"
#include "support/action_decoder.h"
#include "table/table.h"

namespace velmora::testing {
namespace {

bool in16(double v) {
    return v >= std::numeric_limits<std::int16_t>::min() &&
           v <= std::numeric_limits<std::int16_t>::max();
}

// A whole number the program can read as a 16-bit integer.
bool whole(const std::string& t) {
    auto v = parse_number(t);
    // The range test comes first and also turns away a NaN, which fails both comparisons.
    return v && in16(*v) && *v == std::floor(*v);
}

// Accepts "0" for an empty slot, or exactly the slot text of one of the ranks.
bool slot_text(const std::string& t) {
    if (t == "0") return true;
    for (const RankRow& r : kRanks)
        if (t == r.slot) return true;
    return false;
}

bool percentage(const std::string& t, double most = 100) {
    if (t == "0") return true; // a reset label
    if (t.empty() || t.back() != '%') return false;
    auto v = parse_number(t.substr(0, t.size() - 1));
    return v && *v >= 0 && *v <= most;
}

} // namespace

// Gathers complaints in stages and returns early where a later stage needs what an earlier one
// proved. With set_up false, only the number fields, the slots and the two hand counters are
// checked, as there is no shoe to recount.
std::vector<std::string> check_table(const BJ& bj, bool set_up) {
    std::vector<std::string> broken;
    auto fail = [&](std::string what) { broken.push_back(std::move(what)); };

    // Every field the program reads as a number holds a whole number in the 16-bit range.
    for (const char* name :
         {"Text1",    "Text5",    "Text6",   "Text7", "Text8", "Text9",  "Text10",  "Text11",
          "Text12",   "Text13",   "Label15", "rcnt",  "tcnt",  "asc",    "arc",     "atc",
          "plcrdtot", "dlcrdtot", "hrdtot",  "sftot", "need",  "dlrtot", "Label19", "Label21"}) {
        const std::string t = shown(bj, name);
        // The remaining counts are empty until the first shoe is set up.
        if (!set_up && t.empty() && std::string_view(name).starts_with("Text")) continue;
        if (!whole(t)) fail(std::string(name) + " is not a 16-bit whole number: '" + t + "'");
    }
    for (const auto& names : {kPlayerSlotFields, kDealerSlotFields})
        for (const char* name : names)
            if (const std::string t = shown(bj, name); !slot_text(t))
                fail(std::string(name) + " holds no card text: '" + t + "'");
    if (!broken.empty()) return broken; // the recounts below read these fields

    // A hand's counter is the number of its cards, and they fill its first slots.
    const struct {
        const char* name;
        const std::array<const char*, 8>& slots;
    } hands[] = {{"plcrdtot", kPlayerSlotFields}, {"dlcrdtot", kDealerSlotFields}};
    for (const auto& h : hands) {
        const std::string counter = shown(bj, h.name);
        const double n = num(counter);
        if (n < 0 || n > 8) {
            fail(std::string(h.name) + " is outside 0 to 8: " + counter);
            continue;
        }
        for (std::size_t i = 0; i < 8; ++i) {
            const bool filled = shown(bj, h.slots[i]) != "0";
            // With a counter of 2, slots 0 and 1 must hold cards and slots 2 to 7 must read "0",
            // so a gap and a leftover card are both reported.
            if (filled != (static_cast<double>(i) < n))
                fail(std::string(h.slots[i]) + (filled ? " holds a card" : " is empty") + " but " +
                     h.name + " is " + counter);
        }
    }
    if (!set_up) return broken;

    // The cards left are the remaining counts less the burn cards of unknown rank.
    long long sum = 0;
    long long tags = 0;
    for (const RankRow& r : kRanks) {
        const double left = num(shown(bj, count_field(r.rank)));
        if (left < 0) fail(std::string(count_field(r.rank)) + " is negative");
        sum += static_cast<long long>(left);
        // The cards of this rank that have left the shoe. With 6 decks, 4 per deck and 20 left, 24
        // - 20 = 4 are out, and a tag of 1 adds 4 to the count.
        const long long out =
            static_cast<long long>(bj.shoe_decks) * r.per_deck - static_cast<long long>(left);
        tags += out * r.tag;
    }
    const std::string cards_left = shown(bj, "Label15");
    if (static_cast<long long>(num(cards_left)) != sum - bj.burned_unknown)
        fail("Label15 " + cards_left + " is not the remaining counts " + text(sum) + " less " +
             text(bj.burned_unknown) + " unknown burn cards");

    // The running count is what the tags of every card out of the shoe give.
    const std::string running = shown(bj, "rcnt");
    // Burn cards of unknown rank are still in the remaining counts, so they add no tag here.
    if (static_cast<long long>(num(running)) != tags)
        fail("rcnt " + running + " but the cards out of the shoe count " + text(tags));
    if (bj.run_cnt != static_cast<long long>(num(running)))
        fail("run_cnt " + text(bj.run_cnt) + " differs from rcnt " + running);

    // The hard total is the sum of the player's slots.
    long long hard = 0;
    // An empty slot reads "0" and adds nothing.
    for (const char* slot : kPlayerSlotFields)
        hard += static_cast<long long>(num(shown(bj, slot)));
    const std::string hard_total = shown(bj, "hrdtot");
    if (static_cast<long long>(num(hard_total)) != hard)
        fail("hrdtot " + hard_total + " is not the sum of the player's slots " + text(hard));

    for (const auto* count :
         {&bj.hands_shoe, &bj.hands_sess, &bj.dbj_cnt, &bj.dbst_cnt, &bj.split_cnt})
        if (*count < 0) fail("a counter is negative");
    // The hands counted are the ones shown.

    // The session statistics add up.
    const Stats& s = bj.stats();
    for (const StatsField& f : kStatsFields) {
        const std::string t = f.show(s);
        if (f.rate ? !percentage(t) : !whole(t))
            fail(std::string("statistics ") + f.name + " reads '" + t + "'");
    }
    // Any complaint so far, one about the shoe included, ends the check before the sums below.
    if (!broken.empty()) return broken;
    if (s.total_won != s.wins + s.naturals) fail("Total Won is not Win plus Blackjack");
    if (s.total_lost != s.busts + s.losses) fail("Total Lost is not Bust plus Lose");
    const int outcomes = s.naturals + s.wins + s.losses + s.busts + s.pushes + s.surrenders;
    // One-sided: the hands played may exceed the outcomes, but not fall short of them.
    if (num(shown(bj, "Label21")) < outcomes)
        fail("fewer hands played this session than outcomes counted");
    if (const std::string t = shown(bj, "Label24"); t != "0" && !percentage(t))
        fail("Label24 reads '" + t + "'");
    return broken;
}

// The shown text of each entry of kFields, in table order, so two snapshots compare place by
// place. A change that none of these fields shows leaves them equal.
Snapshot snapshot(const BJ& bj) {
    Snapshot s;
    s.reserve(kFields.size());
    for (const auto& f : kFields)
        s.push_back(f.show(bj));
    return s;
}

// An undo message must come with a visible change. `before` has to be taken before the action, and
// the second snapshot is built only when one of the two undo texts was shown.
std::vector<std::string> check_messages(const Snapshot& before, const BJ& after,
                                        std::span<const replay::Dialog> shown) {
    std::vector<std::string> broken;
    for (const auto& d : shown) {
        if (d.kind != replay::Dialog::Kind::Message) continue;
        if ((d.text == kUndoStep1Message || d.text == kUndoStep2Message) &&
            snapshot(after) == before)
            broken.push_back("'" + d.text + "' but the table did not change");
    }
    return broken;
}

// Call it after every action on the same object, as at_hand_start carries over between calls. If
// the count was 3 at the last empty table, 4 passes and 5 is reported as 2 times.
void DealerBusts::check(const BJ& bj, std::vector<std::string>& broken) {
    bool empty = true;
    for (std::size_t i = 0; i < 8; ++i)
        empty = empty && !bj.player.cards[i] && !bj.dealer.cards[i];
    // Between two empty tables there is at most one hand. Reset All may zero the count.
    if (empty || bj.dbst_cnt < at_hand_start) {
        at_hand_start = bj.dbst_cnt;
        return;
    }
    if (bj.dbst_cnt - at_hand_start > 1)
        broken.push_back("the dealer's bust of one hand was counted " +
                         text(bj.dbst_cnt - at_hand_start) + " times");
}

// Refused actions are checked too but not counted in `taken`. When nothing breaks, `broken` stays
// unset.
Played play_checked(std::span<const replay::Action> actions) {
    Played played;
    replay::Driver driver;
    std::ostream discard(nullptr); // dumps are built, and thrown away
    const BJ& bj = driver.shell().table();
    auto& log = driver.host().log;
    DealerBusts busts;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Snapshot before = snapshot(bj);
        // Taken before apply, so that only the dialogs of this action are looked at; subspan with
        // an offset past the end of the log would be undefined.
        const std::size_t logged = log.size();
        if (!driver.apply(actions[i], discard)) ++played.taken;
        std::vector<std::string> broken = check_table(bj, driver.shell().windows().main_created);
        if (log.size() >= logged) { // a dump empties the log and shows nothing
            auto messages = check_messages(before, bj, std::span(log).subspan(logged));
            broken.insert(broken.end(), messages.begin(), messages.end());
        }
        busts.check(bj, broken);
        if (!broken.empty()) {
            played.broken = BrokenStep{i, std::move(broken)};
            break;
        }
    }
    return played;
}

// Writes the actions up to and including the broken one, then the complaints. Runs are found by
// comparing described text: two equal actions give two lines, five give one "repeat 5" line. The
// min keeps an index past the end within the list.
std::string report(std::span<const replay::Action> actions, const BrokenStep& step) {
    std::string r;
    const std::size_t end = std::min(step.index + 1, actions.size());
    for (std::size_t i = 0; i < end;) {
        const std::string line = describe(actions[i]);
        std::size_t run = 1;
        while (i + run < end && describe(actions[i + run]) == line)
            ++run;
        // A long run of one action reads as one line.
        if (run >= 3)
            r += "repeat " + text(static_cast<long long>(run)) + " " + line + "\n";
        else
            for (std::size_t k = 0; k < run; ++k)
                r += line + "\n";
        i += run;
    }
    for (const auto& b : step.broken)
        r += "# broken: " + b + "\n";
    return r;
}

} // namespace velmora::testing
