// Replays fuzzer inputs without the fuzzer: every file given (or every file in a directory
// given) is decoded and played with the checks after every action, as the fuzz target does.
// A file named *.txt is a script of actions, one a line, as --print writes them; any other file
// is the fuzzer's bytes.
//
//   velmora-fuzz-replay PATH...                   replay; exit 1 if any input breaks a check
//   velmora-fuzz-replay --print PATH...           the actions of each input as a script
//   velmora-fuzz-replay --minimize FILE           the fewest actions that break the same check
//   velmora-fuzz-replay --encode SCRIPT OUT       a script as the fuzzer's bytes
//   velmora-fuzz-replay --check-corpus SEEDS CORPUS
//                                                 every SEEDS/NAME.txt encodes to CORPUS/NAME
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "support/action_decoder.h"
#include "support/ev_fuzz.h"
#include "support/invariants.h"

namespace {

namespace fs = std::filesystem;
using velmora::replay::Action;
using namespace velmora::testing;

std::optional<std::vector<std::uint8_t>> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The files named, directories opened one level, dot files skipped, in name order.
std::vector<fs::path> inputs(const std::vector<std::string>& args) {
    std::vector<fs::path> files;
    for (const auto& a : args) {
        if (!fs::is_directory(a)) {
            files.emplace_back(a);
            continue;
        }
        std::vector<fs::path> in_dir;
        for (const auto& e : fs::directory_iterator(a))
            if (e.is_regular_file() && !e.path().filename().string().starts_with("."))
                in_dir.push_back(e.path());
        std::sort(in_dir.begin(), in_dir.end());
        files.insert(files.end(), in_dir.begin(), in_dir.end());
    }
    return files;
}

std::optional<std::vector<Action>> parse_script(const fs::path& p) {
    std::ifstream in(p);
    if (!in) {
        std::cerr << p.string() << ": cannot be read\n";
        return std::nullopt;
    }
    std::vector<Action> actions;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string error;
        const auto read = parse_description(line, error);
        if (!error.empty()) {
            std::cerr << p.string() << ":" << n << ": " << error << "\n";
            return std::nullopt;
        }
        actions.insert(actions.end(), read.begin(), read.end());
    }
    return actions;
}

std::optional<std::vector<Action>> load(const fs::path& p) {
    if (p.extension() == ".txt") return parse_script(p);
    const auto bytes = read_bytes(p);
    if (!bytes) {
        std::cerr << p.string() << ": cannot be read\n";
        return std::nullopt;
    }
    return decode_actions(*bytes);
}

int replay(const std::vector<std::string>& args) {
    int failed = 0;
    std::size_t files = 0, actions_played = 0;
    for (const auto& f : inputs(args)) {
        const auto actions = load(f);
        if (!actions) {
            ++failed;
            continue;
        }
        const Played played = play_checked(*actions);
        ++files;
        actions_played += actions->size();
        if (played.broken) {
            std::cerr << f.string() << ": broken after action " << played.broken->index + 1 << ":\n"
                      << report(*actions, *played.broken);
            ++failed;
        }
        // The fuzzer's second use of the same bytes: velmora-ev and the analysis.
        if (const auto bytes = read_bytes(f)) {
            static velmora::analysis::Engine engine;
            for (const auto& b : check_ev(*bytes, engine)) {
                std::cerr << f.string() << ": velmora-ev: " << b << "\n";
                ++failed;
            }
        }
    }
    std::cout << files << " inputs, " << actions_played << " actions, " << failed << " broken\n";
    return failed == 0 ? 0 : 1;
}

int print(const std::vector<std::string>& args) {
    for (const auto& f : inputs(args)) {
        const auto actions = load(f);
        if (!actions) return 1;
        std::cout << "# " << f.string() << "\n";
        for (const auto& a : *actions)
            std::cout << describe(a) << "\n";
    }
    return 0;
}

// The check a report names, without the figures that differ from one sequence to another.
std::string kind_of(const std::string& broken) {
    return broken.substr(0, broken.find_first_of("'0123456789"));
}

bool breaks_like(std::span<const Action> actions, const std::string& kind) {
    const auto played = play_checked(actions);
    return played.broken && std::any_of(played.broken->broken.begin(), played.broken->broken.end(),
                                        [&](const std::string& b) { return kind_of(b) == kind; });
}

// Takes out runs of actions, long runs first, for as long as the same check still breaks.
int minimize(const fs::path& file) {
    const auto loaded = load(file);
    if (!loaded) return 1;
    std::vector<Action> actions = *loaded;
    const auto played = play_checked(actions);
    if (!played.broken) {
        std::cerr << file.string() << ": breaks no check\n";
        return 1;
    }
    const std::string kind = kind_of(played.broken->broken.front());
    actions.resize(played.broken->index + 1);
    for (std::size_t run = std::max<std::size_t>(actions.size() / 2, 1); run > 0; run /= 2) {
        for (bool shorter = true; shorter;) {
            shorter = false;
            for (std::size_t at = 0; at < actions.size();) {
                const auto end = actions.begin() +
                                 static_cast<std::ptrdiff_t>(std::min(at + run, actions.size()));
                std::vector<Action> without(actions.begin(),
                                            actions.begin() + static_cast<std::ptrdiff_t>(at));
                without.insert(without.end(), end, actions.end());
                if (breaks_like(without, kind)) {
                    actions = std::move(without);
                    shorter = true;
                } else {
                    at += run;
                }
            }
        }
    }
    std::cout << report(actions, *play_checked(actions).broken);
    return 0;
}

int encode(const fs::path& script, const fs::path& out) {
    const auto actions = parse_script(script);
    if (!actions) return 1;
    const auto bytes = encode_actions(*actions);
    std::ofstream o(out, std::ios::binary);
    o.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    return o ? 0 : 1;
}

int check_corpus(const fs::path& seeds, const fs::path& corpus) {
    int failed = 0, checked = 0;
    for (const auto& s : inputs({seeds.string()})) {
        if (s.extension() != ".txt") continue;
        ++checked;
        const auto actions = parse_script(s);
        const auto committed = read_bytes(corpus / s.stem());
        if (!actions || !committed || encode_actions(*actions) != *committed) {
            std::cerr << s.string() << ": " << (corpus / s.stem()).string()
                      << " is not this script in bytes; re-encode it with --encode\n";
            ++failed;
        }
    }
    std::cout << checked << " seeds, " << failed << " out of date\n";
    return failed == 0 && checked > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << "usage: velmora-fuzz-replay [--print] PATH... | --minimize FILE | "
                     "--encode SCRIPT OUT | --check-corpus SEEDS CORPUS\n";
        return 2;
    }
    if (args[0] == "--print") return print({args.begin() + 1, args.end()});
    if (args[0] == "--minimize" && args.size() == 2) return minimize(args[1]);
    if (args[0] == "--encode" && args.size() == 3) return encode(args[1], args[2]);
    if (args[0] == "--check-corpus" && args.size() == 3) return check_corpus(args[1], args[2]);
    return replay(args);
}
