/*
 * Turns byte strings into lists of user actions and back, and turns single actions into readable
 * lines and back. Decoding accepts any bytes: table lookups wrap by modulo, and an action cut off
 * by the end of the input is dropped. Encoding is stricter and throws std::invalid_argument for
 * values the tables cannot express. Reader and Writer hold the operand formats, decode_one and
 * encode_one pair them with the verbs, and the constant tables are shared by both directions, so
 * reordering a table changes what stored bytes mean. The text side hands the ordinary lines to
 * replay::parse_line.
 */
#include "support/action_decoder.h"

#include "core/fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>

namespace velmora::testing {
namespace {

using replay::Action;
using replay::Verb;

// The weight is the number of consecutive byte values that select the verb, counted from the end
// of the previous entry's range: Card has bytes 0 to 99, Select 100 to 111, NewHand 112 to 141.
struct Weighted {
    Verb verb;
    int weight;
};

// The verb byte. The weights make plain random bytes play like a session: mostly cards and
// hands, now and then a window or a rule. Byte 255 leads to the rare verbs, the ones that end
// the program, hide it or write the store, so that a random session lasts hundreds of actions.
// clang-format off
inline constexpr std::array<Weighted, 25> kCommon{{
    {Verb::Card, 100},      {Verb::Select, 12},    {Verb::NewHand, 30},  {Verb::Shuffle, 4},
    {Verb::Split, 8},      {Verb::NoSplit, 4},    {Verb::Hnd, 10},      {Verb::DealerBj, 4},
    {Verb::PlayerBj, 4},   {Verb::Fix, 8},        {Verb::Take, 10},     {Verb::ReplyQuestion, 6},
    {Verb::ReplyBurn, 6},  {Verb::Stats, 3},      {Verb::ResetAll, 3},  {Verb::CloseStats, 3},
    {Verb::Configure, 3},  {Verb::Option, 8},     {Verb::Check, 6},     {Verb::Minbet, 4},
    {Verb::Accept, 6},     {Verb::Cancel, 4},     {Verb::Move, 3},      {Verb::Restore, 3},
    {Verb::Start, 3},
}};
// The position here is the byte that follows 255, so a new verb added to the list also moves
// kRepeat and the modulus in decode_one.
inline constexpr std::array<Verb, 5> kRare{
    Verb::Exit, Verb::Close, Verb::Store, Verb::Minimize, Verb::Dump,
};
// clang-format on
constexpr std::uint8_t kRareByte = 255;
// After the rare byte, the index one past the rare verbs repeats the next action: a run of one
// click, as a user taps a button. The runs stay short: the limits of the 16-bit counts lie
// 32768 actions away, which would cost the fuzzer a second an input (the regression files
// drive the counts there).
constexpr std::size_t kRepeat = kRare.size();
// Must stay in ascending order, because encode_actions stops its search at the first count larger
// than the run. The repeated entries make short runs likelier when decoding: four of the sixteen
// indexes mean 2, only one means 300.
inline constexpr std::array<std::size_t, 16> kRepeats{2, 2, 2, 2, 3,  3,  3,  4,
                                                      4, 5, 6, 8, 12, 20, 50, 300};

// A sum below 255 would leave the uncovered bytes to verb_of's fallback, the last entry; a sum
// above it would push the last range onto the rare byte, which decode_one never hands to verb_of.
constexpr int total_weight() {
    int sum = 0;
    for (const auto& w : kCommon)
        sum += w.weight;
    return sum;
}
static_assert(total_weight() == kRareByte, "the common verbs share the bytes below 255");

// The H buttons and the hand slots, with numbers no button or slot has.
inline constexpr std::array<int, 16> kHndNumbers{1, 2, 3, 4, 1, 2, 3,  4,
                                                 1, 2, 3, 4, 0, 5, -1, INT_MAX};
// Twelve of the sixteen entries lie in 0 to 7, the range for which describe has field names; the
// other four test numbers outside it. A number listed twice is encoded by its first position.
inline constexpr std::array<int, 16> kSlotNumbers{0, 1, 2, 3, 4,  5, 6, 7,
                                                  0, 1, 2, 3, -1, 8, 9, INT_MIN};
// Only Reader::twips uses this list. Writer::twips spells the same values in one of its other
// modes, so they still survive encoding.
inline constexpr std::array<int, 4> kExtremeTwips{INT_MIN, INT_MAX, 0, -1};
constexpr int kTwipStep = 64; // a coordinate byte steps 64 twips: 0 to 16320, a screen or two

// Texts for the base unit and the store: numbers, near-numbers and words the program writes.
// clang-format off
inline constexpr std::array<std::string_view, 32> kTexts{
    "",      "0",      "1",      "10",     "25",      "2.5",  "0.5",   "007",
    "-5",    "1e3",    "99999",  "32767",  "32768",   "-32769", "1e308", "1e-9",
    "abc",   " 7",     "7 ",     "True",   "False",   "true", "NA",    "12%",
    "0x10",  "inf",    "nan",    "1.",     ".5",      "+3",   "1,5",   "9999999999999999999999",
};
// clang-format on
constexpr std::string_view kChars = "0123456789.-+eE %,xaNTFrue";
// Bytes below this pick a character of kChars by modulo, so kChars must stay shorter than 0xE0
// entries for Writer::text to write a plain position.
constexpr std::uint8_t kRawChar = 0xE0; // this byte and above: the next byte as it stands
// The length is stored as 128 plus the count in one byte, and 128 + 127 = 255 is the largest that
// fits.
constexpr std::size_t kMaxSpelled = 127;

// The rule names come first, in kKeys order, then the fixed names. The list is built on first use
// and lives until the program ends, so the returned reference stays valid.
const std::vector<std::string>& store_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& info : kKeys)
            k.emplace_back(info.name);
        for (const char* name : {"MainLeft", "MainTop", "MainWidth", "MainHeight", "Other"})
            k.emplace_back(name);
        return k;
    }();
    return keys;
}

