#include "ui/shell/table_snapshot.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace velmora {
namespace {

// The first line: what wrote the text, and the form of the lines below it.
constexpr std::string_view kHeader = "velmora-table 1";

// One line a member: "part.name value". A value never holds a blank or a line break: in texts,
// every byte that is not printable ASCII, the backslash and the separators of lists are written
// as \xHH. A list is its items separated by ';', each item's fields by ','.

bool written_as_is(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b > ' ' && b < 0x7f && c != '\\' && c != ',' && c != ';';
}

void put(std::string& out, const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (written_as_is(s[i])) continue;
        const auto b = static_cast<unsigned char>(s[i]);
        out.append(s, from, i - from);
        out += {'\\', 'x', kHex[b >> 4], kHex[b & 0xf]};
        from = i + 1;
    }
    out.append(s, from);
}

template <class Number>
requires std::is_arithmetic_v<Number>
void put(std::string& out, Number n) {
    if constexpr (std::is_same_v<Number, bool>) {
        out += n ? '1' : '0';
    } else {
        // Integers as they are, doubles in the shortest form that reads back as the same double.
        std::array<char, 32> buf{};
        const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), n).ptr;
        out.append(buf.data(), end);
    }
}

void put(std::string& out, Hand h) {
    put(out, static_cast<int>(h));
}

// A chance as the text it shows, as the lines have always held it.
void put(std::string& out, const Chance& c) {
    put(out, c.text());
}

// A figure as the text it shows, as the lines have always held it.
template <int Decimals> void put(std::string& out, const Shown<Decimals>& figure) {
    put(out, figure.text());
}

// A rate as the text it shows, as the lines have always held it.
void put(std::string& out, const Rate& rate) {
    put(out, rate.text());
}

// A hand slot as the text it shows: "0" when empty.
void put(std::string& out, const Slot& slot) {
    out += slot ? row(*slot).slot : "0";
}

// The labels as the texts they show, as the lines have always held them.
void put(std::string& out, HandKind k) {
    out += k == HandKind::Soft ? "Soft" : "Hard";
}
void put(std::string& out, InsuranceAdvice a) {
    put(out, std::string(shown_insurance(a)));
}
void put(std::string& out, Play p) {
    put(out, std::string(word(p)));
}
void put(std::string& out, Outcome o) {
    put(out, std::string(word(o)));
}

void put(std::string& out, char c) {
    put(out, std::string(1, c));
}

void put(std::string& out, const std::optional<double>& v) {
    if (v)
        put(out, *v);
    else
        out += "none";
}

// The fields of a list's items, in the order they are written.
template <class Card, class F>
requires std::is_same_v<std::remove_const_t<Card>, journal::Card>
void fields(Card& c, F&& f) {
    f(c.rank);
    f(c.hand);
    f(c.running_count);
    f(c.true_count);
}
template <class Advice, class F>
requires std::is_same_v<std::remove_const_t<Advice>, journal::Advice>
void fields(Advice& a, F&& f) {
    f(a.hand);
    f(a.after_cards);
    f(a.text);
}
template <class PlayerHand, class F>
requires std::is_same_v<std::remove_const_t<PlayerHand>, journal::PlayerHand>
void fields(PlayerHand& h, F&& f) {
    f(h.cards);
    f(h.outcome);
    f(h.doubled);
}

template <class Item> void put(std::string& out, const std::vector<Item>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ';';
        bool first = true;
        fields(items[i], [&](const auto& field) {
            if (!first) out += ',';
            first = false;
            put(out, field);
        });
    }
}

template <class T, std::size_t N> void put(std::string& out, const std::array<T, N>& items) {
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) out += ',';
        put(out, items[i]);
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool get(std::string_view in, std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (in.size() - i < 4 || in[i + 1] != 'x') return false;
        const int high = hex_digit(in[i + 2]), low = hex_digit(in[i + 3]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 3;
    }
    s = std::move(out);
    return true;
}

template <class Number>
requires std::is_arithmetic_v<Number>
bool get(std::string_view in, Number& n) {
    if constexpr (std::is_same_v<Number, bool>) {
        if (in != "0" && in != "1") return false;
        n = in == "1";
        return true;
    } else {
        // Journals of earlier versions wrote the remaining counts as the texts the window showed,
        // blank before the first shoe was set up: blank reads as 0, as the table then held.
        if (std::is_same_v<Number, std::int16_t> && in.empty()) {
            n = 0;
            return true;
        }
        Number value{};
        const auto [end, ec] = std::from_chars(in.data(), in.data() + in.size(), value);
        if (ec != std::errc() || end != in.data() + in.size()) return false;
        n = value;
        return true;
    }
}

bool get(std::string_view in, Hand& h) {
    int value = -1;
    if (!get(in, value)) return false;
    // Every position of the selector: a new one is read only once it is named here.
    for (const Hand known : {Hand::Dealer, Hand::Player, Hand::Others})
        if (value == static_cast<int>(known)) {
            h = known;
            return true;
        }
    return false;
}

// A value kept as the text it shows: read back only from a text it can show.
template <class T, class Read> bool get_shown(std::string_view in, T& value, Read&& read) {
    std::string s;
    if (!get(in, s)) return false;
    const auto read_back = read(s);
    if (!read_back) return false;
    value = *read_back;
    return true;
}

bool get(std::string_view in, Chance& c) {
    return get_shown(in, c, Chance::of_text);
}

