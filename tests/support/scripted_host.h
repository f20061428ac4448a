#pragma once
// A host for the engine tests: answers questions and burn-card windows from queues (OK and
// "Unknown" when empty) and keeps every text it was shown.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/state.h"

namespace velmora::testing {

class ScriptedHost : public Host {
public:
    void message(const std::string& text) override { messages.push_back(text); }
    bool question(const std::string& text) override {
        questions.push_back(text);
        if (answers.empty())
            return true;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<Rank> burn_card() override {
        ++burn_windows;
        if (burns.empty())
            return std::nullopt;
        auto b = burns.front();
        burns.pop_front();
        return b;
    }

    std::deque<bool> answers;
    std::deque<std::optional<Rank>> burns;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    int burn_windows = 0;
};

// A table with its own rules, statistics and host.
struct Table {
    Config rules;
    Stats stats;
    ScriptedHost host;
    BJ bj{rules, stats, host};
};

} // namespace velmora::testing
