/*
 * Checks that all 256 byte values survive decoding and re-encoding, that 0x80 and 0xB0 decode to
 * the euro and degree signs, and that displayText turns every line end into LF.
 */
#include "common/text_codec.h"

#include <gtest/gtest.h>

namespace atpl {
namespace {

TEST(TextCodec, EveryByteRoundTripsAndHighBytesDecodeAsWindows1252) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
    EXPECT_EQ(fromWindows1252("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(fromWindows1252("\xb0"), QString(QChar(0x00B0)));
    EXPECT_EQ(displayText("a\r\nb\rc\nd"), QStringLiteral("a\nb\nc\nd"));
}

} // namespace
} // namespace atpl
