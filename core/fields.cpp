#include "core/fields.h"

#include <stdexcept>

namespace velmora {
namespace {

// A field the table still keeps as the text it shows.
template <std::string BJ::*member> std::string text(const BJ& bj) {
    return bj.*member;
}

} // namespace

const std::array<Field, 51> kFields{{
    {"Text1", text<&BJ::Text1>},       {"Text5", text<&BJ::Text5>},
    {"Text6", text<&BJ::Text6>},       {"Text7", text<&BJ::Text7>},
    {"Text8", text<&BJ::Text8>},       {"Text9", text<&BJ::Text9>},
    {"Text10", text<&BJ::Text10>},     {"Text11", text<&BJ::Text11>},
    {"Text12", text<&BJ::Text12>},     {"Text13", text<&BJ::Text13>},
    {"Label15", text<&BJ::Label15>},   {"Label17", text<&BJ::Label17>},
    {"rcnt", text<&BJ::rcnt>},         {"tcnt", text<&BJ::tcnt>},
    {"rdx", text<&BJ::rdx>},           {"asc", text<&BJ::asc>},
    {"arc", text<&BJ::arc>},           {"atc", text<&BJ::atc>},
    {"advant", text<&BJ::advant>},     {"bet", text<&BJ::bet>},
    {"pc1", text<&BJ::pc1>},           {"pc2", text<&BJ::pc2>},
    {"pc3", text<&BJ::pc3>},           {"pc4", text<&BJ::pc4>},
    {"Text18", text<&BJ::Text18>},     {"Text19", text<&BJ::Text19>},
    {"Text2", text<&BJ::Text2>},       {"Text3", text<&BJ::Text3>},
    {"dc1", text<&BJ::dc1>},           {"Text21", text<&BJ::Text21>},
    {"Text22", text<&BJ::Text22>},     {"Text23", text<&BJ::Text23>},
    {"Text24", text<&BJ::Text24>},     {"Text4", text<&BJ::Text4>},
    {"Text36", text<&BJ::Text36>},     {"Text37", text<&BJ::Text37>},
    {"plcrdtot", text<&BJ::plcrdtot>}, {"dlcrdtot", text<&BJ::dlcrdtot>},
    {"hrdtot", text<&BJ::hrdtot>},     {"sftot", text<&BJ::sftot>},
    {"need", text<&BJ::need>},         {"dlrtot", text<&BJ::dlrtot>},
    {"safe", text<&BJ::safe>},         {"bust", text<&BJ::bust>},
    {"Label3", text<&BJ::Label3>},     {"resp", text<&BJ::resp>},
    {"ins", text<&BJ::ins>},           {"Label22", text<&BJ::Label22>},
    {"Label19", text<&BJ::Label19>},   {"Label21", text<&BJ::Label21>},
    {"Label24", text<&BJ::Label24>},
}};

const std::array<const char*, 8> kPlayerSlotFields{"pc1",    "pc2",    "pc3",   "pc4",
                                                   "Text18", "Text19", "Text2", "Text3"};
const std::array<const char*, 8> kDealerSlotFields{"dc1",    "Text21", "Text22", "Text23",
                                                   "Text24", "Text4",  "Text36", "Text37"};

const char* count_field(Rank r) {
    static constexpr std::array<const char*, kRankCount> kNames{
        "Text1", "Text5",  "Text6",  "Text7",  "Text8",
        "Text9", "Text10", "Text11", "Text12", "Text13"};
    return kNames[static_cast<std::size_t>(r)];
}

const Field* field_named(std::string_view name) {
    for (const Field& f : kFields)
        if (name == f.name) return &f;
    return nullptr;
}

std::string shown(const BJ& bj, std::string_view name) {
    const Field* f = field_named(name);
    if (f == nullptr) throw std::out_of_range("no field is named " + std::string(name));
    return f->show(bj);
}

} // namespace velmora
