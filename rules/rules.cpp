/*
 * Turns the table rules into stored text and back, with kKeys as the one table that gives each
 * rule its name, group and default. Loading passes every key through Config's own setters, so
 * stored text that names two options of a group still ends with one. Storing writes the keys in
 * kStoreOrder and then commits. MemoryStore stands in for a lasting store and keeps its entries in
 * a plain list.
 */
#include "rules/rules.h"

#include <algorithm>

namespace velmora {

std::optional<Key> key_named(std::string_view name) {
    for (const auto& k : kKeys)
        if (name == k.name)
            return k.key;
    return std::nullopt;
}

// Each option group has exactly one default in kKeys, so a new Config already holds one choice a
// group.
Config::Config() {
    for (const auto& k : kKeys)
        on_[static_cast<std::size_t>(k.key)] = k.default_on;
}

void Config::select(Key k) {
    // info() indexes kKeys by the enum's value, so the rows must stay in enum order.
    const Group g = info(k).group;
    if (g != Group::Switch)
        for (const auto& other : kKeys)
            if (other.group == g)
                set(other.key, false);
    set(k, true);
}

void Config::set_switch(Key k, bool checked) { set(k, checked); }

bool Config::any_selected(Group g) const {
    return std::any_of(kKeys.begin(), kKeys.end(),
                       [&](const KeyInfo& k) { return k.group == g && (*this)[k.key]; });
}

std::string MemoryStore::get(const std::string& key, const std::string& fallback) const {
    for (const auto& [k, v] : entries_)
        if (k == key)
            return v;
    return fallback;
}

void MemoryStore::set(const std::string& key, const std::string& value) {
    for (auto& [k, v] : entries_)
        if (k == key) {
            // Overwriting in place keeps the key at the position of its first write.
            v = value;
            return;
        }
    entries_.emplace_back(key, value);
}

bool MemoryStore::has(const std::string& key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e.first == key; });
}

void load_rules(Config& rules, const SettingsStore& store) {
    // A key whose text is not one the program writes reads as if it were missing.
    for (const auto& k : kKeys) {
        const bool is_switch = k.group == Group::Switch;
        const std::string fallback = is_switch ? (k.default_on ? "1" : "0")
                                               : (k.default_on ? "True" : "False");
        std::string v = store.get(k.name, fallback);
        bool value = k.default_on;
        if (is_switch) {
            if (v == "1" || v == "0")
                value = v == "1";
        } else if (v == "True" || v == "False") {
            value = v == "True";
        }
        // Selecting clears the rest of the group, so the last True in kKeys order wins: DD2 and
        // DD3 both stored as True leave DD3. A False clears its own option alone and cannot undo
        // an earlier selection.
        if (is_switch)
            rules.set_switch(k.key, value);
        else if (value)
            rules.select(k.key);
        else
            rules.set(k.key, false);
    }
    // A group left with no selection takes its default option, so the program always has a full
    // rule set and a shoe to deal from.
    for (const auto& k : kKeys)
        if (k.group != Group::Switch && k.default_on && !rules.any_selected(k.group))
            rules.select(k.key);
}

bool store_rules(const Config& rules, SettingsStore& store) {
    for (Key key : kStoreOrder) {
        const auto& k = info(key);
        if (k.group == Group::Switch)
            store.set(k.name, rules[key] ? "1" : "0");
        else
            store.set(k.name, rules[key] ? "True" : "False");
    }
    return store.commit();
}

} // namespace velmora
