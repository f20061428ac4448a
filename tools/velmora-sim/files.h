#pragma once
// Reading velmora-sim's output back, for merge: the file must be one the program wrote, whole,
// its figures those of its totals.
#include <optional>
#include <string>

#include "sim/sim.h"

namespace velmora::sim_cli {

struct Read {
    std::optional<sim::Output> output;
    std::string problem; // why the text is not a whole velmora-sim output
};
Read read_output(const std::string& text);

} // namespace velmora::sim_cli
