// velmora-sim: the program's own advice and bet played over seeded shoes; one JSON result.
// velmora-sim merge FILE...: the shard results added into the result of one run.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/velmora-sim/files.h"
#include "tools/velmora-sim/options.h"

namespace {

using velmora::sim_cli::Command;

// Prints the reason and hands back the exit status, so that a caller can report and leave in one
// statement.
int bad(const std::string& text) {
    std::cerr << "velmora-sim: " << text << '\n';
    return 2;
}

// A file written whole or not at all: into NAME.part beside it, renamed when complete.
class OutFile {
public:
    // part_ is built from the member name_, since the parameter has been moved from by then; this
    // relies on name_ being declared before part_.
    explicit OutFile(std::string name) : name_(std::move(name)), part_(name_ + ".part") {
        stream_.open(part_, std::ios::binary | std::ios::trunc);
    }
    // Removes the .part file unless finish has renamed it, so an early return, an exception or a
    // failed finish leaves no partial file behind.
    ~OutFile() {
        if (!done_) {
            stream_.close();
            std::remove(part_.c_str());
        }
    }
    bool is_open() const { return stream_.is_open(); }
    std::ostream& stream() { return stream_; }
    // False when the file could not be written to its end.
    bool finish() {
        // Closing writes out what is still buffered, so a full disk may show only here. The stream
        // keeps earlier errors too, so this one test covers every write before it.
        stream_.close();
        if (stream_.fail()) return false;
        std::error_code ec;
        // The .part file lies in the same directory, so this is a plain rename that replaces an
        // older file of that name. If it fails, done_ stays false and the destructor cleans up.
        std::filesystem::rename(part_, name_, ec);
        done_ = !ec;
        return done_;
    }
    const std::string& name() const { return name_; }

private:
    std::string name_, part_;
    std::ofstream stream_;
    bool done_ = false;
};

// Three significant digits: 1234567 gives "1.23M", 45600 gives "45.6k".
std::string rate(double per_second) {
    std::ostringstream out;
    out.precision(3);
    if (per_second >= 1e6)
        out << per_second / 1e6 << "M";
    else if (per_second >= 1e3)
        out << per_second / 1e3 << "k";
    else
        out << per_second;
    return out.str();
}

// Rounds to the nearest second, then splits: 3725 gives "1h 2m 5s". Minutes depend on the whole
// time, so a full hour still shows "0m".
std::string duration(double seconds) {
    const auto s = static_cast<long long>(seconds + 0.5);
    std::ostringstream out;
    if (s >= 3600) out << s / 3600 << "h ";
    if (s >= 60) out << (s / 60) % 60 << "m ";
    out << s % 60 << "s";
    return out.str();
}

// A bar redrawn in place on a terminal; elsewhere a plain line at every tenth of the run.
class ProgressBar {
public:
    // Standard error is tested, where the bar goes; standard output may be redirected for the
    // result without changing how the bar is drawn.
    ProgressBar() : terminal_(isatty(STDERR_FILENO) == 1) {}
    void operator()(const velmora::sim::Progress& p) {
        // A run of no shoes counts as done, which avoids dividing by zero.
        const double share = p.shoes ? static_cast<double>(p.shoes_done) / p.shoes : 1;
        const double speed = p.seconds > 0 ? p.rounds / p.seconds : 0;
        // Assumes the rest goes at the speed so far: a quarter done after 30 s leaves 30 * 0.75 /
        // 0.25 = 90 s. Before the first shoe is done, share is 0 and cannot be divided by.
        const double left = p.shoes_done > 0 ? p.seconds * (1 - share) / share : 0;
        std::ostringstream line;
        line << static_cast<int>(share * 100) << "% " << p.shoes_done << "/" << p.shoes
             << " shoes, " << p.rounds << " rounds, " << rate(speed) << " rounds/s, "
             << (p.shoes_done > 0 ? duration(left) + " left" : "");
        if (terminal_) {
            const int width = 30;
            const int filled = static_cast<int>(share * width);
            // The return goes back to the start of the line, and the escape at the end clears what
            // a longer earlier line left over.
            std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                      << std::string(static_cast<std::size_t>(width - filled), '.') << "] "
                      << line.str() << "\x1b[K";
            // Ends the redrawn line, so that later messages start on one of their own.
            if (p.shoes_done == p.shoes) std::cerr << '\n';
            std::cerr.flush();
            return;
        }
        const int tenth = static_cast<int>(share * 10);
        // printed_ starts at -1, so the first call prints even at 0%; a call that jumps past
        // several tenths prints one line.
        if (tenth > printed_) {
            printed_ = tenth;
            std::cerr << "velmora-sim: " << line.str() << '\n';
        }
    }

private:
    bool terminal_;
    int printed_ = -1;
};

int write_result(const std::string& text, const std::optional<std::string>& out) {
    if (!out) {
        std::cout << text;
        // Flushed before the test, so that a failed write shows in the status and not only after
        // main has returned.
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    OutFile file(*out);
    if (!file.is_open()) return bad("--out " + *out + ": cannot be written");
    file.stream() << text;
    if (!file.finish()) {
        std::cerr << "velmora-sim: --out " << *out << ": writing failed\n";
        return 1;
    }
    return 0;
}

// The first file that cannot be read or is refused ends the merge, so `outputs` and c.files match
// in length and order when sim::merge gets them.
int merge(const Command& c) {
    std::vector<velmora::sim::Output> outputs;
    for (const std::string& name : c.files) {
        std::ifstream in(name, std::ios::binary);
        std::error_code ec;
        // A directory may open as a stream and fail only on reading, so it is tested by itself;
        // the form with `ec` does not throw.
        if (std::filesystem::is_directory(name, ec) || !in)
            return bad("merge: " + name + ": cannot be read");
        std::ostringstream text;
        // An empty file yields an empty text, which read_output refuses as not JSON.
        text << in.rdbuf();
        velmora::sim_cli::Read read = velmora::sim_cli::read_output(text.str());
        if (!read.output)
            return bad("merge: " + name + ": not a velmora-sim result: " + read.problem);
        outputs.push_back(std::move(*read.output));
    }
    const velmora::sim::Merged m = velmora::sim::merge(outputs, c.files);
    if (!m.output) return bad("merge: " + m.error);
    // A gap is a warning and leaves the exit status alone: with shards 0, 1 and 3 of 4 over 1000
    // shoes, 500 to 749 are named.
    for (const velmora::sim::Range& r : m.missing)
        std::cerr << "velmora-sim: merge: shoes " << r.first << " to " << r.last
                  << " are in none of the files; the result stands for the shoes they hold\n";
    return write_result(velmora::sim::to_json(*m.output), c.out);
}

int run(const Command& c) {
    // Both files are opened before the run, so that a name that cannot be written stops it
    // before anything is.
    std::optional<OutFile> trace;
    if (c.trace) {
        // Built in place, because an OutFile holds a stream and cannot be copied.
        trace.emplace(*c.trace);
        if (!trace->is_open()) return bad("--trace " + *c.trace + ": cannot be written");
    }
    if (c.out) {
        // Opens only the .part name and removes it again, so an existing result stays as it is
        // until write_result replaces it.
        std::ofstream probe(*c.out + ".part");
        const bool ok = probe.is_open();
        probe.close();
        std::remove((*c.out + ".part").c_str());
        if (!ok) return bad("--out " + *c.out + ": cannot be written");
    }
    velmora::sim::Options options = c.options;
    if (trace) options.trace = &trace->stream();
    ProgressBar bar;
    velmora::sim::ProgressFn progress;
    // Passed by reference so that the calls share this bar and its printed_; `bar` must therefore
    // outlive the run.
    if (c.progress) progress = std::ref(bar);
    velmora::sim::Output out;
    try {
        out = velmora::sim::run(options, progress);
    } catch (const std::overflow_error& e) {
        std::cerr << "velmora-sim: " << e.what() << ": run fewer shoes and merge them\n";
        return 1;
    }
    // The trace is completed first: if that fails, no result is written.
    if (trace && !trace->finish()) {
        std::cerr << "velmora-sim: --trace " << *c.trace << ": writing failed\n";
        return 1;
    }
    return write_result(velmora::sim::to_json(out), c.out);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const velmora::sim_cli::Parsed parsed = velmora::sim_cli::parse(args);
    if (!parsed.command) return bad(parsed.error);
    // Refers into `parsed`, which lives until main returns.
    const Command& c = *parsed.command;
    switch (c.kind) {
    case Command::Kind::Help:
        std::cout << velmora::sim_cli::kUsage;
        return 0;
    case Command::Kind::Version:
        std::cout << "velmora-sim " << velmora::sim::version() << '\n';
        return 0;
    case Command::Kind::Merge:
        return merge(c);
    case Command::Kind::Run:
        break;
    }
    return run(c);
}
