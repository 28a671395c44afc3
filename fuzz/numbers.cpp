// Any field text through the number conversions: no crash, no undefined
// arithmetic, and the strict and lenient readings agree where both accept.
#include "common/numbers.h"
#include "common/errors.h"
#include "fuzz_tree.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double lenient = atpl::lenientNumber(text);
    if (std::isnan(lenient)) {
        atpl::fuzz::fail("lenient reading gave NaN");
    }
    // Where parseNumber accepts, the value must be finite and equal strictNumber. Otherwise
    // strictNumber must throw DataError.
    if (const auto parsed = atpl::parseNumber(text)) {
        if (!std::isfinite(*parsed) || *parsed != atpl::strictNumber(text)) {
            atpl::fuzz::fail("parse and strict readings differ");
        }
        (void)atpl::oneDecimalText(*parsed);
    } else {
        try {
            (void)atpl::strictNumber(text);
            // fail aborts rather than throws, so the catch below never hides this report.
            atpl::fuzz::fail("strict reading accepted what parse refused");
        } catch (const atpl::DataError&) {
        }
    }
    try {
        const std::int16_t value = atpl::readInt16Field(text);
        // A tolerance of half a unit lets the 16-bit field round either way. For "2.5", either 2
        // or 3 passes.
        if (std::fabs(static_cast<double>(value) - lenient) > 0.5) {
            atpl::fuzz::fail("16-bit field far from its number");
        }
    } catch (const atpl::DataError&) {
    }
    // Only the absence of a crash is checked. A DataError, such as for a value out of range, is an
    // accepted outcome.
    try {
        (void)atpl::roundToInt32(lenient);
    } catch (const atpl::DataError&) {
    }
    (void)atpl::intPart(lenient);
    return 0;
}
