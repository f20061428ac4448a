/*
 * Turns numbers into the decimal texts the table shows, and texts back into numbers. A double is
 * first reduced to 15 significant decimal digits and rounded on those, so 2.675 counts as an exact
 * half and shows as 2.68, although its binary value lies just below. decimal_form, round_decimal
 * and render do this in that order. The digit functions give the same rounding as a whole number
 * without the point, trying a quick reading of the double first, and Shown puts the point back
 * into such a number.
 */
#include "core/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The value as digits M and a scale s, value = M x 10^-s, from its 15-significant-digit form.
// Kept in a fixed buffer: every click shows a dozen numbers, so no step may allocate.
struct Decimal {
    bool negative = false;
    std::array<char, 340> digits; // no sign, may have leading zeros: room for any double
    int size = 0;
    // How many of the digits stand after the point: the digits 12345 with scale 2 are 123.45.
    int scale = 0;
};

// The 15 significant digits of a in [1e-5, 1e15), correctly rounded (halves to even, as the
// general conversion does), by exact integer arithmetic on a's binary form: a = m / 2^s.
// False when a lies outside what this handles; the caller then converts in general.
bool exact_digits(double a, Decimal& d) {
    // The bounds keep k below within 0 to 19, the powers the table holds. Written as a negation,
    // the test turns NaN away too.
    if (!(a >= 1e-5 && a < 1e15)) return false;
    int binary_exponent = 0;
    const double fraction = std::frexp(a, &binary_exponent);
    // frexp gives a fraction from 0.5 up to 1, so multiplying by 2^53 yields a whole number with
    // no bits lost.
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int s = 53 - binary_exponent; // at most 70 in this range
    // The shift by s - 1 below needs s to be at least 1. Values under 1e15 lie below 2^50, which
    // leaves s at 3 or more.
    if (s <= 0) return false;
    static constexpr std::array<std::uint64_t, 20> kPow10{1ULL,
                                                          10ULL,
                                                          100ULL,
                                                          1000ULL,
                                                          10000ULL,
                                                          100000ULL,
                                                          1000000ULL,
                                                          10000000ULL,
                                                          100000000ULL,
                                                          1000000000ULL,
                                                          10000000000ULL,
                                                          100000000000ULL,
                                                          1000000000000ULL,
                                                          10000000000000ULL,
                                                          100000000000000ULL,
                                                          1000000000000000ULL,
                                                          10000000000000000ULL,
                                                          100000000000000000ULL,
                                                          1000000000000000000ULL,
                                                          10000000000000000000ULL};
    // m is below 2^53 and the largest power below 2^64, so their product can take 117 bits.
    __extension__ typedef unsigned __int128 u128;
    // Only an estimate: just below a power of ten the logarithm can round up to the next whole
    // number. The loop corrects it by checking that q has exactly 15 digits.
    int exponent = static_cast<int>(std::floor(std::log10(a)));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 14 - exponent;
        if (k < 0 || k > 19) return false;
        const u128 n = static_cast<u128>(m) * kPow10[static_cast<std::size_t>(k)];
        u128 q = n >> s;
        if (q < kPow10[14]) { // the logarithm's estimate was one too high
            --exponent;
            continue;
        }
        if (q >= kPow10[15]) {
            ++exponent;
            continue;
        }
        // r is the exact remainder of the division by 2^s, so comparing it with half of 2^s tells
        // a true tie from a near one. On a tie, q goes up only if it is odd.
        const u128 r = n - (q << s);
        const u128 half = static_cast<u128>(1) << (s - 1);
        if (r > half || (r == half && (q & 1) == 1)) ++q;
        int scale = k;
        // The double just below 1000 gets here: with k = 12 its q is 999999999999999 and the
        // remainder rounds it up to 10^15. Taking 10^14 and scale 11 instead keeps the value at
        // 1000 and the digits at 15.
        if (q == kPow10[15]) { // rounded up into a sixteenth digit
            q = kPow10[14];
            --scale;
        }
        auto digits = static_cast<std::uint64_t>(q);
        for (int i = 14; i >= 0; --i) {
            d.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
        d.size = 15;
        d.scale = scale;
        return true;
    }
    return false;
}

