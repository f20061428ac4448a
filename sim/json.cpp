// The output as JSON, and the merge of shard outputs. Numbers are written in their shortest exact
// form, so the same totals always give the same text.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "sim/sim.h"

namespace velmora::sim {
namespace {

// A JSON object written one member a line, nested objects indented, arrays on one line.
class Writer {
public:
    // One first_ flag serves all depths: opening sets it so that the object's first member gets no
    // comma.
    void open() {
        out_ += '{';
        first_ = true;
        ++depth_;
    }
    // The depth drops before the line break, so the brace lines up with the member that opened the
    // object. first_ becomes false because the closed object is itself a member of its parent, and
    // the parent's next key needs a comma.
    void close() {
        --depth_;
        newline();
        out_ += '}';
        first_ = false;
    }
    // Writes the comma owed to the member before, then the name, unescaped. The caller must follow
    // it with exactly one value, usually chained on the returned Writer.
    Writer& key(const char* name) {
        if (!first_) out_ += ',';
        newline();
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\": ";
        return *this;
    }
    void integer(std::int64_t v) { append(v); }
    void unsigned_integer(std::uint64_t v) { append(v); }
    void number(double v) {
        // JSON has no infinity or NaN, so such a result becomes null.
        if (!std::isfinite(v)) {
            out_ += "null";
            return;
        }
        // Without a precision, to_chars gives the shortest text that reads back as the same
        // double, at most 24 characters, so the buffer cannot run out.
        char buf[32];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    void number(const std::optional<double>& v) {
        if (v)
            number(*v);
        else
            out_ += "null";
    }
    void boolean(bool v) { out_ += v ? "true" : "false"; }
    void string(const std::string& v) {
        out_ += '"';
        out_ += v; // rule keys and versions: nothing to escape
        out_ += '"';
    }
    void raw(const std::string& text) { out_ += text; }
    // Moves the text out, so the Writer is finished after this call.
    std::string take() {
        out_ += '\n';
        return std::move(out_);
    }

private:
    template <class T> void append(T v) {
        // The longest 64-bit integer takes 20 characters, sign included.
        char buf[24];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    void newline() {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(2 * depth_), ' ');
    }
    std::string out_;
    int depth_ = 0;
    bool first_ = true;
};

// Writes a count of ten-thousandths as a decimal without trailing zeros. Adding 10000 and dropping
// the leading 1 keeps the zeros after the point: 500 gives 10500, then "0500", then "05", so
// "0.05"; 52500 gives "5.25" and 10000 gives "1". The value must not be negative.
std::string pen_text(int pen) {
    std::string digits = std::to_string(pen % 10000 + 10000).substr(1);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return std::to_string(pen / 10000) + (digits.empty() ? "" : "." + digits);
}

// Both ends belong to the range.
std::string range_text(const Range& r) {
    return "[" + std::to_string(r.first) + ", " + std::to_string(r.last) + "]";
}

void write_outcomes(Writer& w, const Totals::Outcomes& o) {
    w.open();
    w.key("wins").integer(o.wins);
    w.key("losses").integer(o.losses);
    w.key("pushes").integer(o.pushes);
    w.key("blackjacks").integer(o.blackjacks);
    w.key("busts").integer(o.busts);
    w.key("surrenders").integer(o.surrenders);
    w.key("doubles").integer(o.doubles);
    w.key("splits").integer(o.splits);
    w.key("insurances_taken").integer(o.insurances_taken);
    w.key("insurances_won").integer(o.insurances_won);
    w.key("dealer_blackjacks").integer(o.dealer_blackjacks);
    w.close();
}

} // namespace

// Writes the run's settings, its raw totals and the results worked out from them. The results are
// computed here from the totals, so they cannot disagree with the totals printed above them.
std::string to_json(const Output& out) {
    const Config& c = out.config;
    Writer w;
    w.open();
    w.key("config").open();
    w.key("rules").string(rule_keys(c.rules));
    w.key("pen").raw(pen_text(c.pen));
    w.key("seats").integer(c.seats);
    w.key("seat").integer(c.seat);
    w.key("burn_shown").boolean(c.burn_shown);
    w.key("flat").boolean(c.flat);
    // A limit of zero or less is written as null.
    w.key("max_bet");
    if (c.max_bet > 0)
        w.integer(c.max_bet);
    else
        w.raw("null");
    w.key("bankroll").number(c.bankroll);
    w.key("trip");
    if (c.trip)
        w.integer(*c.trip);
    else
        w.raw("null");
    w.key("shoes").unsigned_integer(c.shoes);
    w.close();
    w.key("seed").unsigned_integer(c.seed);
    // Unlike the number under config, this member holds the ranges of shoes covered. A single
    // range is written bare, as [0, 99]; several become a list of pairs, as [[0, 99], [200, 299]].
    w.key("shoes");
    if (out.shoes.size() == 1) {
        w.raw(range_text(out.shoes.front()));
    } else {
        std::string list = "[";
        for (const Range& r : out.shoes)
            list += (list.size() > 1 ? ", " : "") + range_text(r);
        w.raw(list + "]");
    }
    w.key("version").string(out.version);
    // The member appears only for an incomplete run, and merge() refuses such an output.
    if (!out.complete) w.key("cancelled").boolean(true);

    const Totals& t = out.totals;
    w.key("totals").open();
    w.key("rounds").integer(t.rounds);
    w.key("hands").integer(t.hands);
    w.key("abandoned").integer(t.abandoned);
    w.key("bet_half_units").integer(t.bet);
    w.key("won_half_units").integer(t.won);
    w.key("won_squared").integer(t.won_squared);
    w.key("batches").integer(t.batches);
    w.key("batch_won_squared").integer(t.batch_won_squared);
    w.key("batch_won_rounds").integer(t.batch_won_rounds);
    w.key("batch_rounds_squared").integer(t.batch_rounds_squared);
    w.key("outcomes");
    write_outcomes(w, t.outcomes);
    w.key("by_true_count").open();
    // Bucket 0 stands for kTrueCountLow, and each later one for a count one higher. The three
    // numbers are rounds, bet and won, in that order.
    for (std::size_t i = 0; i < kBuckets; ++i) {
        const Totals::Bucket& b = t.by_true_count[i];
        const std::string tc = std::to_string(kTrueCountLow + static_cast<int>(i));
        w.key(tc.c_str())
            .raw("[" + std::to_string(b.rounds) + ", " + std::to_string(b.bet) + ", " +
                 std::to_string(b.won) + "]");
    }
    w.close();
    w.close();

    const Results r = results(t, c);
    w.key("results").open();
    w.key("rounds").integer(r.rounds);
    w.key("hands").integer(r.hands);
    w.key("avg_bet").number(r.avg_bet);
    w.key("ev_round").number(r.ev_round);
    w.key("ev_100").number(r.ev_100);
    w.key("win_rate").number(r.win_rate);
    w.key("sd_round").number(r.sd_round);
    w.key("sd_100").number(r.sd_100);
    w.key("ci95");
    // The interval is built as text because arrays stay on one line and Writer has no array call;
    // its bounds get the same shortest form as other numbers.
    if (r.ci95) {
        std::string text = "[";
        char buf[32];
        text.append(buf, std::to_chars(buf, buf + sizeof buf, (*r.ci95)[0]).ptr);
        text += ", ";
        text.append(buf, std::to_chars(buf, buf + sizeof buf, (*r.ci95)[1]).ptr);
        w.raw(text + "]");
    } else {
        w.raw("null");
    }
    w.key("n0").number(r.n0);
    w.key("di").number(r.di);
    w.key("score").number(r.score);
    w.key("ror").number(r.ror);
    w.key("trip_ror").number(r.trip_ror);
    w.key("by_true_count").open();
    for (const Results::Bucket& b : r.by_true_count) {
        const std::string tc = std::to_string(b.true_count);
        w.key(tc.c_str()).open();
        w.key("rounds").integer(b.rounds);
        w.key("share").number(b.share);
        w.key("avg_bet").number(b.avg_bet);
        w.key("win_rate").number(b.win_rate);
        w.close();
    }
    w.close();
    w.key("outcomes");
    write_outcomes(w, t.outcomes);
    w.close();
    // This closes the outermost object.
    w.close();
    return w.take();
}

// Adds up outputs of one run split by shoes, after checking that they belong together. The first
// output sets the version, seed and configuration the others must match. Any failure returns with
// m.error set and m.output untouched, since the sum is built in a local and moved over at the end.
// Shoes that no input covers are no error but are listed in m.missing.
Merged merge(const std::vector<Output>& outputs, const std::vector<std::string>& names) {
    Merged m;
    // An input without a name is called by its index, as "input 2".
    auto name = [&](std::size_t i) {
        return i < names.size() ? names[i] : "input " + std::to_string(i);
    };
    if (outputs.empty()) {
        m.error = "nothing to merge";
        return m;
    }
    const Output& base = outputs.front();
    struct Piece {
        Range range;
        std::size_t input;
    };
    std::vector<Piece> pieces;
    Output out;
    out.config = base.config;
    out.version = base.version;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Output& o = outputs[i];
        const std::string which = name(i);
        if (o.version != base.version) {
            m.error =
                which + " is of version " + o.version + ", " + name(0) + " of " + base.version;
            return m;
        }
        // The seed is compared ahead of the whole configuration so that a differing seed gets a
        // message with both values.
        if (o.config.seed != base.config.seed) {
            m.error = which + " has seed " + std::to_string(o.config.seed) + ", " + name(0) +
                      " seed " + std::to_string(base.config.seed);
            return m;
        }
        if (!(o.config == base.config)) {
            m.error = which + " has another configuration than " + name(0);
            return m;
        }
        if (!o.complete) {
            m.error = which + " is a run that was cancelled";
            return m;
        }
        for (const Range& r : o.shoes)
            pieces.push_back({r, i});
        // add() can fail partway through the inputs, so the message names the input at which the
        // sum stopped fitting.
        if (!out.totals.add(o.totals)) {
            m.error = "the totals up to " + which + " leave the 64-bit range";
            return m;
        }
    }
    // Sorted by first shoe, overlapping ranges show up between neighbours, so one pass over
    // adjacent pairs is enough.
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.range.first < b.range.first; });
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const Piece& a = pieces[i - 1];
        const Piece& b = pieces[i];
        // Both ends are inclusive, so an equal number is already an overlap: [0, 99] and [99, 149]
        // share shoe 99. Without this check, a shoe's rounds would be counted twice in the totals.
        if (b.range.first <= a.range.last) {
            m.error = name(a.input) + " and " + name(b.input) + " both hold shoe " +
                      std::to_string(b.range.first);
            return m;
        }
    }
    // Joins ranges that touch, so [0, 99] and [100, 199] become [0, 199], while a gap starts a new
    // range.
    for (const Piece& p : pieces) {
        if (!out.shoes.empty() && out.shoes.back().last + 1 == p.range.first)
            out.shoes.back().last = p.range.last;
        else
            out.shoes.push_back(p.range);
    }
    // The shoes of the run that no input holds.
    std::uint64_t from = 0;
    // from is the first shoe not yet accounted for. With 300 shoes and only [100, 199] held, the
    // loop records [0, 99] and moves from to 200.
    for (const Range& r : out.shoes) {
        if (r.first > from) m.missing.push_back({from, r.first - 1});
        from = r.last + 1;
    }
    // The tail after the last range: in that example, [200, 299].
    if (base.config.shoes > from) m.missing.push_back({from, base.config.shoes - 1});
    m.output = std::move(out);
    return m;
}

} // namespace velmora::sim
