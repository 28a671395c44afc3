/*
 * Exercises the selection stage of test preparation in the order it runs. TotalLevelPoints sums
 * each level's points over a BankIndex. BuildLevelPools copies the admissible rows into one pool
 * per level and leaves out disabled pairs. ComputeTargets splits the test's points among the
 * levels and checks them against the totals, and DrawLevel draws pool entries until a level's
 * target is met. Small helpers build rows, single-level pools and random numbers, and
 * ScriptedRandom hands out the given numbers in order. Several tests first leave stale values in
 * their inputs to show that each call starts its counts afresh.
 */
#include "common/errors.h"
#include "preparation/selection.h"
#include "preparation/test_files.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace atpl {
namespace {

// One index row as the tests write it. The fields are plain text and a number, so a whole index
// fits in a short initializer list.
struct Row {
    const char* bank;
    int number;
    const char* level;
    const char* points;
};

// Copies the rows into slots 0, 1, ... of a fresh BankIndex. Every later slot keeps its default
// level, and in TotalLevelPoints that ends the count, as the two-row lenient case expecting Low 0
// shows.
BankIndex indexOf(const std::vector<Row>& rows) {
    BankIndex index;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        index.bank[k] = rows[k].bank;
        index.number[k] = static_cast<std::int16_t>(rows[k].number);
        index.level[k] = rows[k].level;
        index.points[k] = rows[k].points;
    }
    return index;
}

// The first case traces as High 2 and Medium 3, with Low 1 + "high" 4 + "Hard" 1 = 6, since only
// the exact texts give High or Medium. The empty level of row 6 stops the count, so row 7's 9
// points are never added. Rounding to even after each addition: Low 0.5 → 0 and 0 + 0.5 → 0;
// Medium 1.5 → 2, then 2 + 1.5 = 3.5 → 4. Points are read leniently: "2 points" counts 2 and "x"
// counts 0.
TEST(TotalLevelPoints, CountsEveryRowUpToTheFirstEmptyLevel) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        int high, medium, low;
    };
    const Case cases[] = {
        {"any_other_level_text_counts_as_low",
         {{"B", 1, "High", "2"},
          {"B", 2, "Medium", "3"},
          {"B", 3, "Low", "1"},
          {"B", 4, "high", "4"},
          {"B", 5, "Hard", "1"},
          {"B", 6, "", "9"},
          {"B", 7, "High", "9"}},
         2,
         3,
         6},
        {"points_read_leniently", {{"B", 1, "High", "2 points"}, {"B", 2, "High", "x"}}, 2, 0, 0},
        {"rounded_to_even_after_each_addition",
         {{"B", 1, "Low", "0.5"},
          {"B", 2, "Low", "0.5"},
          {"B", 3, "Medium", "1.5"},
          {"B", 4, "Medium", "1.5"}},
         0,
         4,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionTotals totals;
        // Every case expects this stale total to be replaced, so the call resets its totals before
        // counting.
        totals.low.total = 77; // from an earlier test
        TotalLevelPoints(indexOf(c.rows), totals);
        EXPECT_EQ(totals.high.total, c.high);
        EXPECT_EQ(totals.medium.total, c.medium);
        EXPECT_EQ(totals.low.total, c.low);
    }
}

TEST(TotalLevelPoints, FailsPastTheLevelListOrTheSixteenBitRange) {
    // Filling every slot of the level list leaves no empty level to stop at, and the call throws.
    // Clearing slot 1500 stops the count after 1500 one-point Low rows.
    BankIndex full;
    for (std::size_t k = 0; k < full.level.size(); ++k) {
        full.bank[k] = "B";
        full.level[k] = "Low";
        full.points[k] = "1";
    }
    SelectionTotals totals;
    EXPECT_THROW(TotalLevelPoints(full, totals), DataError); // 1501 questions
    full.level[1500].clear();
    TotalLevelPoints(full, totals);
    EXPECT_EQ(totals.low.total, 1500);

    // 40000 points cannot fit a 16-bit total, whose largest value is 32767, so a single row is
    // enough to throw.
    EXPECT_THROW(TotalLevelPoints(indexOf({{"B", 1, "High", "40000"}}), totals), DataError);
}

