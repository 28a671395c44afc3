/*
 * Fixes the rules of the number helpers. lenientNumber takes the leading number and gives 0 when
 * there is none. strictNumber needs the whole text, blanks aside, to be one finite number and
 * throws DataError otherwise. roundToInt16 rounds halves to even and throws outside the 16-bit
 * range or on NaN, and oneDecimalText rounds to one place, halves to even, dropping a trailing .0.
 */
#include "common/errors.h"
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <optional>

namespace atpl {
namespace {

TEST(Numbers, LenientTakesTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12", 12}, {"  3.5abc", 3.5}, {"abc", 0},  {"", 0},
                 {"-2", -2}, {"1e2x", 100},     {".5", 0.5}, {"2 points", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(lenientNumber(c.text), c.value);
    }
}

TEST(Numbers, StrictAcceptsOnlyWholeNumbers) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"2", 2.0},
                 {" 2 ", 2.0},
                 {"1.5", 1.5},
                 {"-3", -3.0},
                 {"", std::nullopt},
                 {"2x", std::nullopt},
                 {"abc", std::nullopt},
                 {"1,5", std::nullopt},
                 {"1e400", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A case with no value expects failure: "1,5" fails because only a decimal point is read,
        // and "1e400" because it overflows a double.
        if (c.value) {
            EXPECT_DOUBLE_EQ(strictNumber(c.text), *c.value);
        } else {
            EXPECT_THROW(strictNumber(c.text), DataError);
        }
    }
}

TEST(Numbers, RoundingTo16BitGoesHalvesToEvenAndGuardsTheRange) {
    const struct {
        double x;
        int value;
    } cases[] = {{0.5, 0},    {1.5, 2},         {2.5, 2},          {-2.5, -2},
                 {2.4999, 2}, {32767.4, 32767}, {-32768.4, -32768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(roundToInt16(c.x), c.value);
    }
    // 32767.5 rounds to the even 32768, one past the int16 maximum, so it throws, whereas 32767.4
    // in the table rounds down.
    EXPECT_THROW(roundToInt16(32767.5), DataError);
    EXPECT_THROW(roundToInt16(-32769), DataError);
    EXPECT_THROW(roundToInt16(std::numeric_limits<double>::quiet_NaN()), DataError);
    // Out-of-range numbers throw, but text that is no number at all reads as 0.
    EXPECT_THROW(readInt16Field("40000"), DataError);
    EXPECT_EQ(readInt16Field("x"), 0);
    // intPart floors rather than truncating: -0.5 gives -1, not 0.
    EXPECT_DOUBLE_EQ(intPart(-0.5), -1);
    EXPECT_DOUBLE_EQ(intPart(7.99), 7);
}

TEST(Numbers, OneDecimalTextRoundsHalvesToEvenAndDropsPointZero) {
    const struct {
        double x;
        const char* text;
    } cases[] = {{119.875, "119.9"}, {119.75, "119.8"}, {119.625, "119.6"}, {119.5, "119.5"},
                 {119.375, "119.4"}, {119.25, "119.2"}, {119.125, "119.1"}, {119.0, "119"},
                 {0.125, "0.1"},     {5.125, "5.1"},    {0.0, "0"},         {37.375, "37.4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Halfway values go to the even digit: 119.25 gives 119.2 and 119.75 gives 119.8, while
        // 119.875 is nearer 119.9 and goes there.
        EXPECT_EQ(oneDecimalText(c.x), c.text);
    }
}

} // namespace
} // namespace atpl
