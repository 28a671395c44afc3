// The program only reads its data tree: a whole session through the logic on
// a tree marked read-only works, and leaves every file as it was, byte for
// byte, with no file added or removed. (Permission bits do not stop a
// superuser, so the comparison is what proves it.)
#include "catalogue/catalogue.h"
#include "common/data_root.h"
#include "common/random.h"
#include "content/figures.h"
#include "content/question_content.h"
#include "exam/exam_session.h"
#include "exam/finishing.h"
#include "largest_tree.h"
#include "preparation/preparation.h"
#include "results/results.h"
#include "review/printout.h"
#include "review/review.h"
#include "support/fakes.h"
#include "support/file_snapshot.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace atpl {
namespace {
namespace fs = std::filesystem;

void setWritable(const fs::path& root, bool writable) {
    const auto perms = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto option = writable ? fs::perm_options::add : fs::perm_options::remove;
    fs::permissions(root, perms, option);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        fs::permissions(entry.path(), perms, option);
    }
}

// A JPEG is not needed to prove the figure files stay as stored: any bytes
// behind the disguise will do.
constexpr std::string_view kFigureBytes = "\xFF\xD8\xFF\xE0 not really a picture";

TEST(ReadOnlyTree, AWholeSessionLeavesEveryFileAsItWas) {
    test::TempTree tree;
    // The largest tree's layout with 60 questions a bank: enough for its short test.
    bank::writeLargestTree(tree.writer(), kFigureBytes, 60);
    const auto before = test::snapshotFiles(tree.root());
    setWritable(tree.root(), false);

    const DataRoot root(tree.root());
    test::LiveRandomSeams seams(test::runSeed());
    Services services = seams.over(root);
    ClockSeededRandom& random = seams.random;
    test::RecordingMessages& messages = seams.messages;
    auto state = std::make_unique<ProgramState>();

    // Pick: the catalogue, the test's definition, the preparation.
    ReadPrimaryAreas(state->catalogue, root);
    ASSERT_EQ(state->catalogue.areas[0], bank::kLargestArea);
    ReadAreaTests(state->catalogue, root, bank::kLargestArea);
    ReadTestDefinition(state->testDefinition, root, bank::kLargestArea, bank::kLargestShortTest);
    state->preparedTest.area = std::string(bank::kLargestArea);
    ASSERT_EQ(PrepareTest(*state, services, bank::kLargestShortTest), PrepareOutcome::Prepared);

    // The exam with every question's figure list and figures.
    TotalPoints(*state);
    LoadQuestionContent(*state, root);
    ShuffleAnswers(*state, random);
    ASSERT_TRUE(StartExam(state->exam, state->content).has_value());
    int figuresShown = 0;
    for (int p = 0; !state->preparedTest.level[static_cast<std::size_t>(p)].empty(); ++p) {
        FillFigureList(*state, root);
        for (int i = 0; i <= 10; ++i) {
            figuresShown +=
                LoadFigure(state->figures, root, FigureList::Question, i).has_value() ? 1 : 0;
        }
        AnswerButton(state->exam, state->content, 'b');
        NextQuestion(state->exam, state->content);
    }
    // A question known to list figures, shown from both of its lists.
    ASSERT_TRUE(ReadFigureList(root, referenceFilePath("Met", "7", "FigArray.txt"),
                               state->figures.questionFigures)
                    .complete);
    ASSERT_TRUE(ReadFigureList(root, referenceFilePath("Met", "7", "AnsFigArray.txt"),
                               state->figures.answerFigures)
                    .complete);
    for (const FigureList kind : {FigureList::Question, FigureList::Answers}) {
        const auto figure = LoadFigure(state->figures, root, kind, 0);
        ASSERT_TRUE(figure.has_value());
        EXPECT_EQ(figure->substr(0, 4), "\xFF\xD8\xFF\xE0");
        ++figuresShown;
    }
    EXPECT_EQ(DecideFinish(state->exam).step, FinishStep::AskToConfirm);

    // Results with their pages, a review of every row of the first page with
    // its figure lists, and the printout.
    ResultView view;
    Marking marking = MarkExam(*state, root);
    ShowMarking(marking, view);
    const int count = state->result.questionCount;
    for (int row = 0; row < std::min(count, kResultRows); ++row) {
        const ReviewedRow boxes{view.number[static_cast<std::size_t>(row)], view.topic[row],
                                view.bankNumber[row]};
        (void)ReviewQuestion(*state, root, row, boxes);
        FillQuestionGraphics(*state, root, boxes.bankNumber);
        FillAnswerGraphics(*state, root, boxes.bankNumber);
    }
    ShowNextPage(*state, marking, view);
    marking = ShowFirstPage(*state, view, root);
    EXPECT_FALSE(PrintResultStatistics(marking, state->result, bank::kLargestShortTest).empty());
    ClearFinishedTest(*state);
    EXPECT_TRUE(messages.shown.empty());

    setWritable(tree.root(), true);
    EXPECT_EQ(
        test::differences(before, test::snapshotFiles(tree.root()), test::Compare::Everything),
        std::vector<std::string>{})
        << "files added, removed or changed";
    EXPECT_GE(figuresShown, 2);
}

} // namespace
} // namespace atpl
