// The attempt built after marking, the progress figures from a table of
// attempts, and the CSV export.
#include "common/data_root.h"
#include "content/figures.h"
#include "history/history.h"
#include "results/results.h"
#include "support/history_printers.h"
#include "support/prepared_test.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

namespace atpl {
namespace {

// A UTC time at noon by default on a given day of one fixed month, so tests vary only the day and
// hour.
QDateTime at(int day, int hour = 12) {
    return QDateTime(QDate(2026, 11, day), QTime(hour, 0), Qt::UTC);
}

TEST(BuildAttempt, KeepsTheMarkingAndEveryQuestion) {
    test::TempTree tree;
    bank::Reference clouds;
    clouds.area = "Clouds";
    // Area files for questions 1 and 2 of bank Met; question 3 gets none.
    tree.writer().writeReference("Met", 1, clouds);
    bank::Reference fronts;
    fronts.area = "Fronts, warm";
    tree.writer().writeReference("Met", 2, fronts);
    // Question 3 has no Area.txt.
    auto state = std::make_unique<ProgramState>();
    test::answeredTest(*state, 3, "CWN", "2");
    state->preparedTest.level[1] = "High";
    // Stored as Windows-1252 bytes, expected decoded in primaryArea.
    state->preparedTest.area = "Meteorology \xE9t\xE9"; // Windows-1252
    state->testDefinition.passMark = 75;
    // 12.375 minutes is more than the 12 that 6 points allow.
    state->exam.elapsedMinutes = 12.375;
    // Shown in other places: the correct stored a under b, chosen; a wrong
    // shown a, with the correct stored a shown under c, is the stored c.
    state->exam.shownCorrectLetter[0] = "b";
    state->exam.answerGiven[0] = "b";
    state->exam.shownCorrectLetter[1] = "c";
    state->exam.answerGiven[1] = "a";
    state->exam.secondsShown[0] = 7.5;
    state->exam.secondsShown[1] = 45;
    const DataRoot root(tree.root());
    // Marking reads the Area.txt files; the later change must not show up in the attempt.
    const Marking marking = MarkExam(*state, root);
    // The Area.txt files are read once, by marking.
    tree.writer().writeFile(referenceFilePath("Met", "1", "Area.txt"), "Changed\r\n");

    // The 999 ms are dropped: the expected finish time has whole seconds.
    const Attempt attempt =
        BuildAttempt(*state, marking, QStringLiteral("Clouds"),
                     QDateTime(QDate(2026, 11, 3), QTime(9, 30, 15, 999), Qt::UTC));

    Attempt expected;
    expected.finishedAt = QDateTime(QDate(2026, 11, 3), QTime(9, 30, 15), Qt::UTC);
    expected.primaryArea = QStringLiteral("Meteorology été");
    expected.testName = QStringLiteral("Clouds");
    expected.passMark = 75;
    expected.totalPoints = 6;
    expected.marks = 2;
    // 2 of 6 points is 33.3 %, stored as 33, below the pass mark of 75.
    expected.percentage = 33;
    expected.verdict = QStringLiteral("Failed");
    // The clock's last tick passed the 12 minutes that 6 points allow.
    expected.minutesUsed = 12;
    // Per question: position, bank, number, level, points, area, outcome, stored letter chosen and
    // seconds shown. Question 3 has no area file and no answer, so its area and chosen letter are
    // empty and its seconds 0.
    expected.questions = {
        {0, "Met", 1, "Medium", "2", "Clouds", "Correct", "a", 7.5},
        {1, "Met", 2, "High", "2", "Fronts, warm", "Wrong", "c", 45},
        {2, "Met", 3, "Medium", "2", "", "No Attempt", "", 0},
    };
    EXPECT_EQ(attempt, expected);

    // Under the allowance, the elapsed minutes are kept as they are.
    state->exam.elapsedMinutes = 7.5;
    EXPECT_EQ(
        BuildAttempt(*state, marking, QStringLiteral("Clouds"), expected.finishedAt).minutesUsed,
        7.5);
}

// Each area and outcome pair becomes a question numbered from 1 with 1 point and no chosen letter
// or seconds.
Attempt attempt(const char* test, QDateTime when, int percentage, int passMark,
                std::vector<std::pair<const char*, const char*>> areaOutcomes = {}) {
    Attempt a;
    a.testName = QString::fromLatin1(test);
    a.finishedAt = std::move(when);
    a.percentage = percentage;
    a.passMark = passMark;
    for (const auto& [area, outcome] : areaOutcomes) {
        const int position = static_cast<int>(a.questions.size());
        a.questions.push_back({position, "Met", position + 1, "Medium", "1",
                               QString::fromUtf8(area), QString::fromLatin1(outcome), std::nullopt,
                               std::nullopt});
    }
    return a;
}

Attempt inArea(Attempt a, const char* area) {
    a.primaryArea = QString::fromLatin1(area);
    return a;
}

TEST(ComputeProgress, WhatIsPlottedForEachHistory) {
    // Per test: its name and area, then each point's order and percentage.
    using Line = std::tuple<QString, QString, std::vector<std::pair<int, int>>>;
    struct Case {
        const char* name;
        std::vector<Attempt> attempts;
        std::vector<Line> expected;
    };
    std::vector<Attempt> day;
    // Hours 8 to 15: even hours are Winds, odd ones Clouds, at 40 + 5 × hour percent, so hour 8
    // gives 80 and hour 15 gives 115.
    for (int hour = 8; hour < 16; ++hour) {
        day.push_back(inArea(
            attempt(hour % 2 == 0 ? "Winds" : "Clouds", at(12, hour), 40 + 5 * hour, 75), "Met"));
    }
    std::vector<Attempt> twoMonths;
    for (int n = 0; n < 15; ++n) {
        twoMonths.push_back(
            inArea(attempt("Fog", at(1).addDays(4 * n), n == 3 ? 0 : 60 + n, 75), "Met"));
    }
    // Order is the attempt's index in the whole input, not within its test; lines come sorted by
    // name, and one name in two areas gives two lines.
    const std::vector<Case> cases{
        {"a_day_of_eight_attempts_each_its_own_step",
         day,
         {{"Clouds", "Met", {{1, 85}, {3, 95}, {5, 105}, {7, 115}}},
          {"Winds", "Met", {{0, 80}, {2, 90}, {4, 100}, {6, 110}}}}},
        {"same_name_in_two_areas_are_two_tests",
         {inArea(attempt("General", at(1), 60, 75), "Met"),
          inArea(attempt("General", at(2), 70, 70), "Nav"),
          inArea(attempt("General", at(3), 0, 75), "Met")},
         {{"General", "Met", {{0, 60}, {2, 0}}}, {"General", "Nav", {{1, 70}}}}},
        {"two_months_with_a_zero",
         twoMonths,
         {{"Fog",
           "Met",
           {{0, 60},
            {1, 61},
            {2, 62},
            {3, 0},
            {4, 64},
            {5, 65},
            {6, 66},
            {7, 67},
            {8, 68},
            {9, 69},
            {10, 70},
            {11, 71},
            {12, 72},
            {13, 73},
            {14, 74}}}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Line> plotted;
        for (const TestProgress& test : ComputeProgress(c.attempts).tests) {
            std::vector<std::pair<int, int>> points;
            for (const TestProgress::Point& point : test.points) {
                points.emplace_back(point.order, point.percentage);
            }
            plotted.emplace_back(test.testName, test.primaryArea, points);
        }
        EXPECT_EQ(plotted, c.expected);
    }

    // Every point carries what the pointer shows over it.
    Attempt detailed = inArea(attempt("Fog", at(2, 9), 80, 75), "Met");
    detailed.marks = 12;
    detailed.totalPoints = 15;
    detailed.verdict = QStringLiteral("Passed");
    // A point keeps the attempt's order, finish time, percentage, pass mark, marks, total points
    // and verdict.
    const ProgressFigures one = ComputeProgress({detailed});
    ASSERT_EQ(one.tests.size(), 1U);
    EXPECT_EQ(one.tests.front().points,
              (std::vector<TestProgress::Point>{{0, at(2, 9), 80, 75, 12, 15, "Passed"}}));

    // Ten thousand attempts of eight tests: every attempt once, in order.
    std::vector<Attempt> many;
    // A for every eighth attempt, B otherwise; the last attempt, 9999, is a B, so it ends the
    // second line.
    for (int n = 0; n < 10000; ++n) {
        many.push_back(
            inArea(attempt(n % 8 == 0 ? "A" : "B", at(1).addSecs(600LL * n), n % 101, 75), "Met"));
    }
    const ProgressFigures lots = ComputeProgress(many);
    ASSERT_EQ(lots.tests.size(), 2U);
    EXPECT_EQ(lots.tests[0].points.size() + lots.tests[1].points.size(), 10000U);
    EXPECT_EQ(lots.tests[1].points.back().order, 9999);
}

TEST(ComputeProgress, AreasRankedWeakestFirstOverTheLastTenAttempts) {
    struct Case {
        const char* name;
        std::vector<Attempt> attempts;
        std::vector<AreaShare> expected;
    };
    // Each AreaShare is the area, its correct count and its question count, weakest share first:
    // Fog 0 of 2, Ice 1 of 2, Wind 1 of 1.
    const std::vector<Case> cases{
        {"weakest_first_with_counts",
         {attempt("T", at(1), 0, 75,
                  {{"Ice", "Correct"},
                   {"Fog", "Wrong"},
                   {"Ice", "Wrong"},
                   {"Fog", "No Attempt"},
                   {"Wind", "Correct"}})},
         {{"Fog", 0, 2}, {"Ice", 1, 2}, {"Wind", 1, 1}}},
        {"equal_shares_more_questions_first_then_by_name",
         {attempt("T", at(1), 0, 75,
                  {{"B", "Correct"},
                   {"B", "Wrong"},
                   {"A", "Correct"},
                   {"A", "Wrong"},
                   {"C", "Correct"},
                   {"C", "Correct"},
                   {"C", "Wrong"},
                   {"C", "Wrong"}})},
         {{"C", 2, 4}, {"A", 1, 2}, {"B", 1, 2}}},
        {"questions_without_an_area_are_not_ranked",
         {attempt("T", at(1), 0, 75, {{"", "Wrong"}, {"Ice", "Correct"}})},
         {{"Ice", 1, 1}}},
        {"only_the_last_ten_attempts_count", {}, {{"Ice", 10, 10}}},
    };
    // Day 1 has one wrong Ice, days 2 to 11 one correct each; only the last ten count, so Ice is
    // 10 of 10.
    std::vector<Attempt> eleven{attempt("T", at(1), 0, 75, {{"Ice", "Wrong"}})};
    for (int day = 2; day <= 11; ++day) {
        eleven.push_back(attempt("T", at(day), 0, 75, {{"Ice", "Correct"}}));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case with no attempts of its own stands for the eleven.
        const auto& attempts = c.attempts.empty() ? eleven : c.attempts;
        EXPECT_EQ(ComputeProgress(attempts).areas, c.expected);
    }
}

TEST(WriteHistoryCsv, OneRowPerQuestionWithTheAttemptsFields) {
    Attempt first = attempt("Clouds, low", at(3, 9), 66, 75,
                            {{"Ice \"rime\"", "Correct"}, {"Fog", "No Attempt"}});
    first.id = 7;
    first.primaryArea = QStringLiteral("Météo");
    first.totalPoints = 3;
    first.marks = 2;
    first.verdict = QStringLiteral("Failed");
    first.minutesUsed = 4.125;
    // The first recorded its answer and seconds; the second was kept before.
    first.questions[0].chosen = QStringLiteral("c");
    first.questions[0].seconds = 37.5;
    Attempt empty = attempt("Winds", at(4), 0, 75);
    std::ostringstream out;
    // The attempt without questions writes no row, so only the header and two rows come out.
    WriteHistoryCsv({first, empty}, out);
    // Fields with a comma or a quote are quoted, with inner quotes doubled; no is the position
    // plus one, and an absent chosen letter or seconds value leaves the field empty.
    EXPECT_EQ(out.str(),
              "attempt,finished_at,primary_area,test_name,pass_mark,total_points,marks,percentage,"
              "verdict,minutes_used,no,bank,number,level,points,area_of_knowledge,outcome,"
              "answer_chosen,seconds_shown,practice,uid,revision\n"
              "7,2026-11-03T09:00:00Z,Météo,\"Clouds, low\",75,3,2,66,Failed,4.125,1,Met,1,Medium,"
              "1,\"Ice \"\"rime\"\"\",Correct,c,37.5,0,,0\n"
              "7,2026-11-03T09:00:00Z,Météo,\"Clouds, low\",75,3,2,66,Failed,4.125,2,Met,2,Medium,"
              "1,Fog,No Attempt,,,0,,0\n");
}

TEST(ComputeProgress, PracticeDrawsItsOwnLineAfterTheCataloguesTests) {
    Attempt practice = attempt("Missed questions: Met", at(2), 90, 75);
    practice.practice = true;
    // A catalogue test of the same name stays a line of its own.
    Attempt sameName = attempt("Missed questions: Met", at(3), 40, 75);
    Attempt practiceAgain = attempt("Missed questions: Met", at(4), 95, 80);
    practiceAgain.practice = true;

    // Catalogue lines come first, sorted by name; a catalogue test that shares a practice name is
    // not merged with the practice line.
    const ProgressFigures figures =
        ComputeProgress({attempt("Winds", at(1), 60, 75), practice, sameName, practiceAgain});

    std::vector<std::tuple<QString, bool, std::vector<int>>> lines;
    for (const TestProgress& test : figures.tests) {
        std::vector<int> percentages;
        for (const TestProgress::Point& point : test.points) {
            percentages.push_back(point.percentage);
        }
        lines.emplace_back(test.testName, test.practice, percentages);
    }
    const std::vector<std::tuple<QString, bool, std::vector<int>>> expected{
        {"Missed questions: Met", false, {40}},
        {"Winds", false, {60}},
        {"Missed questions: Met", true, {90, 95}},
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace atpl
