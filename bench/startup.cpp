// The program's start-up, ended as soon as the rules window has been painted: what
// bench/measure-startup times against bare-window. `velmora-startup [JOURNAL]`: with a journal
// file, the start checks it for a shoe left in play as a player's run checks the per-user one.
#include <optional>
#include <string>
#include <utility>

#include "ui/program.h"

int main(int argc, char** argv) {
    std::optional<std::string> journal;
    if (argc > 1) journal = argv[1];
    // Qt reads the command line too: only the program's name is handed on.
    int qt_argc = 1;
    return velmora::ui::run_program(qt_argc, argv, velmora::ui::EndWhenShown::Rules,
                                    std::move(journal));
}
