/*
 * Turns the command line into a Command, or into the text of the first thing wrong with it. parse
 * walks the arguments once: the sets kValued and kSwitches settle whether an option exists and
 * takes a value, then a chain of branches checks the value with the helpers whole, ten_thousandths
 * and positive and stores it. Options may come in any order, so rules that tie two of them
 * together are checked after the loop. A new option needs an entry in one of the sets, a branch in
 * the chain and a line in kUsage.
 */
#include "tools/velmora-sim/options.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace velmora::sim_cli {

// The defaults and limits named here are plain text, not taken from sim::Config or from parse, so
// a change there has to be repeated here.
const char* const kUsage =
    "usage: velmora-sim [OPTION]...\n"
    "       velmora-sim merge FILE... [--out FILE]\n"
    "Plays the program's own advice and bet over seeded shoes and prints one JSON object: the\n"
    "configuration, the exact totals and the figures worked out from them. merge adds the totals\n"
    "of shard files into the result one run over all their shoes gives.\n"
    "\n"
    "  --rules LIST      rule keys that are on, e.g. 6D,DD2,SA1,RS4,DAS,Surr,Burn,ASC; a group\n"
    "                    not given keeps the rules window's default, a switch not given is off\n"
    "                    (default: the rules window's first-start rules)\n"
    "  --pen P           the cut card after P of the shoe's cards, 0.5 to 0.9 (0.75)\n"
    "  --seats N         players at the table, 1 to 7 (1)\n"
    "  --seat K          the player's seat, 1 (first to play) to N (1)\n"
    "  --seed S          the seed, 0 to 2^64-1 (1)\n"
    "  --shoes N         shoes to play (1000)\n"
    "  --threads T       threads (every core)\n"
    "  --shard I/M       only shoes floor(I*N/M) to floor((I+1)*N/M)-1, I from 0 to M-1\n"
    "  --max-bet U       bet at most U units\n"
    "  --flat            bet 1 unit always\n"
    "  --burn-shown      the burned card is seen and entered (with Burn)\n"
    "  --bankroll B      units, for the risk of ruin\n"
    "  --trip R          rounds, for the risk of ruin within a trip (with --bankroll)\n"
    "  --trace FILE      every round of the first shoes as a JSON line each\n"
    "  --trace-shoes K   how many shoes --trace writes (1)\n"
    "  --out FILE        the result into FILE instead of standard output\n"
    "  --progress        a progress bar on standard error\n"
    "  --help, --version\n"
    "Exit status: 0 done, 1 a file could not be written, 2 a bad option or merge input.\n";

namespace {

// The whole text must be digits: "", "-1", "+1", " 1" and "12x" give nothing, and neither does
// 2^64, which does not fit. `most` is itself allowed: with 7, "7" passes and "8" does not.
std::optional<std::uint64_t> whole(const std::string& text,
                                   std::uint64_t most = std::numeric_limits<std::uint64_t>::max()) {
    std::uint64_t v = 0;
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v > most) return std::nullopt;
    return v;
}

// A decimal with at most four decimals, in parts of 10,000.
std::optional<int> ten_thousandths(const std::string& text) {
    // Worked out on the text and not through a double, so the result is exact: "0.75" gives 7500.
    // Without a point, the substr below takes the whole text.
    const auto point = text.find('.');
    const std::string whole_part = text.substr(0, point);
    std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
    // Refuses an empty text, a lone "." and a fifth decimal; the next line refuses "1.", while
    // ".75" is allowed and counts as 0.75.
    if ((whole_part.empty() && decimals.empty()) || decimals.size() > 4) return std::nullopt;
    if (point != std::string::npos && decimals.empty()) return std::nullopt;
    // At most 9 before the point keeps the result at 99999 or below, well within an int.
    const auto w = whole_part.empty() ? std::optional<std::uint64_t>(0) : whole(whole_part, 9);
    // Padding on the right gives each digit its place: "5" becomes "5000", and "0625" stays and
    // reads as 625. It could only cut digits off if more than four had got past the test above.
    decimals.resize(4, '0');
    const auto d = whole(decimals);
    if (!w || !d) return std::nullopt;
    return static_cast<int>(*w * 10000 + *d);
}

