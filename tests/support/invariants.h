#pragma once
// Cross-checks of the running state against a recount from scratch, run after every action by
// the random-sequence test and the fuzzer. Each returns the broken invariants, empty when sound.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/state.h"
#include "tools/velmora-replay/replay.h"

namespace velmora::testing {

// `set_up` is false before the first shoe exists (the main window not yet created).
std::vector<std::string> check_table(const BJ& bj, bool set_up);

// What the user can see of the table, to tell whether an action changed anything.
using Snapshot = std::vector<std::string>;
Snapshot snapshot(const BJ& bj);

// A message that says an undo step succeeded must come with a change to the table.
std::vector<std::string> check_messages(const Snapshot& before, const BJ& after,
                                        std::span<const replay::Dialog> shown);

// A dealer's bust is counted once in a hand, however often the hand is refreshed or a new shoe
// is set up under it. Fed the table after every action.
struct DealerBusts {
    void check(const BJ& bj, std::vector<std::string>& broken);
    long long at_hand_start = 0;
};

struct BrokenStep {
    std::size_t index = 0; // the action after which the checks failed
    std::vector<std::string> broken;
};

struct Played {
    std::size_t taken = 0; // actions the program took (not refused)
    std::optional<BrokenStep> broken;
};

// Plays the actions through one run of the program, as the windows would, and checks the table
// after every action. Stops at the first step that breaks an invariant.
Played play_checked(std::span<const replay::Action> actions);

// The actions up to the broken one as a replay script, and what broke: what a fault report
// needs.
std::string report(std::span<const replay::Action> actions, const BrokenStep& step);

} // namespace velmora::testing
