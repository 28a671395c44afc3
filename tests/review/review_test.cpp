/*
 * Tests for the review screen's logic. PlaceAnswers is checked on its own. ReviewQuestion is
 * driven through ReviewFixture, which pairs a temporary data tree with a fresh ProgramState and
 * seeds one exam position, so that the question is read from files while the letters come from the
 * state. The review's answer boxes are checked against the order ShowQuestion gives the exam, and
 * its comment against Comments.txt. Each missing input must raise a DataError that leaves the
 * selection as it was. The figure lists are checked against files of eleven comma-separated
 * fields.
 */
#include "common/data_root.h"
#include "common/errors.h"
#include "content/question_content.h"
#include "exam/exam_session.h"
#include "review/review.h"
#include "support/prepared_test.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <memory>

namespace atpl {
namespace {

using Answers = std::array<std::string, 4>;

// Each case swaps the stored correct answer with the box of the shown letter. With b shown under
// d, B moves to box d and D to box b, giving A, D, C, B. With three answers, a shown under c gives
// C, B, A and the empty fourth box stays. A stored letter carrying a line end, or an empty shown
// letter, keeps the stored order.
TEST(PlaceAnswers, StoredAndShownCorrectLetterChangePlaces) {
    const Answers four{"A", "B", "C", "D"};
    const Answers three{"A", "B", "C", ""};
    struct Case {
        const char* name;
        Answers stored;
        const char* storedCorrect;
        const char* shownCorrect;
        Answers boxes;
    };
    const Case cases[] = {
        {"b shown under d", four, "b", "d", {"A", "D", "C", "B"}},
        {"d shown under a", four, "d", "a", {"D", "B", "C", "A"}},
        {"shown where stored", four, "c", "c", {"A", "B", "C", "D"}},
        {"three answers", three, "a", "c", {"C", "B", "A", ""}},
        {"stored letter unreadable", four, "a\r\n", "b", {"A", "B", "C", "D"}},
        {"nothing drawn", four, "b", "", {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceAnswers(c.stored, c.storedCorrect, c.shownCorrect), c.boxes);
    }
}

// Built anew for each case so that no files or state carry over between cases.
struct ReviewFixture {
    test::TempTree tree;
    DataRoot root{tree.root()};
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();

    /// Question 12 of bank Met at position, stored correct "b", shown under "d".
    void questionAt(int position, std::string_view answer) {
        const auto p = static_cast<std::size_t>(position);
        state->preparedTest.bank[p] = "Met";
        state->preparedTest.questionNumber[p] = 12;
        // Stored correct letter b is shown under d by the exam and recorded as d in the result, so
        // the review must put Cumulonimbus in box d.
        state->content.correctLetter[p] = "b";
        state->exam.shownCorrectLetter[p] = "d";
        state->result.correctLetter[p] = "d";
        state->result.answerGiven[p] = std::string(answer);
        bank::Question question;
        question.text = "Which cloud?";
        question.answerA = "Cirrus";
        question.answerB = "Cumulonimbus";
        question.answerC = "Stratus";
        question.answerD = "Altocumulus";
        question.correct = "b";
        // The first test sets no texts in state.content, so the question and answers that
        // ReviewQuestion shows there can only come from these files.
        tree.writer().writeQuestion("Met", 12, question);
    }

    // The row's boxes are the one-based number, the bank and the question number, so position 32
    // gives {"33", "Met", "12"}.
    static ReviewedRow row(int position) { return {std::to_string(position + 1), "Met", "12"}; }
};

TEST(ReviewQuestion, ShowsTheQuestionAsTheCandidateSawIt) {
    struct Case {
        std::int16_t page;
        int position;
        const char* answer;
        const char* yourAnswer;
    };
    const Case cases[] = {
        {0, 5, "b", "Your answer was: (b)"},
        {1, 32, "", "You did not answer this question."},
        {2, 59, "d", "Your answer was: (d)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        ReviewFixture f;
        f.questionAt(c.position, c.answer);
        f.tree.writer().writeFile("C:\\VAD\\Refs\\MetRef\\Q12\\Comments.txt",
                                  "Towering cloud, thunder\r\nsecond line\r\n");
        f.state->result.page = c.page;

        const ReviewDisplay shown =
            ReviewQuestion(*f.state, f.root, 5, ReviewFixture::row(c.position));
        EXPECT_EQ(f.state->reviewSelection.row, 5);
        EXPECT_EQ(f.state->reviewSelection.questionIndex, c.position);
        // Only the first line up to its first comma is expected, so "Towering cloud, thunder"
        // gives "Towering cloud"; the quoted case further down keeps the comma.
        EXPECT_EQ(shown.comments, "Towering cloud");
        EXPECT_EQ(shown.question, "Which cloud?");
        // B and D are swapped against the stored order, as the exam showed them, while
        // reviewContent still holds the stored order.
        EXPECT_EQ(shown.answers, (Answers{"Cirrus", "Altocumulus", "Stratus", "Cumulonimbus"}));
        EXPECT_EQ(shown.yourAnswer, c.yourAnswer);
        EXPECT_EQ(shown.correctAnswer, "The correct answer is: (d)");
        EXPECT_EQ(f.state->reviewContent.answerB, "Cumulonimbus"); // stored order
        // Question number 12 is expected to map to the work file Question11.txt.
        EXPECT_EQ(f.state->content.workPaths[0], "C:\\VAD\\QuestionSet\\Met\\Ques\\Question11.txt");
    }
}

// Whatever the stored letter is (one with a line end, one beyond d, or none), the review's boxes
// must equal what ShowQuestion gives for the same exam and content, and no box may be empty.
TEST(ReviewQuestion, ShowsTheAnswersWhereTheExamShowedThem) {
    struct Case {
        const char* name;
        const char* storedCorrect;
        const char* shownCorrect;
    };
    const Case cases[] = {
        {"b shown under d", "b", "d"},
        {"stored letter with a line end", "b\r\n", "d"},
        {"stored letter beyond d", "e", "a"},
        {"no stored letter", "", "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewFixture f;
        f.questionAt(0, "b");
        f.tree.writer().writeFile("C:\\VAD\\Refs\\MetRef\\Q12\\Comments.txt", "Text\r\n");
        ProgramState& state = *f.state;
        state.content.correctLetter[0] = c.storedCorrect;
        state.exam.shownCorrectLetter[0] = c.shownCorrect;
        state.content.questionText[0] = "Which cloud?";
        state.content.answerA[0] = "Cirrus";
        state.content.answerB[0] = "Cumulonimbus";
        state.content.answerC[0] = "Stratus";
        state.content.answerD[0] = "Altocumulus";

        const QuestionDisplay exam = ShowQuestion(state.exam, state.content);
        const ReviewDisplay review = ReviewQuestion(state, f.root, 0, ReviewFixture::row(0));
        EXPECT_EQ(review.answers, exam.answers);
        for (const std::string& box : review.answers) {
            EXPECT_FALSE(box.empty()); // every box is written
        }
    }
}

TEST(ReviewQuestion, QuotedCommentsAreTakenWhole) {
    ReviewFixture f;
    f.questionAt(0, "b");
    f.tree.writer().writeFile("C:\\VAD\\Refs\\MetRef\\Q12\\Comments.txt",
                              "  \"Towering cloud, thunder\"\r\n");
    EXPECT_EQ(ReviewQuestion(*f.state, f.root, 0, ReviewFixture::row(0)).comments,
              "Towering cloud, thunder");
}

// Every case must throw DataError and leave questionIndex at 0, the value it has in a fresh state.
TEST(ReviewQuestion, EveryMissingPieceFails) {
    struct Case {
        const char* name;
        const char* comments; // nullptr: no Comments.txt
        bool questionFiles;
        ReviewedRow boxes;
    };
    const Case cases[] = {
        {"no Comments.txt", nullptr, true, ReviewFixture::row(0)},
        {"empty Comments.txt", "", true, ReviewFixture::row(0)},
        {"question files missing", "Text", false, ReviewFixture::row(0)},
        {"row without a question", "Text", true, {"", "", ""}},
        {"number box outside the test", "Text", true, {"102", "Met", "12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewFixture f;
        if (c.questionFiles) {
            f.questionAt(0, "b");
        } else {
            // Only the bank is set, so position 0 names Met but question 12 has no files in the
            // tree.
            f.state->preparedTest.bank[0] = "Met";
        }
        if (c.comments != nullptr) {
            f.tree.writer().writeFile("C:\\VAD\\Refs\\MetRef\\Q12\\Comments.txt", c.comments);
        }
        f.state->reviewContent.questionText = "earlier review";
        EXPECT_THROW(ReviewQuestion(*f.state, f.root, 0, c.boxes), DataError);
        EXPECT_EQ(f.state->reviewSelection.questionIndex, 0);
    }
}

// Each non-empty field adds an entry numbered by its field position, so an empty first field gives
// Fig.2 alone. The title is set only when all eleven fields are read. A missing file leaves the
// names untouched and the list empty, and fields may also be spread over lines.
TEST(FigureGraphics, ListsAndTitles) {
    struct Case {
        const char* name;
        const char* file; // nullptr: no list file
        std::vector<std::string> entries;
        bool titled; // all 11 fields read
        std::array<std::string, 2> firstNames;
    };
    const Case cases[] = {
        {"two figures", "F101,F102,,,,,,,,,\r\n", {"Fig.1", "Fig.2"}, true, {"F101", "F102"}},
        {"first field empty", ",F7,,,,,,,,,\r\n", {"Fig.2"}, true, {"", "F7"}},
        {"no figures", ",,,,,,,,,,\r\n", {}, true, {"", ""}},
        {"missing file", nullptr, {}, false, {"old", "old"}},
        {"fewer than 11 fields",
         "F1\r\nF2\r\nF3\r\n",
         {"Fig.1", "Fig.2", "Fig.3"},
         false,
         {"F1", "F2"}},
    };
    // The same cases run for answer figures, read from AnsFigArray.txt, and for question figures,
    // read from FigArray.txt.
    for (const bool answers : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (answers ? " (answers)" : " (question)"));
            ReviewFixture f;
            f.state->preparedTest.bank[32] = "Met";
            // The folder comes from the bank at the selected index (MetRef) and from the question
            // number passed in (Q12).
            f.state->reviewSelection.questionIndex = 32;
            auto& names =
                answers ? f.state->figures.answerFigures : f.state->figures.questionFigures;
            // Preset so each case shows whether the first two names were overwritten.
            names[0] = names[1] = "old";
            if (c.file != nullptr) {
                f.tree.writer().writeFile(answers ? "C:\\VAD\\Refs\\MetRef\\Q12\\AnsFigArray.txt"
                                                  : "C:\\VAD\\Refs\\MetRef\\Q12\\FigArray.txt",
                                          c.file);
            }
            const GraphicsList list = answers ? FillAnswerGraphics(*f.state, f.root, "12")
                                              : FillQuestionGraphics(*f.state, f.root, "12");
            EXPECT_EQ(list.entries, c.entries);
            EXPECT_EQ(list.text,
                      c.titled ? (answers ? "Answer Graphics" : "Question Graphics") : "");
            EXPECT_EQ(names[0], c.firstNames[0]);
            EXPECT_EQ(names[1], c.firstNames[1]);
        }
    }
}

} // namespace
} // namespace atpl