TEST(BuildLevelPools, LeavesOutDisabledRowsAndRowsOfOtherLevels) {
    // Trace: row 2 matches the pair (2, Met). Row 3 stays, because "MET" is compared with its
    // case. The pair (0, Met) ends the list, so the (4, Met) behind it is never read and row 4
    // stays. Row 5's "high" fits no pool, and Nav 2 differs from (2, Met) in its bank.
    std::vector<Row> rows = {
        {"Met", 1, "Low", "1"},    // kept
        {"Met", 2, "Low", "2"},    // disabled
        {"Met", 3, "Medium", "3"}, // listed disabled as "MET": case counts
        {"Met", 4, "High", "1"},   // listed after a number 0
        {"Met", 5, "high", "1"},   // no such level
        {"Nav", 2, "High", "2"},   // same number, other bank
    };
    BankIndex index = indexOf(rows);
    // Slots 6 to 500 keep their default level and land in no pool.
    index.bank[501] = "Met";
    index.number[501] = 9;
    index.level[501] = "Low"; // rows after 500 are never candidates
    DisabledList disabled;
    const std::vector<std::pair<int, const char*>> pairs = {
        {2, "Met"}, {3, "MET"}, {0, "Met"}, {4, "Met"}};
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        disabled.number[k] = static_cast<std::int16_t>(pairs[k].first);
        disabled.bank[k] = pairs[k].second;
    }
    LevelPools pools;
    // A stale count that must come back as 1, so the pool restarts at 0 before rows are added.
    pools.low.count = 5; // from an earlier test
    BuildLevelPools(index, disabled, pools);

    // Entries keep index order, so in the High pool Met 4 (slot 3) comes before Nav 2 (slot 5).
    ASSERT_EQ(pools.low.count, 1);
    EXPECT_EQ(pools.low.bank[0], "Met");
    EXPECT_EQ(pools.low.questionNumber[0], 1);
    ASSERT_EQ(pools.medium.count, 1);
    EXPECT_EQ(pools.medium.questionNumber[0], 3);
    EXPECT_EQ(pools.medium.points[0], "3");
    EXPECT_EQ(pools.medium.level[0], "Medium");
    ASSERT_EQ(pools.high.count, 2);
    EXPECT_EQ(pools.high.questionNumber[0], 4);
    EXPECT_EQ(pools.high.bank[1], "Nav");
}

TEST(BuildLevelPools, ConsultsDisabledPairsUpToIndex500Only) {
    // Pairs 0 to 499 carry the nonzero number 99, which matches nothing, so the list does not end
    // early. The pair at 500 removes Met 6, while the pair at 501, which would remove Met 1, is
    // never consulted.
    BankIndex index = indexOf({{"Met", 1, "Low", "1"}, {"Met", 6, "Low", "1"}});
    DisabledList disabled;
    for (std::size_t k = 0; k <= 500; ++k) {
        disabled.number[k] = 99;
        disabled.bank[k] = "X";
    }
    disabled.number[500] = 6;
    disabled.bank[500] = "Met";
    disabled.number[501] = 1;
    disabled.bank[501] = "Met";
    LevelPools pools;
    BuildLevelPools(index, disabled, pools);
    ASSERT_EQ(pools.low.count, 1);
    EXPECT_EQ(pools.low.questionNumber[0], 1);
}

