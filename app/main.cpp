// Velmora: a desktop advisor for live blackjack. The program reads no command line of its own.
#include <cstdlib>
#include <string_view>

#include "ui/program.h"

int main(int argc, char** argv) {
    // VELMORA_END_WHEN_SHOWN=1 ends the run once the rules window has been painted, saving
    // nothing: how the package test sees that an installed program starts. Players never set it.
    const char* end = std::getenv("VELMORA_END_WHEN_SHOWN");
    const bool end_when_shown = end != nullptr && std::string_view(end) == "1";
    return velmora::ui::run_program(argc, argv, end_when_shown);
}
