#pragma once
// The history of table actions for undo and redo: the table, the statistics and the session's
// rounds as each action left them, so that undo puts back exactly what was there before and redo
// what came after, without asking an action's questions again.
#include <cstddef>
#include <deque>

#include "core/state.h"
#include "ui/shell/round_log.h"

namespace velmora {

class History {
public:
    // Steps kept; older ones are dropped.
    static constexpr std::size_t kSteps = 500;

    // A new history that starts from this table: nothing to undo or redo.
    void reset(const BJ& table, const Stats& stats, const RoundLog& rounds);
    // After an action: a step when it changed the table or the statistics. The steps that could
    // have been redone are dropped. False when the action changed nothing.
    bool record(const BJ& table, const Stats& stats, const RoundLog& rounds);

    // Put the table and the statistics back one step; false (nothing changed) with no step.
    bool undo(BJ& table, Stats& stats, RoundLog& rounds);
    bool redo(BJ& table, Stats& stats, RoundLog& rounds);

    std::size_t undo_steps() const { return at_; }
    std::size_t redo_steps() const { return states_.empty() ? 0 : states_.size() - 1 - at_; }
    // Bytes held by the kept states, their texts and rounds in play included (the closed rounds
    // are shared by every state and counted once, as the session's).
    std::size_t bytes() const;

private:
    struct State {
        BJ table;
        Stats stats;
        RoundLog rounds;
    };
    void restore(BJ& table, Stats& stats, RoundLog& rounds) const;

    std::deque<State> states_; // states_[at_] is the table as it stands
    std::size_t at_ = 0;
};

} // namespace velmora
