#include "ui/shell/round_log.h"

#include <array>

namespace velmora {
namespace {

bool holds_cards(const BJ& t) {
    return t.player.held > 0 || t.dealer.held > 0;
}

std::size_t heap_of(const std::string& s) {
    return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}

} // namespace

void RoundLog::start_round(const BJ& before) {
    in_play_ = journal::Round{};
    in_play_.shoe = session_shoe(before);
    in_play_.running_count = before.run_cnt;
    in_play_.true_count = before.count.true_count.value();
    in_play_.bet = before.bet;
    const auto bet = parse_number(before.bet);
    const auto unit = parse_number(before.rules().minbet);
    in_play_.bet_units = bet && unit && *unit > 0 ? *bet / *unit : 1;
    in_play_.advantage = before.count.advantage.value();
    in_play_.exact_value = exact_value_;
    player_hand_ = hands_used_ = 1;
    doubled_ = {};
}

void RoundLog::add_card(char rank, int hand, const BJ& after) {
    in_play_.cards.push_back({rank, hand, after.run_cnt, after.count.true_count.value()});
}

void RoundLog::observe(const BJ& before, const BJ& after, TableAction action, const Done& done,
                       Rank rank, int number) {
    const bool fresh = in_play_.cards.empty();
    auto count_of = [](const journal::Round& r, int hand) {
        int n = 0;
        for (const auto& c : r.cards)
            n += c.hand == hand ? 1 : 0;
        return n;
    };
    switch (action) {
    case TableAction::Card:
    case TableAction::OthersCard: {
        if (done.what != Done::What::Card) break; // the card never left the shoe
        if (fresh) start_round(before);
        if (done.hand == Hand::Others) {
            add_card(row(rank).key, journal::kOthers, after);
            break;
        }
        const bool player = done.hand == Hand::Player;
        const int hand = player ? player_hand_ : journal::kDealer;
        if (player) {
            // "Double" followed by exactly one card is a double; a second card makes it a hit.
            auto& doubled = doubled_[static_cast<std::size_t>(hand - 1)];
            doubled = before.advice == Play::Double && !doubled && count_of(in_play_, hand) >= 2;
        }
        add_card(row(rank).key, hand, after);
        break;
    }
    case TableAction::Natural: {
        if (done.what != Done::What::Natural) break;
        if (fresh) start_round(before);
        const int hand = done.hand == Hand::Player ? player_hand_ : journal::kDealer;
        if (done.ace) add_card(row(Rank::A).key, hand, after);
        if (done.ten) add_card(row(Rank::T).key, hand, after);
        break;
    }
    case TableAction::Take: {
        // The log drops the card only while the selector, as the advice pass left it, still
        // shows the hand the card came from.
        if (done.what != Done::What::TakenBack || after.Option1 != done.hand) break;
        const bool player = done.hand == Hand::Player;
        const int hand = player ? player_hand_ : journal::kDealer;
        for (auto it = in_play_.cards.rbegin(); it != in_play_.cards.rend(); ++it)
            if (it->hand == hand) {
                in_play_.cards.erase(std::next(it).base());
                break;
            }
        if (player) doubled_[static_cast<std::size_t>(hand - 1)] = false;
        break;
    }
    case TableAction::Split:
        if (done.what != Done::What::Split) break;
        // The pair's second card starts the next split hand.
        if (hands_used_ == journal::kMaxPlayerHands) break;
        for (auto it = in_play_.cards.rbegin(); it != in_play_.cards.rend(); ++it)
            if (it->hand == player_hand_) {
                it->hand = ++hands_used_;
                break;
            }
        break;
    case TableAction::Hnd:
        if (number < hands_used_ && number >= player_hand_) player_hand_ = number + 1;
        break;
    case TableAction::NewHand:
        if (done.what == Done::What::HandClosed && !fresh) close_round(before, true);
        break;
    case TableAction::Shuffle:
        // A Shuffle in the middle of a hand throws the hand away; before the hand has both a
        // dealer's and a player's card it leaves the cards where they are. A round of nothing
        // but other seats' cards is closed too: they came out of the shoe just shuffled away.
        if (done.what == Done::What::Shuffled && !fresh && !holds_cards(after))
            close_round(before, false);
        break;
    case TableAction::Other:
        break;
    }
    if (in_play_.cards.empty()) {
        in_play_ = journal::Round{};
        in_play_.shoe = session_shoe(after);
        return;
    }
    note_advice(after);
    rebuild_hands(after);
}

void RoundLog::note_advice(const BJ& after) {
    // The player decides on a hand of two cards or more while the dealer shows the up card alone.
    if (after.advice == Play::None || after.dealer.held != 1 || after.player.held < 2) return;
    const auto& advice = in_play_.advice;
    if (!advice.empty() && advice.back().text == word(after.advice) &&
        advice.back().hand == player_hand_)
        return;
    in_play_.advice.push_back(
        {player_hand_, static_cast<int>(in_play_.cards.size()), word(after.advice)});
}

void RoundLog::rebuild_hands(const BJ& table) {
    // The hands completed with their H buttons carry their own results; the hand in the slots
    // has the table's outcome.
    const std::array<Outcome, 3> split_results{table.split_res1, table.split_res2,
                                               table.split_res3};
    in_play_.hands.assign(static_cast<std::size_t>(hands_used_), journal::PlayerHand{});
    in_play_.dealer.clear();
    for (const auto& c : in_play_.cards) {
        if (c.hand == journal::kDealer)
            in_play_.dealer += c.rank;
        else if (c.hand >= 1 && c.hand <= hands_used_)
            in_play_.hands[static_cast<std::size_t>(c.hand - 1)].cards += c.rank;
    }
    for (int k = 1; k <= hands_used_; ++k) {
        auto& hand = in_play_.hands[static_cast<std::size_t>(k - 1)];
        hand.doubled = doubled_[static_cast<std::size_t>(k - 1)];
        if (k < player_hand_ && k <= 3)
            hand.outcome = word(split_results[static_cast<std::size_t>(k - 1)]);
        else if (k == player_hand_)
            hand.outcome = word(table.outcome);
    }
}

void RoundLog::close_round(const BJ& before, bool complete) {
    rebuild_hands(before);
    in_play_.complete = complete;
    auto node = std::make_shared<ClosedRound>();
    node->round = std::move(in_play_);
    node->shoe_no = session_shoe(before);
    node->decks = before.shoe_decks;
    node->count = closed_ ? closed_->count + 1 : 1;
    node->before = closed_;
    closed_ = std::move(node);
    in_play_ = journal::Round{};
    player_hand_ = hands_used_ = 1;
    doubled_ = {};
}

std::optional<journal::Round> RoundLog::cut_short(const BJ& table) const {
    if (in_play_.cards.empty()) return std::nullopt;
    RoundLog copy = *this;
    copy.rebuild_hands(table);
    copy.in_play_.complete = false;
    return copy.in_play_;
}

std::vector<journal::Round> RoundLog::closed_rounds() const {
    std::vector<journal::Round> out(closed_ ? closed_->count : 0);
    std::size_t i = out.size();
    for (const ClosedRound* n = closed_.get(); n != nullptr; n = n->before.get())
        out[--i] = n->round;
    return out;
}

void RoundLog::set_closed(std::vector<journal::Round> rounds) {
    closed_.reset();
    for (journal::Round& r : rounds) {
        auto node = std::make_shared<ClosedRound>();
        // The id is the node's, as for a round written in this run.
        node->id = r.id;
        r.id = 0;
        node->shoe_no = r.shoe;
        node->round = std::move(r);
        node->count = closed_ ? closed_->count + 1 : 1;
        node->before = std::move(closed_);
        closed_ = std::move(node);
    }
}

std::size_t RoundLog::bytes() const {
    std::size_t total = in_play_.cards.capacity() * sizeof(journal::Card) +
                        in_play_.advice.capacity() * sizeof(journal::Advice) +
                        in_play_.hands.capacity() * sizeof(journal::PlayerHand) +
                        heap_of(in_play_.dealer) + heap_of(in_play_.bet);
    for (const auto& a : in_play_.advice)
        total += heap_of(a.text);
    for (const auto& h : in_play_.hands)
        total += heap_of(h.cards) + heap_of(h.outcome);
    return total;
}

} // namespace velmora
