#pragma once
// The table as one action left it, as a text that puts it back exactly: every field and
// variable of the table, the statistics, the rules in force, the round in play as the round log
// has it, and what the shell keeps beside them. The journal keeps the newest one, so that a shoe
// left in play goes on after any end of the run.
//
// Every member is named here once, in each_*(): a member the text should not hold is passed to
// skip(), so that a reader sees what is left out and why. The snapshot tests check that every
// byte of the table and the round log lies in a member named here.
#include <string>
#include <string_view>
#include <type_traits>

#include "core/fields.h"
#include "core/state.h"
#include "rules/rules.h"
#include "ui/shell/round_log.h"

namespace velmora {

class TableSnapshot {
public:
    // What the shell keeps beside the table.
    struct ShellPart {
        std::string last_minbet; // the base unit last confirmed
        int journal_shoe = 0;    // the table's shoe the journal's current shoe is
        bool operator==(const ShellPart&) const = default;
    };

    static std::string write(const BJ& table, const Stats& stats, const Config& rules,
                             const RoundLog& rounds, const ShellPart& shell);
    // All or nothing: false, with nothing changed, for a text this program did not write. A
    // member the text does not name keeps the value of a new table (the text is older than it);
    // the members it names come in the order write() gives them.
    // The round log's closed rounds are not in the text and are left as they are.
    static bool read(std::string_view text, BJ& table, Stats& stats, Config& rules,
                     RoundLog& rounds, ShellPart& shell);

    // The visitor's calls: v(part, name, member) for each member held, and
    // v.skip(name, member) for each one left out.
    template <class Table, class Visit> static void each_table(Table& t, Visit&& v) {
        // The lines keep the names of the fields that showed these counts.
        for (const RankRow& r : kRanks)
            v("table", count_field(r.rank), t.shoe_left[static_cast<std::size_t>(r.rank)]);
        v("table", "Label15", t.cards_left);
        v("table", "Label17", t.Label17);
        v("table", "rcnt", t.count.running);
        v("table", "tcnt", t.count.true_count);
        v("table", "rdx", t.count.decks);
        v("table", "asc", t.count.aces);
        v("table", "arc", t.count.ace_running);
        v("table", "atc", t.count.ace_true);
        v("table", "advant", t.count.advantage);
        v("table", "bet", t.bet);
        // The hands' lines keep the names of the fields that showed them, with the texts shown.
        for (std::size_t i = 0; i < 8; ++i)
            v("table", kPlayerSlotFields[i], t.player.cards[i]);
        for (std::size_t i = 0; i < 8; ++i)
            v("table", kDealerSlotFields[i], t.dealer.cards[i]);
        v("table", "plcrdtot", t.player.held);
        v("table", "dlcrdtot", t.dealer.held);
        v("table", "hrdtot", t.hard);
        v("table", "sftot", t.soft);
        v("table", "need", t.need);
        v("table", "dlrtot", t.dealer_total);
        v("table", "safe", t.hit_safe);
        v("table", "bust", t.hit_bust);
        v("table", "Label3", t.hand_kind);
        v("table", "resp", t.advice);
        v("table", "ins", t.insurance);
        v("table", "Label22", t.outcome);
        // The hands counted, as the labels showed them and again as numbers below.
        v("table", "Label19", t.hands_shoe);
        v("table", "Label21", t.hands_sess);
        v("table", "Label24", t.Label24);
        v("table", "Option1", t.Option1);
        for (const VisibleFlag& f : kVisibleFlags)
            v("visible", f.name, t.visible.*f.member);
        v("table", "pl_slot", t.pl_slot);
        v("table", "dl_slot", t.dl_slot);
        v("table", "pl_vals", t.pl_vals);
        v("table", "dl_vals", t.dl_vals);
        v("table", "pl_total", t.pl_total);
        v("table", "dl_total", t.dl_total);
        v("table", "left_a", t.left_a);
        v("table", "left_t", t.left_t);
        v("table", "left_9", t.left_9);
        v("table", "left_8", t.left_8);
        v("table", "left_7", t.left_7);
        v("table", "left_6", t.left_6);
        v("table", "left_5", t.left_5);
        v("table", "left_4", t.left_4);
        v("table", "left_3", t.left_3);
        v("table", "left_2", t.left_2);
        v("table", "left_all", t.left_all);
        v("table", "run_cnt", t.run_cnt);
        v("table", "soft_total", t.soft_total);
        v("table", "hands_shoe", t.hands_shoe);
        v("table", "hands_sess", t.hands_sess);
        v("table", "shoe_no", t.shoe_no);
        v("table", "split_cnt", t.split_cnt);
        v("table", "split_tot1", t.split_tot1);
        v("table", "split_tot2", t.split_tot2);
        v("table", "split_tot3", t.split_tot3);
        v("table", "split_res1", t.split_res1);
        v("table", "split_res2", t.split_res2);
        v("table", "split_res3", t.split_res3);
        v("table", "shoe_cards", t.shoe_cards);
        v("table", "shoe_decks", t.shoe_decks);
        v("table", "ace_surplus", t.ace_surplus);
        v("table", "decks_left", t.decks_left);
        v("table", "decks_left1", t.decks_left1);
        v("table", "dbl_flag", t.dbl_flag);
        v("table", "bse_part", t.bse_part);
        v("table", "bse_val", t.bse_val);
        v("table", "adv_tc", t.adv_tc);
        v("table", "sa_one", t.sa_one);
        v("table", "nors_on", t.nors_on);
        v("table", "pl_ace_cnt", t.pl_ace_cnt);
        v("table", "dl_ace_cnt", t.dl_ace_cnt);
        v("table", "hnd1_done", t.hnd1_done);
        v("table", "hnd2_done", t.hnd2_done);
        v("table", "dbj_cnt", t.dbj_cnt);
        v("table", "dbst_cnt", t.dbst_cnt);
        v("table", "dealer_bust_counted", t.dealer_bust_counted);
        v("table", "dealer_natural_counted", t.dealer_natural_counted);
        v("table", "burned_unknown", t.burned_unknown);
        v("table", "split_advised", t.split_advised);
        // Work done, not state: a resumed table counts its own.
        v.skip("prob_runs", t.prob_runs);
    }