template <int Decimals> bool get(std::string_view in, Shown<Decimals>& figure) {
    return get_shown(in, figure, Shown<Decimals>::of_text);
}

bool get(std::string_view in, Rate& rate) {
    return get_shown(in, rate, Rate::of_text);
}

bool get(std::string_view in, Slot& slot) {
    if (in == "0") {
        slot.reset();
        return true;
    }
    for (const RankRow& r : kRanks)
        if (in == r.slot) {
            slot = r.rank;
            return true;
        }
    return false;
}

bool get(std::string_view in, HandKind& k) {
    if (in != "Hard" && in != "Soft") return false;
    k = in == "Soft" ? HandKind::Soft : HandKind::Hard;
    return true;
}

bool get(std::string_view in, InsuranceAdvice& a) {
    std::string s;
    if (!get(in, s)) return false;
    for (const auto known :
         {InsuranceAdvice::None, InsuranceAdvice::Decline, InsuranceAdvice::Take})
        if (s == shown_insurance(known)) {
            a = known;
            return true;
        }
    return false;
}

bool get(std::string_view in, Outcome& o) {
    return get_shown(in, o, outcome_of);
}

bool get(std::string_view in, Play& p) {
    std::string s;
    if (!get(in, s)) return false;
    const Play read = play_of(s);
    if (s != word(read)) return false;
    p = read;
    return true;
}

bool get(std::string_view in, char& c) {
    std::string s;
    if (!get(in, s) || s.size() != 1) return false;
    c = s[0];
    return true;
}

bool get(std::string_view in, std::optional<double>& v) {
    if (in == "none") {
        v.reset();
        return true;
    }
    double d = 0;
    if (!get(in, d)) return false;
    v = d;
    return true;
}

// The parts of `in` between the separators.
std::vector<std::string_view> split(std::string_view in, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = in.find(separator, start);
        parts.push_back(in.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

template <class Item> bool get(std::string_view in, std::vector<Item>& items) {
    std::vector<Item> out;
    if (!in.empty())
        for (const std::string_view text : split(in, ';')) {
            const auto parts = split(text, ',');
            Item item;
            std::size_t at = 0;
            bool ok = true;
            fields(item, [&](auto& field) {
                ok = ok && at < parts.size() && get(parts[at], field);
                ++at;
            });
            if (!ok || at != parts.size()) return false;
            out.push_back(std::move(item));
        }
    items = std::move(out);
    return true;
}

template <class T, std::size_t N> bool get(std::string_view in, std::array<T, N>& items) {
    const auto parts = split(in, ',');
    if (parts.size() != N) return false;
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        if (!get(parts[i], out[i])) return false;
    items = out;
    return true;
}

struct Writer {
    std::string out;
    template <class T> void operator()(const char* part, const char* name, const T& value) {
        out += part;
        out += '.';
        out += name;
        out += ' ';
        put(out, value);
        out += '\n';
    }
    template <class T> void skip(const char*, const T&) {}
};

// Reads the lines in the order write() gives them: a member the text does not name keeps its
// value, and a line left over names a member this program does not know.
struct Reader {
    std::vector<std::string_view> lines;
    std::size_t at = 1; // past the header
    bool ok = true;

    template <class T> void operator()(const char* part, const char* name, T& value) {
        if (at == lines.size()) return;
        const std::string_view line = lines[at];
        const std::size_t part_size = std::strlen(part), name_size = std::strlen(name);
        const std::size_t value_at = part_size + 1 + name_size + 1;
        if (line.size() < value_at || line.compare(0, part_size, part) != 0 ||
            line[part_size] != '.' || line.compare(part_size + 1, name_size, name) != 0 ||
            line[value_at - 1] != ' ')
            return;
        ok = ok && get(line.substr(value_at), value);
        ++at;
    }
    template <class T> void skip(const char*, const T&) {}
};

} // namespace

std::string TableSnapshot::write(const BJ& table, const Stats& stats, const Config& rules,
                                 const RoundLog& rounds, const ShellPart& shell) {
    Writer w;
    w.out.reserve(4096);
    w.out += kHeader;
    w.out += '\n';
    each_table(table, w);
    each_stats(stats, w);
    each_rules(rules, w);
    each_round(rounds, w);
    each_shell(shell, w);
    return std::move(w.out);
}

bool TableSnapshot::read(std::string_view text, BJ& table, Stats& stats, Config& rules,
                         RoundLog& rounds, ShellPart& shell) {
    if (!text.ends_with('\n')) return false;
    text.remove_suffix(1);
    Reader r{split(text, '\n')};
    if (r.lines[0] != kHeader) return false;
    // Read into new records, bound as the table is, so that a text that fails changes nothing.
    BJ new_table(table.rules(), table.stats(), table.host());
    new_table.prob_runs = table.prob_runs;
    Stats new_stats;
    Config new_rules;
    RoundLog new_rounds;
    new_rounds.closed_ = rounds.closed_;
    ShellPart new_shell;
    each_table(new_table, r);
    each_stats(new_stats, r);
    each_rules(new_rules, r);
    each_round(new_rounds, r);
    each_shell(new_shell, r);
    if (!r.ok || r.at != r.lines.size()) return false;
    table = std::move(new_table);
    stats = std::move(new_stats);
    rules = std::move(new_rules);
    rounds = std::move(new_rounds);
    shell = std::move(new_shell);
    return true;
}

int cards_seen(const BJ& table) {
    return table.shoe_cards - table.cards_left - table.burned_unknown;
}

} // namespace velmora
