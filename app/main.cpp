// Velmora: a desktop advisor for live blackjack. The program reads no command line of its own.
#include "ui/program.h"

int main(int argc, char** argv) {
    return velmora::ui::run_program(argc, argv, false);
}
