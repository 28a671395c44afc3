/*
 * Tests marking an exam, paging its results over the result view, reading each row's area file and
 * clearing state between tests. Marked bundles a temporary data tree, a heap ProgramState, the
 * ResultView and the last Marking. mark() runs MarkExam and then ShowMarking. next() pages over
 * the stored marking, and first() replaces that marking with the one ShowFirstPage returns. Each
 * test fills the state with test::answeredTest before calling these, so the order is: prepare,
 * mark, then page.
 */
#include "common/data_root.h"
#include "results/results.h"
#include "support/prepared_test.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <memory>

namespace atpl {
namespace {

// Members are built in declaration order, so tree must stay above root: root is made from
// tree.root().
struct Marked {
    test::TempTree tree;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    ResultView view;
    Marking marking;
    DataRoot root{tree.root()};

    // The marking is kept so that next() can page over the same marked questions without marking
    // again.
    void mark() {
        marking = MarkExam(*state, root);
        ShowMarking(marking, view);
    }
    void next() { ShowNextPage(*state, marking, view); }
    // ShowFirstPage returns a new marking, which later next() calls then page over.
    void first() { marking = ShowFirstPage(*state, view, root); }
};

TEST(MarkExam, WorkedExampleAndMarkingAgainGivesTheSame) {
    Marked m;
    // 23 correct, 5 wrong (3, 9, 10, 20, 28), 2 not answered (15, 30).
    test::answeredTest(
        *m.state, 30,
        test::allCorrectBut(
            30, {{3, 'W'}, {9, 'W'}, {10, 'W'}, {20, 'W'}, {28, 'W'}, {15, 'N'}, {30, 'N'}}));
    // Each question is worth 2 here (60 points over 30 questions), so 23 correct give 46 marks. 46
    // / 60 is 76.67 %, and the percentage below shows "76", so the fraction is dropped rather than
    // rounded.
    m.mark();
    const TestResult& r = m.state->result;
    EXPECT_EQ(r.questionCount, 30);
    EXPECT_EQ(r.marks, 46);
    // Indexes are positions from 0, so question 3 is outcome[2]. outcome[30] lies past the 30
    // questions and stays empty.
    EXPECT_EQ(r.outcome[0], "Correct");
    EXPECT_EQ(r.outcome[2], "Wrong");
    EXPECT_EQ(r.outcome[14], "No Attempt");
    EXPECT_EQ(r.outcome[29], "No Attempt");
    EXPECT_EQ(r.outcome[30], "");
    EXPECT_EQ(r.answerGiven[2], "b");
    EXPECT_EQ(r.correctLetter[2], "a");
    EXPECT_EQ(std::count(r.outcome.begin(), r.outcome.end(), "Correct"), 23);
    EXPECT_EQ(m.view.marks, "46");
    EXPECT_EQ(m.view.total, "60");
    EXPECT_EQ(m.view.percentage, "76");
    EXPECT_EQ(m.view.verdict, "Passed");
    // 30 questions are more than the 27 rows of a page, so "Next Page" shows and "First Page" does
    // not.
    EXPECT_TRUE(m.view.nextPageVisible);
    EXPECT_FALSE(m.view.firstPageVisible);
    EXPECT_TRUE(m.view.printVisible && m.view.endVisible);
    // Page 0 rows: designed padded numbers stay, topic, result and bank number.
    EXPECT_EQ(m.view.number[2], "    3");
    EXPECT_EQ(m.view.topic[2], "Met");
    EXPECT_EQ(m.view.outcome[2], "Wrong");
    EXPECT_EQ(m.view.bankNumber[2], "3");

    // The result is copied before marking again, so that a second MarkExam is proved to give the
    // same result and not to add to the first.
    const auto before = std::make_unique<TestResult>(r);
    const ResultView viewBefore = m.view;
    m.mark();
    EXPECT_EQ(r.outcome, before->outcome);
    EXPECT_EQ(r.marks, before->marks);
    EXPECT_EQ(r.questionCount, before->questionCount);
    EXPECT_EQ(m.view.topic, viewBefore.topic);
    EXPECT_EQ(m.view.outcome, viewBefore.outcome);
    EXPECT_EQ(m.view.bankNumber, viewBefore.bankNumber);
    EXPECT_EQ(m.view.percentage, viewBefore.percentage);
}

TEST(MarkExam, AQuestionWithoutACorrectLetterEarnsNothing) {
    Marked m;
    // Question 2's correct-letter file is empty: no letter is drawn for it or
    // for any question after it.
    test::answeredTest(*m.state, 4, "CNNC");
    for (std::size_t p = 1; p < 4; ++p) {
        m.state->content.correctLetter[p] = p == 1 ? "" : "a";
        // With the shown letters cleared, marking must draw the correct letters from content,
        // which is what the empty letter of question 2 stops.
        m.state->exam.shownCorrectLetter[p].clear();
    }
    m.mark();
    const TestResult& r = m.state->result;
    EXPECT_EQ(r.outcome[0], "Correct");
    EXPECT_EQ(r.outcome[1], "No Attempt");
    EXPECT_EQ(r.outcome[2], "No Attempt");
    // The pattern answered question 4 correctly, but with no letter drawn after question 2 it is
    // marked Wrong; only question 1 scores, giving 2 marks.
    EXPECT_EQ(r.outcome[3], "Wrong");
    EXPECT_EQ(r.marks, 2);
    EXPECT_EQ(m.view.verdict, "Failed");
}

TEST(MarkExam, PercentageAndVerdict) {
    struct Case {
        const char* name;
        std::vector<std::string> points; // one question each
        std::string pattern;
        std::int32_t totalPoints;
        std::int16_t passMark;
        std::int16_t marks;
        const char* percentage;
        const char* verdict;
    };
    // totalPoints is set on its own, and the percentage comes from marks over it, e.g. 99 / 200 is
    // 49.5 %. That shows as "49" but still passes a pass mark of 50, while 49 / 100 fails. With
    // 1.5 points each, each 1.5 rounds to 2, so 3 correct make 6 marks and 100 %. A total of 0
    // gives "0" and Failed even at pass mark 0. A point value that is not a number makes the whole
    // mark 0.
    const Case cases[] = {
        {"exact 49.5 passes at 50", {"99", "101"}, "CW", 200, 50, 99, "49", "Passed"},
        {"exact 49 fails at 50", {"49", "51"}, "CW", 100, 50, 49, "49", "Failed"},
        {"rounded down", {"1", "1", "1"}, "CCW", 3, 50, 2, "66", "Passed"},
        {"everything", {"1", "1", "1"}, "CCC", 3, 100, 3, "100", "Passed"},
        {"no rounding error", {"29", "71"}, "CW", 100, 30, 29, "29", "Failed"},
        {"halves to even after each addition",
         {"1.5", "1.5", "1.5"},
         "CCC",
         6,
         75,
         6,
         "100",
         "Passed"},
        {"case of the letter counts", {"1"}, "w", 1, 1, 0, "0", "Failed"},
        {"no points at all", {"0", "0"}, "CC", 0, 0, 0, "0", "Failed"},
        {"points not a number", {"2", "two"}, "CC", 4, 0, 0, "0", "Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marked m;
        const int count = static_cast<int>(c.points.size());
        test::answeredTest(*m.state, count, c.pattern);
        for (int i = 0; i < count; ++i) {
            // Points are held as text and are written over the values answeredTest put in.
            m.state->preparedTest.points[static_cast<std::size_t>(i)] = c.points[i];
        }
        if (c.pattern == "w") {
            // An upper-case "A" earns nothing, which shows that answers are compared with their
            // case.
            m.state->exam.answerGiven[0] = "A";
        }
        m.state->exam.totalPoints = c.totalPoints;
        m.state->testDefinition.passMark = c.passMark;
        m.mark();
        EXPECT_EQ(m.state->result.marks, c.marks);
        EXPECT_EQ(m.view.marks, std::to_string(c.marks));
        EXPECT_EQ(m.view.total, std::to_string(c.totalPoints));
        EXPECT_EQ(m.view.percentage, c.percentage);
        EXPECT_EQ(m.view.verdict, c.verdict);
    }
}

// What one page shows: the first and last numbered rows and the buttons.
struct PageState {
    std::int16_t page;
    std::string firstNumber;
    std::string lastNumber; // the number of the last row that holds a question
    int rows;
    bool next;
    bool first;

    // The defaulted == and the operator<< below let EXPECT_EQ compare whole pages and print them
    // when a check fails.
    bool operator==(const PageState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PageState& s) {
    return out << "page " << s.page << " rows " << s.rows << " [" << s.firstNumber << ".."
               << s.lastNumber << "] next " << s.next << " first " << s.first;
}

// A row counts as filled when its topic is set. Every filled row must have a bank number equal to
// its number with the leading blanks removed, and every empty row must have an empty number and
// bank number.
PageState pageState(const Marked& m) {
    PageState s{m.state->result.page,   m.view.number[0],       {}, 0,
                m.view.nextPageVisible, m.view.firstPageVisible};
    for (int row = 0; row < kResultRows; ++row) {
        if (!m.view.topic[row].empty()) {
            ++s.rows;
            s.lastNumber = m.view.number[static_cast<std::size_t>(row)];
            EXPECT_EQ(m.view.bankNumber[row],
                      s.lastNumber.substr(s.lastNumber.find_first_not_of(' ')));
        } else {
            EXPECT_EQ(m.view.number[static_cast<std::size_t>(row)], "");
            EXPECT_EQ(m.view.bankNumber[row], "");
        }
    }
    return s;
}

// Pages hold 27 rows, and there are at most three pages (81 positions). "Next Page" shows while a
// later page holds questions, and "First Page" shows only on the last page that can be reached.
TEST(ResultPages, PagingOverEveryPageCount) {
    struct Case {
        int questions;
        std::vector<PageState> pages; // after marking, then after each "Next Page"
    };
    const Case cases[] = {
        {27, {{0, "    1", "    27", 27, false, false}}},
        {28, {{0, "    1", "    27", 27, true, false}, {1, "28", "28", 1, false, true}}},
        {54, {{0, "    1", "    27", 27, true, false}, {1, "28", "54", 27, false, true}}},
        {55,
         {{0, "    1", "    27", 27, true, false},
          {1, "28", "54", 27, true, false},
          {2, "55", "55", 1, false, true}}},
        {81,
         {{0, "    1", "    27", 27, true, false},
          {1, "28", "54", 27, true, false},
          {2, "55", "81", 27, false, true}}},
        // Three pages at most: questions 82 to 101 are marked but never shown.
        {101,
         {{0, "    1", "    27", 27, true, false},
          {1, "28", "54", 27, true, false},
          {2, "55", "81", 27, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questions);
        Marked m;
        test::answeredTest(*m.state, c.questions);
        m.mark();
        EXPECT_EQ(m.state->result.questionCount, c.questions);
        EXPECT_EQ(pageState(m), c.pages[0]);
        for (std::size_t i = 1; i < c.pages.size(); ++i) {
            m.next();
            EXPECT_EQ(pageState(m), c.pages[i]);
        }
        // "First Page" from the last page: plain numbers, page 0 buttons again.
        m.first();
        // After "First Page", page 0 numbers lose the padding they had right after marking. "Next
        // Page" shows again only when there are more than 27 questions.
        EXPECT_EQ(pageState(m), (PageState{0, "1", "27", 27, c.questions > 27, false}));
    }
}

TEST(ResultPages, FirstPageThenNextShowsPageOneAgain) {
    Marked m;
    test::answeredTest(*m.state, 60, test::allCorrectBut(60, {{30, 'W'}}));
    m.mark();
    m.next();
    // One "Next Page" sets thirdPagePending, and "First Page" must clear it, or the next "Next
    // Page" would not go back to page 1.
    EXPECT_EQ(m.state->result.thirdPagePending, 1);
    m.first();
    EXPECT_EQ(m.state->result.thirdPagePending, 0);
    m.next();
    EXPECT_EQ(pageState(m), (PageState{1, "28", "54", 27, true, false}));
    // Question 30 is at position 29, which is row 29 - 27 = 2 of page 1.
    EXPECT_EQ(m.view.outcome[2], "Wrong");
}

// Row n reads C:\VAD\Refs\MetRef\Q<n>\Area.txt under the tree root.
TEST(Areas, EachRowReadsItsOwnFileAndFailsAlone) {
    Marked m;
    const auto& writer = m.tree.writer();
    test::answeredTest(*m.state, 40);
    writer.writeFile("C:\\VAD\\Refs\\MetRef\\Q1\\Area.txt", "Meteorology, winds\r\n");
    writer.writeFile("C:\\VAD\\Refs\\MetRef\\Q2\\Area.txt", "\"Meteorology, winds\"\r\n");
    // Q3 has no Area.txt; Q4's is empty.
    writer.writeFile("C:\\VAD\\Refs\\MetRef\\Q4\\Area.txt", "");
    writer.writeFile("C:\\VAD\\Refs\\MetRef\\Q5\\Area.txt", "Icing\r\n");
    writer.writeFile("C:\\VAD\\Refs\\MetRef\\Q28\\Area.txt", "Fog\r\n");
    m.state->result.areaOfKnowledge[2] = "kept from before";

    m.mark();
    // Unquoted text is cut at the comma, while quoted text keeps it.
    EXPECT_EQ(m.view.area[0], "Meteorology");
    EXPECT_EQ(m.view.area[1], "Meteorology, winds");
    // A missing file shows an empty area but leaves the stored record as it was. An empty file
    // clears both.
    EXPECT_EQ(m.view.area[2], "");
    EXPECT_EQ(m.view.area[3], "");
    EXPECT_EQ(m.view.area[4], "Icing");
    EXPECT_EQ(m.state->result.areaOfKnowledge[2], "kept from before");
    EXPECT_EQ(m.state->result.areaOfKnowledge[3], "");
    EXPECT_EQ(m.state->result.areaOfKnowledge[4], "Icing");
    // areaText holds the last text read. Questions 6 to 27 have no file, and they leave it at
    // "Icing".
    EXPECT_EQ(m.state->result.areaText, "Icing");

    m.next();
    EXPECT_EQ(m.view.area[0], "Fog");
    // Page 1 row 13 is position 27 + 13 = 40, past the 40 questions.
    for (std::size_t row = 13; row < kResultRows; ++row) {
        EXPECT_EQ(m.view.area[row], "") << row; // positions 40..53 hold no question
    }
    EXPECT_EQ(m.state->result.areaOfKnowledge[27], "Fog");

    m.first();
    EXPECT_EQ(m.view.area[0], "Meteorology");
    // Going back to page 0 reads the files again, so row 2 is empty even though its record still
    // holds the old text.
    EXPECT_EQ(m.view.area[2], "");
}

TEST(ResetForNewTest, ClearsEveryRecordButTheFigureLists) {
    auto state = std::make_unique<ProgramState>();
    test::answeredTest(*state, 30, "WN");
    state->catalogue.areas[0] = "Meteorology";
    state->bankIndex.points[7] = "3";
    state->disabledList.bank[0] = "Met";
    state->pools.low.count = 4;
    state->selection.pointsTarget = 60;
    state->exam.tagState[3] = 9;
    state->exam.elapsedMinutes = 12.5;
    state->exam.current = 7;
    state->content.answerB[200] = "b";
    state->result.outcome[400] = "Wrong";
    state->result.areaOfKnowledge[80] = "Fog";
    state->result.thirdPagePending = 1;
    state->result.page = 2;
    state->reviewSelection.row = 5;
    state->reviewContent.comments = "Background";
    state->figures.questionFigures[0] = "F101";
    state->figures.answerFigures[1] = "F202";
    state->figures.listKind = 1;

    // Everything is cleared except the figure lists and result.page.
    ResetForNewTest(*state);
    const auto fresh = std::make_unique<ProgramState>();
    EXPECT_EQ(state->catalogue.areas, fresh->catalogue.areas);
    // answeredTest set a pass mark, and the reset brings it back to 0.
    EXPECT_EQ(state->testDefinition.passMark, 0);
    EXPECT_EQ(state->bankIndex.points, fresh->bankIndex.points);
    EXPECT_EQ(state->disabledList.bank, fresh->disabledList.bank);
    EXPECT_EQ(state->pools.low.count, 0);
    EXPECT_EQ(state->selection.pointsTarget, 0);
    EXPECT_EQ(state->preparedTest.bank, fresh->preparedTest.bank);
    EXPECT_EQ(state->preparedTest.points, fresh->preparedTest.points);
    EXPECT_EQ(state->content.answerB, fresh->content.answerB);
    EXPECT_EQ(state->exam.answerGiven, fresh->exam.answerGiven);
    EXPECT_EQ(state->exam.tagState, fresh->exam.tagState);
    EXPECT_EQ(state->exam.totalPoints, 0);
    EXPECT_EQ(state->exam.elapsedMinutes, 0);
    EXPECT_EQ(state->result.outcome, fresh->result.outcome);
    EXPECT_EQ(state->result.areaOfKnowledge, fresh->result.areaOfKnowledge);
    EXPECT_EQ(state->result.thirdPagePending, 0);
    EXPECT_EQ(state->reviewSelection.row, 0);
    EXPECT_EQ(state->reviewContent.comments, "");
    EXPECT_EQ(state->figures.questionFigures[0], "F101");
    EXPECT_EQ(state->figures.answerFigures[1], "F202");
    EXPECT_EQ(state->figures.listKind, 1);
    EXPECT_EQ(state->result.page, 2); // "End" clears the page itself

    // ClearFinishedTest clears the page and the current question, and it still keeps the figure
    // lists.
    ClearFinishedTest(*state);
    EXPECT_EQ(state->result.page, 0);
    EXPECT_EQ(state->exam.current, 0);
    EXPECT_EQ(state->figures.questionFigures[0], "F101");
}

TEST(ResetForNewTest, ASecondTestShowsOnlyItsOwnRows) {
    Marked m;
    test::answeredTest(*m.state, 40, "WWW");
    m.mark();
    m.next();
    ClearFinishedTest(*m.state);

    ResultView fresh; // the result window is built anew for the next test
    m.view = fresh;
    test::answeredTest(*m.state, 10, "N");
    m.mark();
    EXPECT_EQ(m.state->result.questionCount, 10);
    // The 40-question test had filled positions past 10, and these must not come through into the
    // new result.
    EXPECT_EQ(m.state->result.outcome[10], "");
    EXPECT_EQ(m.state->result.outcome[2], "Correct");
    // Only question 1 is not answered, so 9 correct at 2 points each give 18 of 20.
    EXPECT_EQ(m.view.marks, "18");
    EXPECT_EQ(m.view.total, "20");
    // Ten questions fit on one page of 27 rows.
    EXPECT_FALSE(m.view.nextPageVisible);
    EXPECT_EQ(m.view.topic[10], "");
}

} // namespace
} // namespace atpl
