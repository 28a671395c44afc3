// Conversions between texts and numbers as the data files need them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace atpl {

/// The longest leading decimal number of the text (after leading blanks), or 0.
double lenientNumber(std::string_view text);

/// The number the whole text spells (blanks around it allowed), or nothing.
std::optional<double> parseNumber(std::string_view text);

/// Like parseNumber, but a text that is not a number is a DataError.
double strictNumber(std::string_view text);

/// The largest whole number not greater than x.
double intPart(double x);

/// Nearest whole number, halves to the even neighbour; a DataError outside
/// -32768..32767 (and for NaN).
std::int16_t roundToInt16(double x);

/// Nearest whole number, halves to the even neighbour; a DataError outside the
/// 32-bit range.
std::int32_t roundToInt32(double x);

/// A 16-bit field read from a data file: the text's leading number, rounded;
/// a DataError when it does not fit 16 bits.
std::int16_t readInt16Field(std::string_view text);

/// Shortest decimal text of x rounded to one decimal place, halves to even:
/// 119.875 -> "119.9", 119.75 -> "119.8", 119.0 -> "119".
std::string oneDecimalText(double x);

} // namespace atpl
