/*
 * Tests PrintResultStatistics, which turns a Marking and the area texts the result window showed
 * into a list of PrintOperation, with one printed row for each question not answered correctly.
 * markedTest builds the input, and header and row build the texts expected at given positions. The
 * tests compare printedTexts of the operations with those texts and count the NewPage and Line
 * operations.
 */
#include "review/printout.h"
#include "support/prepared_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace atpl {
namespace {

using Kind = PrintOperation::Kind;

/// A marked test of count questions of bank "Met", question p + 1 at position
/// p, with the outcomes of pattern ('C', 'W', 'N') and the area texts the
/// result window has shown.
struct MarkedTest {
    Marking marking;
    TestResult shown;
};

// The percentage and verdict are fixed, so every page-0 summary reads "76 %    Passed". pattern
// must have at least count characters, and any mark other than 'C' or 'W' counts as not attempted.
std::unique_ptr<MarkedTest> markedTest(int count, const std::string& pattern) {
    auto marked = std::make_unique<MarkedTest>();
    marked->marking.percentage = 76;
    marked->marking.verdict = Verdict::Passed;
    for (std::size_t p = 0; p < static_cast<std::size_t>(count); ++p) {
        const char mark = pattern[p];
        const Outcome outcome = mark == 'C'   ? Outcome::Correct
                                : mark == 'W' ? Outcome::Wrong
                                              : Outcome::NoAttempt;
        marked->marking.questions.push_back(
            {outcome, std::nullopt, "Met", static_cast<std::int16_t>(p + 1)});
        marked->shown.areaOfKnowledge[p] = "Area " + std::to_string(p + 1);
    }
    return marked;
}

// Page 0 has the title and the summary line, and page 1 has only the "Page 2" title. Both pages
// repeat the bold column headings at y 2500.
std::vector<PrintedText> header(int page) {
    std::vector<PrintedText> texts;
    if (page == 0) {
        texts.push_back({0, 3500, 1000, 20, true, "Result Statistics"});
        texts.push_back({0, 700, 2000, 12, false, "PPL Met  Test Percentage =  76 %    Passed"});
    } else {
        texts.push_back({1, 4000, 1000, 20, true, "Result Statistics Page 2"});
    }
    for (const auto& [x, text] : std::vector<std::pair<int, std::string>>{{700, "No."},
                                                                          {1200, "Description"},
                                                                          {6500, "Topic"},
                                                                          {9200, "Reason"},
                                                                          {10000, "Q\\Bank"}}) {
        texts.push_back({page, x, 2500, 10, true, text});
    }
    return texts;
}

// Rows start at y 2900 and step by 250, so slot 2 is at 3400. The question number is printed with
// one leading blank, both under "No." and under "Q\Bank".
std::vector<PrintedText> row(int page, int slot, int number, const char* reason) {
    const int y = 2900 + 250 * slot;
    const std::string n = " " + std::to_string(number);
    return {{page, 700, y, 10, false, n},
            {page, 1200, y, 10, false, "Area " + std::to_string(number)},
            {page, 6500, y, 10, false, "Met"},
            {page, 9200, y, 10, false, reason},
            {page, 10300, y, 10, false, n}};
}

void append(std::vector<PrintedText>& to, const std::vector<PrintedText>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<PrintOperation> printout(const MarkedTest& marked) {
    return PrintResultStatistics(marked.marking, marked.shown, "PPL Met");
}

long count(const std::vector<PrintOperation>& operations, Kind kind) {
    return std::count_if(operations.begin(), operations.end(),
                         [kind](const PrintOperation& o) { return o.kind == kind; });
}

TEST(Printout, EveryCorrectAnswerPrintsTheHeadingsAlone) {
    const auto state = markedTest(30, std::string(30, 'C'));
    const auto operations = printout(*state);
    EXPECT_EQ(printedTexts(operations), header(0));
    // The rule under the headings must appear as these three operations in a row: width 5, a line
    // at y 2800 from x 700 to 10500, then bold.
    const std::vector<PrintOperation> rule{{Kind::DrawWidth, 5, {}, 0, 0, 0},
                                           {Kind::Line, 700, {}, 2800, 10500, 2800},
                                           {Kind::FontBold, 0, {}, 0, 0, 0}};
    EXPECT_NE(std::search(operations.begin(), operations.end(), rule.begin(), rule.end()),
              operations.end());
    EXPECT_EQ(operations.back().kind, Kind::EndDoc);
    EXPECT_EQ(count(operations, Kind::NewPage), 0);
}

TEST(Printout, RowsOfTheQuestionsNotAnsweredCorrectly) {
    const auto state = markedTest(30, test::allCorrectBut(30, {{3, 'W'}, {17, 'N'}, {29, 'W'}}));
    auto expected = header(0);
    append(expected, row(0, 0, 3, "Wrong"));
    append(expected, row(0, 1, 17, "No Attempt"));
    append(expected, row(0, 2, 29, "Wrong"));
    EXPECT_EQ(printedTexts(printout(*state)), expected);
}

// A page takes 45 rows, and only positions 0 to 89 are printed. In the third case, 3 rows come
// from the first 45 positions and positions 45 to 86 fill page 0, so positions 87 to 89 go to page
// 1, making 48 rows.
TEST(Printout, RowsBeyondFortyFiveGoOnASecondPageUpToPosition89) {
    struct Case {
        const char* name;
        int questions;
        std::string pattern;
        int rows;
    };
    // 10 of the first 45 and 3 of the last 15 correct: 35 + 12 rows.
    std::string sixty(60, 'W');
    for (const int correct : {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 50, 55, 59}) {
        sixty[static_cast<std::size_t>(correct)] = 'C';
    }
    const Case cases[] = {
        {"60 questions, the last two rows on page 2", 60, sixty, 47},
        {"101 questions not answered: 45 rows a page, none past position 89", 101,
         std::string(101, 'N'), 90},
        {"101 questions, 3 of the first 45 wrong: page 1 takes positions 45 to 86", 101,
         test::allCorrectBut(45, {{2, 'W'}, {30, 'W'}, {44, 'N'}}) + std::string(56, 'W'), 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = markedTest(c.questions, c.pattern);
        const auto operations = printout(*state);
        std::vector<PrintedText> expected = header(0);
        int slot = 0;
        // This loop copies the cut at position 90 and starts page 1's header at slot 45, one Line
        // being the rule of each page.
        for (int p = 0; p < std::min(c.questions, 90); ++p) {
            const char mark = c.pattern[static_cast<std::size_t>(p)];
            if (mark == 'C') {
                continue;
            }
            const int page = slot < 45 ? 0 : 1;
            if (slot == 45) {
                append(expected, header(1));
            }
            append(expected, row(page, page == 0 ? slot : slot - 45, p + 1,
                                 mark == 'W' ? "Wrong" : "No Attempt"));
            ++slot;
        }
        EXPECT_EQ(slot, c.rows);
        EXPECT_EQ(printedTexts(operations), expected);
        EXPECT_EQ(count(operations, Kind::NewPage), 1);
        EXPECT_EQ(count(operations, Kind::Line), 2);
    }
}

TEST(Printout, NoSecondPageWithoutARowForIt) {
    struct Case {
        const char* name;
        int questions;
        std::string pattern;
    };
    const Case cases[] = {
        {"45 rows fill page 1, the rest correct", 50, std::string(45, 'W') + "CCCCC"},
        {"45 questions all wrong", 45, std::string(45, 'N')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto operations = printout(*markedTest(c.questions, c.pattern));
        EXPECT_EQ(count(operations, Kind::NewPage), 0);
        const auto texts = printedTexts(operations);
        // With 45 rows on one page the last row is at 2900 + 250 * 44 = 13900, and no NewPage
        // follows it.
        EXPECT_EQ(texts.back().y, 13900);
        EXPECT_EQ(texts.size(), header(0).size() + 45 * 5);
    }
}

} // namespace
} // namespace atpl
