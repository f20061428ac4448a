// velmora-replay SCRIPT: plays a script of user actions through the advisor without a display
// and prints the state as JSON at each `dump`. SCRIPT '-' reads standard input.
#include <fstream>
#include <iostream>
#include <string_view>

#include "tools/velmora-replay/replay.h"

int main(int argc, char** argv) {
    // --analysis: every dump also holds the exact values of the table's spot.
    const bool analysis = argc == 3 && std::string_view(argv[1]) == "--analysis";
    if (argc != 2 && !analysis) {
        std::cerr << "usage: velmora-replay [--analysis] SCRIPT   (or '-' for standard input)\n";
        return 1;
    }
    const std::string_view path = argv[argc - 1];
    if (path == "-") return velmora::replay::run(std::cin, std::cout, std::cerr, analysis);
    std::ifstream in{std::string(path)};
    if (!in) {
        std::cerr << "velmora-replay: cannot read " << path << '\n';
        return 1;
    }
    return velmora::replay::run(in, std::cout, std::cerr, analysis);
}
