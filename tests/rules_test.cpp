// The table rules record: its first-start state, loading from and storing to the settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "rules/rules.h"

namespace {

using namespace velmora;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Values go in through set in list order, so a test can seed some of the keys and leave the others
// missing.
MemoryStore store_with(std::initializer_list<std::pair<const char*, const char*>> values) {
    MemoryStore s;
    for (const auto& [k, v] : values)
        s.set(k, v);
    return s;
}

// Walks kKeys, so the result comes out in table order whatever the order of selection; two records
// give equal lists exactly when the same keys are on.
std::vector<Key> selected(const Config& c) {
    std::vector<Key> on;
    for (const auto& k : kKeys)
        if (c[k.key]) on.push_back(k.key);
    return on;
}

// The order has to follow kKeys, because vectors compare element by element. It differs from the
// store order: Nors and ASC come last here, while the store writes Nors right after SA2.
const std::vector<Key> kFirstStart{Key::DD2, Key::SA1,  Key::RS4, Key::DAS,
                                   Key::D6,  Key::Nors, Key::ASC};

TEST(Rules, FirstStartRecord) {
    Config c;
    EXPECT_EQ(selected(c), kFirstStart);
    EXPECT_EQ(c.minbet, "10");
}

// Options and switches are moved off their defaults first, so a load that skipped missing keys
// would leave DD4, RS0, D8 or Surr on and Nors off.
TEST(Rules, EmptyStoreLoadsTheFirstStartRecordWhateverWasSelectedBefore) {
    Config c;
    c.select(Key::DD4);
    c.select(Key::RS0);
    c.select(Key::D8);
    c.set_switch(Key::Surr, true);
    c.set_switch(Key::Nors, false);
    load_rules(c, MemoryStore{});
    EXPECT_EQ(selected(c), kFirstStart);
}

// select works within one group: DD3 turns DD2 off but leaves SA1 and D6 on. Switches do not
// exclude each other, so Burn goes on beside ASC.
TEST(Rules, SelectClearsTheRestOfItsGroupOnly) {
    Config c;
    c.select(Key::DD3);
    EXPECT_TRUE(c[Key::DD3]);
    EXPECT_FALSE(c[Key::DD2]);
    EXPECT_TRUE(c[Key::SA1]);
    EXPECT_TRUE(c[Key::D6]);
    c.select(Key::D8);
    EXPECT_FALSE(c[Key::D6]);
    EXPECT_TRUE(c[Key::DD3]);
    c.set_switch(Key::Burn, true);
    EXPECT_TRUE(c[Key::Burn]);
    EXPECT_TRUE(c[Key::ASC]);
    // set writes a single key without touching its group, so clearing D8 leaves Decks with no
    // option selected while DoubleDown still has DD3.
    c.set(Key::D8, false);
    EXPECT_FALSE(c.any_selected(Group::Decks));
    EXPECT_TRUE(c.any_selected(Group::DoubleDown));
}

TEST(Rules, StoreWritesAllEighteenKeysInStoreOrder) {
    Config c;
    c.select(Key::DD1);
    c.select(Key::RS3);
    c.select(Key::D4);
    c.set_switch(Key::Surr, true);
    c.set_switch(Key::ASC, false);
    c.minbet = "25";
    MemoryStore s;
    EXPECT_TRUE(store_rules(c, s));
    // The entries are compared as an ordered list, which fixes the write order as well as the
    // texts: options are stored as True or False, switches as 1 or 0.
    const Entries expected{
        {"DD1", "True"},  {"DD2", "False"},  {"DD3", "False"}, {"DD4", "False"}, {"SA1", "True"},
        {"SA2", "False"}, {"Nors", "1"},     {"RS0", "False"}, {"RS3", "True"},  {"RS4", "False"},
        {"DAS", "True"},  {"NDAS", "False"}, {"4D", "True"},   {"6D", "False"},  {"8D", "False"},
        {"Surr", "1"},    {"Burn", "0"},     {"ASC", "0"},
    };
    EXPECT_EQ(s.entries(), expected);
    // The base unit is not among the stored keys, so the "25" set above lasts no longer than this
    // record.
    EXPECT_FALSE(s.has("minbet"));
}

TEST(Rules, StoringTwiceRewritesTheSameEighteenKeys) {
    Config c;
    MemoryStore s;
    store_rules(c, s);
    // The first store wrote 6D as "True". The second has to write "False" over it; storing just
    // the selected keys would leave that old "True" beside the new 8D.
    c.select(Key::D8);
    store_rules(c, s);
    EXPECT_EQ(s.entries().size(), kKeyCount);
    EXPECT_EQ(s.get("8D", "?"), "True");
    EXPECT_EQ(s.get("6D", "?"), "False");
}

TEST(Rules, NextRunLoadsWhatWasStoredAndTheBaseUnitIsTenAgain) {
    // Each group and each switch is moved off its first-start value, so a key that load_rules
    // failed to read would fall back to its default and show as a difference.
    Config c;
    c.select(Key::DD4);
    c.select(Key::SA2);
    c.select(Key::RS0);
    c.select(Key::NDAS);
    c.select(Key::D8);
    c.set_switch(Key::Nors, false);
    c.set_switch(Key::Surr, true);
    c.set_switch(Key::Burn, true);
    c.set_switch(Key::ASC, false);
    c.minbet = "5";
    MemoryStore s;
    store_rules(c, s);

    Config next;
    load_rules(next, s);
    EXPECT_EQ(selected(next), selected(c));
    EXPECT_EQ(next.minbet, "10");
}

TEST(Rules, LaterTrueKeyOfAGroupWins) {
    Config c;
    // Keys are read in order and a "True" one clears the earlier choice of its group: DD1 is on
    // until DD3 is read, and 4D until 8D is read.
    load_rules(c, store_with({{"DD1", "True"},
                              {"DD2", "False"},
                              {"DD3", "True"},
                              {"DD4", "False"},
                              {"4D", "True"},
                              {"6D", "False"},
                              {"8D", "True"}}));
    EXPECT_TRUE(c[Key::DD3]);
    EXPECT_FALSE(c[Key::DD1]);
    EXPECT_TRUE(c[Key::D8]);
    EXPECT_FALSE(c[Key::D4]);
}

TEST(Rules, MissingKeyTakesItsDefaultEvenAfterAnEarlierTrueKey) {
    // RS4 is missing and defaults to "True", and it is read after RS0.
    Config c;
    // RS0 is selected first, the missing RS3 counts as "False", then the missing RS4 counts as
    // "True" and clears RS0. A partly stored group can thus lose its stored choice.
    load_rules(c, store_with({{"RS0", "True"}}));
    EXPECT_TRUE(c[Key::RS4]);
    EXPECT_FALSE(c[Key::RS0]);
}

TEST(Rules, GroupWithNoTrueKeyTakesItsDefaultOption) {
    Config c;
    // The four switches are left out of the store and take their own defaults, which is why the
    // whole record can be compared with kFirstStart.
    load_rules(c, store_with({{"DD1", "False"},
                              {"DD2", "False"},
                              {"DD3", "False"},
                              {"DD4", "False"},
                              {"4D", "False"},
                              {"6D", "False"},
                              {"8D", "False"},
                              {"DAS", "False"},
                              {"NDAS", "False"},
                              {"RS0", "False"},
                              {"RS3", "False"},
                              {"RS4", "False"},
                              {"SA1", "False"},
                              {"SA2", "False"}}));
    EXPECT_EQ(selected(c), kFirstStart);
}

TEST(Rules, OptionTextOtherThanTrueOrFalseReadsAsMissing) {
    struct Case {
        const char* key;
        const char* stored;
        Key expected; // the selected option of the key's group
    };
    // 4D is stored "True" in every case; 6D and 8D are read after it.
    const Case cases[] = {
        {"6D", "maybe", Key::D6}, // missing 6D defaults to "True"
        {"6D", "true", Key::D6},  {"6D", "1", Key::D6},
        {"6D", "", Key::D6},      {"8D", "yes", Key::D4}, // missing 8D defaults to "False"
        {"8D", "TRUE", Key::D4},  {"6D", "False", Key::D4},
    };
    // With 6D stored as "maybe", 4D is selected first and 6D then reads as its default "True" and
    // replaces it. With 8D stored as "yes" the default is "False", so D4 stays.
    for (const auto& c : cases) {
        Config rules;
        MemoryStore s = store_with({{"4D", "True"}, {"6D", "False"}, {"8D", "False"}});
        s.set(c.key, c.stored);
        load_rules(rules, s);
        EXPECT_TRUE(rules[c.expected]) << c.key << "=\"" << c.stored << '"';
        // The flags add up as 0 or 1, so a sum of 1 means that the deck group holds exactly one
        // option.
        int on = rules[Key::D4] + rules[Key::D6] + rules[Key::D8];
        EXPECT_EQ(on, 1) << c.key << "=\"" << c.stored << '"';
    }
}

TEST(Rules, SwitchTextOtherThanOneOrZeroReadsAsMissing) {
    struct Case {
        const char* stored;
        bool nors, surr; // defaults: Nors checked, Surr unchecked
    };
    // Both switches get the same text because their defaults are opposite: "2" leaves Nors on and
    // Surr off, a pair that neither a reading as 1 nor one as 0 would give.
    const Case cases[] = {
        {"1", true, true}, {"0", false, false}, {"True", true, false}, {"2", true, false},
        {"", true, false}, {"-1", true, false}, {"yes", true, false},
    };
    for (const auto& c : cases) {
        Config rules;
        load_rules(rules, store_with({{"Nors", c.stored}, {"Surr", c.stored}}));
        EXPECT_EQ(rules[Key::Nors], c.nors) << '"' << c.stored << '"';
        EXPECT_EQ(rules[Key::Surr], c.surr) << '"' << c.stored << '"';
    }
}

TEST(Rules, StoreReportsWhenTheValuesCouldNotBeMadeDurable) {
    // Replacing commit alone lets the values go in as usual, so the test isolates how store_rules
    // passes on the result of commit.
    struct Unwritable : MemoryStore {
        bool commit() override { return false; }
    } s;
    EXPECT_FALSE(store_rules(Config{}, s));
}

TEST(Rules, KeysByName) {
    // Lookup goes by the stored name, not the enumerator: "4D" finds Key::D4 while "D4" finds
    // nothing. The base unit is part of Config but has no key, so "minbet" finds nothing either.
    EXPECT_EQ(key_named("4D"), Key::D4);
    EXPECT_EQ(key_named("8D"), Key::D8);
    EXPECT_EQ(key_named("Nors"), Key::Nors);
    EXPECT_EQ(key_named("ASC"), Key::ASC);
    EXPECT_EQ(key_named("minbet"), std::nullopt);
    EXPECT_EQ(key_named("D4"), std::nullopt);
    EXPECT_EQ(key_named(""), std::nullopt);
}

} // namespace
