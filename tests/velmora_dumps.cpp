// velmora-dumps: the dump set that the signature test hashes, one "ORIGIN LINE<TAB>DUMP" line
// a dump (support/dump_set.h), for scripts/dump-diff to compare two builds by.
//
//   velmora-dumps [--root DIR]              every dump of the set
//   velmora-dumps --signature [--root DIR]  the set's hash, as the signature test holds it
//   velmora-dumps --script ORIGIN           a random session's actions as a script
//
// DIR is the source tree whose scripts are played; by default the one this was built from.
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/action_decoder.h"
#include "support/dump_set.h"

int main(int argc, char** argv) {
    using namespace velmora::testing;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string root = VELMORA_SOURCE_DIR;
    bool signature = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--root" && i + 1 < args.size()) {
            root = args[++i];
        } else if (args[i] == "--signature") {
            signature = true;
        } else if (args[i] == "--script" && i + 2 == args.size()) {
            const auto actions = random_origin(args[i + 1]);
            if (!actions) {
                std::cerr << "velmora-dumps: " << args[i + 1] << " is no random session\n";
                return 1;
            }
            for (const auto& a : *actions)
                std::cout << describe(a) << '\n';
            return 0;
        } else {
            std::cerr << "usage: velmora-dumps [--signature] [--root DIR] | --script ORIGIN\n";
            return 2;
        }
    }
    if (signature) {
        const Signature sig = dump_signature(root);
        std::printf("0x%016" PRIx64 " over %zu dumps\n", sig.hash, sig.dumps);
        return 0;
    }
    std::ios::sync_with_stdio(false);
    dump_set(root, [](std::string_view line) { std::cout << line << '\n'; });
    return std::cout ? 0 : 1;
}
