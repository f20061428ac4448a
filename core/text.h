#pragma once
// The readings of a text as a number, the two roundings and the display patterns, and the
// figures the table keeps as it shows them (Shown); nothing else parses or formats numbers.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// Raised when a result would leave the 16-bit range of the counters. The action that caused it
// is undone as a whole (see guarded() in core/state.h).
struct RangeError : std::runtime_error {
    RangeError() : std::runtime_error("16-bit range exceeded") {}
};

// A decimal number: optional blanks, an optional sign, digits with an optional decimal point,
// an optional exponent. Nothing else ("", "NA", "12%", "0x10", "inf") is a number.
std::optional<double> parse_number(std::string_view text);

// Reads a field as a number. A text that is not a number reads 0, so a stray text can never
// make a procedure fail.
double num(std::string_view text);

// Reads a field as a 16-bit integer: halves go to the even neighbour. Throws RangeError outside
// -32768..32767.
std::int16_t int16(std::string_view text);

// A 16-bit result of integer arithmetic; throws RangeError outside the range.
std::int16_t checked16(long long value);

// Rounding to n decimals, halves to the even neighbour, judged on the value's decimal form to
// 15 significant digits.
double round_even(double value, int decimals);

enum class Pattern { Whole, OneDecimal, TwoDecimals, Percent2, Percent1 };

// Shows a value in a pattern: "0", "0.0", "0.00", "0.00%", "0.0%". Halves go away from zero,
// judged on the value's decimal form to 15 significant digits; the percentage patterns multiply
// by 100 first. A negative value that shows as zero has no minus sign.
std::string show(double value, Pattern pattern);

// show(round_even(value, decimals), pattern) in one step, without the trip through a double
// between the two roundings.
std::string show_rounded(double value, int decimals, Pattern pattern);

// A whole number in plain decimal, with a leading minus sign when negative.
std::string text(long long value);

// What show(value, pattern) shows, for the Whole, OneDecimal and TwoDecimals patterns, as its
// digits: the shown number times 10 to the pattern's decimals. Throws RangeError past the range
// a Shown figure keeps.
long long shown_digits(double value, Pattern pattern);
// The same for show_rounded(value, decimals, pattern).
long long shown_rounded_digits(double value, int decimals, Pattern pattern);

// A figure as the table shows it, to `Decimals` places (0 to 2): kept as its shown digits, so that
// a figure read back is the one shown and the text is made only when it is shown.
template <int Decimals> struct Shown {
    static_assert(Decimals >= 0 && Decimals <= 2);
    static constexpr Pattern kPattern = Decimals == 0   ? Pattern::Whole
                                        : Decimals == 1 ? Pattern::OneDecimal
                                                        : Pattern::TwoDecimals;
    static constexpr int kScale = Decimals == 0 ? 1 : Decimals == 1 ? 10 : 100;

    // A figure with decimals shows "0" until it is first worked out: its starting text.
    static constexpr std::int32_t kStart = Decimals == 0 ? 0 : -2147483647 - 1;

    std::int32_t digits = kStart; // the shown number times 10^Decimals

    // What show(value, kPattern) shows.
    static Shown of(double value) {
        return {static_cast<std::int32_t>(shown_digits(value, kPattern))};
    }
    // What show_rounded(value, decimals, kPattern) shows.
    static Shown rounded(double value, int decimals) {
        return {static_cast<std::int32_t>(shown_rounded_digits(value, decimals, kPattern))};
    }
    // The number the text shows, as reading the text gives it.
    double value() const {
        if (digits == kStart) return 0;
        return Decimals == 0 ? digits : digits / static_cast<double>(kScale);
    }
    std::string text() const;
    // The figure a text shows; nullopt for a text no such figure shows.
    static std::optional<Shown> of_text(std::string_view text);

    bool operator==(const Shown&) const = default;
};
using Whole = Shown<0>;
extern template struct Shown<0>;
extern template struct Shown<1>;
extern template struct Shown<2>;

// A number read from a field and changed (a count plus or minus one) written back: whole numbers
// as text(), anything else to 15 significant digits.
std::string text_of(double value);

} // namespace velmora
