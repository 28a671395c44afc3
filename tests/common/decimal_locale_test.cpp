// The data files write numbers with a decimal point; a user whose desktop
// writes decimal commas (the program's toolkit adopts the user's locale at
// start) must get the same numbers read and written.
#include "common/numbers.h"
#include "support/needs.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace atpl {
namespace {

// Compiles a decimal-comma locale into dir; false when the machine has no
// locale sources to compile it from.
bool compileCommaLocale(const std::filesystem::path& dir) {
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(DecimalLocale, NumbersReadAndWriteWithAPointUnderADecimalCommaLocale) {
    test::TempTree scratch;
    ATPL_NEEDS(compileCommaLocale(scratch.root()),
               "locale sources (package locales) to compile de_DE.UTF-8, a decimal-comma "
               "locale, with localedef");
    ::setenv("LOCPATH", scratch.root().c_str(), 1);
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);

    const double lenient = lenientNumber("1.5");
    const auto parsed = parseNumber("119.875");
    const std::string text = oneDecimalText(119.875);
    const std::int16_t rounded = readInt16Field("2.5");

    std::setlocale(LC_ALL, saved.c_str());
    ::unsetenv("LOCPATH");
    EXPECT_EQ(lenient, 1.5);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, 119.875);
    EXPECT_EQ(text, "119.9");
    EXPECT_EQ(rounded, 2);
}

} // namespace
} // namespace atpl
