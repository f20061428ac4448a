#pragma once
// Every number the advisor shows is a text, and the text is the value. This module owns the
// readings of a text as a number, the two roundings and the display patterns; nothing else
// parses or formats numbers.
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

// A number read from a field and changed (a count plus or minus one) written back: whole numbers
// as text(), anything else to 15 significant digits.
std::string text_of(double value);

} // namespace velmora
