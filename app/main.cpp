// Velmora: a desktop advisor for live blackjack. The program reads no command line of its own.
#include <cstdlib>
#include <string_view>

#include "ui/program.h"

int main(int argc, char** argv) {
    // VELMORA_END_WHEN_SHOWN=1 ends the run once the rules window has been painted, saving
    // nothing: how the package test sees that an installed program starts; =history opens the
    // history window and ends once it has been painted, with status kNoCharts when it could
    // not show its charts. Players never set it.
    using velmora::ui::EndWhenShown;
    const char* set = std::getenv("VELMORA_END_WHEN_SHOWN");
    const std::string_view end = set != nullptr ? set : "";
    return velmora::ui::run_program(argc, argv,
                                    end == "1"         ? EndWhenShown::Rules
                                    : end == "history" ? EndWhenShown::History
                                                       : EndWhenShown::Never);
}
