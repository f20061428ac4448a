// The session's rounds as CSV: one row per player hand, numbers in the same notation whatever
// the machine's language, so that any spreadsheet reads them.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#include "journal/journal.h"

namespace velmora::journal {
namespace {

void number(std::ostream& out, double v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    out.write(text, end - text);
}

// A text cell, quoted when it holds a separator, a quote or a line end. A spreadsheet would run
// a cell that starts with = + - @ as a formula: a leading apostrophe keeps it text.
void cell(std::ostream& out, const std::string& text) {
    std::string v = text;
    if (!v.empty() && std::strchr("=+-@\t\r", v.front()) != nullptr) v.insert(v.begin(), '\'');
    if (v.find_first_of(",\"\r\n") == std::string::npos) {
        out << v;
        return;
    }
    out << '"';
    for (char c : v) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

std::string advice_for(const Round& r, int hand) {
    std::string joined;
    for (const Advice& a : r.advice) {
        if (a.hand != hand) continue;
        if (!joined.empty()) joined += ' ';
        joined += a.text;
    }
    return joined;
}

} // namespace

void write_csv(const std::vector<Round>& rounds, std::ostream& out) {
    out << "shoe,round,hand,cards,dealer,outcome,doubled,advice,bet,bet_units,result_units,"
           "running_count,true_count,advantage,exact_value,complete\r\n";
    int number_in_session = 0;
    for (const Round& r : rounds) {
        ++number_in_session;
        // A round cut short before the player had a card still shows as a row.
        const std::size_t rows = r.hands.empty() ? 1 : r.hands.size();
        for (std::size_t i = 0; i < rows; ++i) {
            const PlayerHand none;
            const PlayerHand& h = r.hands.empty() ? none : r.hands[i];
            const int hand = static_cast<int>(i) + 1;
            out << r.shoe << ',' << number_in_session << ',' << hand << ',';
            cell(out, h.cards);
            out << ',';
            cell(out, r.dealer);
            out << ',';
            cell(out, h.outcome);
            out << ',' << (h.doubled ? 1 : 0) << ',';
            cell(out, advice_for(r, hand));
            out << ',';
            cell(out, r.bet);
            out << ',';
            number(out, r.bet_units);
            out << ',';
            number(out, hand_result(h, r.bet_units));
            out << ',' << r.running_count << ',';
            number(out, r.true_count);
            out << ',';
            number(out, r.advantage);
            out << ',';
            if (r.exact_value) number(out, *r.exact_value);
            out << ',' << (r.complete ? 1 : 0) << "\r\n";
        }
    }
}

std::string export_csv(const std::vector<Round>& rounds, const std::string& path) {
    namespace fs = std::filesystem;
    // Written beside the chosen file and moved over it whole, so that a failure halfway leaves
    // the file that was there.
    const std::string part = path + ".part";
    {
        errno = 0;
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) {
            const int e = errno;
            return "The rounds could not be exported to " + path + ": " + std::strerror(e) + ".";
        }
        write_csv(rounds, out);
        out.close();
        if (out.fail()) {
            const int e = errno;
            std::error_code ec;
            fs::remove(part, ec);
            return "The rounds could not be exported to " + path + ": " +
                   (e != 0 ? std::strerror(e) : "the file could not be written") + ".";
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        return "The rounds could not be exported to " + path + ": " + ec.message() + ".";
    }
    return {};
}

} // namespace velmora::journal