// Splits kKeys in two: each key lands in exactly one of the two lists, in table order. Option and
// Check index these lists, so moving a key to another group shifts the bytes of both verbs.
std::vector<Key> keys_where(bool switches) {
    std::vector<Key> k;
    for (const auto& info : kKeys)
        if ((info.group == Group::Switch) == switches) k.push_back(info.key);
    return k;
}
const std::vector<Key>& option_keys() {
    static const std::vector<Key> k = keys_where(false);
    return k;
}
const std::vector<Key>& switch_keys() {
    static const std::vector<Key> k = keys_where(true);
    return k;
}

// Reads operands from a span it does not own; the bytes must outlive it. Nothing here fails on
// short input: callers read on and ask cut_short() once the action is complete.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool at_end() const { return pos_ >= bytes_.size(); }
    // Past the end every byte reads 0 and the action being read is marked short.
    std::uint8_t byte() {
        if (at_end()) {
            short_ = true;
            return 0;
        }
        return bytes_[pos_++];
    }
    // Differs from at_end(): an action that uses the very last byte is complete, and only a read
    // beyond it sets this.
    bool cut_short() const { return short_; }

    // Writer::rank writes the enum value itself, so the round trip needs kRanks to be in the order
    // of the Rank values.
    Rank rank() { return kRanks[byte() % kRankCount].rank; }

    // A first byte below 128 picks a ready text by modulo 32; from 128 on it gives the number of
    // characters to spell. The bytes 130, 1, 2 read as "12", and 3 alone as "10".
    std::string text() {
        const std::uint8_t first = byte();
        if (first < 128) return std::string(kTexts[first % kTexts.size()]);
        std::string t;
        for (int n = first - 128; n > 0; --n) {
            const std::uint8_t c = byte();
            t += c < kRawChar ? kChars[c % kChars.size()] : static_cast<char>(byte());
        }
        return t;
    }

    // The mode byte picks the form: a positive or a negative multiple of 64, four bytes with the
    // lowest first, or an extreme. In the last form the higher bits of the mode choose the entry:
    // 3 gives INT_MIN, 7 gives INT_MAX, 11 gives 0 and 15 gives -1.
    int twips() {
        const std::uint8_t mode = byte();
        switch (mode % 4) {
        case 0:
            return byte() * kTwipStep;
        case 1:
            return -byte() * kTwipStep;
        case 2: {
            // Assembled unsigned, since shifting a byte into the sign bit belongs in unsigned
            // arithmetic; the cast then gives the negative values back.
            std::uint32_t v = 0;
            for (int shift = 0; shift < 32; shift += 8)
                v |= static_cast<std::uint32_t>(byte()) << shift;
            return static_cast<int>(v);
        }
        default:
            return kExtremeTwips[(mode / 4) % kExtremeTwips.size()];
        }
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool short_ = false;
};