Decimal decimal_form(double value) {
    Decimal d;
    // Zero of either sign, the infinities and NaN all become a plain unsigned 0, so the steps
    // after this meet finite values only.
    if (!std::isfinite(value) || value == 0.0) {
        d.digits[0] = '0';
        d.size = 1;
        return d;
    }
    d.negative = value < 0;
    if (!exact_digits(std::fabs(value), d)) {
        std::array<char, 32> buf{};
        auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                 std::chars_format::scientific, 14);
        // buf is "d.dddddddddddddde+XX"
        const char* e = std::find(buf.data(), res.ptr, 'e');
        int exponent = 0;
        // from_chars takes a minus but no plus, so a plus sign has to be skipped by hand.
        std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, exponent);
        d.digits[0] = buf[0];
        std::copy(static_cast<const char*>(buf.data()) + 2, e, d.digits.data() + 1);
        // The distance to the 'e' counts the point as well, hence one less.
        d.size = static_cast<int>(e - buf.data()) - 1;
        d.scale = 14 - exponent;
    }
    // A negative scale means whole digits are missing at the end. 1e20 comes as 15 digits with
    // scale -6; six zeros bring it to 21 digits and scale 0. Subtracting the negative scale makes
    // size grow.
    if (d.scale < 0) {
        std::fill_n(d.digits.data() + d.size, -d.scale, '0');
        d.size -= d.scale;
        d.scale = 0;
    }
    return d;
}

// How an exact half is settled: 0.125 to two decimals becomes 0.12 with Even and 0.13 with
// AwayFromZero.
enum class Halves { Even, AwayFromZero };

// Rounds to n decimals (n at most 2); the result has scale n exactly.
void round_decimal(Decimal& d, int n, Halves halves) {
    // Nothing to round, only zeros to add: 3 with scale 0 becomes 300 with scale 2.
    if (d.scale <= n) {
        std::fill_n(d.digits.data() + d.size, n - d.scale, '0');
        d.size += n - d.scale;
        d.scale = n;
        return;
    }
    const int drop = d.scale - n;
    if (drop > d.size) {
        // Below a tenth of the last place kept: rounds to zero either way.
        std::fill_n(d.digits.data(), n + 1, '0');
        d.size = n + 1;
        d.scale = n;
        return;
    }
    // 0.006 to two decimals has 15 digits and scale 17, so all 15 would be dropped. One zero in
    // front becomes the kept digit, the 6 after it rounds up, and the result is 1 with scale 2,
    // that is 0.01.
    if (d.size < drop + 1) {
        // Leading zeros, so that at least one digit is kept.
        const int pad = drop + 1 - d.size;
        // Source and target overlap, so the copy runs from the end; running forward would
        // overwrite digits not yet moved.
        std::copy_backward(d.digits.data(), d.digits.data() + d.size,
                           d.digits.data() + d.size + pad);
        std::fill_n(d.digits.data(), pad, '0');
        d.size += pad;
    }
    const int kept = d.size - drop;
    const char first = d.digits[static_cast<std::size_t>(kept)];
    bool up = false;
    if (first > '5') {
        up = true;
    } else if (first == '5') {
        // A nonzero digit after the 5 makes the dropped part more than a half, which rounds up
        // under either rule.
        const bool beyond = std::any_of(d.digits.data() + kept + 1, d.digits.data() + d.size,
                                        [](char c) { return c != '0'; });
        up = halves == Halves::AwayFromZero || beyond ||
             (d.digits[static_cast<std::size_t>(kept - 1)] - '0') % 2 == 1;
    }
    d.size = kept;
    d.scale = n;
    if (!up) return;
    // Carries the one leftwards: nines turn to zero until a smaller digit takes it.
    for (int i = kept - 1; i >= 0; --i) {
        char& c = d.digits[static_cast<std::size_t>(i)];
        if (c != '9') {
            ++c;
            return;
        }
        c = '0';
    }
    // Reached only when every kept digit was a 9. 9.999 to two decimals leaves 000 here, and the 1
    // put in front makes 1000 with scale 2, that is 10.00.
    std::copy_backward(d.digits.data(), d.digits.data() + d.size, d.digits.data() + d.size + 1);
    d.digits[0] = '1';
    ++d.size;
}

