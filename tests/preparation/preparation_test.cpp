/*
 * Runs test preparation end to end over a temporary tree: each test writes a test definition and a
 * question index, then calls PrepareTest or PickTest with fake services or a clock-seeded random.
 * The checks cover the laid-out levels, the trimming of a High overshoot, shortages that show a
 * message and end the program, damaged files that throw DataError without a message, state from a
 * failed pick not leaking into the next, the area being recorded only once the definition is read,
 * and an index of 1500 rows. Scripted random values from entry() make individual draws
 * predictable.
 */
#include "common/errors.h"
#include "common/random.h"
#include "preparation/preparation.h"
#include "preparation_tree.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>

namespace atpl {
namespace {

using test::kArea;
using test::kTest;
using test::rowsOf;

class PrepareTestTest : public ::testing::Test {
protected:
    void writeTestData(const char* high, const char* medium, const char* low,
                       const char* lengthCode, const char* test = kTest) {
        bank::TestData data;
        data.highPercent = high;
        data.mediumPercent = medium;
        data.lowPercent = low;
        data.lengthCode = lengthCode;
        tree.writer().writeTestData(kArea, test, data);
    }

    // Writes into another tree and leaves the length code at its default, for cases that build a
    // fresh tree each.
    static void writeTestDataIn(const test::TempTree& t, const char* high, const char* medium,
                                const char* low) {
        bank::TestData data;
        data.highPercent = high;
        data.mediumPercent = medium;
        data.lowPercent = low;
        t.writer().writeTestData(kArea, kTest, data);
    }

    // PrepareTest takes no area argument, so the area is set on the prepared test first.
    PrepareOutcome prepare(const char* test = kTest) {
        state.preparedTest.area = kArea;
        return PrepareTest(state, fakes.services, test);
    }

    // Collects levels up to the first empty place, which ends the prepared test.
    std::vector<std::string> levels() const {
        std::vector<std::string> out;
        for (const auto& level : state.preparedTest.level) {
            if (level.empty()) {
                break;
            }
            out.push_back(level);
        }
        return out;
    }

