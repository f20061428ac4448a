#include "ui/shell/split_play.h"

#include <algorithm>

namespace velmora {

SplitPlay split_play(const BJ& bj) {
    if (bj.split_cnt <= 0) return {};
    if (bj.visible.split && bj.split_cnt == 1 && bj.hnd1_done == 0) return {};
    // The pair tables show H1 and H2 again with each split they advise, also for a hand that is
    // complete; H3 and H4 are shown only for hands still to come.
    const bool open[] = {bj.visible.hand1 && bj.hnd1_done == 0,
                         bj.visible.hand2 && bj.hnd2_done == 0, bj.visible.hand3, bj.visible.hand4};
    const int hands = std::min(4, bj.split_cnt + 1);
    for (int k = 1; k <= hands; ++k)
        if (open[k - 1]) return {k, hands};
    return {};
}

} // namespace velmora
