#include "support/dump_set.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/action_decoder.h"
#include "support/sessions.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using replay::Action;

// The random sessions: a dump costs about 5 ms under the sanitizers, the analysis as much again,
// so a few short sessions keep the signature test to a few seconds there. More seeds reach more
// states; the scripts reach the rare ones.
constexpr std::uint32_t kSeeds = 5;
constexpr std::size_t kSessionActions = 100;
constexpr std::uint32_t kAnalysisSeeds = 1;
// A file of more actions than this is left out: the one today, the counts driven to their 16-bit
// limit, takes 15 s under the sanitizers for its 32,817 clicks (fuzz.regressions plays it with
// every check).
constexpr std::size_t kMostFileActions = 5000;
constexpr std::string_view kRandomOrigin = "random-seed-";
constexpr std::string_view kAnalysisPrefix = "analysis:";

// What one script line (or one action of a file of bytes) does.
struct Step {
    int line = 0;
    std::vector<Action> actions;
    std::string error; // a malformed line, which stops the script
};

struct Source {
    std::string origin;
    std::vector<Step> steps;
};

std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && !e.path().filename().string().starts_with("."))
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A replay script reads as the driver reads it; a *.txt of the fuzzer as its runner reads it
// (repetitions and arguments no control has); any other file as the fuzzer's bytes.
std::vector<Step> read_steps(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<Step> steps;
    const auto ext = file.extension();
    if (ext != ".replay" && ext != ".txt") {
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        int n = 0;
        for (const auto& a : decode_actions(bytes))
            steps.push_back({++n, {a}, {}});
        return steps;
    }
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        Step step{n, {}, {}};
        if (ext == ".replay") {
            auto parsed = replay::parse_line(text);
            step.error = std::move(parsed.error);
            if (parsed.action) step.actions.push_back(*parsed.action);
        } else {
            step.actions = parse_description(text, step.error);
        }
        if (step.actions.empty() && step.error.empty()) continue;
        steps.push_back(std::move(step));
        if (!steps.back().error.empty()) break;
    }
    return steps;
}

Source random_source(std::uint32_t seed) {
    Source s{std::string(kRandomOrigin) + std::to_string(seed), {}};
    int n = 0;
    // Two bytes an action, as a card takes: a session ends close to its last action.
    for (const auto& a : random_session(seed, 2 * kSessionActions, kSessionActions))
        s.steps.push_back({++n, {a}, {}});
    return s;
}

void play(const Source& source, bool analysis, const std::function<void(std::string_view)>& emit) {
    replay::Driver driver;
    if (analysis) driver.enable_analysis();
    const std::string origin = (analysis ? std::string(kAnalysisPrefix) : "") + source.origin;
    std::string out;
    for (const auto& step : source.steps) {
        out = origin + ' ' + std::to_string(step.line) + '\t';
        if (!step.error.empty()) {
            emit(out + "malformed: " + step.error);
            return;
        }
        std::ostringstream written;
        std::optional<std::string> refused;
        bool taken = false;
        for (const auto& a : step.actions) {
            auto why = driver.apply(a, written);
            taken = taken || !why;
            if (why) refused = std::move(why);
        }
        if (refused) out += "refused: " + *refused;
        // A refused action leaves the state as it was, so only a line that did something is
        // dumped; a `dump` of the script is that dump itself.
        if (taken) {
            std::string dump = written.str();
            if (!dump.empty() && dump.back() == '\n') dump.pop_back();
            out += (refused ? " " : "") + (dump.empty() ? driver.dump() : dump);
        }
        emit(out);
    }
}

} // namespace

std::uint64_t fnv1a(std::uint64_t hash, std::string_view text) {
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

void dump_set(const fs::path& root, const std::function<void(std::string_view)>& emit) {
    // A corpus file with a seed script beside it is that script in bytes (fuzz.corpus checks
    // it): the same session, played once as the script.
    const auto has_seed = [&](const fs::path& f) {
        return f.parent_path().filename() == "corpus" &&
               fs::exists(root / "tests/fuzz/seeds" / (f.filename().string() + ".txt"));
    };
    std::vector<Source> scripts;
    for (const char* dir :
         {"tests/scenarios", "tests/fuzz/seeds", "tests/fuzz/regressions", "tests/fuzz/corpus"}) {
        for (const auto& f : files_in(root / dir)) {
            if (has_seed(f)) continue;
            Source s{fs::relative(f, root).generic_string(), read_steps(f)};
            std::size_t actions = 0;
            for (const auto& step : s.steps)
                actions += step.actions.size();
            if (actions <= kMostFileActions) scripts.push_back(std::move(s));
        }
    }

    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed)
        play(random_source(seed), false, emit);
    for (const auto& s : scripts)
        play(s, false, emit);
    // The analysis over the fuzzer's seeds: a hand, splits, resplits, undo and the windows.
    for (std::uint32_t seed = 1; seed <= kAnalysisSeeds; ++seed)
        play(random_source(seed), true, emit);
    for (const auto& s : scripts)
        if (s.origin.starts_with("tests/fuzz/seeds/")) play(s, true, emit);
}

Signature dump_signature(const fs::path& root) {
    Signature sig;
    dump_set(root, [&](std::string_view line) {
        sig.hash = fnv1a(fnv1a(sig.hash, line), "\n");
        ++sig.dumps;
    });
    return sig;
}

std::optional<std::vector<Action>> random_origin(std::string_view origin) {
    if (origin.starts_with(kAnalysisPrefix)) origin.remove_prefix(kAnalysisPrefix.size());
    if (!origin.starts_with(kRandomOrigin)) return std::nullopt;
    const std::string digits(origin.substr(kRandomOrigin.size()));
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto seed = static_cast<std::uint32_t>(std::stoul(digits));
    std::vector<Action> actions;
    for (const auto& step : random_source(seed).steps)
        actions.insert(actions.end(), step.actions.begin(), step.actions.end());
    return actions;
}

} // namespace velmora::testing
