#pragma once
// The exact analysis: the expected value of every play for the exact cards left in the shoe, and
// of the next round dealt from it. Standard C++ only; it knows nothing of the table's fields, so
// the shell builds its input and the windows and `velmora-ev` show its output.
//
// An Engine keeps its working tables between calls, so that a spot a click asks for costs no
// allocation once the tables have grown. It holds no shared state: one Engine a thread, each
// working on its own copy of a shoe.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::analysis {

// The ranks in the order the shoe is shown: ace, ten-valued, nine down to two.
enum class Card : std::uint8_t { A, T, N9, N8, N7, N6, N5, N4, N3, N2 };
inline constexpr std::size_t kCards = 10;

// 'A', 'T', '9' .. '2'.
std::optional<Card> card_of(char key);
char key_of(Card c);

// The cards still to come, by rank (indexed by Card). The player's cards and the up card are
// already out of it; the dealer's hole card is still in it.
struct Shoe {
    std::array<int, kCards> count{};
    int& operator[](Card c) { return count[static_cast<std::size_t>(c)]; }
    int operator[](Card c) const { return count[static_cast<std::size_t>(c)]; }
};

// The most of one rank a shoe may hold: 32 decks' worth.
inline constexpr int kMaxDecks = 32;
int max_count(Card c);

enum class Doubling : std::uint8_t {
    AnyHand,      // DD1: any hand, also after a hit
    AnyTwo,       // DD2: any first two cards
    NineToEleven, // DD3: first two cards totalling 9, 10 or 11
    TenOrEleven,  // DD4: first two cards totalling 10 or 11
};

// The table rules the values depend on. The dealer looks for a blackjack under an ace or a ten.
struct Rules {
    Doubling doubling = Doubling::AnyTwo;
    bool split_aces_one_card = true;  // SA1; false is SA2
    int max_hands = 4;                // RS0 2, RS3 3, RS4 4
    bool double_after_split = true;   // DAS; false is NDAS
    bool no_resplit_aces = true;      // Nors
    bool surrender = false;           // Surr
    bool dealer_hits_soft_17 = false; // H17; false stands on all 17s
};

struct Spot {
    Shoe shoe;
    std::vector<Card> player; // in the order dealt, at least two
    Card up = Card::T;
    int hands = 1; // the hands the round holds now: 2 to 4 when this hand is one of a split
    Rules rules;
};

enum class Play : std::uint8_t { Stand, Hit, Double, Split, Surrender };
const char* name(Play p); // "stand", "hit", "double", "split", "surrender"

// The dealer's final total against a standing hand, after the look. `less` is a total below 17,
// possible only when the shoe runs out.
struct DealerTotals {
    double t17 = 0, t18 = 0, t19 = 0, t20 = 0, t21 = 0, bust = 0, less = 0;
};

// Per unit of the hand's original bet; nullopt where the play is not allowed. `doubled` is the
// value of doubling down (velmora-ev's "double").
struct Values {
    double stand = 0;
    std::optional<double> hit, doubled, split, surrender, insurance;
    Play best = Play::Stand;
    DealerTotals dealer;
    double dealer_blackjack = 0; // before the look
};

// Why a spot or a round cannot be analysed, in plain words; nullopt when it can.
std::optional<std::string> spot_problem(const Spot& spot);
std::optional<std::string> round_problem(const Shoe& shoe);

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    Engine(Engine&&) noexcept;
    Engine& operator=(Engine&&) noexcept;

    // Throws std::invalid_argument with spot_problem's text for a spot that cannot be analysed.
    Values spot(const Spot& spot);
    // The expected return of the next round dealt from the shoe, each hand played by its best
    // play. Throws std::invalid_argument with round_problem's text.
    double round(const Shoe& shoe, const Rules& rules);

    // The most threads one question may use, the caller's among them: 1 to 8; unless set, one
    // fewer than the processor's cores, at most 8. A big question spreads its dealer passes
    // and its values over them; the values are the same to the last bit whatever the number.
    void set_threads(std::size_t most);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One-off calls with an Engine of their own.
Values analyse(const Spot& spot);
double round_value(const Shoe& shoe, const Rules& rules);

} // namespace velmora::analysis
