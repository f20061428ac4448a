// The program's start-up, ended as soon as the rules window has been painted: what
// bench/measure-startup times against bare-window.
#include "ui/program.h"

int main(int argc, char** argv) {
    return velmora::ui::run_program(argc, argv, velmora::ui::EndWhenShown::Rules);
}
