#pragma once
// A host for the benchmarks: no box ever waits, every question is answered OK and every burn
// card is unknown.
#include <optional>
#include <string>

#include "core/state.h"

namespace velmora::bench {

class QuietHost : public Host {
public:
    void message(const std::string&) override {}
    bool question(const std::string&) override { return true; }
    std::optional<Rank> burn_card() override { return std::nullopt; }
};

} // namespace velmora::bench
