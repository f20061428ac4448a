/*
 * Turns the table's state into the text of each named field on demand. Small reader functions,
 * mostly templates bound at compile time to a member, rank or card slot, each take a `BJ` and
 * return a string without changing it. `kFields` pairs every name with its reader, and `shown`
 * looks a name up through `field_named` and calls the reader it finds. The name lists and
 * `count_field` lead the other way, from a card slot or rank to a field name.
 */
#include "core/fields.h"

#include <stdexcept>

namespace velmora {
namespace {

// A field the table still keeps as the text it shows.
template <std::string BJ::*member> std::string as_is(const BJ& bj) {
    return bj.*member;
}

// A remaining count: blank until the first shoe is set up.
template <Rank r> std::string count(const BJ& bj) {
    return bj.shoe_no == 0 ? std::string() : text(bj.left(r));
}

template <Chance BJ::*chance> std::string percent(const BJ& bj) {
    return (bj.*chance).text();
}

// `auto` lets one template read figures of different types: `decks` is a `Shown<1>`, while
// `true_count` is a `Whole`.
template <auto BJ::Counts::*figure> std::string counted(const BJ& bj) {
    return (bj.count.*figure).text();
}

std::string running(const BJ& bj) {
    return text(bj.count.running);
}

std::string cards_left(const BJ& bj) {
    return text(bj.cards_left);
}

template <HandCards BJ::*hand, std::size_t slot> std::string card(const BJ& bj) {
    // An empty slot reads "0", not blank, and must be tested before it is dereferenced.
    const Slot card = (bj.*hand).cards[slot];
    return card ? row(*card).slot : "0";
}

template <HandCards BJ::*hand> std::string cards(const BJ& bj) {
    return text((bj.*hand).held);
}

template <std::int16_t BJ::*total> std::string number(const BJ& bj) {
    return text(bj.*total);
}

std::string hard_or_soft(const BJ& bj) {
    // Every kind other than `Soft` reads "Hard".
    return bj.hand_kind == HandKind::Soft ? "Soft" : "Hard";
}

std::string insurance(const BJ& bj) {
    return shown_insurance(bj.insurance);
}

std::string advice(const BJ& bj) {
    return word(bj.advice);
}

std::string outcome(const BJ& bj) {
    return word(bj.outcome);
}

} // namespace

// The size must match the rows: with fewer rows than 51, the rest would be value-initialised, with
// no reader to call.
const std::array<Field, 51> kFields{{
    {"Text1", count<Rank::A>},
    {"Text5", count<Rank::T>},
    {"Text6", count<Rank::N9>},
    {"Text7", count<Rank::N8>},
    {"Text8", count<Rank::N7>},
    {"Text9", count<Rank::N6>},
    {"Text10", count<Rank::N5>},
    {"Text11", count<Rank::N4>},
    {"Text12", count<Rank::N3>},
    {"Text13", count<Rank::N2>},
    {"Label15", cards_left},
    {"Label17", as_is<&BJ::Label17>},
    {"rcnt", running},
    {"tcnt", counted<&BJ::Counts::true_count>},
    {"rdx", counted<&BJ::Counts::decks>},
    {"asc", counted<&BJ::Counts::aces>},
    {"arc", counted<&BJ::Counts::ace_running>},
    {"atc", counted<&BJ::Counts::ace_true>},
    {"advant", counted<&BJ::Counts::advantage>},
    {"bet", as_is<&BJ::bet>},
    {"pc1", card<&BJ::player, 0>},
    {"pc2", card<&BJ::player, 1>},
    {"pc3", card<&BJ::player, 2>},
    {"pc4", card<&BJ::player, 3>},
    {"Text18", card<&BJ::player, 4>},
    {"Text19", card<&BJ::player, 5>},
    {"Text2", card<&BJ::player, 6>},
    {"Text3", card<&BJ::player, 7>},
    {"dc1", card<&BJ::dealer, 0>},
    {"Text21", card<&BJ::dealer, 1>},
    {"Text22", card<&BJ::dealer, 2>},
    {"Text23", card<&BJ::dealer, 3>},
    {"Text24", card<&BJ::dealer, 4>},
    {"Text4", card<&BJ::dealer, 5>},
    {"Text36", card<&BJ::dealer, 6>},
    {"Text37", card<&BJ::dealer, 7>},
    {"plcrdtot", cards<&BJ::player>},
    {"dlcrdtot", cards<&BJ::dealer>},
    {"hrdtot", number<&BJ::hard>},
    {"sftot", number<&BJ::soft>},
    {"need", number<&BJ::need>},
    {"dlrtot", number<&BJ::dealer_total>},
    {"safe", percent<&BJ::hit_safe>},
    {"bust", percent<&BJ::hit_bust>},
    {"Label3", hard_or_soft},
    {"resp", advice},
    {"ins", insurance},
    {"Label22", outcome},
    {"Label19", number<&BJ::hands_shoe>},
    {"Label21", number<&BJ::hands_sess>},
    {"Label24", as_is<&BJ::Label24>},
}};

// The position is the slot number, in step with the `card` rows of `kFields`: index 4 is "Text18",
// which reads `cards[4]`.
const std::array<const char*, 8> kPlayerSlotFields{"pc1",    "pc2",    "pc3",   "pc4",
                                                   "Text18", "Text19", "Text2", "Text3"};
const std::array<const char*, 8> kDealerSlotFields{"dc1",    "Text21", "Text22", "Text23",
                                                   "Text24", "Text4",  "Text36", "Text37"};

const char* shown_insurance(InsuranceAdvice a) {
    switch (a) {
    case InsuranceAdvice::None:
        break;
    case InsuranceAdvice::Decline:
        return "No Insurance";
    case InsuranceAdvice::Take:
        return "Take Insurance";
    }
    // `None` breaks out of the switch to reach this plain caption.
    return "Insurance";
}

const char* count_field(Rank r) {
    // Ordered as `Rank` runs, A, T, then 9 down to 2: `N6` has the value 5 and gives "Text9", the
    // name `kFields` pairs with `count<Rank::N6>`.
    static constexpr std::array<const char*, kRankCount> kNames{
        "Text1", "Text5",  "Text6",  "Text7",  "Text8",
        "Text9", "Text10", "Text11", "Text12", "Text13"};
    return kNames[static_cast<std::size_t>(r)];
}

// A linear search by exact, case-sensitive name. The pointer is into `kFields`, so the caller
// doesn't own it; an unknown name gives null.
const Field* field_named(std::string_view name) {
    for (const Field& f : kFields)
        if (name == f.name) return &f;
    return nullptr;
}

std::string shown(const BJ& bj, std::string_view name) {
    const Field* f = field_named(name);
    // A misspelt name throws here instead of passing for a blank field, since blank is a valid
    // text, as for the counts before the first shoe.
    if (f == nullptr) throw std::out_of_range("no field is named " + std::string(name));
    return f->show(bj);
}

} // namespace velmora
