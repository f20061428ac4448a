/*
 * Keeps whole copies of the table, statistics and rounds in a row, with at_ marking the present
 * one. record() adds a copy after an action, and undo() and redo() move at_ by one and copy that
 * state back over the caller's objects. reset() or a first record() must supply the starting state
 * before there is anything to step back to.
 */
#include "ui/shell/history.h"

#include "core/fields.h"

namespace velmora {
namespace {

// The capacity of an empty string is what fits inside the object; the extra byte is for the
// terminating null.
std::size_t text_bytes(const std::string& s) {
    // Short texts live inside the string itself.
    return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}

} // namespace

void History::reset(const BJ& table, const Stats& stats, const RoundLog& rounds) {
    states_.clear();
    states_.push_back({table, stats, rounds});
    at_ = 0;
}

bool History::record(const BJ& table, const Stats& stats, const RoundLog& rounds) {
    if (states_.empty()) {
        reset(table, stats, rounds);
        return false;
    }
    const State& now = states_[at_];
    if (table.same_state(now.table) && stats == now.stats && rounds == now.rounds) return false;
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, states_.end());
    states_.push_back({table, stats, rounds});
    // The present state is kept besides the steps: 501 states make 500 undo steps.
    if (states_.size() > kSteps + 1) states_.pop_front();
    // Taken from the size after the drop, which moves each index down by one.
    at_ = states_.size() - 1;
    return true;
}

bool History::undo(BJ& table, Stats& stats, RoundLog& rounds) {
    if (undo_steps() == 0) return false;
    --at_;
    restore(table, stats, rounds);
    return true;
}

bool History::redo(BJ& table, Stats& stats, RoundLog& rounds) {
    if (redo_steps() == 0) return false;
    ++at_;
    restore(table, stats, rounds);
    return true;
}

void History::restore(BJ& table, Stats& stats, RoundLog& rounds) const {
    // The table keeps its own refresh counter: it counts work done, not state.
    const unsigned long runs = table.prob_runs;
    table = states_[at_].table;
    table.prob_runs = runs;
    stats = states_[at_].stats;
    rounds = states_[at_].rounds;
}

std::size_t History::bytes() const {
    std::size_t total = 0;
    for (const State& s : states_) {
        total += sizeof(State);
        s.table.each_text([&](const std::string& t) { total += text_bytes(t); });
        total += s.rounds.bytes();
    }
    return total;
}

} // namespace velmora
