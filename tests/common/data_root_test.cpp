/*
 * Checks how DataRoot maps Windows-style names with backslashes onto files below a directory. An
 * exact name is used as it is, and letter case is matched loosely only when no exact match exists.
 * A name that would reach outside the root, or that names another drive, counts as missing:
 * locate() gives an empty optional and readFile() throws DataError. The last test shows
 * fromEnvironment preferring VAD_ROOT over the bundled path.
 */
#include "common/data_root.h"
#include "common/errors.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <fstream>

namespace atpl {
namespace {

TEST(DataRoot, MapsBackslashPathsAndMatchesCaseOnlyWhenNeeded) {
    test::TempTree tree;
    tree.writer().writeFile("C:\\VAD\\TestSets\\Categories\\Primary.txt", "Met\r\n");
    tree.writer().writeFile("C:\\VAD\\QuestionSet\\MET\\Level\\level0.txt", "High");
    const DataRoot root(tree.root());

    EXPECT_EQ(root.readFile("C:\\VAD\\TestSets\\Categories\\Primary.txt"), "Met\r\n");
    EXPECT_EQ(root.readFile("c:\\vad\\testsets\\categories\\primary.TXT"), "Met\r\n");
    // The file was written under MET with level0, so this name differs in the case of two
    // components and is still found.
    EXPECT_EQ(root.readFile("C:\\VAD\\QuestionSet\\Met\\Level\\Level0.txt"), "High");
    // Level1 exists in no case, so the lookup fails instead of settling on another level's file.
    EXPECT_THROW(root.readFile("C:\\VAD\\QuestionSet\\Met\\Level\\Level1.txt"), DataError);
    // A folder is not a file.
    EXPECT_THROW(root.readFile("C:\\VAD\\QuestionSet\\Met"), DataError);
}

TEST(DataRoot, NamesThatWouldLeaveTheRootAreMissingFiles) {
    test::TempTree tree;
    tree.writer().writeFile("C:\\VAD\\inside.txt", "in");
    {
        // A real file is placed beside the root, so an escape that worked would read it and return
        // a value instead of failing.
        std::ofstream outside(tree.root().parent_path() /
                              (tree.root().filename().string() + "-outside.txt"));
        outside << "secret";
    }
    const DataRoot root(tree.root());
    const std::string escape = "..\\" + tree.root().filename().string() + "-outside.txt";
    // Each name tries a different way out: dot-dot from the drive folder, two dot-dots from a
    // subfolder, a Unix absolute path, another drive letter, and a forward-slash dot-dot inside
    // one component.
    for (const std::string& path : {"C:\\VAD\\" + escape, "C:\\VAD\\QuestionSet\\..\\..\\" + escape,
                                    std::string("/etc/passwd"), std::string("D:\\VAD\\inside.txt"),
                                    std::string("C:\\VAD\\a/../../x")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(root.locate(path).has_value());
        EXPECT_THROW(root.readFile(path), DataError);
    }
    // An absolute name inside a path stays below the root.
    EXPECT_EQ(*DataRoot::relativeComponents("C:\\VAD\\QuestionSet\\/etc/passwd\\Level"),
              (std::vector<std::string>{"QuestionSet", "etc", "passwd", "Level"}));
    // The outside file lies beside tree.root(), not below it, so the test removes it itself.
    std::filesystem::remove(tree.root().parent_path() /
                            (tree.root().filename().string() + "-outside.txt"));
}

TEST(DataRoot, EnvironmentVariableWinsOverTheBundledTree) {
    ::setenv("VAD_ROOT", "/some/where", 1);
    EXPECT_EQ(DataRoot::fromEnvironment("/bundled").directory(), "/some/where");
    ::unsetenv("VAD_ROOT");
    ::setenv("XDG_DATA_HOME", "/nonexistent-atpl-home", 1);
    // With VAD_ROOT unset and XDG_DATA_HOME naming a directory that does not exist, the bundled
    // path is returned.
    EXPECT_EQ(DataRoot::fromEnvironment("/bundled").directory(), "/bundled");
}

} // namespace
} // namespace atpl