std::string render(const Decimal& d, const char* suffix = "") {
    const int n = d.scale;
    // At least one digit before the point.
    std::array<char, 350> padded;
    // The digit 5 with scale 2 needs two zeros in front: 005 then splits into "0" and "05" and
    // shows as "0.05".
    const int pad = std::max(0, n + 1 - d.size);
    std::fill_n(padded.data(), pad, '0');
    std::copy_n(d.digits.data(), d.size, padded.data() + pad);
    const char* digits = padded.data();
    const int size = d.size + pad;
    std::array<char, 360> out;
    int o = 0;
    const int whole_digits = size - n; // at least 1 after round_decimal
    int first = 0;
    while (first < whole_digits - 1 && digits[first] == '0')
        ++first;
    // A value that rounded to zero loses its sign: -0.001 to two decimals shows "0.00", not
    // "-0.00".
    const bool zero = std::all_of(digits, digits + size, [](char c) { return c == '0'; });
    if (d.negative && !zero) out[static_cast<std::size_t>(o++)] = '-';
    for (int i = first; i < whole_digits; ++i)
        out[static_cast<std::size_t>(o++)] = digits[i];
    if (n > 0) {
        out[static_cast<std::size_t>(o++)] = '.';
        for (int i = whole_digits; i < size; ++i)
            out[static_cast<std::size_t>(o++)] = digits[i];
    }
    for (const char* c = suffix; *c; ++c)
        out[static_cast<std::size_t>(o++)] = *c;
    return std::string(out.data(), static_cast<std::size_t>(o));
}

std::string shown(double value, int decimals, const char* suffix = "") {
    Decimal d = decimal_form(value);
    round_decimal(d, decimals, Halves::AwayFromZero);
    return render(d, suffix);
}

} // namespace

std::optional<double> parse_number(std::string_view text) {
    // Nearly every field holds a small whole number: read it in one pass.
    if (!text.empty() && text.size() <= 15) {
        // Only a minus is taken here; a leading plus, blanks, a point or an exponent fall through
        // to the full reading below. Fifteen characters at most keep v exact both as an integer
        // and as a double.
        const std::size_t sign = text[0] == '-' ? 1 : 0;
        long long v = 0;
        std::size_t i = sign;
        for (; i < text.size() && is_digit(text[i]); ++i)
            v = v * 10 + (text[i] - '0');
        if (i == text.size() && i > sign)
            return sign ? -static_cast<double>(v) : static_cast<double>(v);
    }
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    std::string_view t = text.substr(b, e - b);
    // The whole shape is checked before converting, because from_chars would stop at the first odd
    // character and accept what came before it. ".5" and "5." pass; ".", "1e" and "1 2" do not.
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    std::size_t start = i;
    std::size_t mantissa_digits = 0;
    while (i < t.size() && is_digit(t[i])) {
        ++i;
        ++mantissa_digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_digit(t[i])) {
            ++i;
            ++mantissa_digits;
        }
    }
    if (mantissa_digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t exp_start = j;
        while (j < t.size() && is_digit(t[j]))
            ++j;
        if (j == exp_start) return std::nullopt;
        i = j;
    }
    if (i != t.size()) return std::nullopt;
    std::string_view body = t.substr(start);
    if (body.front() == '.') {
        // from_chars wants a digit before the point
        std::string with_zero = "0" + std::string(body);
        double v = 0;
        auto r = std::from_chars(with_zero.data(), with_zero.data() + with_zero.size(), v);
        // A well-formed number can still be too large for a double, as "1e999" is; that counts as
        // no number.
        if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
        return negative ? -v : v;
    }
    double v = 0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