std::optional<double> positive(const std::string& text) {
    double v = 0;
    // from_chars would also take a minus sign, "inf" and "nan", so the first character must be a
    // digit or a point. An exponent is allowed: "1e3" is 1000.
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.'))
        return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

// An option listed here swallows the next argument when it has no "=value". One without a branch
// in parse would be accepted and then ignored.
const std::set<std::string> kValued{
    "--rules", "--pen",     "--seats",    "--seat", "--seed",  "--shoes",       "--threads",
    "--shard", "--max-bet", "--bankroll", "--trip", "--trace", "--trace-shoes", "--out"};
const std::set<std::string> kSwitches{"--flat", "--burn-shown", "--progress"};

} // namespace

Parsed parse(const std::vector<std::string>& args) {
    Parsed p;
    Command c;
    // An empty value is left out of the text: "--seats 9: seats from 1 to 7", but "--flat: given
    // twice".
    auto fail = [&](const std::string& option, const std::string& value, const std::string& why) {
        p.error = option + (value.empty() ? "" : " " + value) + ": " + why;
        return p;
    };
    std::size_t i = 0;
    // Only the first argument can choose merge; further on, the word is a file name for merge or
    // an error for a run.
    if (!args.empty() && args[0] == "merge") {
        c.kind = Command::Kind::Merge;
        i = 1;
    }
    std::set<std::string> seen;
    // Kept aside until the loop is over, because the shoes of a shard depend on --shoes, which may
    // come later.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> shard_of;
    // Unset means not given, which is how a --trace-shoes without --trace is noticed below.
    std::optional<std::uint64_t> trace_shoes;
    sim::Config& config = c.options.config;
    for (; i < args.size(); ++i) {
        std::string option = args[i], value;
        // Returns at once, so later arguments and the checks after the loop no longer matter; an
        // error before it still wins.
        if (option == "--help" || option == "--version") {
            c.kind = option == "--help" ? Command::Kind::Help : Command::Kind::Version;
            p.command = c;
            return p;
        }
        // Tests for a leading "--". A single dash does not make an option, so merge takes "-x" as
        // a file name.
        if (option.rfind("--", 0) != 0) {
            if (c.kind == Command::Kind::Merge) {
                c.files.push_back(option);
                continue;
            }
            return fail(option, "", "not an option (velmora-sim --help lists them)");
        }
        // Split at the first "=" only, so "--out=a=b" names the file "a=b".
        const auto eq = option.find('=');
        const bool inline_value = eq != std::string::npos;
        if (inline_value) {
            value = option.substr(eq + 1);
            option = option.substr(0, eq);
        }
        const bool valued = kValued.count(option) > 0;
        if (!valued && !kSwitches.count(option))
            return fail(option, "", "unknown option (velmora-sim --help lists them)");
        if (c.kind == Command::Kind::Merge && option != "--out")
            return fail(option, "", "merge takes only files and --out");
        // Comes after the value has been cut off, so "--pen 0.6 --pen=0.7" counts as given twice.
        if (!seen.insert(option).second) return fail(option, "", "given twice");
        // Tests for the "=" and not for the value, so "--flat=" is refused as well.
        if (!valued && inline_value) return fail(option, value, "takes no value");
        if (valued && !inline_value) {
            if (i + 1 == args.size()) return fail(option, "", "needs a value");
            // The next argument is the value whatever it looks like; stepping `i` here keeps the
            // loop from reading it again as an option.
            value = args[++i];
        }

        if (option == "--rules") {
            if (auto why = sim::read_rule_keys(value, config.rules))
                return fail(option, value, *why);
        } else if (option == "--pen") {
            const auto pen = ten_thousandths(value);
            if (!pen || *pen < 5000 || *pen > 9000)
                return fail(option, value, "a penetration from 0.5 to 0.9, at most 4 decimals");
            config.pen = *pen;
        } else if (option == "--seats") {
            // The limit given to whole also makes the narrowing to int below lose nothing; 0
            // passes whole and is refused by the second test.
            const auto n = whole(value, 7);
            if (!n || *n < 1) return fail(option, value, "seats from 1 to 7");
            config.seats = static_cast<int>(*n);
        } else if (option == "--seat") {
            const auto n = whole(value, 7);
            if (!n || *n < 1) return fail(option, value, "a seat from 1 to 7");
            config.seat = static_cast<int>(*n);
        } else if (option == "--seed") {
            const auto n = whole(value);
            if (!n) return fail(option, value, "a whole number from 0 to 18446744073709551615");
            config.seed = *n;
        } else if (option == "--shoes") {
            const auto n = whole(value, std::uint64_t{1} << 48);
            if (!n || *n < 1) return fail(option, value, "shoes from 1 to 2^48");
            config.shoes = *n;
        } else if (option == "--threads") {
            const auto n = whole(value, 4096);
            if (!n || *n < 1) return fail(option, value, "threads from 1 to 4096");
            c.options.threads = static_cast<unsigned>(*n);
        } else if (option == "--shard") {
            // Without a slash, substr yields the whole text as the index, but the count stays
            // empty and the value is refused. "0/4" and "3/4" pass, "4/4" does not.
            const auto slash = value.find('/');
            const auto index = whole(value.substr(0, slash));
            const auto count =
                slash == std::string::npos ? std::nullopt : whole(value.substr(slash + 1));
            if (!index || !count || *count < 1 || *index >= *count)
                return fail(option, value, "I/M with M at least 1 and I from 0 to M-1");
            shard_of = std::pair{*index, *count};
        } else if (option == "--max-bet") {
            const auto n = whole(value, 1000000);
            if (!n || *n < 1) return fail(option, value, "a whole number of units, at least 1");
            config.max_bet = static_cast<int>(*n);
        } else if (option == "--flat") {
            config.flat = true;
        } else if (option == "--burn-shown") {
            config.burn_shown = true;
        } else if (option == "--bankroll") {
            const auto b = positive(value);
            if (!b) return fail(option, value, "a number of units above 0");
            config.bankroll = *b;
        } else if (option == "--trip") {
            const auto n = whole(value, std::uint64_t{1} << 53);
            if (!n || *n < 1) return fail(option, value, "a whole number of rounds, at least 1");
            config.trip = static_cast<std::int64_t>(*n);
        } else if (option == "--trace" || option == "--out") {
            // Reached by "--out=" or by an empty argument, since a missing value has been refused
            // above.
            if (value.empty()) return fail(option, value, "needs a file name");
            (option == "--out" ? c.out : c.trace) = value;
        } else if (option == "--trace-shoes") {
            const auto n = whole(value, std::uint64_t{1} << 48);
            if (!n || *n < 1) return fail(option, value, "shoes, at least 1");
            trace_shoes = *n;
        } else if (option == "--progress") {
            c.progress = true;
        }
    }

    // Leaves before the checks below, which concern only a run; the loop has let nothing but files
    // and --out through for merge.
    if (c.kind == Command::Kind::Merge) {
        if (c.files.empty()) return fail("merge", "", "needs the files to merge");
        p.command = c;
        return p;
    }
    // Waits until here so that "--seat 3 --seats 5" is accepted although the seat comes first.
    if (config.seat > config.seats)
        return fail("--seat", std::to_string(config.seat),
                    "beyond the " + std::to_string(config.seats) + " seats of --seats");
    // Tests the rules as they ended up, so the order of --rules and --burn-shown does not matter.
    if (config.burn_shown && !config.rules[Key::Burn])
        return fail("--burn-shown", "", "needs Burn in --rules");
    if (config.trip && !config.bankroll) return fail("--trip", "", "needs --bankroll");
    if (trace_shoes && !c.trace) return fail("--trace-shoes", "", "needs --trace");
    if (trace_shoes) c.options.trace_shoes = *trace_shoes;
    // Both would go through the same NAME.part and end under the same name, one replacing the
    // other.
    if (c.out && c.trace && *c.out == *c.trace)
        return fail("--trace", *c.trace, "the same file as --out");
    if (shard_of) {
        // With 10 shoes, shard 1/4 runs from floor(10/4) = 2 to floor(20/4)-1 = 4. When there are
        // more shards than shoes, some are empty: of 3 shoes, 0/4 would end at floor(3/4)-1 = -1,
        // so it is refused.
        c.options.range = sim::shard(config.shoes, shard_of->first, shard_of->second);
        if (!c.options.range)
            return fail("--shard",
                        std::to_string(shard_of->first) + "/" + std::to_string(shard_of->second),
                        "holds no shoe of the " + std::to_string(config.shoes) + " of --shoes");
    }
    p.command = c;
    return p;
}

} // namespace velmora::sim_cli
