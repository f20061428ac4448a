#pragma once
// A journal file of many rounds for the benchmarks: earlier sessions of 200 rounds each, then
// whatever the benchmark writes into a session of its own.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "journal/journal.h"
#include "support/journal_rounds.h"

namespace velmora::bench {

// A folder that goes when the benchmark ends.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const {
        return (std::filesystem::path(path_) / name).string();
    }

private:
    std::string path_;
};

// Writes `rounds` rounds in earlier sessions of 200 and closes the file.
inline bool fill_journal(const std::string& path, int rounds) {
    journal::Journal j;
    if (!j.open(path)) return false;
    for (int n = 0; n < rounds; ++n) {
        if (n % 200 == 0) {
            j.begin_session({"2026-01-01T20:00:00Z", "6 decks"});
            j.begin_shoe({1, 6, ""});
        }
        if (j.write_round(testing::made_up_round(n)) == 0) return false;
    }
    return true;
}

} // namespace velmora::bench
