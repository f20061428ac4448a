#pragma once
// velmora-sim's command line: every option checked before anything runs or is written.
#include <optional>
#include <string>
#include <vector>

#include "sim/sim.h"

namespace velmora::sim_cli {

struct Command {
    enum class Kind { Run, Merge, Help, Version } kind = Kind::Run;
    sim::Options options;
    std::optional<std::string> out, trace; // files; standard output when out is not set
    bool progress = false;
    std::vector<std::string> files; // merge's inputs
};

// The command, or a one-line error naming the option and its value.
struct Parsed {
    std::optional<Command> command;
    std::string error;
};
Parsed parse(const std::vector<std::string>& args);

extern const char* const kUsage;

} // namespace velmora::sim_cli