TEST(DrawRules, NameTheLevelsEntriesAndDisabledPairsADrawConsults) {
    struct LevelCase {
        const char* text;
        std::optional<Level> pool;
    };
    // Only the exact texts name a pool: a change of case, a trailing space or an empty text gives
    // no level.
    const LevelCase levels[] = {{"Low", Level::Low},    {"Medium", Level::Medium},
                                {"High", Level::High},  {"high", std::nullopt},
                                {"Low ", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : levels) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(poolLevel(c.text), c.pool);
    }

    struct EntryCase {
        const char* name;
        Level level;
        std::size_t pick;
        int count;
        bool entryZero;
        int highest;
    };
    // highestDrawableEntry is the count minus 2, with a floor of 0: 5 → 3 and 501 → 499, while 2
    // and 1 both give 0. Entry 0 may be drawn only as the first pick (pick 0), and only by Medium
    // and High, never by Low.
    const EntryCase entries[] = {
        {"low_first_pick", Level::Low, 0, 5, false, 3},
        {"medium_first_pick", Level::Medium, 0, 5, true, 3},
        {"high_later_pick", Level::High, 1, 5, false, 3},
        {"one_entry_pool", Level::Medium, 0, 1, true, 0},
        {"two_entry_pool", Level::High, 0, 2, true, 0},
        {"full_pool", Level::Low, 3, 501, false, 499},
    };
    for (const auto& c : entries) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mayDrawEntryZero(c.level, c.pick), c.entryZero);
        EXPECT_EQ(highestDrawableEntry(c.count), c.highest);
    }

    struct DisabledCase {
        const char* name;
        std::size_t zeroAt; // the first pair with number 0
        std::size_t consulted;
    };
    // Pairs are consulted up to the first number 0 and never more than 501 of them: a list of 1000
    // nonzero pairs stops at 501.
    const DisabledCase disabled[] = {
        {"empty_list", 0, 0}, {"zero_ends_it", 3, 3}, {"at_most_501", 1000, 501}};
    for (const auto& c : disabled) {
        SCOPED_TRACE(c.name);
        DisabledList list;
        for (std::size_t k = 0; k < c.zeroAt; ++k) {
            list.number[k] = 7;
        }
        list.number[c.zeroAt + 1] = 8; // pairs after a 0 are never consulted
        EXPECT_EQ(consultedDisabledPairs(list), c.consulted);
    }
}

