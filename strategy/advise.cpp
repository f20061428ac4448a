// The advice chain: which strategy tables run, in which state of the hand and in which order.
// Each table writes its play or leaves the one before, so the last writer wins.
#include "strategy/advise.h"

#include "core/text.h"

namespace velmora {
namespace {

enum class Table { HitStand, Das, DasNo, None };

// The table for the hand as it stands: the first case that matches decides.
Table choice(const Spot& s, const SplitState& split) {
    const Config& rules = *s.rules;
    // Cases 1 to 3: the re-split limit has been reached.
    if (split.splits == 1 && rules[Key::RS0]) return Table::HitStand;
    if (split.splits == 2 && rules[Key::RS3]) return Table::HitStand;
    if (split.splits == 3 && rules[Key::RS4]) return Table::HitStand;
    // Case 4: split aces are not split again.
    if (split.last_aces && rules[Key::Nors]) return Table::HitStand;
    // Cases 5 and 6: only two equal cards against the up card alone can be split.
    if (s.cards != 2 || s.dealer_cards != 1) return Table::HitStand;
    if (s.first != s.second) return Table::HitStand;
    // Cases 7 to 9.
    if (rules[Key::DAS]) return Table::Das;
    if (rules[Key::NDAS]) return Table::DasNo;
    return Table::None;
}

} // namespace

const char* word(Play p) {
    switch (p) {
    case Play::None:
        return "";
    case Play::Hit:
        return "Hit";
    case Play::Stand:
        return "Stand";
    case Play::Double:
        return "Double";
    case Play::Split:
        return "Split";
    case Play::Surrender:
        return "Surrender";
    }
    return "";
}

Play play_of(std::string_view w) {
    for (Play p : {Play::Hit, Play::Stand, Play::Double, Play::Split, Play::Surrender})
        if (w == word(p)) return p;
    return Play::None;
}

bool Advice::ran(Step::Kind kind) const {
    for (const Step& s : steps())
        if (s.kind == kind) return true;
    return false;
}

Advice start(const Spot& spot) {
    Advice a;
    a.play = spot.shown;
    a.split = spot.split;
    return a;
}

void decline(Advice& a) {
    a.split.counted = false;
    if (a.split.splits > 0) a.split.splits = checked16(a.split.splits - 1);
    a.push(Step::Kind::Declined);
}

Advice advise(const Spot& s) {
    Advice a = start(s);
    if (s.cards > 2 && s.dealer_cards == 1) {
        if (s.third > 0 && a.play == Play::Split) {
            // The player took a card instead of splitting: the split is declined.
            decline(a);
            hit_stand(s, a);
        }
        hit_stand(s, a);
    }

    switch (choice(s, a.split)) {
    case Table::HitStand:
        hit_stand(s, a);
        break;
    case Table::Das:
        split_das(s, a);
        break;
    case Table::DasNo:
        split_das_no(s, a);
        break;
    case Table::None:
        break;
    }

    double_down(s, a);
    if ((*s.rules)[Key::Surr]) late_surrender(s, a);
    a.insurance = insurance(s);
    return a;
}

} // namespace velmora
