// The table's snapshot: over seeded random sessions every state reads back exactly, every byte
// of the table and the round log lies in a member the snapshot names, and a text it did not
// write changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "support/action_decoder.h"
#include "support/scripted_host.h"
#include "table/table.h"
#include "ui/shell/table_snapshot.h"

namespace velmora {
namespace {

bool same_rules(const Config& a, const Config& b) {
    for (const KeyInfo& k : kKeys)
        if (a[k.key] != b[k.key]) return false;
    return a.minbet == b.minbet;
}

TEST(TableSnapshot, EveryStateOfRandomSessionsReadsBackExactly) {
    std::size_t states = 0, in_play = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        replay::Driver d;
        std::ostream discard(nullptr);
        const auto actions = testing::seeded_session(seed, 700, 600);
        for (std::size_t i = 0; i < actions.size(); ++i) {
            d.apply(actions[i], discard);
            const Shell& s = d.shell();
            const TableSnapshot::ShellPart shell{"12.5", static_cast<int>(i)};
            const std::string text =
                TableSnapshot::write(s.table(), s.stats(), s.rules(), s.rounds(), shell);

            // read() builds every member it holds afresh from the text: the table is a copy only
            // to be bound to the same records (same_state compares them), the round log only to
            // keep the same list of closed rounds, which the text does not hold.
            BJ table = s.table();
            Config rules;
            Stats stats;
            RoundLog rounds = s.rounds();
            TableSnapshot::ShellPart shell_back;
            ASSERT_TRUE(TableSnapshot::read(text, table, stats, rules, rounds, shell_back))
                << "seed " << seed << " action " << i << ":\n"
                << text;
            ASSERT_TRUE(s.table().same_state(table)) << "seed " << seed << " action " << i;
            ASSERT_EQ(stats, s.stats());
            ASSERT_TRUE(same_rules(rules, s.rules()));
            ASSERT_TRUE(rounds == s.rounds());
            ASSERT_EQ(shell_back, shell);
            ASSERT_EQ(TableSnapshot::write(table, stats, rules, rounds, shell_back), text);
            ++states;
            in_play += s.rounds().in_play().cards.empty() ? 0 : 1;
        }
    }
    std::printf("%zu states, %zu with a round in play\n", states, in_play);
    EXPECT_GT(states, 3000u);
    EXPECT_GT(in_play, states / 3);
}

// The bytes of a T that its constructor writes, found by building it over two patterns.
template <class T, class Build> std::vector<bool> written_bytes(Build build) {
    std::vector<bool> written(sizeof(T));
    for (const unsigned char pattern : {0xA5, 0x5A}) {
        alignas(T) unsigned char storage[sizeof(T)];
        std::memset(storage, pattern, sizeof storage);
        T* t = build(storage);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, storage, sizeof bytes);
        t->~T();
        for (std::size_t i = 0; i < sizeof(T); ++i)
            if (bytes[i] != pattern) written[i] = true;
    }
    return written;
}

// Marks the bytes of every member the snapshot names, held or skipped.
struct Coverage {
    const unsigned char* base;
    std::vector<bool> covered;
    std::vector<std::string> names; // the member each byte belongs to

    Coverage(const void* object, std::size_t size)
        : base(static_cast<const unsigned char*>(object)), covered(size), names(size) {}
    template <class T> void mark(const std::string& name, const T& member) {
        const auto* at = reinterpret_cast<const unsigned char*>(&member);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            covered[static_cast<std::size_t>(at - base) + i] = true;
            names[static_cast<std::size_t>(at - base) + i] = name;
        }
    }
    template <class T> void operator()(const char* part, const char* name, const T& member) {
        mark(std::string(part) + "." + name, member);
    }
    template <class T> void skip(const char* name, const T& member) { mark(name, member); }
};

// Every byte the constructor writes lies in a member the snapshot names, apart from `others`.
void expect_covered(const std::vector<bool>& written, const Coverage& c, const char* type) {
    std::string after = "the start";
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (c.covered[i]) after = c.names[i];
        EXPECT_TRUE(!written[i] || c.covered[i])
            << "byte " << i << " of " << type << ", after " << after
            << ", is in a member that TableSnapshot neither holds nor skips: add it there";
    }
}

