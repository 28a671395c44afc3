/*
 * Pins down how FieldReader splits raw bytes into fields. Commas and line ends (CR LF, LF or a
 * lone CR) separate fields, and quotes protect commas, blanks and line breaks. Unquoted blanks and
 * tabs around a field are trimmed, and Ctrl-Z ends the input. Each Case pairs input bytes with the
 * fields expected, and allFields drains a reader to compare them. A last test requires readField()
 * past the end to throw DataError.
 */
#include "common/errors.h"
#include "common/field_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atpl {
namespace {

// Calls readField only while atEnd is false, so a trailing line break or trailing blank lines must
// make atEnd true rather than yield an empty field.
std::vector<std::string> allFields(const std::string& bytes) {
    FieldReader reader(bytes);
    std::vector<std::string> fields;
    while (!reader.atEnd()) {
        fields.push_back(reader.readField());
    }
    return fields;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> fields;
};

TEST(FieldReader, SplitsFieldsByTheFieldRule) {
    const Case cases[] = {
        {"comma_and_line_ends", "a,b\r\nc\nd", {"a", "b", "c", "d"}},
        {"last_line_break_adds_nothing",
         "Meteorology\r\nNavigation\r\n",
         {"Meteorology", "Navigation"}},
        {"quoted_keeps_comma", "\"Radio, VOR\"\r\nx", {"Radio, VOR", "x"}},
        {"unquoted_comma_splits", "Radio, VOR\r\n", {"Radio", "VOR"}},
        {"leading_blanks_and_tabs_dropped", "  \ta,\t b", {"a", "b"}},
        {"trailing_blanks_dropped", "a  ,b\t\r\n", {"a", "b"}},
        {"quoted_keeps_its_blanks", "\"  a  \"", {"  a  "}},
        {"empty_field_between_commas", "a,,b", {"a", "", "b"}},
        {"comma_before_line_end_opens_a_field", "a,\r\nb,", {"a", "", "b", ""}},
        {"blank_line_is_empty_field", "a\r\n\r\nb", {"a", "", "b"}},
        {"quoted_spans_lines", "\"one\r\ntwo\",x", {"one\r\ntwo", "x"}},
        {"text_after_closing_quote_ignored", "\"a\"junk,b", {"a", "b"}},
        {"unclosed_quote_runs_to_end", "\"abc", {"abc"}},
        {"lone_cr_is_line_end", "a\rb", {"a", "b"}},
        {"ctrl_z_ends_file",
         "a\r\n\x1a"
         "garbage",
         {"a"}},
        {"trailing_blank_lines_add_nothing", "a\r\n\r\n  \r\n", {"a"}},
        {"binary_bytes_kept", std::string("\x01\xff\x80", 3), {std::string("\x01\xff\x80", 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allFields(c.bytes), c.fields);
    }
}

TEST(FieldReader, ReadingPastTheEndIsAnError) {
    // Empty input and a line of only blanks give no fields, so the first readField already throws;
    // "a" throws on the second call.
    for (const std::string bytes : {"", "  \r\n", "a"}) {
        FieldReader reader(bytes);
        while (!reader.atEnd()) {
            reader.readField();
        }
        EXPECT_THROW(reader.readField(), DataError);
    }
}

} // namespace
} // namespace atpl
