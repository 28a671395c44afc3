/*
 * Converts between data-file text and numbers, always in the C locale so that the decimal point is
 * '.'. numberPrefix is the shared scanner: lenientNumber takes whatever number leads the text, and
 * parseNumber requires the whole trimmed text to be one finite number. strictNumber turns
 * parseNumber's failure into a DataError. The rounding helpers use the current rounding mode and
 * throw when the result is out of range. oneDecimalText rounds in tenths and formats the result
 * without a trailing ".0".
 */
#include "common/numbers.h"

#include "common/errors.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <locale.h>

namespace atpl {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the decimal number at the start of text (sign, digits, point,
// exponent), or 0 when there is none.
std::size_t numberPrefix(std::string_view text) {
    // Examples: "12.5abc" gives 4, "-.5" gives 3, "1e" gives 1 because an exponent without digits
    // is not taken, and "." gives 0.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A sign or a point without any digit is not a number.
    if (digits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

// The data files write numbers with a decimal point whatever the user's
// locale says, so they are read and written in the C locale.
locale_t cLocale() {
    // Created once and reused by every conversion.
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

double toDouble(std::string_view digits) {
    const std::string copy(digits);
    // The copy supplies the terminating NUL that a string_view lacks.
    return ::strtod_l(copy.c_str(), nullptr, cLocale());
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

double lenientNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    const std::size_t n = numberPrefix(text);
    // "  7 apples" gives 7.0, and "abc" gives 0.0.
    return n == 0 ? 0.0 : toDouble(text.substr(0, n));
}

std::optional<double> parseNumber(std::string_view text) {
    text = trimBlanks(text);
    const std::size_t n = numberPrefix(text);
    // " 3.5 " gives 3.5, while "3.5x" gives nothing, because the prefix must cover the whole
    // trimmed text.
    if (n == 0 || n != text.size()) {
        return std::nullopt;
    }
    const double value = toDouble(text);
    // Text such as "1e999" overflows to infinity and is refused.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double strictNumber(std::string_view text) {
    if (auto value = parseNumber(text)) {
        return *value;
    }
    throw DataError("not a number: \"" + std::string(text) + "\"");
}

double intPart(double x) {
    return std::floor(x);
}

std::int16_t roundToInt16(double x) {
    const double r = std::nearbyint(x); // the default rounding mode rounds halves to even
    // Written as a negated range test so that NaN, for which every comparison is false, is also
    // refused; 2.5 rounds to 2, 3.5 to 4, and 32767.5 to 32768, which throws.
    if (!(r >= -32768.0 && r <= 32767.0)) {
        throw DataError("number out of the 16-bit range");
    }
    return static_cast<std::int16_t>(r);
}

std::int32_t roundToInt32(double x) {
    const double r = std::nearbyint(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
        throw DataError("number out of the 32-bit range");
    }
    return static_cast<std::int32_t>(r);
}

std::int16_t readInt16Field(std::string_view text) {
    // "12.5x" gives 12, and text without a leading number gives 0.
    return roundToInt16(lenientNumber(text));
}

std::string oneDecimalText(double x) {
    // Work in tenths so that ties are decided on the exact binary value.
    const double tenths = std::nearbyint(x * 10.0);
    const double value = tenths / 10.0;
    // Large enough for the fixed-notation text of any finite double with one decimal.
    char buffer[400];
    const auto written =
        std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed, 1);
    std::string text(std::begin(buffer), written.ptr);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    // A negative value that rounds to zero would otherwise read "-0".
    if (text == "-0") {
        text = "0";
    }
    return text;
}

} // namespace atpl
