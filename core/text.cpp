#include "core/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The value as digits M and a scale s, value = M x 10^-s, from its 15-significant-digit form.
struct Decimal {
    bool negative = false;
    std::string digits; // no sign, may have leading zeros
    int scale = 0;
};

Decimal decimal_form(double value) {
    Decimal d;
    if (!std::isfinite(value) || value == 0.0) {
        d.digits = "0";
        return d;
    }
    d.negative = value < 0;
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                             std::chars_format::scientific, 14);
    std::string s(buf.data(), res.ptr);
    // s is "d.dddddddddddddde+XX"
    auto e = s.find('e');
    int exponent = std::stoi(s.substr(e + 1));
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.scale = 14 - exponent;
    if (d.scale < 0) {
        d.digits.append(static_cast<std::size_t>(-d.scale), '0');
        d.scale = 0;
    }
    return d;
}

void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '9') {
            *it = '0';
        } else {
            ++*it;
            return;
        }
    }
    digits.insert(digits.begin(), '1');
}

enum class Halves { Even, AwayFromZero };

// Rounds to n decimals; the result has scale n exactly.
Decimal round_decimal(Decimal d, int n, Halves halves) {
    if (d.scale <= n) {
        d.digits.append(static_cast<std::size_t>(n - d.scale), '0');
        d.scale = n;
        return d;
    }
    auto drop = static_cast<std::size_t>(d.scale - n);
    if (d.digits.size() < drop + 1) d.digits.insert(0, drop + 1 - d.digits.size(), '0');
    std::string kept = d.digits.substr(0, d.digits.size() - drop);
    std::string dropped = d.digits.substr(d.digits.size() - drop);
    bool up = false;
    if (dropped[0] > '5') {
        up = true;
    } else if (dropped[0] == '5') {
        bool beyond = dropped.find_first_not_of('0', 1) != std::string::npos;
        if (halves == Halves::AwayFromZero || beyond)
            up = true;
        else
            up = (kept.back() - '0') % 2 == 1;
    }
    if (up) increment(kept);
    d.digits = kept;
    d.scale = n;
    return d;
}

std::string render(const Decimal& d) {
    std::string digits = d.digits;
    auto n = static_cast<std::size_t>(d.scale);
    if (digits.size() < n + 1) digits.insert(0, n + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - n);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    std::string frac = digits.substr(digits.size() - n);
    bool zero = whole == "0" && frac.find_first_not_of('0') == std::string::npos;
    std::string out = (d.negative && !zero) ? "-" : "";
    out += whole;
    if (n > 0) out += "." + frac;
    return out;
}

} // namespace

std::optional<double> parse_number(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    std::string_view t = text.substr(b, e - b);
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
        if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
        return negative ? -v : v;
    }
    double v = 0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

double num(std::string_view text) {
    return parse_number(text).value_or(0.0);
}

std::int16_t checked16(long long value) {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        throw RangeError();
    return static_cast<std::int16_t>(value);
}

std::int16_t int16(std::string_view text) {
    double v = num(text);
    if (!(v > -32769.0 && v < 32768.0)) throw RangeError();
    double r = std::nearbyint(v); // the default rounding mode sends halves to even
    return checked16(static_cast<long long>(r));
}

double round_even(double value, int decimals) {
    std::string s = render(round_decimal(decimal_form(value), decimals, Halves::Even));
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::string show(double value, Pattern pattern) {
    switch (pattern) {
    case Pattern::Whole:
        return render(round_decimal(decimal_form(value), 0, Halves::AwayFromZero));
    case Pattern::OneDecimal:
        return render(round_decimal(decimal_form(value), 1, Halves::AwayFromZero));
    case Pattern::TwoDecimals:
        return render(round_decimal(decimal_form(value), 2, Halves::AwayFromZero));
    case Pattern::Percent2:
        return render(round_decimal(decimal_form(value * 100.0), 2, Halves::AwayFromZero)) + "%";
    case Pattern::Percent1:
        return render(round_decimal(decimal_form(value * 100.0), 1, Halves::AwayFromZero)) + "%";
    }
    return "0";
}

std::string text(long long value) {
    std::array<char, 32> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), r.ptr);
}

std::string text_of(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return text(static_cast<long long>(value));
    std::array<char, 64> buf{};
    auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 15);
    return std::string(buf.data(), r.ptr);
}

} // namespace velmora
