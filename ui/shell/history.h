#pragma once
// The history of table actions for undo and redo: the table and the statistics as each action
// left them, so that undo puts back exactly what was there before and redo what came after,
// without asking an action's questions again.
#include <cstddef>
#include <deque>

#include "core/state.h"

namespace velmora {

class History {
public:
    // Steps kept; older ones are dropped.
    static constexpr std::size_t kSteps = 500;

    // A new history that starts from this table: nothing to undo or redo.
    void reset(const BJ& table, const Stats& stats);
    // After an action: a step when it changed the table or the statistics. The steps that could
    // have been redone are dropped. False when the action changed nothing.
    bool record(const BJ& table, const Stats& stats);

    // Put the table and the statistics back one step; false (nothing changed) with no step.
    bool undo(BJ& table, Stats& stats);
    bool redo(BJ& table, Stats& stats);

    std::size_t undo_steps() const { return at_; }
    std::size_t redo_steps() const { return states_.empty() ? 0 : states_.size() - 1 - at_; }
    // Bytes held by the kept states, their texts included.
    std::size_t bytes() const;

private:
    struct State {
        BJ table;
        Stats stats;
    };
    void restore(BJ& table, Stats& stats) const;

    std::deque<State> states_; // states_[at_] is the table as it stands
    std::size_t at_ = 0;
};

} // namespace velmora
