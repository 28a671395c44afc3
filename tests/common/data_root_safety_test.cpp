// Names read from data files (banks, tests, figures) become parts of the paths
// the program builds. Whatever they hold, no read may reach a file outside the
// data root, and nothing in the tree may hang a read.
#include "common/data_root.h"
#include "common/errors.h"
#include "content/figures.h"
#include "content/question_content.h"
#include "support/prepared_test.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace atpl {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view kBait = "outside the data root";

// The data root lies two folders below the scratch folder, so that names
// climbing out of it land in files the test owns.
class HostileNames : public ::testing::Test {
protected:
    // A tree with the folders every real one has, so that a climbing name
    // would resolve through them.
    HostileNames() {
        for (const char* folder : {"QuestionSet/Met/Ques", "FigFiles", "Refs/MetRef/Q1",
                                   "TestSets/Categories", "TestSets/Met", "History"}) {
            fs::create_directories(dataDir / folder);
        }
    }

    // Where a mapping that trusted the name would end, when that lies in the
    // scratch folder: the bait is planted there.
    void plantBaitFor(const std::string& path) {
        std::string relative = path.substr(std::string_view("C:\\VAD\\").size());
        std::replace(relative.begin(), relative.end(), '\\', '/');
        fs::path naive = relative.starts_with('/') ? fs::path(relative) : dataDir / relative;
        naive = naive.lexically_normal();
        const auto scratchText = scratch.root().string();
        if (naive.string().compare(0, scratchText.size(), scratchText) != 0 ||
            naive.string().starts_with(dataDir.string())) {
            return;
        }
        fs::create_directories(naive.parent_path());
        std::ofstream(naive, std::ios::binary) << kBait;
        ++baitsPlanted;
    }

    test::TempTree scratch;
    fs::path dataDir = scratch.root() / "home" / "VAD";
    DataRoot root{dataDir};
    int baitsPlanted = 0;
};

const char* const kHostile[] = {
    "..\\..",          "..\\..\\home",         "../..",    "..",  "Met\\..\\..\\..",
    "Met/../..",       "..\\..\\..\\x",        "\\..\\..", "/..", "Met\\..\\..\\..\\outside",
    "..\\..\\outside", "..\\..\\outside\\Met",
};

TEST_F(HostileNames, NoReadReachesAFileOutsideTheRoot) {
    for (const std::string name : kHostile) {
        SCOPED_TRACE(name);
        std::vector<std::string> paths;
        for (const auto& p : questionFilePaths(name, 1)) {
            paths.push_back(p);
        }
        paths.push_back("C:\\VAD\\QuestionSet\\" + name + "\\Level\\Level0.txt");
        paths.push_back(referenceFilePath(name, "1", "Area.txt"));
        paths.push_back(referenceFilePath("Met", name, "Comments.txt"));
        paths.push_back(figureFilePath(name));
        paths.push_back(figureFilePath(name + "\\secret"));
        paths.push_back("C:\\VAD\\TestSets\\Categories\\" + name + ".txt");
        paths.push_back("C:\\VAD\\TestSets\\" + name + "\\" + name + "Set\\TestData.txt");
        paths.push_back("C:\\VAD\\TestSets\\Met\\" + name + "Set\\QuestionLink.txt");
        for (const auto& path : paths) {
            plantBaitFor(path);
        }
        for (const auto& path : paths) {
            SCOPED_TRACE(path);
            try {
                EXPECT_NE(root.readFile(path), kBait);
            } catch (const DataError&) {
            }
            if (const auto found = root.locate(path)) {
                EXPECT_TRUE(found->lexically_normal().string().starts_with(dataDir.string()));
            }
        }
    }
    // The table is only worth something when names of it would have escaped.
    EXPECT_GT(baitsPlanted, 10);
}

TEST_F(HostileNames, ReadersFailOrStayEmptyOnClimbingNames) {
    for (const std::string name : kHostile) {
        SCOPED_TRACE(name);
        auto state = std::make_unique<ProgramState>();
        test::placeQuestion(state->preparedTest, 0, name, 1, "Low");
        for (const auto& path : questionFilePaths(name, 1)) {
            plantBaitFor(path);
        }
        EXPECT_THROW(LoadQuestionContent(*state, root), DataError);
        EXPECT_NE(state->content.questionText[0], kBait);

        state->figures.questionFigures[0] = name + "\\secret";
        plantBaitFor(figureFilePath(name + "\\secret"));
        EXPECT_FALSE(LoadFigure(state->figures, root, FigureList::Question, 0).has_value());

        plantBaitFor(referenceFilePath(name, "1", "FigArray.txt"));
        const auto list = ReadFigureList(root, referenceFilePath(name, "1", "FigArray.txt"),
                                         state->figures.questionFigures);
        EXPECT_TRUE(list.items.empty());
    }
}

TEST(DataRootSafety, APipeOrFolderInPlaceOfAFileIsAMissingFile) {
    test::TempTree tree;
    tree.writer().writeFile("C:\\VAD\\QuestionSet\\Met\\Level\\Level0.txt", "High");
    const DataRoot root(tree.root());
    const auto level1 = *root.mapExact("C:\\VAD\\QuestionSet\\Met\\Level\\Level1.txt");
    ASSERT_EQ(::mkfifo(level1.c_str(), 0600), 0);
    fs::create_directories(*root.mapExact("C:\\VAD\\QuestionSet\\Met\\Level\\Level2.txt"));

    EXPECT_THROW((void)root.readFile("C:\\VAD\\QuestionSet\\Met\\Level\\Level1.txt"), DataError);
    EXPECT_THROW((void)root.readFile("C:\\VAD\\QuestionSet\\Met\\LEVEL\\level1.txt"), DataError);
    EXPECT_THROW((void)root.readFile("C:\\VAD\\QuestionSet\\Met\\Level\\Level2.txt"), DataError);
    EXPECT_EQ(root.readFile("C:\\VAD\\QuestionSet\\met\\level\\LEVEL0.TXT"), "High");

    // A name longer than the file system allows (high bytes grow in UTF-8).
    tree.writer().writeFile("C:\\VAD\\FigFiles\\Chart.jpg", "aaaa");
    const std::string longName = "C:\\VAD\\FigFiles\\" + std::string(90, '\x80') + ".jpg";
    EXPECT_THROW((void)root.readFile(longName), DataError);
    EXPECT_FALSE(root.locate(longName).has_value());
}

} // namespace
} // namespace atpl
