#pragma once
// Made-up rounds for the journal's tests, its kill harness and its benchmark: the same number
// always gives the same round, so a reader can tell what a writer wrote.
#include <string>

#include "journal/journal.h"

namespace velmora::testing {

inline journal::Round made_up_round(int n) {
    using journal::Card;
    static constexpr char kRanks[] = "AT98765432TTT";
    auto rank = [n](int i) { return kRanks[static_cast<unsigned>(n * 7 + i * 3) % 13]; };
    journal::Round r;
    const int running = (n % 11) - 5;
    r.running_count = running;
    r.true_count = running / 4.0;
    r.advantage = -0.5 + 0.25 * (n % 7);
    r.bet = std::to_string(10 * (1 + n % 3));
    r.bet_units = 1 + n % 3;
    if (n % 4 == 0) r.exact_value = -0.01 * (n % 9);
    const bool split = n % 5 == 0;
    int rc = running;
    auto add = [&](char c, int hand) {
        rc += (c == 'T') ? -1 : (c >= '3' && c <= '6') ? 1 : 0;
        r.cards.push_back(Card{c, hand, rc, rc / 4.0});
    };
    add(rank(0), 1);
    add(rank(1), journal::kDealer);
    add(rank(2), 1);
    r.advice.push_back({1, 3, split ? "Split" : "Hit"});
    if (split) {
        add(rank(3), 1);
        add(rank(4), 2);
        r.advice.push_back({2, 5, "Stand"});
        r.hands.push_back({{rank(0), rank(3)}, "Win", false});
        r.hands.push_back({{rank(2), rank(4)}, "Lose", n % 2 == 0});
    } else {
        add(rank(3), 1);
        r.hands.push_back({{rank(0), rank(2), rank(3)}, n % 3 == 0 ? "BUST!" : "Push", n % 2 == 0});
    }
    add(rank(5), journal::kDealer);
    r.dealer = {rank(1), rank(5)};
    r.complete = n % 13 != 12;
    return r;
}

} // namespace velmora::testing
