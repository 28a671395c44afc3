/*
 * Checks how the catalogue readers turn the data tree's category files into lists. ReadAreaTests
 * fills an area's test list and ReadPrimaryAreas fills the area list, both through a DataRoot over
 * a scratch tree. shownEntries gives the entries up to the first empty one. A list takes 201
 * entries at most; more, or a missing file, raises DataError. backdropForScreen is checked for its
 * 16-bit clamp.
 */
#include "catalogue/catalogue.h"
#include "common/data_root.h"
#include "common/errors.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atpl {
namespace {

// Builds count CRLF-ended lines numbered from 1, so fields(2) is "Test 1\r\nTest 2\r\n"; 201 fits
// a list and 202 is one too many.
std::string fields(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += "Test " + std::to_string(i) + "\r\n";
    }
    return bytes;
}

TEST(ReadAreaTests, ShowsTheEntriesUpToTheFirstEmptyOne) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"last_line_break_adds_no_entry", "Winds\r\nClouds\r\n", {"Winds", "Clouds"}},
        {"comma_makes_two_tests", "Winds, Clouds\r\nFog\r\n", {"Winds", "Clouds", "Fog"}},
        {"quoted_line_is_one_test", "\"Winds, Clouds\"\r\nFog", {"Winds, Clouds", "Fog"}},
        {"empty_third_field_ends_the_list", "Winds,Clouds,,Fog\r\n", {"Winds", "Clouds"}},
        {"empty_file", "", {}},
        {"binary_bytes_up_to_the_end_of_file_mark",
         std::string("\x00\x01\xff\r\n\x80,\x9d\x1a,After", 15),
         {std::string("\x00\x01\xff", 3), "\x80", "\x9d"}},
        {"201_fields_fit", fields(201), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree tree;
        tree.writer().writeFile("C:\\VAD\\TestSets\\Categories\\Met.txt", c.bytes);
        Catalogue catalogue;
        catalogue.tests[3] = "Left over";
        ReadAreaTests(catalogue, DataRoot(tree.root()), "Met");
        const auto shown = shownEntries(catalogue.tests);
        // The 201-field case leaves its expected list empty and checks the size and the last entry
        // instead of spelling out 201 names.
        if (c.bytes == fields(201)) {
            ASSERT_EQ(shown.size(), 201u);
            EXPECT_EQ(shown.back(), "Test 201");
        } else {
            EXPECT_EQ(shown, c.shown);
        }
    }
}

TEST(ReadAreaTests, AMissingOrOverlongFileFailsWithTheTestsCleared) {
    // A null pointer stands for no file at all; any other value only selects the 202-field file.
    for (const char* bytes : {static_cast<const char*>(nullptr), "202"}) {
        SCOPED_TRACE(bytes == nullptr ? "missing" : "202_fields");
        test::TempTree tree;
        if (bytes != nullptr) {
            tree.writer().writeFile("C:\\VAD\\TestSets\\Categories\\Met.txt", fields(202));
        }
        Catalogue catalogue;
        catalogue.tests[0] = "Left over";
        EXPECT_THROW(ReadAreaTests(catalogue, DataRoot(tree.root()), "Met"), DataError);
        EXPECT_TRUE(shownEntries(catalogue.tests).empty());
    }
}

TEST(ReadPrimaryAreas, ReadsOverTheListWithoutClearingIt) {
    test::TempTree tree;
    tree.writer().writePrimary({"Select primary area", "Meteorology"});
    Catalogue catalogue;
    catalogue.areas[2] = "Earlier";
    // Two entries are written over a list whose third slot is already set, and that third entry
    // survives, so the reader overwrites from the start without clearing.
    ReadPrimaryAreas(catalogue, DataRoot(tree.root()));
    EXPECT_EQ(shownEntries(catalogue.areas),
              (std::vector<std::string>{"Select primary area", "Meteorology", "Earlier"}));

    tree.writer().writeFile(std::string(kPrimaryAreasPath), fields(202));
    EXPECT_THROW(ReadPrimaryAreas(catalogue, DataRoot(tree.root())), DataError);
    std::filesystem::remove_all(tree.root() / "TestSets");
    EXPECT_THROW(ReadPrimaryAreas(catalogue, DataRoot(tree.root())), DataError);
}

TEST(BackdropForScreen, KeepsWhatFitsSixteenBitsAndClampsTheRest) {
    EXPECT_EQ(backdropForScreen(28800, 16200).width, 28800);
    EXPECT_EQ(backdropForScreen(28800, 16200).height, 16200);
    // 32767 is the largest signed 16-bit value: 57600 and 32768 both clamp to it, while 28800 and
    // 16200 pass unchanged.
    EXPECT_EQ(backdropForScreen(57600, 32768).width, 32767);
    EXPECT_EQ(backdropForScreen(57600, 32768).height, 32767);
}

} // namespace
} // namespace atpl