    test::TempTree tree;
    // Built on the tree's root so file reads go to this fixture's tree.
    test::FakeServices fakes{tree.root()};
    ProgramState state;
};

// 60 minutes, 50/30/20: High can give 7 of its 15, so Medium takes 17 and Low 6.
TEST_F(PrepareTestTest, DrawsATestOfExactlyItsPointsWithoutRepeatsOrDisabledQuestions) {
    // Length code 1 gives the 60 minutes checked at the end.
    writeTestData("50", "30", "20", "1");
    test::writeIndex(tree.writer(), rowsOf("Gen", "High", 10) +
                                        rowsOf("Gen", "Medium", 20, "1", 11) +
                                        rowsOf("Met", "Low", 20));
    // Met 2 and 3 are two of the 20 Low rows; leaving them out of the pool gives its count of 18.
    tree.writer().writeDisabled({{2, "Met"}, {3, "Met"}});
    SteadyClock clock;
    ClockSeededRandom random(clock);
    // A clock-seeded random makes the 20 runs draw differently while the other services stay fake.
    Services services{fakes.messages, fakes.programEnd, fakes.busy, random, fakes.dataRoot};
    state.preparedTest.area = kArea;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        // Set before each run to check that preparation resets it to 0.
        state.exam.elapsedMinutes = 12;
        ASSERT_EQ(PrepareTest(state, services, kTest), PrepareOutcome::Prepared);
        // 17 Medium, then the 6 Low split 3 before and 3 after the 7 High.
        std::vector<std::string> expected(17, "Medium");
        expected.insert(expected.end(), 3, "Low");
        expected.insert(expected.end(), 7, "High");
        expected.insert(expected.end(), 3, "Low");
        EXPECT_EQ(levels(), expected);
        // A set of (bank, number) pairs has one element per place only if no question repeats.
        std::set<std::pair<std::string, int>> questions;
        for (std::size_t p = 0; p < expected.size(); ++p) {
            questions.emplace(state.preparedTest.bank[p], state.preparedTest.questionNumber[p]);
        }
        EXPECT_EQ(questions.size(), expected.size());
        EXPECT_EQ(questions.count({"Met", 2}) + questions.count({"Met", 3}), 0u);
        EXPECT_EQ(state.exam.elapsedMinutes, 0);
    }
    EXPECT_EQ(state.testDefinition.minutes, 60);
    EXPECT_EQ(state.selection.high.total, 10); // disabled questions still count
    EXPECT_EQ(state.selection.low.total, 20);
    EXPECT_EQ(state.pools.low.count, 18);
    // A successful preparation shows no message.
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// A random number that draws entry d from a pool of n.
float entry(int d, int n) {
    // Multiplied back by n − 1 the value is d + 0.5, halfway between d and d + 1; entry(1, 10) is
    // 1.5 / 9, about 0.167.
    return (static_cast<float>(d) + 0.5f) / static_cast<float>(n - 1);
}

TEST_F(PrepareTestTest, TrimsTheHighOvershootFromTheAssembledTest) {
    // 30 minutes: 15 points, High 6, Medium 6, Low 3. High draws 4 + 4 and
    // passes its target by 2, which two 1-point Medium questions pay for.
    writeTestData("40", "40", "20", "4");
    // Medium 1 is worth 2, Medium 2–11, Low 12–21 and High 22–31 are worth 1, 1 and 4, so pool
    // entry d of a level is its first number plus d.
    test::writeIndex(tree.writer(),
                     rowsOf("B", "Medium", 1, "2") + rowsOf("B", "Medium", 10, "1", 2) +
                         rowsOf("B", "Low", 10, "1", 12) + rowsOf("B", "High", 10, "4", 22));
    // Draws go Low, Medium, High: Low entries 1–3 are questions 13–15, Medium entries 0–4 are 1–5,
    // High entries 0 and 1 are 22 and 23.
    fakes.random.script({entry(1, 10), entry(2, 10), entry(3, 10),               // Low
                         entry(0, 11), entry(1, 11), entry(2, 11), entry(3, 11), // Medium
                         entry(4, 11), entry(0, 10), entry(1, 10)});             // High
    ASSERT_EQ(prepare(), PrepareOutcome::Prepared);
    EXPECT_EQ(state.selection.high.overshoot, 2);
    // Medium 1 (2 points) 2 3 4 5, Low 13, High 22 23, Low 14 15; the Medium
    // questions 2 and 4 go, and 3, moved up into the place of 2, is skipped.
    std::vector<int> numbers;
    for (std::size_t p = 0; !state.preparedTest.level[p].empty(); ++p) {
        numbers.push_back(state.preparedTest.questionNumber[p]);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 5, 13, 22, 23, 14, 15}));
    // Two removals leave 8 places, hence lastIndex 7.
    EXPECT_EQ(state.preparedTest.lastIndex, 7);
    EXPECT_EQ(fakes.random.reseeds, 3);
}

