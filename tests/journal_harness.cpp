// velmora-journal-harness PATH: a session that writes made-up rounds until it is killed, and
// prints each round's number and id once its transaction is committed. The journal's tests kill
// it at some moment and read back what it said it wrote. It copies its log into the file at
// every filling, as the program does at a quiet moment, so that a kill can land in a copy.
#include <cstdio>

#include "journal/journal.h"
#include "support/journal_rounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-journal-harness PATH\n");
        return 2;
    }
    velmora::journal::Journal journal;
    velmora::journal::Journal::Options options;
    options.quiet_before_copy = {};
    if (!journal.open(argv[1], options)) {
        std::fprintf(stderr, "%s\n", journal.problem().c_str());
        return 1;
    }
    journal.begin_session({"", "harness"});
    journal.begin_shoe({1, 6, ""});
    for (int n = 0; n < 1000000; ++n) {
        const auto id = journal.write_round(velmora::testing::made_up_round(n));
        if (id == 0) {
            std::fprintf(stderr, "%s\n", journal.problem().c_str());
            return 1;
        }
        if (n == 0) std::printf("session %lld\n", static_cast<long long>(journal.session_id()));
        std::printf("%d %lld\n", n, static_cast<long long>(id));
        std::fflush(stdout);
        journal.copy_log_if_quiet();
    }
    return 0;
}
