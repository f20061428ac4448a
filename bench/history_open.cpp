// Opening the history window with 100,000 rounds in the journal, offscreen:
// `QT_QPA_PLATFORM=offscreen velmora-history-open [SESSION_ROUNDS]`. Times reading this
// session's rounds, building the window, rendering and painting it, then a render after one
// more round, as each action does while the window is open.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "bench/journal_support.h"
#include "journal/history.h"
#include "ui/desktop.h"
#include "ui/history_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::ui::prepare_application();
    const int session_rounds = argc > 1 ? std::atoi(argv[1]) : 300;
    velmora::bench::TempFolder folder;
    const std::string path = folder.file("journal.sqlite");
    if (!velmora::bench::fill_journal(path, 100000)) return 1;

    QElapsedTimer clock;
    clock.start();
    velmora::journal::Journal j;
    if (!j.open(path)) return 1;
    j.begin_session({"", "6 decks"});
    j.begin_shoe({1, 6, ""});
    const double open_ms = clock.nsecsElapsed() / 1e6;
    // Shoes of 50 rounds, as a six-deck shoe cut at three quarters gives.
    int shoe = 1;
    for (int n = 0; n < session_rounds; ++n) {
        if (n > 0 && n % 50 == 0) j.begin_shoe({++shoe, 6, ""});
        j.write_round(velmora::testing::made_up_round(n));
    }

    velmora::journal::Round in_play;
    in_play.shoe = shoe;
    clock.restart();
    auto history = velmora::journal::make_history(j.session_rounds(), in_play);
    const double read_ms = clock.nsecsElapsed() / 1e6;
    velmora::ui::HistoryWindow window;
    const double built_ms = clock.nsecsElapsed() / 1e6;
    window.render(history);
    const double rendered_ms = clock.nsecsElapsed() / 1e6;
    window.show();
    QApplication::processEvents();
    window.grab(); // painted
    const double open_window_ms = clock.nsecsElapsed() / 1e6;

    j.write_round(velmora::testing::made_up_round(session_rounds));
    clock.restart();
    window.render(velmora::journal::make_history(j.session_rounds(), in_play));
    const double again_render_ms = clock.nsecsElapsed() / 1e6;
    QApplication::processEvents();
    window.grab();
    const double again_ms = clock.nsecsElapsed() / 1e6;

    // A card entered into the round in play: what most clicks do.
    in_play.cards.push_back({'T', 1, 0, 0});
    in_play.hands = {{"T", "", false}};
    clock.restart();
    window.render(velmora::journal::make_history(j.session_rounds(), in_play));
    const double card_render_ms = clock.nsecsElapsed() / 1e6;
    QApplication::processEvents();
    const double card_ms = clock.nsecsElapsed() / 1e6;

    std::printf("journal of 100000 rounds, this session %d rounds\n", session_rounds);
    std::printf("open the journal:                 %8.2f ms\n", open_ms);
    std::printf("read this session:                %8.2f ms\n", read_ms);
    std::printf("  ... window built:               %8.2f ms\n", built_ms);
    std::printf("  ... rendered:                   %8.2f ms\n", rendered_ms);
    std::printf("history window read+built+painted:%8.2f ms\n", open_window_ms);
    std::printf("one more round, read+rendered:    %8.2f ms\n", again_render_ms);
    std::printf("one more round, read+rendered+painted:%6.2f ms\n", again_ms);
    std::printf("one more card, read+rendered:     %8.2f ms\n", card_render_ms);
    std::printf("one more card, and the event loop:%8.2f ms\n", card_ms);
    return 0;
}