// The counterpart of Reader. Where several bytes decode to the same value it writes one fixed
// choice, so actions survive a round trip but arbitrary bytes need not come back the same.
class Writer {
public:
    void byte(std::size_t b) { out.push_back(static_cast<std::uint8_t>(b)); }

    // Stores the first matching position in one byte, so the table may have at most 256 entries. A
    // missing value throws rather than being replaced by a neighbour.
    template <class Table, class Value> void index_of(const Table& table, const Value& v) {
        const auto it = std::find(table.begin(), table.end(), v);
        if (it == table.end())
            throw std::invalid_argument("a value the action format cannot carry");
        byte(static_cast<std::size_t>(it - table.begin()));
    }

    void rank(Rank r) { byte(static_cast<std::size_t>(r)); }

    // Prefers the one-byte form of a ready text. Otherwise it spells the text, with an escape byte
    // before a character that kChars lacks, so such a character costs two bytes but counts once in
    // the length.
    void text(const std::string& t) {
        const auto known = std::find(kTexts.begin(), kTexts.end(), t);
        if (known != kTexts.end()) {
            byte(static_cast<std::size_t>(known - kTexts.begin()));
            return;
        }
        if (t.size() > kMaxSpelled)
            throw std::invalid_argument("a text too long for the action format");
        byte(128 + t.size());
        for (char c : t) {
            const auto at = kChars.find(c);
            if (at != std::string_view::npos) {
                byte(at);
            } else {
                byte(kRawChar);
                byte(static_cast<unsigned char>(c));
            }
        }
    }

    // Uses the two-byte form for multiples of 64 from -16320 to 16320 and five bytes for the rest:
    // 640 becomes 0, 10 and -64 becomes 1, 1, while 100 becomes 2, 100, 0, 0, 0.
    void twips(int v) {
        if (v >= 0 && v % kTwipStep == 0 && v / kTwipStep < 256) {
            byte(0);
            byte(static_cast<std::size_t>(v / kTwipStep));
        } else if (v < 0 && v % kTwipStep == 0 && v / kTwipStep > -256) {
            byte(1);
            byte(static_cast<std::size_t>(-(v / kTwipStep)));
        } else {
            byte(2);
            const auto u = static_cast<std::uint32_t>(v);
            for (int shift = 0; shift < 32; shift += 8)
                byte((u >> shift) & 0xFF);
        }
    }

    std::vector<std::uint8_t> out;
};

// Walks the ranges in table order and returns the first whose end lies above the byte: for 105,
// Card ends at 100, so Select with 100 to 111 is taken.
Verb verb_of(std::uint8_t b) {
    int start = 0;
    for (const auto& w : kCommon) {
        if (b < start + w.weight) return w.verb;
        start += w.weight;
    }
    return kCommon.back().verb; // unreachable: the weights cover every byte below 255
}

// Writes the first byte of the verb's range, for example 112 for NewHand. A verb in neither table,
// such as Undo or Redo, makes index_of throw.
void write_verb(Writer& w, Verb v) {
    int start = 0;
    for (const auto& c : kCommon) {
        if (c.verb == v) {
            w.byte(static_cast<std::size_t>(start));
            return;
        }
        start += c.weight;
    }
    w.byte(kRareByte);
    w.index_of(kRare, v);
}

// One action as read and how often it is to be performed; without a repeat prefix that is once.
struct Decoded {
    Action action;
    std::size_t times = 1;
};