    template <class Log, class Visit> static void each_round(Log& r, Visit&& v) {
        v("round", "id", r.in_play_.id);
        v("round", "shoe", r.in_play_.shoe);
        v("round", "cards", r.in_play_.cards);
        v("round", "advice", r.in_play_.advice);
        v("round", "hands", r.in_play_.hands);
        v("round", "dealer", r.in_play_.dealer);
        v("round", "bet", r.in_play_.bet);
        v("round", "bet_units", r.in_play_.bet_units);
        v("round", "running_count", r.in_play_.running_count);
        v("round", "true_count", r.in_play_.true_count);
        v("round", "advantage", r.in_play_.advantage);
        v("round", "exact_value", r.in_play_.exact_value);
        v("round", "complete", r.in_play_.complete);
        v("round", "player_hand", r.player_hand_);
        v("round", "hands_used", r.hands_used_);
        v("round", "doubled", r.doubled_);
        v("round", "next_exact_value", r.exact_value_);
        // The closed rounds are the journal's own rows; a resumed session reads them from there.
        v.skip("closed", r.closed_);
    }

    template <class S, class Visit> static void each_stats(S& s, Visit&& v) {
        for (const StatsField& f : kStatsFields) {
            if (f.count)
                v("stats", f.name, s.*f.count);
            else
                v("stats", f.name, s.*f.rate);
        }
    }

    template <class Rules, class Visit> static void each_rules(Rules& rules, Visit&& v) {
        for (const KeyInfo& k : kKeys) {
            bool on = rules[k.key];
            v("rules", k.name, on);
            if constexpr (!std::is_const_v<Rules>) rules.set(k.key, on);
        }
        v("rules", "minbet", rules.minbet);
    }

    template <class Part, class Visit> static void each_shell(Part& s, Visit&& v) {
        v("shell", "last_minbet", s.last_minbet);
        v("shell", "journal_shoe", s.journal_shoe);
    }
};

// The cards seen of the shoe on the table since it was set up (a Shuffle, Reset All or an
// Accept): the cards taken from it whose rank was entered, a burn card of known rank included.
// A shoe with none is not in play: there is nothing of it to resume.
int cards_seen(const BJ& table);

} // namespace velmora
