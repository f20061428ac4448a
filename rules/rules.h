#pragma once
// The table rules record and its stored settings. Procedures read a rule at the moment they need
// it and never keep a copy, so a rule changed in the open rules window takes effect at once.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

enum class Key : std::size_t {
    DD1, DD2, DD3, DD4, // "Double Down"
    SA1, SA2,           // "Splitting Aces"
    RS0, RS3, RS4,      // "Re-Splitting Hands"
    DAS, NDAS,          // "DD After Split"
    D4, D6, D8,         // "Decks In Shoe"
    Nors, Surr, Burn, ASC,
    count
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::count);

enum class Group { DoubleDown, SplittingAces, ReSplitting, DoubleAfterSplit, Decks, Switch };

struct KeyInfo {
    Key key;
    const char* name;    // the settings key
    const char* control; // the control's name in the rules window
    Group group;
    bool default_on;
};

// One row a key, in the order the keys are loaded.
// clang-format off
inline constexpr std::array<KeyInfo, kKeyCount> kKeys{{
    {Key::DD1,  "DD1",  "Option2(3)", Group::DoubleDown,       false},
    {Key::DD2,  "DD2",  "Option2(0)", Group::DoubleDown,       true},
    {Key::DD3,  "DD3",  "Option2(1)", Group::DoubleDown,       false},
    {Key::DD4,  "DD4",  "Option2(2)", Group::DoubleDown,       false},
    {Key::SA1,  "SA1",  "Option3(0)", Group::SplittingAces,    true},
    {Key::SA2,  "SA2",  "Option3(1)", Group::SplittingAces,    false},
    {Key::RS0,  "RS0",  "Option4(1)", Group::ReSplitting,      false},
    {Key::RS3,  "RS3",  "Option4(2)", Group::ReSplitting,      false},
    {Key::RS4,  "RS4",  "Option4(0)", Group::ReSplitting,      true},
    {Key::DAS,  "DAS",  "Option5(0)", Group::DoubleAfterSplit, true},
    {Key::NDAS, "NDAS", "Option5(1)", Group::DoubleAfterSplit, false},
    {Key::D4,   "4D",   "Option6(0)", Group::Decks,            false},
    {Key::D6,   "6D",   "Option6(1)", Group::Decks,            true},
    {Key::D8,   "8D",   "Option6(2)", Group::Decks,            false},
    {Key::Nors, "Nors", "chkNors",    Group::Switch,           true},
    {Key::Surr, "Surr", "Check2",     Group::Switch,           false},
    {Key::Burn, "Burn", "Check1",     Group::Switch,           false},
    {Key::ASC,  "ASC",  "chkUseAce",  Group::Switch,           true},
}};
// clang-format on

// The order in which Accept writes the keys.
inline constexpr std::array<Key, kKeyCount> kStoreOrder{
    Key::DD1, Key::DD2, Key::DD3,  Key::DD4, Key::SA1, Key::SA2,  Key::Nors, Key::RS0, Key::RS3,
    Key::RS4, Key::DAS, Key::NDAS, Key::D4,  Key::D6,  Key::D8,   Key::Surr, Key::Burn, Key::ASC};

constexpr const KeyInfo& info(Key k) { return kKeys[static_cast<std::size_t>(k)]; }
std::optional<Key> key_named(std::string_view name);

inline constexpr const char* kApplication = "Velmora";
inline constexpr const char* kSection = "Settings";
inline constexpr const char* kDefaultMinbet = "10";

class Config {
public:
    Config(); // the first-start rules

    bool operator[](Key k) const { return on_[static_cast<std::size_t>(k)]; }
    // Selecting an option clears the other options of its group; a switch is set as given.
    void select(Key k);
    void set_switch(Key k, bool checked);
    // Raw write, as loading does: a false value clears only this option.
    void set(Key k, bool value) { on_[static_cast<std::size_t>(k)] = value; }
    bool any_selected(Group g) const;

    std::string minbet = kDefaultMinbet; // the base unit, as typed

private:
    std::array<bool, kKeyCount> on_{};
};

// The per-user settings store, section "Settings" of application "Velmora".
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string get(const std::string& key, const std::string& fallback) const = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
    // Makes the written values durable; false when they could not be written.
    virtual bool commit() { return true; }
};

// A store in memory, for the tests and the replay driver. Keeps the keys in the order written.
class MemoryStore : public SettingsStore {
public:
    std::string get(const std::string& key, const std::string& fallback) const override;
    void set(const std::string& key, const std::string& value) override;
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    bool has(const std::string& key) const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

void load_rules(Config& rules, const SettingsStore& store);
// Writes all eighteen keys; false when the store could not make them durable.
bool store_rules(const Config& rules, SettingsStore& store);

} // namespace velmora