// Reads the optional repeat prefix, the verb and the operands that verb takes. Returns nothing
// when the bytes ran out on the way. Its switch must consume exactly what encode_one writes for
// the same verb, or the actions after it would be read from the wrong place.
std::optional<Decoded> decode_one(Reader& in) {
    Decoded d;
    Action& a = d.action;
    // A repetition names its count, then the action; of two counts in a row the last holds.
    for (std::uint8_t b = in.byte();; b = in.byte()) {
        if (b != kRareByte) {
            a.verb = verb_of(b);
            break;
        }
        // Six outcomes: 0 to 4 name a rare verb and 5 announces a count. So 255, 3 is Minimize,
        // and 255, 5, 9 followed by an action performs it five times.
        const std::size_t rare = in.byte() % (kRare.size() + 1);
        if (rare != kRepeat) {
            a.verb = kRare[rare];
            break;
        }
        d.times = kRepeats[in.byte() % kRepeats.size()];
        if (in.cut_short()) return std::nullopt;
    }
    switch (a.verb) {
    case Verb::Store: {
        const auto& keys = store_keys();
        a.key = keys[in.byte() % keys.size()];
        a.value = in.text();
        break;
    }
    case Verb::Option:
        a.rule = option_keys()[in.byte() % option_keys().size()];
        break;
    case Verb::Check: {
        // One byte holds both the switch and its new state: with n switches, 0 to n-1 turn one off
        // and n to 2n-1 turn one on.
        const std::uint8_t c = in.byte();
        a.rule = switch_keys()[c % switch_keys().size()];
        a.on = (c / switch_keys().size()) % 2 == 1;
        break;
    }
    case Verb::Minbet:
        a.value = in.text();
        break;
    case Verb::Move:
        a.left = in.twips();
        a.top = in.twips();
        break;
    case Verb::Card:
    case Verb::Fix:
        a.rank = in.rank();
        break;
    case Verb::Select:
        // Dealer, Player, Others: the bytes of the first two are those they always had.
        a.hand = static_cast<Hand>(in.byte() % 3);
        break;
    case Verb::Hnd:
        a.number = kHndNumbers[in.byte() % kHndNumbers.size()];
        break;
    case Verb::Take: {
        // The low part is an index into the sixteen slot numbers and the next bit the hand: byte
        // 19 is 16 + 3, the player's slot 3.
        const std::uint8_t t = in.byte();
        a.number = kSlotNumbers[t % kSlotNumbers.size()];
        a.hand = (t / kSlotNumbers.size()) % 2 == 0 ? Hand::Dealer : Hand::Player;
        break;
    }
    case Verb::ReplyQuestion:
        a.on = in.byte() % 2 == 1;
        break;
    case Verb::ReplyBurn: {
        // One value more than there are ranks; that last one leaves burn unset, which describe
        // prints as "unknown".
        const std::uint8_t r = in.byte() % (kRankCount + 1);
        if (r < kRankCount) a.burn = kRanks[r].rank;
        break;
    }
    default:
        break;
    }
    // Checked after the operands, because missing bytes have been read as 0 and would otherwise
    // pass for a real action.
    if (in.cut_short()) return std::nullopt;
    return d;
}

// Mirrors decode_one case by case. Fields the verb does not use are not written, so they come back
// with their default values.
void encode_one(Writer& w, const Action& a) {
    write_verb(w, a.verb);
    switch (a.verb) {
    case Verb::Store:
        w.index_of(store_keys(), a.key);
        w.text(a.value);
        break;
    case Verb::Option:
        w.index_of(option_keys(), a.rule);
        break;
    case Verb::Check: {
        const auto& keys = switch_keys();
        const auto at = std::find(keys.begin(), keys.end(), a.rule);
        if (at == keys.end()) throw std::invalid_argument("'check' takes a switch");
        w.byte(static_cast<std::size_t>(at - keys.begin()) + (a.on ? keys.size() : 0));
        break;
    }
    case Verb::Minbet:
        w.text(a.value);
        break;
    case Verb::Move:
        w.twips(a.left);
        w.twips(a.top);
        break;
    case Verb::Card:
    case Verb::Fix:
        w.rank(a.rank);
        break;
    case Verb::Select:
        w.byte(static_cast<std::size_t>(a.hand));
        break;
    case Verb::Hnd:
        w.index_of(kHndNumbers, a.number);
        break;
    case Verb::Take: {
        const auto at = std::find(kSlotNumbers.begin(), kSlotNumbers.end(), a.number);
        if (at == kSlotNumbers.end())
            throw std::invalid_argument("a hand slot the action format cannot carry");
        w.byte(static_cast<std::size_t>(at - kSlotNumbers.begin()) +
               (a.hand == Hand::Player ? kSlotNumbers.size() : 0));
        break;
    }
    case Verb::ReplyQuestion:
        w.byte(a.on ? 1 : 0);
        break;
    case Verb::ReplyBurn:
        w.byte(a.burn ? static_cast<std::size_t>(*a.burn) : kRankCount);
        break;
    default:
        break;
    }
}

// Escapes control characters, bytes from 0x7F up and the backslash itself, so that a backslash in
// the output can only start an escape: a backslash comes out as \x5C.
std::string printable(const std::string& t) {
    std::string out;
    for (char c : t) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\') {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        }
    }
    return out;
}

const char* hand_word(Hand h) {
    return h == Hand::Dealer ? "dealer" : h == Hand::Player ? "player" : "others";
}

} // namespace

