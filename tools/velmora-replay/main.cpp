// velmora-replay [--analysis] [--journal FILE] SCRIPT: plays a script of user actions through the
// advisor without a display and prints the state as JSON at each `dump`. SCRIPT '-' reads
// standard input. --analysis adds the exact values of the table's spot to every dump;
// --journal writes the session to the journal FILE as the program would.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/velmora-replay/replay.h"

int main(int argc, char** argv) {
    bool analysis = false;
    std::string journal;
    int at = 1;
    for (; at < argc - 1; ++at) {
        const std::string_view flag = argv[at];
        if (flag == "--analysis") {
            analysis = true;
        } else if (flag == "--journal" && at + 2 < argc) {
            journal = argv[++at];
        } else {
            break;
        }
    }
    if (at != argc - 1) {
        std::cerr << "usage: velmora-replay [--analysis] [--journal FILE] SCRIPT   (or '-' for "
                     "standard input)\n";
        return 1;
    }
    const std::string_view path = argv[at];
    if (path == "-") return velmora::replay::run(std::cin, std::cout, std::cerr, analysis, journal);
    std::ifstream in{std::string(path)};
    if (!in) {
        std::cerr << "velmora-replay: cannot read " << path << '\n';
        return 1;
    }
    return velmora::replay::run(in, std::cout, std::cerr, analysis, journal);
}
