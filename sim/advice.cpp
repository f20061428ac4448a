// The advice pass over the strategy tables, step for step as the table's pass takes them:
// the hit/stand table after a third card, the table the split state and the pair choose, the
// doubling table, late surrender; each writes its word or leaves the one before.
#include "sim/advice.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "sim/cards.h"
#include "strategy/tables.h"

namespace velmora::sim {
namespace {

namespace hs = tables::hit_stand;
namespace dbl = tables::doubling;
namespace pr = tables::pairs;
namespace sur = tables::surrender;

// The word of the first rule of the chain that matches, or None.
Word stand_chain(std::span<const hs::Rule> chain, int total, int up, int tc) {
    for (const hs::Rule& r : chain) {
        if (total < r.lo || total > r.hi || up < r.up_lo || up > r.up_hi) continue;
        switch (r.play) {
        case hs::Play::Hit:
            return Word::Hit;
        case hs::Play::Stand:
            return Word::Stand;
        case hs::Play::StandFrom:
            return tc >= r.index ? Word::Stand : Word::Hit;
        }
    }
    return Word::None;
}

void write(PassState& s, Word w) {
    if (w != Word::None) s.resp = w;
}

// The hit/stand table: hard totals on the working total, then the soft rules on the demoted
// total, then the one-card rule of split aces.
void hit_stand(const HandView& h, int up, int tc, PassState& s) {
    write(s, stand_chain(hs::kHard, h.total, up, tc));
    if (h.cards == 2 && h.soft != 0) write(s, stand_chain(hs::kSoft, h.soft, up, tc));
    if (h.cards > 2 && h.soft != 0)
        write(s, stand_chain(std::span(hs::kSoft).subspan(1), h.soft, up, tc));
    if (s.sa_one && h.cards == 2) s.resp = Word::Stand;
}

// What NoSplit does to the split state: the advised split is taken off the count.
void decline(PassState& s) {
    if (s.split_cnt > 0) --s.split_cnt;
    s.counted = false;
}

void pair_table(const AdviceRules& rules, std::span<const pr::Rule> chain, int resets_nors,
                const HandView& h, int up, int tc, PassState& s) {
    const pr::Rule* match = nullptr;
    for (const pr::Rule& r : chain) {
        if (h.first != r.pair || h.second != r.pair || up < r.up_lo || up > r.up_hi) continue;
        const bool holds = r.when == pr::When::Always ? true
                           : r.when == pr::When::From ? tc >= r.index
                                                      : tc < r.index;
        if (holds) {
            match = &r;
            break;
        }
    }
    if (!match) {
        hit_stand(h, up, tc, s);
        return;
    }
    s.resp = Word::Split;
    // One advice of the same split is one split, however many passes show it.
    if (!s.counted) {
        ++s.split_cnt;
        s.counted = true;
    }
    if (match->pair == 11) {
        s.sa_one = rules.sa1;
        if (match->rule == resets_nors)
            s.nors_on = s.split_cnt > 0 && rules.nors;
        else if (rules.nors)
            s.nors_on = true;
    }
}

void table_choice(const AdviceRules& rules, const HandView& h, int up, int tc, PassState& s) {
    // The limits are on the splits made: a split advised and counted for the pair in the hand is
    // not one of them, and the aces whose split set the mark are still split.
    const int made = s.split_cnt - (s.counted ? 1 : 0);
    const bool limit =
        (made == 1 && rules.rs0) || (made == 2 && rules.rs3) || (made == 3 && rules.rs4);
    if (limit || (s.nors_on && rules.nors && !s.counted) || h.cards != 2 || h.first != h.second) {
        hit_stand(h, up, tc, s);
        return;
    }
    if (rules.das)
        pair_table(rules, pr::kDas, pr::kDasResetsNors, h, up, tc, s);
    else if (rules.ndas)
        pair_table(rules, pr::kDasNo, pr::kDasNoResetsNors, h, up, tc, s);
}

void advise_double(PassState& s) {
    // A double written over a split declines the split.
    if (s.resp == Word::Split) decline(s);
    s.resp = Word::Double;
}

bool fires(const dbl::Cell& cell, int tc) {
    switch (cell.kind) {
    case dbl::Cell::Never:
        return false;
    case dbl::Cell::Always:
        return true;
    case dbl::Cell::From:
        return tc >= cell.index;
    }
    return false;
}

// The first row of the chain whose cell fires advises the double and ends the chain.
bool double_rows(std::span<const dbl::Row> rows, int total, int up, int tc, PassState& s) {
    if (up < 2 || up > 11) return false;
    const auto column = static_cast<std::size_t>(up - 2);
    for (const dbl::Row& r : rows)
        if (total == r.total && fires(r.up[column], tc)) {
            advise_double(s);
            return true;
        }
    return false;
}

void doubling(const AdviceRules& rules, const HandView& h, int up, int tc, PassState& s) {
    if (s.split_cnt > 0 && rules.ndas) return;
    const bool first_two = h.cards == 2;
    if (rules.dd3) {
        if (first_two)
            double_rows(std::span(dbl::kHard).first(dbl::kHardNineUp), h.hard, up, tc, s);
        return;
    }
    if (rules.dd4) {
        if (first_two) double_rows(std::span(dbl::kHard).first(dbl::kHardTenUp), h.hard, up, tc, s);
        return;
    }
    if (!(rules.dd1 || rules.dd2) || !first_two) return;
    if (!double_rows(std::span(dbl::kHard).first(dbl::kHardAny), h.hard, up, tc, s))
        double_rows(dbl::kSoft, h.soft, up, tc, s);
    // Soft 13 against a 6 doubles at every count under DD1 or with 8 decks.
    if ((rules.dd1 || rules.d8) && h.soft == 3 && up == 6) advise_double(s);
}

bool surrenders(int a, int b, int up, int tc) {
    if (up < sur::kFirstUp || up > sur::kFirstUp + 3) return false;
    const auto column = static_cast<std::size_t>(up - sur::kFirstUp);
    for (const sur::Row& r : sur::kRows) {
        if (!((a == r.first && b == r.second) || (a == r.second && b == r.first))) continue;
        const auto& from = r.from[column];
        if (from && tc >= *from) return true;
    }
    return false;
}

void surrender(const HandView& h, int up, int tc, PassState& s) {
    if (h.cards == 2 && surrenders(h.first, h.second, up, tc)) {
        if (s.resp == Word::Split) decline(s);
        s.resp = Word::Surrender;
    }
}

} // namespace

const char* text(Word w) {
    switch (w) {
    case Word::None:
        return "";
    case Word::Hit:
        return "Hit";
    case Word::Stand:
        return "Stand";
    case Word::Double:
        return "Double";
    case Word::Split:
        return "Split";
    case Word::Surrender:
        return "Surrender";
    }
    return "";
}

AdviceRules::AdviceRules(const velmora::Config& c)
    : dd1(c[Key::DD1]), dd2(c[Key::DD2]), dd3(c[Key::DD3]), dd4(c[Key::DD4]), sa1(c[Key::SA1]),
      rs0(c[Key::RS0]), rs3(c[Key::RS3]), rs4(c[Key::RS4]), das(c[Key::DAS]), ndas(c[Key::NDAS]),
      d8(c[Key::D8]), nors(c[Key::Nors]), surr(c[Key::Surr]) {}

HandView view_of(const std::uint8_t* values, int count) {
    int hard = 0, aces = 0;
    for (int i = 0; i < count; ++i) {
        hard += values[i];
        if (values[i] == 11) ++aces;
    }
    return view_of(count, count > 0 ? values[0] : 0, count > 1 ? values[1] : 0, hard, aces);
}

void advice_pass(const AdviceRules& rules, const HandView& h, int up, int tc, PassState& s) {
    if (h.cards > 2) {
        // A card taken instead of the advised split declines it.
        if (s.resp == Word::Split) {
            decline(s);
            hit_stand(h, up, tc, s);
        }
        hit_stand(h, up, tc, s);
    }
    table_choice(rules, h, up, tc, s);
    doubling(rules, h, up, tc, s);
    if (rules.surr) surrender(h, up, tc, s);
}

void decline_and_advise(const AdviceRules&, const HandView& h, int up, int tc, PassState& s) {
    decline(s);
    hit_stand(h, up, tc, s);
}

CountSpan decisive_counts() {
    int low = tables::insurance::kTakeFrom, high = low;
    auto see = [&](int index) {
        low = std::min(low, index);
        high = std::max(high, index);
    };
    for (const auto& r : hs::kHard)
        see(r.index);
    for (const auto& r : hs::kSoft)
        see(r.index);
    using Rows = std::span<const dbl::Row>;
    for (Rows rows : {Rows(dbl::kHard), Rows(dbl::kSoft)})
        for (const auto& r : rows)
            for (const auto& cell : r.up)
                see(cell.index);
    using Chain = std::span<const pr::Rule>;
    for (Chain chain : {Chain(pr::kDas), Chain(pr::kDasNo)})
        for (const auto& r : chain)
            see(r.index);
    for (const auto& r : sur::kRows)
        for (const auto& from : r.from)
            if (from) see(*from);
    // One beyond the indexes on each side reads every comparison as beyond them all.
    return {low - 1, high + 1};
}

FastAdvice::FastAdvice(const velmora::Config& config)
    : rules_(config), counts_(decisive_counts()), span_(counts_.high - counts_.low + 1),
      first_(static_cast<std::size_t>(10 * 10 * 10 * span_), kUnknown),
      hit_(static_cast<std::size_t>(kTotals * kSoftKinds * 10 * span_), kUnknown) {}

Word FastAdvice::first_pass(int rank1, int rank2, int up_rank, int tc) const {
    const std::uint8_t values[2] = {
        static_cast<std::uint8_t>(kValues[static_cast<std::size_t>(rank1)]),
        static_cast<std::uint8_t>(kValues[static_cast<std::size_t>(rank2)])};
    PassState s;
    advice_pass(rules_, view_of(values, 2), kValues[static_cast<std::size_t>(up_rank)], clamped(tc),
                s);
    return s.resp;
}

Word FastAdvice::hit_pass(int total, int soft, int up_rank, int tc) const {
    // Past its second card a hand's pass reads only the working and the demoted totals.
    HandView h;
    h.cards = 3;
    h.hard = h.total = total;
    h.soft = soft_kind(soft) == 0 ? 0 : soft;
    PassState s;
    advice_pass(rules_, h, kValues[static_cast<std::size_t>(up_rank)], clamped(tc), s);
    return s.resp;
}

} // namespace velmora::sim