// Blank or unreadable text counts as 0 here; use parse_number where the two must be told apart.
double num(std::string_view text) {
    return parse_number(text).value_or(0.0);
}

// The range is tested before the cast, which would otherwise change the value silently. guarded
// catches the RangeError and puts the table and statistics back.
std::int16_t checked16(long long value) {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        throw RangeError();
    return static_cast<std::int16_t>(value);
}

std::int16_t int16(std::string_view text) {
    double v = num(text);
    // Keeps the conversion to long long below within its range. The bounds are wider than 16 bits
    // because rounding comes after: 32767.4 becomes 32767 and passes, while 32767.6 becomes 32768
    // and is refused by checked16.
    if (!(v > -32769.0 && v < 32768.0)) throw RangeError();
    double r = std::nearbyint(v); // the default rounding mode sends halves to even
    return checked16(static_cast<long long>(r));
}

// Reading the rounded text back gives the double nearest to the decimal result, with no error from
// scaling up and down.
double round_even(double value, int decimals) {
    Decimal d = decimal_form(value);
    round_decimal(d, decimals, Halves::Even);
    const std::string s = render(d);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::string show(double value, Pattern pattern) {
    switch (pattern) {
    case Pattern::Whole:
        return shown(value, 0);
    case Pattern::OneDecimal:
        return shown(value, 1);
    case Pattern::TwoDecimals:
        return shown(value, 2);
    case Pattern::Percent2:
        // The product may carry a small binary error, as 0.07 * 100 does, but the 15-digit form
        // drops it and the text is "7.00%".
        return shown(value * 100.0, 2, "%");
    case Pattern::Percent1:
        return shown(value * 100.0, 1, "%");
    }
    return "0";
}

// Rounding twice can differ from rounding once: 0.446 goes to 0.45 at two decimals and then shows
// as 0.5 at one, where a single rounding would give 0.4.
std::string show_rounded(double value, int decimals, Pattern pattern) {
    // The first rounding leaves at most 15 significant digits, which the double nearest to it
    // shows again unchanged; so both roundings can work on the same digits.
    switch (pattern) {
    case Pattern::Whole:
    case Pattern::OneDecimal:
    case Pattern::TwoDecimals: {
        const int shown_decimals = pattern == Pattern::Whole        ? 0
                                   : pattern == Pattern::OneDecimal ? 1
                                                                    : 2;
        Decimal d = decimal_form(value);
        round_decimal(d, decimals, Halves::Even);
        round_decimal(d, shown_decimals, Halves::AwayFromZero);
        return render(d);
    }
    // The factor of 100 comes between the two roundings, so these go back through a double instead
    // of sharing the digits.
    case Pattern::Percent2:
    case Pattern::Percent1:
        break;
    }
    return show(round_even(value, decimals), pattern);
}

std::string text(long long value) {
    std::array<char, 32> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), r.ptr);
}

namespace {

// The rounding of |value| x 10^decimals to a whole number at a threshold of its fraction, read
// straight off the double when the fraction lies clearly to one side: the 15-digit form, on which
// the table rounds, then lies on the same side. nullopt when it lies too near to tell.
std::optional<long long> quick_digits(double value, int decimals, double threshold) {
    static constexpr std::array<double, 3> kScales{1, 10, 100};
    const double x = std::fabs(value) * kScales[static_cast<std::size_t>(decimals)];
    // The limit keeps the cast to long long in range, and at 1e12 the margin below would already
    // reach a whole unit. NaN fails the test as well.
    if (!(x < 1e12)) return std::nullopt;
    const double whole = std::floor(x);
    const double fraction = x - whole;
    // The margin grows with x, as the error of the 15-digit form does. 2.675 at two decimals gives
    // a fraction at or next to 0.5, so the caller settles it on the digits.
    if (std::fabs(fraction - threshold) <= 1e-12 * std::max(x, 1.0)) return std::nullopt;
    const auto digits = static_cast<long long>(whole) + (fraction > threshold ? 1 : 0);
    return value < 0 ? -digits : digits;
}

// Reads the digits as a signed whole number, leaving out the point: 12.34 gives 1234. The limit is
// tested before each multiplication, so v cannot overflow, and once more at the end; a magnitude
// past 32 bits throws RangeError.
long long digits_of(const Decimal& d) {
    long long v = 0;
    for (int i = 0; i < d.size; ++i) {
        if (v > std::numeric_limits<std::int32_t>::max()) throw RangeError();
        v = v * 10 + (d.digits[static_cast<std::size_t>(i)] - '0');
    }
    if (v > std::numeric_limits<std::int32_t>::max()) throw RangeError();
    return d.negative ? -v : v;
}

int decimals_of(Pattern pattern) {
    return pattern == Pattern::Whole ? 0 : pattern == Pattern::OneDecimal ? 1 : 2;
}

} // namespace

