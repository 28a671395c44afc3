/*
 * Checks how drawn picks are laid out into a prepared test, how a points surplus is trimmed by
 * removing whole questions, and how one entry is removed. drawPicks fills pools and totals so
 * every draw is known, AssembleTest turns them into places that order renders as bank-and-number
 * text, and testWorth and labels build and read tests for TrimTest and RemoveTestEntry. In both
 * readers a place with an empty level ends the test.
 */
#include "common/errors.h"
#include "preparation/assembly.h"
#include "preparation/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atpl {
namespace {

// Draws picks of a level: pick i takes pool entry i + 1, which is question
// i + 1 of bank name ("M", "L" or "H"), so the test reads as "M1 M2 ... L1 ...".
void drawPicks(LevelPools& pools, SelectionTotals& totals, Level level, const char* name,
               int picks) {
    LevelPool& pool = poolOf(pools, level);
    // Runs to picks inclusive so the entry for the last draw exists; entry 0, question 0, is
    // filled but never drawn.
    for (int e = 0; e <= picks; ++e) {
        const auto i = static_cast<std::size_t>(e);
        pool.level[i] = name;
        pool.points[i] = "1";
        pool.bank[i] = name;
        pool.questionNumber[i] = static_cast<std::int16_t>(e);
    }
    pool.count = static_cast<std::int16_t>(picks + 1);
    for (int i = 0; i < picks; ++i) {
        pool.draws[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
    }
    totalsOf(totals, level).picks = picks;
}

std::string order(const PreparedTest& test) {
    std::string out;
    // Stops at the first empty level or at the end of the arrays, so stale places past a cleared
    // one do not show.
    for (std::size_t p = 0; p < test.level.size() && !test.level[p].empty(); ++p) {
        out += (out.empty() ? "" : " ") + test.bank[p] + std::to_string(test.questionNumber[p]);
    }
    return out;
}

TEST(AssembleTest, LaysOutMediumFirstLowHalfHighAndTheRestOfLow) {
    struct Case {
        const char* name;
        int medium, low, high;
        const char* order;
    };
    // Low picks are split with the smaller half first: 5 gives L1 L2 before High and L3 L4 L5
    // after, and 1 gives none before. The full case uses 50 + 40 + 11 = 101 places, so its last
    // place, index 100, takes the last Low pick, L40.
    const Case cases[] = {
        {"medium3_low5_high2", 3, 5, 2, "M1 M2 M3 L1 L2 H1 H2 L3 L4 L5"},
        {"one_low_pick_comes_last", 2, 1, 1, "M1 M2 H1 L1"},
        {"no_medium", 0, 4, 2, "L1 L2 H1 H2 L3 L4"},
        {"low_only", 0, 3, 0, "L1 L2 L3"},
        {"a_full_test", 50, 40, 11, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPools pools;
        SelectionTotals totals;
        drawPicks(pools, totals, Level::Medium, "M", c.medium);
        drawPicks(pools, totals, Level::Low, "L", c.low);
        drawPicks(pools, totals, Level::High, "H", c.high);
        PreparedTest test;
        test.level[100] = "Low"; // left from an earlier test
        AssembleTest(pools, totals, test);
        // An empty expected order marks the full test, which is checked by its last place alone.
        if (*c.order != '\0') {
            EXPECT_EQ(order(test), c.order);
            // Short tests must blank place 100, preset above, so assembly clears places past its
            // last pick.
            EXPECT_EQ(test.level[100], "");
        } else {
            EXPECT_EQ(test.bank[100], "L");
            EXPECT_EQ(test.questionNumber[100], 40);
        }
        // drawPicks gives level and bank the same name, so equal values show the level was copied
        // from the pool along with the points.
        EXPECT_EQ(test.level[0], test.bank[0]);
        EXPECT_EQ(test.points[0], "1");
    }
}

TEST(AssembleTest, FailsWhenThePicksDoNotFitTheTest) {
    LevelPools pools;
    SelectionTotals totals;
    drawPicks(pools, totals, Level::Medium, "M", 50);
    drawPicks(pools, totals, Level::Low, "L", 40);
    drawPicks(pools, totals, Level::High, "H", 12);
    PreparedTest test;
    // 50 + 40 + 12 = 102 picks is one more than the 101 of the full case above.
    EXPECT_THROW(AssembleTest(pools, totals, test), DataError);
}

// A test whose position p holds question p + 1 worth points[p], labelled a, b, c, ...
PreparedTest testWorth(const std::vector<const char*>& points) {
    PreparedTest test;
    for (std::size_t p = 0; p < points.size(); ++p) {
        test.level[p] = "Low";
        test.points[p] = points[p];
        test.bank[p] = std::string(1, static_cast<char>('a' + p));
        test.questionNumber[p] = static_cast<std::int16_t>(p + 1);
    }
    return test;
}

std::string labels(const PreparedTest& test) {
    std::string out;
    for (std::size_t p = 0; p < test.level.size() && !test.level[p].empty(); ++p) {
        out += test.bank[p];
    }
    return out;
}

TEST(TrimTest, RemovesWholeQuestionsWorthTheSurplus) {
    struct Case {
        const char* name;
        std::vector<const char*> points;
        double surplus;
        const char* left;
    };
    // A pass over 1-point questions runs before any 2-point one; each removal moves the next
    // question into the freed place and the pass steps past it. E.g. 2 2 2 1 1 2 with surplus 2: d
    // goes, e slides into d's place unchecked, and f is worth 2, more than the 1 left, so abcef
    // remains.
    const Case cases[] = {
        {"no_surplus", {"1", "1"}, 0, "ab"},
        {"surplus_1_removes_the_first_1_point_question",
         {"2", "2", "3", "2", "1", "2"},
         1,
         "abcdf"},
        {"question_moved_up_is_skipped_and_the_pass_ends_at_the_list_end",
         {"2", "2", "2", "1", "1", "2"},
         2,
         "abcef"},
        {"question_moved_up_is_skipped_and_a_later_one_taken",
         {"2", "2", "2", "1", "1", "2", "1"},
         2,
         "abcef"},
        {"surplus_2_without_1_point_questions_takes_a_2", {"3", "2", "2", "3"}, 2, "acd"},
        {"surplus_1_without_1_point_questions_stays", {"2", "3"}, 1, "ab"},
        {"later_pass_takes_the_rest", {"1", "3", "2", "2"}, 3, "bd"},
        {"a_pass_takes_no_more_than_the_surplus", {"2", "2", "2", "3", "2"}, 3, "bcde"},
        {"fractional_surplus", {"1", "1", "2"}, 1.5, "bc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedTest test = testWorth(c.points);
        SelectionTotals totals;
        // low.picks gives the number of filled places and high.overshoot the surplus in points;
        // removing a from 1 1 2 with 1.5 leaves 0.5.
        totals.low.picks = static_cast<double>(c.points.size());
        totals.high.overshoot = c.surplus;
        TrimTest(totals, test);
        EXPECT_EQ(labels(test), c.left);
        // The last original place is blank exactly when a question was removed, since removals
        // close the gap and clear the end.
        EXPECT_EQ(test.level[c.points.size() - 1].empty(),
                  std::string(c.left).size() < c.points.size());
    }
}

TEST(TrimTest, FailsOnAPointsTextThatIsNoNumber) {
    // The second points text is no number, so reading it throws DataError.
    PreparedTest test = testWorth({"2", "two", "1"});
    SelectionTotals totals;
    totals.low.picks = 3;
    totals.high.overshoot = 1;
    EXPECT_THROW(TrimTest(totals, test), DataError);
}

TEST(RemoveTestEntry, ClosesTheGapAndClearsTheLastPlace) {
    PreparedTest test = testWorth({"1", "2", "3", "4"});
    // Set by hand: each removal decrements lastIndex and increments removedCount.
    test.lastIndex = 3;
    test.removedCount = 1;
    RemoveTestEntry(test, 1);
    EXPECT_EQ(labels(test), "acd");
    EXPECT_EQ(test.points[1], "3");
    EXPECT_EQ(test.questionNumber[2], 4);
    EXPECT_EQ(test.bank[3], "");
    EXPECT_EQ(test.points[3], "");
    EXPECT_EQ(test.questionNumber[3], 0);
    EXPECT_EQ(test.lastIndex, 2);
    EXPECT_EQ(test.removedCount, 2);
    RemoveTestEntry(test, 2);
    EXPECT_EQ(labels(test), "ac");
    // After two removals lastIndex is 1, so index 2 is past the end.
    EXPECT_THROW(RemoveTestEntry(test, 2), DataError); // past the end
    EXPECT_THROW(RemoveTestEntry(test, -1), DataError);
}

} // namespace
} // namespace atpl
