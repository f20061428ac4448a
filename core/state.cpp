#include "core/state.h"

namespace velmora {

// clang-format off
const std::array<FieldRef, 51> kFields{{
    {"Text1", &BJ::Text1}, {"Text5", &BJ::Text5}, {"Text6", &BJ::Text6}, {"Text7", &BJ::Text7},
    {"Text8", &BJ::Text8}, {"Text9", &BJ::Text9}, {"Text10", &BJ::Text10},
    {"Text11", &BJ::Text11}, {"Text12", &BJ::Text12}, {"Text13", &BJ::Text13},
    {"Label15", &BJ::Label15}, {"Label17", &BJ::Label17},
    {"rcnt", &BJ::rcnt}, {"tcnt", &BJ::tcnt}, {"rdx", &BJ::rdx}, {"asc", &BJ::asc},
    {"arc", &BJ::arc}, {"atc", &BJ::atc}, {"advant", &BJ::advant}, {"bet", &BJ::bet},
    {"pc1", &BJ::pc1}, {"pc2", &BJ::pc2}, {"pc3", &BJ::pc3}, {"pc4", &BJ::pc4},
    {"Text18", &BJ::Text18}, {"Text19", &BJ::Text19}, {"Text2", &BJ::Text2},
    {"Text3", &BJ::Text3},
    {"dc1", &BJ::dc1}, {"Text21", &BJ::Text21}, {"Text22", &BJ::Text22},
    {"Text23", &BJ::Text23}, {"Text24", &BJ::Text24}, {"Text4", &BJ::Text4},
    {"Text36", &BJ::Text36}, {"Text37", &BJ::Text37},
    {"plcrdtot", &BJ::plcrdtot}, {"dlcrdtot", &BJ::dlcrdtot}, {"hrdtot", &BJ::hrdtot},
    {"sftot", &BJ::sftot}, {"need", &BJ::need}, {"dlrtot", &BJ::dlrtot}, {"safe", &BJ::safe},
    {"bust", &BJ::bust}, {"Label3", &BJ::Label3}, {"resp", &BJ::resp}, {"ins", &BJ::ins},
    {"Label22", &BJ::Label22}, {"Label19", &BJ::Label19}, {"Label21", &BJ::Label21},
    {"Label24", &BJ::Label24},
}};
// clang-format on

std::optional<Rank> rank_of_key(char key) {
    for (const auto& r : kRanks)
        if (r.key == key) return r.rank;
    return std::nullopt;
}

bool BJ::same_state(const BJ& other) const {
    BJ mine = *this;
    mine.prob_runs = other.prob_runs;
    return mine == other;
}

std::string BJ::*field_named(std::string_view name) {
    for (const auto& f : kFields)
        if (name == f.name) return f.member;
    return nullptr;
}

} // namespace velmora