TEST(TableSnapshot, NamesEveryMemberOfTheTableAndTheRoundLog) {
    testing::ScriptedHost host;
    Config rules;
    Stats stats;
    {
        const auto written =
            written_bytes<BJ>([&](void* at) { return new (at) BJ(rules, stats, host); });
        alignas(BJ) unsigned char storage[sizeof(BJ)];
        BJ* t = new (storage) BJ(rules, stats, host);
        Coverage c(t, sizeof(BJ));
        TableSnapshot::each_table(*t, c);
        // The records the table is built with are its three pointers, found by their values.
        for (const void* record :
             {static_cast<const void*>(&rules), static_cast<const void*>(&stats),
              static_cast<const void*>(&host)})
            for (std::size_t i = 0; i + sizeof(void*) <= sizeof(BJ); i += alignof(void*))
                if (std::memcmp(storage + i, &record, sizeof(void*)) == 0)
                    c.mark("the records", *reinterpret_cast<const void* const*>(storage + i));
        expect_covered(written, c, "BJ");
        t->~BJ();
    }
    {
        const auto written = written_bytes<RoundLog>([](void* at) { return new (at) RoundLog; });
        RoundLog log;
        Coverage c(&log, sizeof(RoundLog));
        TableSnapshot::each_round(log, c);
        expect_covered(written, c, "RoundLog");
    }
    {
        const auto written = written_bytes<Stats>([](void* at) { return new (at) Stats; });
        Stats s;
        Coverage c(&s, sizeof(Stats));
        TableSnapshot::each_stats(s, c);
        expect_covered(written, c, "Stats");
    }
}

TEST(TableSnapshot, ATextItDidNotWriteChangesNothing) {
    testing::Table t;
    t.bj.cards_left = 300;
    t.bj.run_cnt = 4;
    RoundLog rounds;
    const std::string good = TableSnapshot::write(t.bj, t.stats, t.rules, rounds, {"10", 2});
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another header", with("velmora-table 1", "velmora-table 2")},
        {"a member this program does not know", good + "table.later 1\n"},
        {"a member named twice", good + "table.run_cnt 5\n"},
        {"a line without a value", good + "table.run_cnt\n"},
        {"a count past 16 bits", with("table.run_cnt 4", "table.run_cnt 40000")},
        {"a selector position there is not", with("table.Option1 1", "table.Option1 7")},
        {"a number with more after it", with("table.run_cnt 4", "table.run_cnt 4x")},
        {"a switch that is not 0 or 1", with("rules.Burn 0", "rules.Burn 2")},
        {"an escape cut short", with("table.bet 1\\x20Unit", "table.bet 1\\x2")},
        {"a list item short of a field", with("round.doubled 0,0,0,0", "round.doubled 0,0,0")},
    };
    for (const auto& c : cases) {
        testing::Table into;
        RoundLog log;
        TableSnapshot::ShellPart shell{"7", 9};
        EXPECT_FALSE(TableSnapshot::read(c.text, into.bj, into.stats, into.rules, log, shell))
            << c.why;
        EXPECT_EQ(shown(into.bj, "Label15"), "52") << c.why;
        EXPECT_EQ(into.bj.run_cnt, 0) << c.why;
        EXPECT_EQ(shell, (TableSnapshot::ShellPart{"7", 9})) << c.why;
    }
    // A text older than a member leaves that member as a new table has it.
    testing::Table into;
    RoundLog log;
    TableSnapshot::ShellPart shell;
    into.bj.burned_unknown = 3;
    ASSERT_TRUE(TableSnapshot::read(with("table.burned_unknown 0\n", ""), into.bj, into.stats,
                                    into.rules, log, shell));
    EXPECT_EQ(into.bj.burned_unknown, 0);
    EXPECT_EQ(shown(into.bj, "Label15"), "300");
}

// Before the first shoe is set up the remaining counts show blank, and journals of earlier
// versions wrote them so: such a text still reads, into a table that shows them blank.
TEST(TableSnapshot, BlankCountsOfATableNotYetSetUpRead) {
    testing::Table t;
    RoundLog rounds;
    std::string text = TableSnapshot::write(t.bj, t.stats, t.rules, rounds, {});
    for (const RankRow& r : kRanks) {
        const std::string line = std::string("table.") + count_field(r.rank) + " 0\n";
        const auto at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        text.replace(at, line.size(), std::string("table.") + count_field(r.rank) + " \n");
    }
    testing::Table into;
    icount(into.bj);
    TableSnapshot::ShellPart shell;
    ASSERT_TRUE(TableSnapshot::read(text, into.bj, into.stats, into.rules, rounds, shell));
    for (const Field& f : kFields)
        EXPECT_EQ(f.show(into.bj), f.show(t.bj)) << f.name;
    EXPECT_EQ(shown(into.bj, "Text1"), "");
}

} // namespace
} // namespace velmora