// The points target is minutes / 2: code 1 is 60 minutes, so 30 points, and code 6 is 40 minutes,
// so 20. High and Medium take their percentage of it cut to a whole number, and Low takes the rest
// whatever its own percentage. So 33% of 20 is 6.6 → 6 twice, leaving Low 8. 10% each of 30 leaves
// Low 24. 12.5% and 37.5% of 30 give 3.75 → 3 and 11.25 → 11, leaving Low 16.
TEST(ComputeTargets, SharesThePointsAndMovesWhatALevelCannotSupply) {
    struct Case {
        const char* name;
        const char *high, *medium, *low, *lengthCode;
        int highTotal, mediumTotal, lowTotal;
        double highTarget, mediumTarget, lowTarget;
    };
    // A target above its level's total minus 3 is cut to that bound, and the excess goes to the
    // next level down. High 60% of 20 is 12; a total of 10 caps it at 7, and Medium's 4 becomes 9.
    // In the cascade, High 10 → 2 passes on 8, Medium 10 + 8 = 18 → 3 passes on 15, and Low gets 0
    // + 15 = 15. Percentage times points is formed before the division by 100, as the 70/20/10
    // case requires.
    const Case cases[] = {
        {"sixty_minutes_50_30_20", "50", "30", "20", "1", 100, 100, 100, 15, 9, 6},
        {"forty_minutes_thirds_low_takes_the_rest", "33", "33", "33", "6", 100, 100, 100, 6, 6, 8},
        {"percentages_below_100", "10", "10", "10", "1", 100, 100, 100, 3, 3, 24},
        {"product_formed_before_the_division", "70", "20", "10", "1", 100, 100, 100, 21, 6, 3},
        {"fractional_percentages", "12.5", "37.5", "50", "1", 100, 100, 100, 3, 11, 16},
        {"high_cap_moves_excess_to_medium", "60", "20", "20", "6", 10, 100, 100, 7, 9, 4},
        {"medium_cap_moves_excess_to_low", "20", "50", "30", "6", 100, 8, 100, 4, 5, 11},
        {"caps_cascade", "50", "50", "0", "6", 5, 6, 100, 2, 3, 15},
        {"zero_targets_are_never_capped_or_checked", "0", "100", "0", "6", 0, 100, 0, 0, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDefinition definition;
        definition.highPercent = c.high;
        definition.mediumPercent = c.medium;
        definition.lowPercent = c.low;
        definition.lengthCode = c.lengthCode;
        DeriveTestLength(definition);
        SelectionTotals totals;
        totals.high.total = static_cast<std::int16_t>(c.highTotal);
        totals.medium.total = static_cast<std::int16_t>(c.mediumTotal);
        totals.low.total = static_cast<std::int16_t>(c.lowTotal);
        // nullopt means no level ran short; every case here keeps each target within its total
        // minus 3.
        EXPECT_EQ(ComputeTargets(definition, totals), std::nullopt);
        EXPECT_EQ(totals.pointsTarget, definition.minutes / 2.0);
        EXPECT_EQ(totals.high.target, c.highTarget);
        EXPECT_EQ(totals.medium.target, c.mediumTarget);
        EXPECT_EQ(totals.low.target, c.lowTarget);
    }
}

// Minutes are set directly to 40, so the points target is 20, and with High and Medium at 0% Low
// takes all 20. A total of 23 leaves exactly 3 spare and passes, while 22 leaves 2 and returns the
// shortage message. Percentages that do not read as usable numbers throw DataError rather than
// return a message.
TEST(ComputeTargets, ChecksLowAgainstItsTotalAndFailsOnPercentagesThatAreNoNumbers) {
    struct Case {
        const char* name;
        const char* lowPercent;
        int lowTotal;
        bool shortage;
        bool error;
    };
    const Case cases[] = {
        {"low_target_3_below_its_total", "100", 23, false, false},
        {"low_target_closer_than_3", "100", 22, true, false},
        {"not_a_number", "many", 100, false, true},
        {"empty", "", 100, false, true},
        {"too_large_to_use", "1e307", 100, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDefinition definition;
        definition.highPercent = "0";
        definition.mediumPercent = "0";
        definition.lowPercent = c.lowPercent;
        definition.minutes = 40;
        SelectionTotals totals;
        totals.low.total = static_cast<std::int16_t>(c.lowTotal);
        if (c.error) {
            EXPECT_THROW(ComputeTargets(definition, totals), DataError);
            continue;
        }
        const auto shortage = ComputeTargets(definition, totals);
        EXPECT_EQ(shortage.has_value(), c.shortage);
        if (c.shortage) {
            EXPECT_EQ(*shortage,
                      "There is a shortage of test questions for this test at its current "
                      "percentage spread. As a result, this test preparation will be terminated.");
        }
    }
}

// A pool of one level whose entry i is question i + 1 of bank "B".
LevelPools poolsWith(Level level, const std::vector<std::string>& points) {
    // Only the chosen level's pool is filled, with its count set to the number of points given;
    // the other pools stay default.
    LevelPools pools;
    LevelPool& pool = poolOf(pools, level);
    for (std::size_t i = 0; i < points.size(); ++i) {
        pool.level[i] = "Low";
        pool.points[i] = points[i];
        pool.bank[i] = "B";
        pool.questionNumber[i] = static_cast<std::int16_t>(i + 1);
    }
    pool.count = static_cast<std::int16_t>(points.size());
    return pools;
}

// A random number that draws entry d from a pool of n.
float drawing(int d, int n) {
    // A draw maps r to entry Int(r × (n − 1)), so adding 0.5 puts r in the middle of entry d's
    // interval. For example, drawing(1, 5) = 1.5 / 4 = 0.375, and 0.375 × 4 = 1.5 gives entry 1.
    return (static_cast<float>(d) + 0.5f) / static_cast<float>(n - 1);
}

// The pool records its draws in order, and the level's picks count says how many of them are real.
std::vector<int> drawsOf(const LevelPools& pools, Level level, const SelectionTotals& totals) {
    const auto picks = static_cast<std::size_t>(totalsOf(totals, level).picks);
    const auto& draws = poolOf(pools, level).draws;
    return {draws.begin(), draws.begin() + static_cast<std::ptrdiff_t>(picks)};
}

struct DrawCase {
    const char* name;
    Level level;
    std::vector<std::string> points;
    double target;
    std::vector<float> randoms;
    std::vector<int> draws;
    double runningSum;
    double overshoot;
};

TEST(DrawLevel, DrawsUntilTheTargetIsReachedByTheDrawRules) {
    const float justBelowOne = std::nextafter(1.0f, 0.0f);
    // Low case: 0.0 lands on entry 0, which Low may not take. Just below 1 gives just under 4, so
    // entry 3, the highest drawable, and entry 4 can never come. 0.2 gives entry 0 again, then
    // entries 1 and 2 bring the sum to 3. In the Medium case the second 0.0 is not taken as a
    // later pick. In the repeat case entry 1 (2 points) counts once. In the overshoot case entry
    // 2's 3 points lift the sum from 1 to 4.
    const DrawCase cases[] = {
        {"low_never_draws_entry_0_or_the_last",
         Level::Low,
         {"1", "1", "1", "1", "1"},
         3,
         {0.0f, justBelowOne, 0.2f, drawing(1, 5), drawing(2, 5)},
         {3, 1, 2},
         3,
         0},
        {"medium_takes_entry_0_as_first_pick_only",
         Level::Medium,
         {"1", "1", "1", "1"},
         2,
         {0.0f, 0.0f, drawing(2, 4)},
         {0, 2},
         2,
         0},
        {"a_repeat_is_drawn_again",
         Level::High,
         {"1", "2", "1", "1"},
         3,
         {drawing(1, 4), drawing(1, 4), drawing(2, 4)},
         {1, 2},
         3,
         0},
        {"last_pick_may_pass_the_target",
         Level::Low,
         {"1", "1", "3", "1"},
         2,
         {drawing(1, 4), drawing(2, 4)},
         {1, 2},
         4,
         2},
        // Int(r * 11) of this r is 4.9999998...; a single-precision product would round to 5.
        {"product_taken_in_double_precision",
         Level::Medium,
         {"1", "1", "1", "1", "2", "3", "1", "1", "1", "1", "1", "1"},
         2,
         {0x1.d1745cp-2f},
         {4},
         2,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPools pools = poolsWith(c.level, c.points);
        SelectionTotals totals;
        totalsOf(totals, c.level).target = c.target;
        test::ScriptedRandom random(c.randoms);
        EXPECT_EQ(DrawLevel(pools, totals, c.level, random), std::nullopt);
        EXPECT_EQ(drawsOf(pools, c.level, totals), c.draws);
        EXPECT_EQ(totalsOf(totals, c.level).runningSum, c.runningSum);
        EXPECT_EQ(totalsOf(totals, c.level).overshoot, c.overshoot);
        // One reseed per drawing call, and every scripted number is used up, so no draw stopped
        // early or asked for more.
        EXPECT_EQ(random.reseeds, 1);
        EXPECT_EQ(random.drawn, static_cast<int>(c.randoms.size()));
    }
}

TEST(DrawLevel, PassesTheOvershootOnToTheNextLevelOnly) {
    // Levels must run Low, Medium, High, because each starts its running sum from the previous
    // level's overshoot. Low's entry 1 gives 3 points against 2, carrying 1. Medium adds entries 0
    // and 2 (2 points each) to reach 5, 1 over its target of 4. High has no target, so it draws
    // nothing and never takes up that 1.
    LevelPools pools = poolsWith(Level::Low, {"1", "3", "1"});
    LevelPools medium = poolsWith(Level::Medium, {"2", "2", "2", "2"});
    pools.medium = medium.medium;
    LevelPools high = poolsWith(Level::High, {"1", "1", "1"});
    pools.high = high.high;
    SelectionTotals totals;
    totals.low.target = 2;
    totals.medium.target = 4;
    totals.high.target = 0;
    test::ScriptedRandom random({drawing(1, 3), drawing(0, 4), drawing(2, 4)});
    ASSERT_EQ(DrawLevel(pools, totals, Level::Low, random), std::nullopt);
    EXPECT_EQ(totals.low.overshoot, 1);
    ASSERT_EQ(DrawLevel(pools, totals, Level::Medium, random), std::nullopt);
    EXPECT_EQ(totals.medium.runningSum, 5); // 1 carried + 2 + 2
    EXPECT_EQ(totals.medium.picks, 2);
    EXPECT_EQ(totals.medium.overshoot, 1);
    ASSERT_EQ(DrawLevel(pools, totals, Level::High, random), std::nullopt);
    EXPECT_EQ(totals.high.picks, 0);
    EXPECT_EQ(totals.high.runningSum, 0);
    EXPECT_EQ(random.reseeds, 2); // a level without a target does not draw
}

TEST(DrawLevel, EndsWithTheLevelsShortageWhenNothingIsLeftToDraw) {
    const std::string low =
        "There is a shortage of low Level Questions in this set. As a result a test could not "
        "be set.";
    const std::string medium =
        "There is a shortage of Medium Level Questions in this set. As a result a test could not "
        "be set.";
    const std::string high =
        "There is a shortage of High Level Questions in this set. As a result a test could not "
        "be set.";
    // Low pool of 5, target 2: the first number picks entry 1 for 1 point and every later copy
    // repeats it. 502 copies give 501 repeats and end in the shortage. After 500 repeats, the
    // fresh entry 2 in the other list still completes the target.
    std::vector<float> sameEntry(502, drawing(1, 5));
    std::vector<float> repeatsThenFresh(501, drawing(1, 5));
    repeatsThenFresh.push_back(drawing(2, 5));
    struct Case {
        const char* name;
        Level level;
        int poolSize;
        double target;
        std::vector<float> randoms;
        std::string message; // empty: the level is drawn
        int duplicates;
    };
    // A Low pool of 5 offers only entries 1 to 3, which is 3 points against a target of 4. In Low
    // pools of 1 or 2 the only drawable entry is 0, which Low may not take. A Medium pool of 2 or
    // a High pool of 1 allows entry 0 as a single 1-point pick, enough only for a target of 1.
    const Case cases[] = {
        {"501st_repeat", Level::Low, 5, 2, sameEntry, low, 501},
        {"500_repeats_are_allowed", Level::Low, 5, 2, repeatsThenFresh, "", 500},
        {"every_admissible_entry_drawn",
         Level::Low,
         5,
         4,
         {drawing(1, 5), drawing(2, 5), drawing(3, 5)},
         low,
         0},
        {"low_pool_of_two_has_nothing_to_draw", Level::Low, 2, 1, {}, low, 0},
        {"low_pool_of_one", Level::Low, 1, 1, {}, low, 0},
        {"medium_pool_of_two_gives_one_pick", Level::Medium, 2, 2, {}, medium, 0},
        {"high_pool_of_one_gives_one_pick", Level::High, 1, 2, {}, high, 0},
        {"high_pool_of_one_is_enough_for_one_pick", Level::High, 1, 1, {}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPools pools =
            poolsWith(c.level, std::vector<std::string>(static_cast<std::size_t>(c.poolSize), "1"));
        SelectionTotals totals;
        totalsOf(totals, c.level).target = c.target;
        test::ScriptedRandom random(c.randoms);
        const auto shortage = DrawLevel(pools, totals, c.level, random);
        EXPECT_EQ(shortage.value_or(""), c.message);
        EXPECT_EQ(poolOf(pools, c.level).duplicates, c.duplicates);
    }
}

TEST(DrawLevel, FailsOnAnEmptyPoolTooManyPicksOrPointsThatAreNoNumber) {
    // With 200 zero-point entries a target of 1 is never reached, and the call throws once picks
    // pass 101 instead of drawing on. Unlike TotalLevelPoints, which counts "x" as 0, a draw
    // throws on points that are not a number. The 0.0 here lands on entry 0, which Medium may take
    // as its first pick.
    std::vector<float> eachEntryOnce;
    for (int d = 0; d < 200; ++d) {
        eachEntryOnce.push_back(drawing(d, 200));
    }
    struct Case {
        const char* name;
        std::vector<std::string> points;
        std::vector<float> randoms;
    };
    const Case cases[] = {
        {"empty_pool", {}, {0.5f}},
        {"more_than_101_picks", std::vector<std::string>(200, "0"), eachEntryOnce},
        {"points_not_a_number", {"x", "1", "1"}, {0.0f}},
        {"empty_points", {"", "1", "1"}, {0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPools pools = poolsWith(Level::Medium, c.points);
        SelectionTotals totals;
        totals.medium.target = 1;
        test::ScriptedRandom random(c.randoms);
        EXPECT_THROW(DrawLevel(pools, totals, Level::Medium, random), DataError);
    }
}

} // namespace
} // namespace atpl
