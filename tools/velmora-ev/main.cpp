// velmora-ev [FILE | -]: the exact values of a spot, or of the next round, for each JSON line
// read; one JSON line answered for each, in order.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "tools/velmora-ev/ev_lines.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora-ev [FILE | -]\n"
    "Reads one JSON object a line from FILE, or from standard input with '-' or no FILE, and\n"
    "prints one JSON object a line: the exact value of every play for the spot, or {\"round\": R}\n"
    "for a line with \"round\": true, or {\"error\": TEXT} for a line that cannot be answered.\n"
    "\n"
    "  spot:  {\"shoe\": {\"A\": 24, \"T\": 96, \"9\": 24, ..., \"2\": 24}, \"player\": [\"T\", "
    "\"6\"],\n"
    "          \"up\": \"T\", \"hands\": 1, \"rules\": {\"double\": \"DD2\", \"split_aces\": "
    "\"SA1\",\n"
    "          \"resplit\": \"RS4\", \"DAS\": true, \"Nors\": true, \"Surr\": false,\n"
    "          \"H17\": false}}\n"
    "  round: {\"shoe\": {...}, \"rules\": {...}, \"round\": true}\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Exit status: 0 when every line was read, 1 when FILE cannot be read, 2 on a bad command "
    "line.\n";

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << kUsage;
        return 2;
    }
    // With no argument the name falls back to '-', so both forms take the standard-input path
    // below.
    const std::string_view arg = argc == 2 ? argv[1] : "-";
    if (arg == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (arg == "--version") {
        std::cout << "velmora-ev " << VELMORA_VERSION << '\n';
        return 0;
    }
    // A lone '-' has size 1 and passes; anything longer that starts with '-' is refused. A file
    // named '-x' therefore has to be given as './-x'.
    if (arg.size() > 1 && arg[0] == '-') {
        std::cerr << "velmora-ev: unknown option " << arg << "\n" << kUsage;
        return 2;
    }
    velmora::analysis::Engine engine;
    if (arg == "-") {
        velmora::ev::answer_all(std::cin, std::cout, engine);
        return 0;
    }
    std::error_code ec;
    std::ifstream in;
    // Some standard libraries open a directory like a file and fail only at the first read, so a
    // directory is left unopened and the is_open test reports it. The overload with an error code
    // keeps a failed lookup from throwing; a missing file then fails in open.
    if (!std::filesystem::is_directory(std::string(arg), ec)) in.open(std::string(arg));
    if (!in.is_open()) {
        std::cerr << "velmora-ev: cannot read " << arg << '\n';
        return 1;
    }
    velmora::ev::answer_all(in, std::cout, engine);
    // Reaching the end of the file sets eof, not bad, so this branch is for a read error after the
    // file was opened.
    if (in.bad()) {
        std::cerr << "velmora-ev: reading " << arg << " failed\n";
        return 1;
    }
    return 0;
}
