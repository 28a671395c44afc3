// The practice test of missed questions: which questions it takes, the name,
// pass mark and time it gets, and what a changed or damaged tree does to it.
#include "common/data_root.h"
#include "common/errors.h"
#include "exam/exam_session.h"
#include "preparation/missed_practice.h"
#include "support/fakes.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace atpl {
namespace {

// Meteorology with two readable tests (pass marks 75 and 80), one whose
// definition is gone, and a bank of 30 questions worth 2 points each.
struct PracticeTree {
    PracticeTree() {
        const bank::TreeWriter& writer = tree.writer();
        writer.writeArea("Meteorology", {"Clouds", "Fronts", "Gone"});
        writer.writeTestData("Meteorology", "Clouds", {});
        bank::TestData fronts;
        fronts.passMark = "80";
        writer.writeTestData("Meteorology", "Fronts", fronts);
        bank::Question question;
        question.points = "2";
        for (int n = 1; n <= 30; ++n) {
            question.level = n % 2 == 0 ? "High" : "Low";
            writer.writeQuestion("Met", n, question);
        }
    }
    test::TempTree tree;
};

std::vector<BankQuestion> missedOf(int first, int last) {
    std::vector<BankQuestion> missed;
    for (int n = first; n <= last; ++n) {
        missed.push_back({"Met", static_cast<std::int16_t>(n)});
    }
    return missed;
}

TEST(PrepareMissedPractice, TakesTheFirstTwentyStillInTheBankInTheirOrder) {
    PracticeTree fixture;
    const DataRoot root(fixture.tree.root());
    auto state = std::make_unique<ProgramState>();
    state->preparedTest.level[25] = "Low"; // left by an earlier, longer test
    std::vector<BankQuestion> missed{{"Met", 30}, {"Gone bank", 3}, {"Met", 31}};
    for (const BankQuestion& question : missedOf(1, 25)) {
        missed.push_back(question);
    }

    ASSERT_EQ(PrepareMissedPractice(*state, root, "Meteorology", missed), 20U);

    const PreparedTest& test = state->preparedTest;
    EXPECT_EQ(test.area, "Meteorology");
    EXPECT_EQ(test.lastIndex, 19);
    EXPECT_EQ(test.bank[0], "Met");
    EXPECT_EQ(test.questionNumber[0], 30);
    EXPECT_EQ(test.level[0], "High");
    EXPECT_EQ(test.questionNumber[1], 1);
    EXPECT_EQ(test.level[1], "Low");
    EXPECT_EQ(test.questionNumber[19], 19);
    EXPECT_EQ(test.points[19], "2");
    EXPECT_TRUE(test.level[20].empty());
    EXPECT_TRUE(test.level[25].empty());
    EXPECT_EQ(state->testDefinition.label, "Missed questions: Meteorology");
    EXPECT_EQ(state->testDefinition.passMark, 80);

    // The exam window gives it two minutes a point, like every test.
    test::ScriptedRandom random;
    LoadExam(*state, root, random);
    EXPECT_EQ(state->exam.totalPoints, 40);
    EXPECT_EQ(AllottedMinutesText(state->exam), "80");
}

TEST(PrepareMissedPractice, DisabledQuestionsAreNotPractised) {
    PracticeTree fixture;
    const DataRoot root(fixture.tree.root());
    // Met 2 and 4 are disabled; Met 3 only in another bank.
    fixture.tree.writer().writeDisabled({{2, "Met"}, {3, "Nav"}, {4, "Met"}});
    auto state = std::make_unique<ProgramState>();

    ASSERT_EQ(PrepareMissedPractice(*state, root, "Meteorology", missedOf(1, 5)), 3U);
    const PreparedTest& test = state->preparedTest;
    EXPECT_EQ(test.questionNumber[0], 1);
    EXPECT_EQ(test.questionNumber[1], 3);
    EXPECT_EQ(test.questionNumber[2], 5);
    EXPECT_EQ(test.questionNumber[3], 0);
    EXPECT_EQ(test.lastIndex, 2);

    // A list of nothing but disabled questions prepares none.
    EXPECT_EQ(PrepareMissedPractice(*state, root, "Meteorology", {{"Met", 2}, {"Met", 4}}), 0U);
    EXPECT_EQ(state->preparedTest.lastIndex, -1);
}

TEST(PrepareMissedPractice, NothingLeftInTheBankPreparesNoQuestion) {
    PracticeTree fixture;
    const DataRoot root(fixture.tree.root());
    auto state = std::make_unique<ProgramState>();
    std::filesystem::remove(fixture.tree.root() / "QuestionSet" / "Met" / "Ques" / "Question4.txt");

    EXPECT_EQ(PrepareMissedPractice(*state, root, "Meteorology", {{"Met", 5}, {"Met", 40}}), 0U);
    EXPECT_EQ(state->preparedTest.lastIndex, -1);
    EXPECT_TRUE(state->preparedTest.level[0].empty());
}

TEST(PrepareMissedPractice, DamagedFilesFailAndLeaveTheRecordsAlone) {
    PracticeTree fixture;
    const DataRoot root(fixture.tree.root());
    auto state = std::make_unique<ProgramState>();
    state->preparedTest.level[0] = "Medium";
    state->preparedTest.area = "Before";

    // A Points file that is a folder is there but cannot be read.
    const auto points = fixture.tree.root() / "QuestionSet" / "Met" / "Points" / "Points1.txt";
    std::filesystem::remove(points);
    std::filesystem::create_directory(points);
    EXPECT_THROW(PrepareMissedPractice(*state, root, "Meteorology", missedOf(1, 3)), DataError);
    EXPECT_EQ(state->preparedTest.level[0], "Medium");
    EXPECT_EQ(state->preparedTest.area, "Before");

    // No test of the area can be read: there is no pass mark to give.
    std::filesystem::remove_all(fixture.tree.root() / "TestSets" / "Meteorology");
    EXPECT_THROW(PrepareMissedPractice(*state, root, "Meteorology", missedOf(1, 1)), DataError);
}

} // namespace
} // namespace atpl