// Stops at the end of the bytes, at the first incomplete action or at `most` actions, whichever
// comes first; what was decoded before an incomplete action is kept.
std::vector<Action> decode_actions(std::span<const std::uint8_t> bytes, std::size_t most) {
    std::vector<Action> actions;
    Reader in(bytes);
    while (!in.at_end() && actions.size() < most) {
        const auto d = decode_one(in);
        if (!d) break;
        // A run is cut to the room left: with 10 places free, a count of 300 adds 10 actions.
        actions.insert(actions.end(), std::min(d->times, most - actions.size()), d->action);
    }
    return actions;
}

// Groups neighbouring equal actions into runs and writes each with repeat prefixes. An action that
// cannot be encoded throws, and no partial result is returned.
std::vector<std::uint8_t> encode_actions(std::span<const Action> actions) {
    // Actions are compared by their encoded bytes, so a difference in a field the verb ignores
    // does not break a run.
    auto bytes_of = [](const Action& a) {
        Writer one;
        encode_one(one, a);
        return std::move(one.out);
    };
    Writer w;
    for (std::size_t i = 0; i < actions.size();) {
        const auto one = bytes_of(actions[i]);
        std::size_t run = 1;
        while (i + run < actions.size() && bytes_of(actions[i + run]) == one)
            ++run;
        i += run;
        // A run goes out as repetitions, the longest that fit first.
        while (run > 0) {
            // Finds the largest count not above the run. A run of 7 goes out as a count of 6 and
            // then one plain action, as no count is smaller than 2.
            std::size_t at = 0;
            while (at + 1 < kRepeats.size() && kRepeats[at + 1] <= run)
                ++at;
            if (kRepeats[at] <= run) {
                w.byte(kRareByte);
                w.byte(kRepeat);
                w.byte(at);
                run -= kRepeats[at];
            } else {
                run -= 1;
            }
            w.out.insert(w.out.end(), one.begin(), one.end());
        }
    }
    // A member of a local object is not moved on return by itself; without std::move the vector
    // would be copied.
    return std::move(w.out);
}

// Writes one line for one action, never a "repeat" line. Texts go through printable(), so a line
// break in a value cannot split the line.
std::string describe(const Action& a) {
    const std::string rank(1, row(a.rank).key);
    switch (a.verb) {
    case Verb::Store:
        return "store " + a.key + " " + printable(a.value);
    case Verb::Start:
        return "start";
    case Verb::Option:
        return std::string("option ") + info(a.rule).name;
    case Verb::Check:
        return std::string("check ") + info(a.rule).name + (a.on ? " 1" : " 0");
    case Verb::Minbet:
        return "minbet " + printable(a.value);
    case Verb::Accept:
        return "accept";
    case Verb::Cancel:
        return "cancel";
    case Verb::Configure:
        return "configure";
    case Verb::Stats:
        return "stats";
    case Verb::Exit:
        return "exit";
    case Verb::Close:
        return "close";
    case Verb::Move:
        return "move " + std::to_string(a.left) + " " + std::to_string(a.top);
    case Verb::Minimize:
        return "minimize";
    case Verb::Restore:
        return "restore";
    case Verb::Card:
        return "card " + rank;
    case Verb::Select:
        return std::string("select ") + hand_word(a.hand);
    case Verb::NewHand:
        return "newhand";
    case Verb::Shuffle:
        return "shuffle";
    case Verb::Split:
        return "split";
    case Verb::NoSplit:
        return "nosplit";
    case Verb::Hnd:
        return "h" + std::to_string(a.number);
    case Verb::DealerBj:
        return "dealerbj";
    case Verb::PlayerBj:
        return "playerbj";
    case Verb::Fix:
        return "fix " + rank;
    case Verb::Take: {
        // Only 0 to 7 can index the field names. Other numbers get the "slot" form, such as "take
        // dealer slot -1", which parse_description reads itself.
        if (a.number < 0 || a.number > 7)
            return std::string("take ") + hand_word(a.hand) + " slot " + std::to_string(a.number);
        const auto slot = static_cast<std::size_t>(a.number);
        return std::string("take ") +
               (a.hand == Hand::Player ? kPlayerSlotFields[slot] : kDealerSlotFields[slot]);
    }
    case Verb::ResetAll:
        return "resetall";
    case Verb::CloseStats:
        return "closestats";
    case Verb::ReplyQuestion:
        return a.on ? "reply ok" : "reply cancel";
    case Verb::ReplyBurn:
        return a.burn ? "reply burn " + std::string(1, row(*a.burn).key) : "reply burn unknown";
    case Verb::Undo:
        return "undo";
    case Verb::Redo:
        return "redo";
    case Verb::Dump:
        return "dump";
    }
    return "?";
}

