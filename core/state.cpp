/*
 * Turns the table's typed values into the texts shown for them and reads such texts back. A reader
 * accepts a text only when some value shows exactly that text and answers nullopt otherwise, so
 * showing and reading stay inverse. The outcome words are indexed by the enumerator's number, so
 * both lists must keep the same order.
 */
#include "core/state.h"

namespace velmora {

std::optional<Rank> rank_of_key(char key) {
    for (const auto& r : kRanks)
        if (r.key == key) return r.rank;
    return std::nullopt;
}

namespace {
// clang-format off
constexpr std::array<const char*, 7> kOutcomeWords{
    "", "Win", "Lose", "BUST!", "Push", "Blackjack!", "Srnd"};
// clang-format on
} // namespace

const char* word(Outcome o) {
    return kOutcomeWords[static_cast<std::size_t>(o)];
}

std::optional<Outcome> outcome_of(std::string_view word) {
    for (std::size_t i = 0; i < kOutcomeWords.size(); ++i)
        if (word == kOutcomeWords[i]) return static_cast<Outcome>(i);
    return std::nullopt;
}

std::string Chance::text() const {
    switch (kind) {
    case Kind::Blank:
        return "";
    case Kind::None:
        return "NA";
    case Kind::Certain:
        return "100%";
    case Kind::Share:
        return show(share, Pattern::Percent2);
    }
    return "";
}

std::optional<Chance> Chance::of_text(std::string_view text) {
    if (text.empty()) return Chance{};
    if (text == "NA") return Chance{Kind::None};
    if (text == "100%") return Chance{Kind::Certain};
    if (!text.ends_with('%')) return std::nullopt;
    const auto percent = parse_number(text.substr(0, text.size() - 1));
    if (!percent) return std::nullopt;
    // "5%" gives the share 0.05, which shows as "5.00%", so it is refused; "12.34%" gives 0.1234
    // and passes.
    const Chance c = of(*percent / 100);
    // Only a text the table shows: the share must show it again.
    if (c.text() != text) return std::nullopt;
    return c;
}

// Shares of 0.12341 and 0.12342 are equal, since both show "12.34%"; comparing the numbers first
// spares formatting when they match.
bool Chance::operator==(const Chance& other) const {
    if (kind != other.kind) return false;
    return kind != Kind::Share || share == other.share || text() == other.text();
}

std::string Rate::text() const {
    if (percent.digits == Shown<1>::kStart) return "0";
    return percent.text() + "%";
}

std::optional<Rate> Rate::of_text(std::string_view text) {
    if (text == "0") return Rate{};
    if (!text.ends_with('%')) return std::nullopt;
    const auto percent = Shown<1>::of_text(text.substr(0, text.size() - 1));
    // Shown<1> reads a bare "0" as its starting mark, so "0%" must be refused here.
    if (!percent || percent->digits == Shown<1>::kStart) return std::nullopt;
    return Rate{*percent};
}

bool BJ::same_state(const BJ& other) const {
    BJ mine = *this;
    mine.prob_runs = other.prob_runs;
    return mine == other;
}

} // namespace velmora