long long shown_digits(double value, Pattern pattern) {
    const int n = decimals_of(pattern);
    if (const auto quick = quick_digits(value, n, 0.5)) return *quick;
    Decimal d = decimal_form(value);
    round_decimal(d, n, Halves::AwayFromZero);
    return digits_of(d);
}

long long shown_rounded_digits(double value, int decimals, Pattern pattern) {
    const int n = decimals_of(pattern);
    // Rounded to n decimals, halves to even, the fraction rounds up past a half; rounded to one
    // more first, past 0.45 (0.45 itself goes to 0.4).
    if (decimals == n || decimals == n + 1)
        if (const auto quick = quick_digits(value, n, decimals == n ? 0.5 : 0.45)) return *quick;
    Decimal d = decimal_form(value);
    round_decimal(d, decimals, Halves::Even);
    round_decimal(d, n, Halves::AwayFromZero);
    return digits_of(d);
}

template <int Decimals> std::string Shown<Decimals>::text() const {
    if (Decimals == 0) return velmora::text(digits);
    // The starting mark shows a bare "0", unlike a worked-out zero, which shows its decimals, as
    // in "0.00".
    if (digits == kStart) return "0";
    // Widened before the sign is turned, since the smallest 32-bit value has no positive
    // counterpart in 32 bits.
    const long long magnitude = digits < 0 ? -static_cast<long long>(digits) : digits;
    std::string out = digits < 0 ? "-" : "";
    out += velmora::text(magnitude / kScale);
    out += '.';
    // Adding kScale keeps the fraction's leading zeros: 105 with a scale of 100 leaves 5, written
    // as "105", and dropping its first character gives "05" for "1.05".
    const std::string fraction = velmora::text(magnitude % kScale + kScale);
    out.append(fraction, 1);
    return out;
}

template <int Decimals>
std::optional<Shown<Decimals>> Shown<Decimals>::of_text(std::string_view text) {
    if (Decimals > 0 && text == "0") return Shown{kStart};
    const auto v = parse_number(text);
    // Refuses what would not fit the 32-bit digits, before the cast below can change it.
    if (!v || !(std::fabs(*v) * kScale < 2147483647.0)) return std::nullopt;
    const Shown s{static_cast<std::int32_t>(std::llround(*v * kScale))};
    // Only the exact shown form is accepted: with two decimals "1.5" is refused, as it would show
    // "1.50".
    if (s.text() != text) return std::nullopt;
    return s;
}

// The member bodies live in this source file, so other files can link only against the decimals
// instantiated here; another count needs its own line.
template struct Shown<0>;
template struct Shown<1>;
template struct Shown<2>;

std::string text_of(double value) {
    // Whole values below 1e15 are written as integers, which also turns a negative zero into "0".
    // The rest get up to 15 significant digits, so 0.1 + 0.2 gives "0.3", and 1e20 gives "1e+20".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return text(static_cast<long long>(value));
    std::array<char, 64> buf{};
    auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 15);
    return std::string(buf.data(), r.ptr);
}

} // namespace velmora
