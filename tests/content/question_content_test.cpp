/*
 * Tests how question texts are unscrambled and loaded. UnscrambleText XORs each byte with the key,
 * which repeats every 13 bytes, so applying it twice restores the input. LoadQuestionContent
 * reads, for each position placed in state.preparedTest, the files of that bank question into
 * state.content. It uses file numbers one below the question number and clears positions left over
 * from before. The tree writer stores questions scrambled.
 */
#include "common/data_root.h"
#include "common/errors.h"
#include "content/question_content.h"
#include "support/prepared_test.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace atpl {
namespace {

TEST(UnscrambleText, XorsWithTheKeyRestartingEveryKeyLength) {
    // Zero bytes XOR to the key itself, so the result shows which key character each position
    // used.
    std::string text(30, '\0');
    UnscrambleText(text, kScrambleKey);
    for (std::size_t i : {0u, 13u, 26u}) {
        EXPECT_EQ(text[i], 'Q') << i; // key character 1
    }
    for (std::size_t i : {12u, 25u}) {
        EXPECT_EQ(text[i], 'x') << i; // key character 13
    }
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    std::string twice = all;
    UnscrambleText(twice, kScrambleKey);
    EXPECT_NE(twice, all);
    UnscrambleText(twice, kScrambleKey);
    EXPECT_EQ(twice, all);
    std::string empty;
    UnscrambleText(empty, kScrambleKey);
    EXPECT_TRUE(empty.empty());
}

class LoadQuestionContentTest : public ::testing::Test {
protected:
    // Places bank question number at position in the prepared test, always with level Low.
    void prepare(int position, const std::string& bank, std::int16_t number) {
        test::placeQuestion(state.preparedTest, position, bank, number, "Low");
    }
    test::TempTree tree;
    ProgramState state;
};

TEST_F(LoadQuestionContentTest, ReadsTheFilesNumberedNMinusOneByteExact) {
    std::string binary;
    for (int b = 0; b < 256; ++b) {
        binary.push_back(static_cast<char>(b));
    }
    bank::Question first;
    first.text = "What is ISA sea-level temperature?\r\nChoose one.";
    first.answerA = binary;
    first.answerD = "";
    first.correct = "c";
    tree.writer().writeQuestion("Met", 1, first);
    bank::Question second;
    second.text = "Second";
    tree.writer().writeQuestion("Nav", 12, second);
    prepare(0, "Met", 1);
    prepare(1, "Nav", 12);

    // Only positions 0 and 1 are prepared, so position 2 must come back empty.
    LoadQuestionContent(state, DataRoot(tree.root()));

    EXPECT_EQ(state.content.questionText[0], first.text);
    EXPECT_EQ(state.content.answerA[0], binary);
    EXPECT_EQ(state.content.answerD[0], "");
    EXPECT_EQ(state.content.correctLetter[0], "c");
    EXPECT_EQ(state.content.questionText[1], "Second");
    EXPECT_EQ(state.content.questionText[2], "");
    // workPaths[0] holds the Nav 12 path although Nav is at position 1; the name ends in 11, one
    // below the question number.
    EXPECT_EQ(state.content.workPaths[0], "C:\\VAD\\QuestionSet\\Nav\\Ques\\Question11.txt");
}

TEST_F(LoadQuestionContentTest, AMissingFileFailsAndLeavesEarlierPositionsScrambled) {
    tree.writer().writeQuestion("Met", 1, bank::Question{});
    tree.writer().writeQuestion("Met", 2, bank::Question{});
    // Correct1.txt belongs to question 2, so position 1 fails after position 0 has been read, and
    // position 0 is left still scrambled.
    std::filesystem::remove(tree.root() / "QuestionSet/Met/Correct/Correct1.txt");
    prepare(0, "Met", 1);
    prepare(1, "Met", 2);
    EXPECT_THROW(LoadQuestionContent(state, DataRoot(tree.root())), DataError);
    EXPECT_EQ(state.content.questionText[0], bank::scrambled("Question"));
}

TEST_F(LoadQuestionContentTest, AQuestionBehindAnEmptyQuestionFileIsStillUnscrambled) {
    bank::Question empty;
    empty.text = "";
    bank::Question later;
    later.text = "Later";
    later.correct = "b";
    tree.writer().writeQuestion("Met", 1, empty);
    tree.writer().writeQuestion("Met", 2, later);
    prepare(0, "Met", 1);
    prepare(1, "Met", 2);
    LoadQuestionContent(state, DataRoot(tree.root()));
    // An empty question file yields empty text, yet that question's answers and the next question
    // are still unscrambled.
    EXPECT_EQ(state.content.questionText[0], "");
    EXPECT_EQ(state.content.answerA[0], "Answer a");
    EXPECT_EQ(state.content.questionText[1], "Later");
    EXPECT_EQ(state.content.correctLetter[1], "b");
}

TEST_F(LoadQuestionContentTest, TextsOfAnEarlierLongerTestDoNotExtendTheNewOne) {
    // Text left from a longer earlier test must be cleared when fewer positions are loaded.
    state.content.questionText[1] = "left over";
    tree.writer().writeQuestion("Met", 1, bank::Question{});
    prepare(0, "Met", 1);
    LoadQuestionContent(state, DataRoot(tree.root()));
    EXPECT_EQ(state.content.questionText[1], "");
}

} // namespace
} // namespace atpl