TEST_F(PrepareTestTest, AShortageShowsItsMessageAndEndsTheProgram) {
    struct Case {
        const char* name;
        const char *high, *medium, *low;
        std::vector<test::IndexRow> rows;
        std::string message;
    };
    // Bank D rows are all disabled, so the Low and Medium pools hold only their 15 and 20 B rows.
    const Case cases[] = {
        {"low_cannot_supply_its_target", "0", "0", "100", rowsOf("B", "Low", 22),
         "There is a shortage of test questions for this test at its current percentage spread. "
         "As a result, this test preparation will be terminated."},
        // Disabled questions count in the totals but cannot be drawn.
        {"low_pool_runs_out", "0", "0", "100", rowsOf("B", "Low", 15, "1") + rowsOf("D", "Low", 10),
         "There is a shortage of low Level Questions in this set. As a result a test could not "
         "be set."},
        {"medium_pool_runs_out", "0", "100", "0",
         rowsOf("B", "Medium", 20, "1") + rowsOf("D", "Medium", 5),
         "There is a shortage of Medium Level Questions in this set. As a result a test could "
         "not be set."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own tree and fakes, so shown messages and end calls are counted per
        // case.
        test::TempTree local;
        test::FakeServices services(local.root());
        writeTestDataIn(local, c.high, c.medium, c.low);
        test::writeIndex(local.writer(), c.rows);
        std::vector<std::pair<int, std::string>> disabled;
        for (int n = 1; n <= 10; ++n) {
            disabled.emplace_back(n, "D");
        }
        local.writer().writeDisabled(disabled);
        ProgramState fresh;
        fresh.preparedTest.area = kArea;
        // A shortage ends the program through its service and reports Ended rather than throwing.
        EXPECT_EQ(PrepareTest(fresh, services.services, kTest), PrepareOutcome::Ended);
        EXPECT_EQ(services.messages.shown, std::vector<std::string>{c.message});
        EXPECT_EQ(services.programEnd.calls, 1);
        // Nothing is laid out when a shortage stops preparation.
        EXPECT_EQ(fresh.preparedTest.level[0], "");
    }
}

TEST_F(PrepareTestTest, EveryBrokenTreeFailsThePickWithoutAMessage) {
    const auto write = [](const test::TempTree& t, const std::string& path,
                          const std::string& bytes) { t.writer().writeFile(path, bytes); };
    const std::string folder = test::testFolder(kArea, kTest);
    struct Case {
        const char* name;
        std::function<void(const test::TempTree&)> breakTree;
    };
    const Case cases[] = {
        {"empty_test_data",
         [&](const test::TempTree& t) { write(t, folder + "TestData.txt", ""); }},
        {"percent_not_a_number",
         [&](const test::TempTree& t) { write(t, folder + "TestData.txt", "T,lots,40,20,6,75"); }},
        {"question_link_empty_row_cut",
         [&](const test::TempTree& t) { write(t, folder + "QuestionLink.txt", "1,B,1"); }},
        {"question_link_binary",
         [&](const test::TempTree& t) {
             // Replaces the question link with a short byte string in place of rows.
             write(t, folder + "QuestionLink.txt", std::string("\x00\x01\xfe\xff\r\n\x1b", 7));
         }},
        {"drawn_points_not_a_number",
         [&](const test::TempTree& t) {
             // Points files 0–29 of bank B are rewritten to text that is no number.
             for (int k = 0; k < 30; ++k) {
                 write(t, "C:\\VAD\\QuestionSet\\B\\Points\\Points" + std::to_string(k) + ".txt",
                       "1 point");
             }
         }},
        {"no_high_questions_for_a_high_share",
         [&](const test::TempTree& t) {
             // Level files 20–29 of bank B are rewritten to Medium while the test keeps its 40
             // percent High share.
             for (int k = 20; k < 30; ++k) {
                 write(t, "C:\\VAD\\QuestionSet\\B\\Level\\Level" + std::to_string(k) + ".txt",
                       "Medium");
             }
         }},
        {"level_file_missing",
         [&](const test::TempTree& t) {
             // Question 7 of bank B is one of the Low rows in the index.
             std::filesystem::remove(t.root() / "QuestionSet/B/Level/Level7.txt");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree local;
        test::FakeServices services(local.root());
        writeTestDataIn(local, "40", "40", "20");
        test::writeIndex(local.writer(), rowsOf("B", "Low", 10) +
                                             rowsOf("B", "Medium", 10, "1", 11) +
                                             rowsOf("B", "High", 10, "1", 21));
        ProgramState fresh;
        fresh.preparedTest.area = kArea;
        // A good preparation first, so the later throw comes from the damage alone.
        ASSERT_EQ(PrepareTest(fresh, services.services, kTest), PrepareOutcome::Prepared);
        c.breakTree(local);
        EXPECT_THROW(PrepareTest(fresh, services.services, kTest), DataError);
        // Damage fails with DataError only: no message is shown and the program is not ended.
        EXPECT_TRUE(services.messages.shown.empty());
        EXPECT_EQ(services.programEnd.calls, 0);
    }
}

TEST_F(PrepareTestTest, AFailedPickLeavesNothingForTheNextOne) {
    // The first test's Low draw succeeds, then its Medium points are no number.
    writeTestData("0", "50", "50", "6", "Broken");
    test::writeIndex(tree.writer(),
                     rowsOf("L", "Low", 30, "1") + rowsOf("M", "Medium", 30, "x") +
                         rowsOf("Extra", "High", 5),
                     "Broken");
    // The second has no Low share and a shorter index.
    writeTestData("50", "50", "0", "6");
    test::writeIndex(tree.writer(), rowsOf("H", "High", 20, "1") + rowsOf("N", "Medium", 20, "1"));
    EXPECT_THROW(prepare("Broken"), DataError);
    // Low picks above 0 show the Low draw ran before the Medium points failed.
    ASSERT_GT(state.selection.low.picks, 0);
    // The kTest index has 40 rows against Broken's 65, so leftovers from the failed pick would
    // show in the totals, the index and the Low picks.
    ASSERT_EQ(prepare(), PrepareOutcome::Prepared);
    EXPECT_EQ(state.selection.low.picks, 0);
    EXPECT_EQ(state.selection.high.total, 20); // the old High rows no longer count
    EXPECT_EQ(state.bankIndex.level[40], "");
    // With no Low share the 10 Medium come first and the 10 High follow, with no Low around them.
    std::vector<std::string> expected(10, "Medium");
    expected.insert(expected.end(), 10, "High");
    EXPECT_EQ(levels(), expected);
}

TEST_F(PrepareTestTest, APickRecordsItsAreaOnlyOnceItsDefinitionIsRead) {
    writeTestData("50", "50", "0", "6");
    test::writeIndex(tree.writer(), rowsOf("H", "High", 20, "1") + rowsOf("N", "Medium", 20, "1"));
    struct Case {
        const char* name;
        const char* area;
        const char* test;
        bool prepared;
    };
    const Case cases[] = {
        {"no such test", kArea, "Missing", false},
        {"no such area", "Elsewhere", kTest, false},
        {"a prepared test", kArea, kTest, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case so a failed pick can be seen to leave the area untouched.
        state.preparedTest.area = "earlier";
        if (c.prepared) {
            EXPECT_EQ(PickTest(state, fakes.services, c.area, c.test), PrepareOutcome::Prepared);
            EXPECT_EQ(state.preparedTest.area, c.area);
            EXPECT_EQ(levels().size(), 20u);
        } else {
            EXPECT_THROW(PickTest(state, fakes.services, c.area, c.test), DataError);
            EXPECT_EQ(state.preparedTest.area, "earlier");
        }
    }
}

TEST_F(PrepareTestTest, PreparesFromTheLargestIndex) {
    // 1500 questions: rows after 500 count in the totals but are never drawn.
    writeTestData("30", "40", "30", "5");
    // 167 rows each of Low, Medium and High in bank B, then 999 more Low, 1500 in all; Low totals
    // 167 + 999 = 1166 while its pool holds 167.
    test::writeIndex(tree.writer(), rowsOf("B", "Low", 167) + rowsOf("B", "Medium", 167, "1", 168) +
                                        rowsOf("B", "High", 167, "1", 335) +
                                        rowsOf("Rest", "Low", 999));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(prepare(), PrepareOutcome::Prepared);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(state.selection.low.total, 1166);
    EXPECT_EQ(state.pools.low.count, 167);
    EXPECT_EQ(state.pools.high.count, 167);
    EXPECT_EQ(levels().size(), 75u);
    // The time is only recorded as a property, not checked against a limit.
    RecordProperty(
        "milliseconds",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

} // namespace
} // namespace atpl
