#pragma once
// The main window's fields and the statistics window's value labels by their control names: the
// one place that spells them. Each field formats its part of the table exactly as the window
// shows it, starting texts included; the window, the replay dump, the history's size and the
// tests read the table through here.
#include <array>
#include <string>
#include <string_view>

#include "core/state.h"

namespace velmora {

struct Field {
    const char* name;
    std::string (*show)(const BJ&);
};
// Every display field, in the order the replay driver dumps them.
extern const std::array<Field, 51> kFields;
// nullptr for a name no field has.
const Field* field_named(std::string_view name);
// The text of the field so named; throws std::out_of_range for a name no field has.
std::string shown(const BJ& bj, std::string_view name);

// The insurance label's caption for the advice.
const char* shown_insurance(InsuranceAdvice a);

// The remaining-count field under the rank button of r.
const char* count_field(Rank r);
// The hand slots, player then dealer, in the order they fill.
extern const std::array<const char*, 8> kPlayerSlotFields;
extern const std::array<const char*, 8> kDealerSlotFields;
inline const char* slot_field(Hand hand, std::size_t slot) {
    return (hand == Hand::Dealer ? kDealerSlotFields : kPlayerSlotFields)[slot];
}

struct VisibleFlag {
    const char* name; // the control it shows or hides
    bool Visible::*member;
};
// The controls the table shows and hides, in the order the replay driver dumps them.
inline constexpr std::array<VisibleFlag, 7> kVisibleFlags{{
    {"Command4", &Visible::split},
    {"nosplit", &Visible::nosplit},
    {"hnd1", &Visible::hand1},
    {"hnd2", &Visible::hand2},
    {"hnd3", &Visible::hand3},
    {"hnd4", &Visible::hand4},
    {"ins", &Visible::insurance},
}};

// The statistics window's value labels: a count, or a rate.
struct StatsField {
    const char* name;
    std::int16_t Stats::*count;
    Rate Stats::*rate;

    std::string show(const Stats& s) const { return count ? text(s.*count) : (s.*rate).text(); }
};
inline constexpr std::array<StatsField, 12> kStatsFields{{
    {"Label2", &Stats::naturals, nullptr},
    {"Label4", &Stats::wins, nullptr},
    {"Label6", &Stats::losses, nullptr},
    {"Label8", &Stats::busts, nullptr},
    {"Label10", &Stats::pushes, nullptr},
    {"Label12", &Stats::surrenders, nullptr},
    {"Label14", &Stats::total_won, nullptr},
    {"Label16", &Stats::total_lost, nullptr},
    {"pbj", nullptr, &Stats::natural_rate},
    {"pbst", nullptr, &Stats::bust_rate},
    {"dbj", nullptr, &Stats::dealer_natural_rate},
    {"dbst", nullptr, &Stats::dealer_bust_rate},
}};

} // namespace velmora
