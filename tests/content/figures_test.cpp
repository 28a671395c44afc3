/*
 * Covers ReadFigureList, which reads the fields of a FigArray.txt into names and lists a Fig.N
 * label for each non-empty field among the first eleven; complete is false when the file ends
 * before that. It also covers LoadFigure, which records the selection in the viewer and returns
 * the picture bytes with their first four bytes restored in memory, or nothing for a missing file
 * or empty entry. The same file is rewritten for each case.
 */
#include "common/data_root.h"
#include "content/figures.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace atpl {
namespace {

TEST(ReadFigureList, ListsTheNonEmptyFieldsAndStopsQuietlyAtAShortFile) {
    test::TempTree tree;
    const DataRoot root(tree.root());
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> items;
        bool complete;
    } cases[] = {
        {"two_names_nine_empty", "F101,F102,,,,,,,,,\r\n", {"Fig.1", "Fig.2"}, true},
        {"one_per_line",
         "F1\r\n\r\nF3\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\"\"\r\n",
         {"Fig.1", "Fig.3"},
         true},
        {"first_empty", ",F7,,,,,,,,,", {"Fig.2"}, true},
        {"short_file", "A,B", {"Fig.1", "Fig.2"}, false},
        {"empty_file", "", {}, false},
        {"binary_bytes", std::string("\0\xFF,\x01\x02,,,,,,,,,", 14), {"Fig.1", "Fig.2"}, true},
        {"twelve_fields",
         "A,B,C,D,E,F,G,H,I,J,K,L",
         {"Fig.1", "Fig.2", "Fig.3", "Fig.4", "Fig.5", "Fig.6", "Fig.7", "Fig.8", "Fig.9", "Fig.10",
          "Fig.11"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree.writer().writeFile("C:\\VAD\\Refs\\MetRef\\Q12\\FigArray.txt", c.bytes);
        // A fresh names array for each case keeps names from an earlier case out of the result.
        std::array<std::string, 501> names{};
        const auto result =
            ReadFigureList(root, referenceFilePath("Met", "12", "FigArray.txt"), names);
        EXPECT_EQ(result.items, c.items);
        EXPECT_EQ(result.complete, c.complete);
    }
    std::array<std::string, 501> names{};
    // No FigArray.txt was written for Nav question 1, so the read reports incomplete instead of
    // throwing.
    EXPECT_FALSE(
        ReadFigureList(root, referenceFilePath("Nav", "1", "FigArray.txt"), names).complete);
}

TEST(LoadFigure, RestoresTheHeaderInMemoryAndNeverTouchesTheFile) {
    test::TempTree tree;
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "rest of the picture";
    tree.writer().writeFigure("F101", jpeg);
    const DataRoot root(tree.root());
    const std::string stored = root.readFile("C:\\VAD\\FigFiles\\F101.jpg");
    // The writer stores the figure with its first four bytes replaced, so the file on disk differs
    // from the picture LoadFigure must return.
    ASSERT_EQ(stored.substr(0, 4), "aaaa");

    FigureViewer viewer;
    viewer.questionFigures[1] = "F101";
    viewer.answerFigures[0] = "Missing";
    EXPECT_EQ(LoadFigure(viewer, root, FigureList::Question, 1), jpeg);
    // The chosen index is kept as text and the list kind as a number, 1 for the question list
    // here.
    EXPECT_EQ(viewer.selectedIndex, "1");
    EXPECT_EQ(viewer.listKind, 1);
    EXPECT_EQ(root.readFile("C:\\VAD\\FigFiles\\F101.jpg"), stored);
    EXPECT_FALSE(LoadFigure(viewer, root, FigureList::Answers, 0).has_value());
    EXPECT_FALSE(LoadFigure(viewer, root, FigureList::Question, 2).has_value()); // empty entry
    // An empty entry must not be turned into a path ending in a bare .jpg.
    EXPECT_FALSE(std::filesystem::exists(tree.root() / "FigFiles" / ".jpg"));
    EXPECT_FALSE(std::filesystem::exists(tree.root() / "FigFiles" / "Missing.jpg"));
}

} // namespace
} // namespace atpl