// Returns the actions of one line. On a line it cannot read, the list is empty and `error` holds
// what replay::parse_line or the repeat check reported.
std::vector<Action> parse_description(std::string_view line, std::string& error) {
    error.clear();
    constexpr std::string_view kRepeatWord = "repeat ";
    if (line.starts_with(kRepeatWord)) {
        const auto rest = line.substr(kRepeatWord.size());
        const auto blank = rest.find(' ');
        const auto n = parse_number(rest.substr(0, blank));
        // A line without a blank after the count is rejected here, before blank + 1 is used below.
        // The count must be whole and from 1 to 1000000.
        if (blank == std::string_view::npos || !n || *n < 1 || *n > 1e6 || *n != std::floor(*n)) {
            error = "'repeat' takes a count and an action";
            return {};
        }
        // The rest may be another repeat, and the counts then multiply: "repeat 3 repeat 2
        // newhand" gives six actions, whereas in the byte format the last count replaces the
        // earlier one. If the inner line fails, its error stands and the result is empty.
        const auto one = parse_description(rest.substr(blank + 1), error);
        std::vector<Action> all;
        for (double i = 0; i < *n; ++i)
            all.insert(all.end(), one.begin(), one.end());
        return all;
    }
    // The character check refuses forms such as "1e3" or "2.5", and the range check comes before
    // the cast because converting a double outside int's range is undefined.
    auto whole_number = [](std::string_view w) -> std::optional<int> {
        const std::string t(w);
        const auto v = parse_number(t);
        if (t.empty() || t.find_first_not_of("-0123456789") != std::string::npos || !v ||
            *v < INT_MIN || *v > INT_MAX)
            return std::nullopt;
        return static_cast<int>(*v);
    };
    Action a;
    // Takes numbers no button has, such as "h-1", as well as the usual ones. A line that starts
    // with h but has no whole number after it goes on to the steps below.
    if (line.size() > 1 && line[0] == 'h') {
        if (const auto n = whole_number(line.substr(1))) {
            a.verb = Verb::Hnd;
            a.number = *n;
            return {a};
        }
    }
    for (const Hand h : {Hand::Player, Hand::Dealer}) {
        const std::string form = std::string("take ") + hand_word(h) + " slot ";
        if (line.starts_with(form)) {
            if (const auto n = whole_number(line.substr(form.size()))) {
                a.verb = Verb::Take;
                a.hand = h;
                a.number = *n;
                return {a};
            }
        }
    }
    // Bytes describe() wrote as \xNN.
    std::string plain;
    // Undoes printable(). The bound i + 3 keeps both hex digits inside the line; adding 3, plus
    // the loop's own step, passes the four characters of the escape. An incomplete escape stays as
    // written.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
            const std::string hex(line.substr(i + 2, 2));
            if (hex.size() == 2 && std::isxdigit(static_cast<unsigned char>(hex[0])) &&
                std::isxdigit(static_cast<unsigned char>(hex[1]))) {
                plain += static_cast<char>(std::stoi(hex, nullptr, 16));
                i += 3;
                continue;
            }
        }
        plain += line[i];
    }
    const auto parsed = replay::parse_line(plain);
    error = parsed.error;
    if (!parsed.action) return {};
    return {*parsed.action};
}

// The same seed gives the same session as long as the tables and weights stay unchanged. `bytes`
// counts only the random bytes, while `most` limits the whole session, the two opening actions
// included.
std::vector<Action> seeded_session(std::uint32_t seed, std::size_t bytes, std::size_t most) {
    Action start, accept;
    start.verb = Verb::Start;
    accept.verb = Verb::Accept;
    const std::vector<Action> opening{start, accept};
    // The opening goes in as bytes ahead of the random ones, here 252 for Start and 236 for
    // Accept, so that one decoding pass handles both.
    std::vector<std::uint8_t> all = encode_actions(opening);
    // mt19937's output is fixed by the standard; the distributions are not.
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < bytes; ++i)
        all.push_back(static_cast<std::uint8_t>(rng() & 0xFF));
    return decode_actions(all, most);
}

} // namespace velmora::testing
