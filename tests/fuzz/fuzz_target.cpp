// The fuzz target: the input's bytes become a session of clicks, played through the same shell
// and engine code the windows call, with every invariant checked after every action. The same
// bytes then go to velmora-ev's line handling and the analysis engine (support/ev_fuzz.h). A
// broken check aborts, so that libFuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "analysis/analysis.h"
#include "support/action_decoder.h"
#include "support/ev_fuzz.h"
#include "support/invariants.h"

namespace {

// The actions played over the whole run, printed when the fuzzer stops.
unsigned long long g_actions = 0;
unsigned long long g_taken = 0;

void print_actions() {
    std::fprintf(stderr, "velmora-fuzz: %llu actions played, %llu of them taken\n", g_actions,
                 g_taken);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(print_actions);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::testing;
    const auto actions = decode_actions({data, size});
    const Played played = play_checked(actions);
    g_actions += played.broken ? played.broken->index + 1 : actions.size();
    g_taken += played.taken;
    if (played.broken) {
        std::fputs(report(actions, *played.broken).c_str(), stderr);
        std::abort();
    }
    // One engine for the whole run, as the analysis window keeps one.
    static velmora::analysis::Engine engine;
    const auto broken = check_ev({data, size}, engine);
    if (!broken.empty()) {
        for (const auto& b : broken)
            std::fprintf(stderr, "velmora-fuzz: %s\n", b.c_str());
        std::abort();
    }
    return 0;
}
