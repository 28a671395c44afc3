/*
 * Turns the per-level draws into the test's ordered question list, then shortens that list to take
 * off the points High drew beyond its target. AssembleTest clears every position of PreparedTest
 * and reads each level's pick count from SelectionTotals. It then copies the pool entries named by
 * each pool's draws array into consecutive positions through placePick. TrimTest runs afterwards
 * on the same totals: it sets lastIndex from the pick sums and calls RemoveTestEntry, which shifts
 * later positions up and keeps removedCount and lastIndex in step.
 */
#include "preparation/assembly.h"

#include "common/errors.h"
#include "common/numbers.h"

#include <cmath>
#include <utility>

namespace atpl {
namespace {

// picks is a double, and the negated range test also rejects NaN because every comparison with NaN
// is false, so only a count from 0 to kMaxPositions reaches the cast.
int pickCount(const LevelTotals& totals) {
    const double picks = totals.picks;
    if (!(picks >= 0 && picks <= kMaxPositions)) {
        throw DataError("more questions than a test holds");
    }
    return static_cast<int>(picks);
}

// Both the target position and the pool index stored in draws are checked before copying, so a bad
// draw becomes a DataError instead of an out-of-range array access.
void placePick(PreparedTest& test, int position, const LevelPool& pool, int pick) {
    if (position < 0 || position >= kMaxPositions) {
        throw DataError("more questions than a test holds");
    }
    const int entry = pool.draws[static_cast<std::size_t>(pick)];
    if (entry < 0 || entry >= pool.count) {
        throw DataError("a pick outside its pool");
    }
    const auto p = static_cast<std::size_t>(position);
    const auto e = static_cast<std::size_t>(entry);
    test.level[p] = pool.level[e];
    test.points[p] = pool.points[e];
    test.bank[p] = pool.bank[e];
    test.questionNumber[p] = pool.questionNumber[e];
}

// Used both to wipe the test before layout and to empty the slot a removal leaves free at the end.
void clearPosition(PreparedTest& test, std::size_t p) {
    test.level[p].clear();
    test.points[p].clear();
    test.bank[p].clear();
    test.questionNumber[p] = 0;
}

} // namespace

// Example: medium 4, low 5 and high 3 give lowFirstHalf 2. Medium fills 0..3, Low picks 0..1 fill
// 4..5, High fills 6..8, and Low picks 2..4 fill medium + high + i, that is 9..11.
void AssembleTest(const LevelPools& pools, const SelectionTotals& totals, PreparedTest& test) {
    // The whole array is cleared, not just the old picks, so a shorter test keeps no question of
    // an earlier one.
    for (std::size_t p = 0; p < test.level.size(); ++p) {
        clearPosition(test, p);
    }
    const int medium = pickCount(totals.medium);
    const int low = pickCount(totals.low);
    const int high = pickCount(totals.high);
    const int lowFirstHalf = low / 2;
    for (int i = 0; i < medium; ++i) {
        placePick(test, i, pools.medium, i);
    }
    for (int i = 0; i < lowFirstHalf; ++i) {
        placePick(test, medium + i, pools.low, i);
    }
    for (int i = 0; i < high; ++i) {
        placePick(test, medium + lowFirstHalf + i, pools.high, i);
    }
    // Offset medium + high + i continues right after the High run, since for i = lowFirstHalf it
    // equals the end of High, medium + lowFirstHalf + high.
    for (int i = lowFirstHalf; i < low; ++i) {
        placePick(test, medium + high + i, pools.low, i);
    }
}

// Only the High overshoot is trimmed; with none, the function returns before lastIndex is set.
void TrimTest(const SelectionTotals& totals, PreparedTest& test) {
    double surplus = totals.high.overshoot;
    if (surplus == 0) {
        return;
    }
    // lastIndex is the last filled position: picks 4, 5 and 3 fill 0..11, so lastIndex is 11.
    test.lastIndex = roundToInt16(totals.medium.picks + totals.low.picks + totals.high.picks - 1);
    if (test.lastIndex >= kMaxPositions) {
        throw DataError("more questions than a test holds");
    }
    // Example: a surplus of 5 with one 1-point question and several 2-point ones. Pass 1 removes
    // the 1-point question and leaves 4. Pass 2 removes two 2-point questions, hits 4 exactly and
    // returns.
    for (int k = 1; k <= 5; ++k) {
        test.removedCount = 0;
        // The scan stops at the list's current end: the places cleared behind
        // a removal hold no question.
        for (int j = 0; j <= test.lastIndex; ++j) {
            if (strictNumber(test.points[static_cast<std::size_t>(j)]) == k) {
                // A pass that has no exact fit takes off no more than the surplus.
                if ((test.removedCount + 1) * k > surplus) {
                    break;
                }
                RemoveTestEntry(test, j);
                if (test.removedCount * k == surplus) {
                    return;
                }
            }
        }
        // Once the surplus is k or less, no question of k + 1 points or more fits in it, so the
        // trim ends.
        surplus -= k * test.removedCount;
        if (!(surplus > k)) {
            return;
        }
    }
}

// Positions move up in rising order from position + 1, so each move reads a place not yet
// overwritten.
void RemoveTestEntry(PreparedTest& test, int position) {
    const int last = test.lastIndex;
    if (position < 0 || position > last || last >= kMaxPositions) {
        throw DataError("no question to remove at this position");
    }
    for (auto m = static_cast<std::size_t>(position) + 1; m <= static_cast<std::size_t>(last);
         ++m) {
        test.level[m - 1] = std::move(test.level[m]);
        test.points[m - 1] = std::move(test.points[m]);
        test.bank[m - 1] = std::move(test.bank[m]);
        test.questionNumber[m - 1] = test.questionNumber[m];
    }
    // The last place has been moved from, so it is cleared to leave nothing beyond the new
    // lastIndex.
    clearPosition(test, static_cast<std::size_t>(last));
    test.removedCount += 1;
    --test.lastIndex;
}

} // namespace atpl
