/*
 * Turns a bank index into the per-level draws of a test. TotalLevelPoints sums the points per
 * level over the whole index, and BuildLevelPools copies the usable rows into three pools.
 * ComputeTargets splits the test's points target by the definition's percentages and pushes what
 * High and then Medium cannot supply down a level. DrawLevel draws random pool entries for one
 * level until its target is met. Overshoot passes between levels through SelectionTotals: Medium's
 * running sum starts from Low's overshoot and High's from Medium's, so the levels must be drawn
 * Low, Medium, High.
 */
#include "preparation/selection.h"

#include "common/errors.h"
#include "common/numbers.h"
#include "common/services.h"

#include <array>
#include <cmath>

namespace atpl {
namespace {

// Low is lower-cased while Medium and High are capitalised, so the messages read "low Level" but
// "Medium Level".
std::string_view levelWord(Level level) {
    switch (level) {
    case Level::Low:
        return "low";
    case Level::Medium:
        return "Medium";
    case Level::High:
        return "High";
    }
    return {};
}

// Moves what a level cannot supply on to the next: a target never comes closer
// than 3 points to the level's whole total.
void capTarget(LevelTotals& level, LevelTotals& next) {
    // Example: total 20 and target 19 give limit 17; 2 points move to the next level's target and
    // this target becomes 17. A target of 0 is left alone even when the total is under 3.
    const double limit = level.total - 3.0;
    if (level.target != 0 && level.target > limit) {
        next.target += roundToInt16(level.target - limit);
        level.target = limit;
    }
}

// Whether pick i still has a pool index left that it may take: one the draw
// can reach, that the zero rule allows and that no earlier pick took.
bool anyAdmissibleLeft(const std::array<bool, 501>& taken, int highest, bool zeroBarred) {
    // The scan stops at highest, the largest index a draw can produce, so unreachable indices
    // never count as available.
    for (int d = zeroBarred ? 1 : 0; d <= highest; ++d) {
        if (!taken[static_cast<std::size_t>(d)]) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<Level> poolLevel(std::string_view levelText) {
    if (levelText == "Low") {
        return Level::Low;
    }
    if (levelText == "Medium") {
        return Level::Medium;
    }
    if (levelText == "High") {
        return Level::High;
    }
    return std::nullopt;
}

std::size_t consultedDisabledPairs(const DisabledList& list) {
    std::size_t k = 0;
    while (k <= 500 && list.number[k] != 0) {
        ++k;
    }
    return k;
}

DisabledQuestions::DisabledQuestions(const DisabledList& list) {
    const std::size_t consulted = consultedDisabledPairs(list);
    for (std::size_t k = 0; k < consulted; ++k) {
        keys_.insert(key(list.bank[k], list.number[k]));
    }
}

bool DisabledQuestions::contains(const std::string& bank, std::int16_t number) const {
    return keys_.count(key(bank, number)) != 0;
}

// The number has no colon, so the key names one pair only.
std::string DisabledQuestions::key(const std::string& bank, std::int16_t number) {
    return std::to_string(number) + ':' + bank;
}

bool mayDrawEntryZero(Level level, std::size_t pick) {
    return level != Level::Low && pick == 0;
}

// The largest pool index Int(r * single(N - 1)) reaches with r just below 1.
int highestDrawableEntry(int count) {
    // The span is rounded through float as in DrawLevel's draw. Example: count 10 gives span 9,
    // and 0.99999994 * 9 floors to 8, so index 9 is out of reach.
    const auto span = static_cast<double>(static_cast<float>(count - 1));
    return static_cast<int>(std::floor(static_cast<double>(std::nextafter(1.0f, 0.0f)) * span));
}

std::string levelShortageMessage(Level level) {
    return "There is a shortage of " + std::string(levelWord(level)) +
           " Level Questions in this set. As a result a test could not be set.";
}

LevelPool& poolOf(LevelPools& pools, Level level) {
    return level == Level::Low ? pools.low : level == Level::Medium ? pools.medium : pools.high;
}
const LevelPool& poolOf(const LevelPools& pools, Level level) {
    return level == Level::Low ? pools.low : level == Level::Medium ? pools.medium : pools.high;
}
LevelTotals& totalsOf(SelectionTotals& totals, Level level) {
    return level == Level::Low ? totals.low : level == Level::Medium ? totals.medium : totals.high;
}
const LevelTotals& totalsOf(const SelectionTotals& totals, Level level) {
    return level == Level::Low ? totals.low : level == Level::Medium ? totals.medium : totals.high;
}

// The loop walks the length of the bank array but ends at the first empty level text; reaching the
// end of the level array with no empty entry is a DataError. Points are read leniently here, while
// the draw uses strictNumber.
void TotalLevelPoints(const BankIndex& index, SelectionTotals& totals) {
    totals.high.total = 0;
    totals.medium.total = 0;
    totals.low.total = 0;
    for (std::size_t k = 0; k < index.bank.size(); ++k) {
        if (k >= index.level.size()) {
            throw DataError("more than 1500 questions in the index");
        }
        const std::string& level = index.level[k];
        if (level.empty()) {
            break;
        }
        LevelTotals& sum = level == "High"     ? totals.high
                           : level == "Medium" ? totals.medium
                                               : totals.low;
        sum.total = roundToInt16(sum.total + lenientNumber(index.points[k]));
    }
}

// Only the counts are reset; entries at or beyond a pool's count may hold rows of an earlier fill,
// and placePick rejects any pool index at or beyond count.
void BuildLevelPools(const BankIndex& index, const DisabledList& disabled, LevelPools& pools) {
    pools.high.count = 0;
    pools.medium.count = 0;
    pools.low.count = 0;
    const DisabledQuestions disabledQuestions(disabled);
    for (std::size_t k = 0; k < kPooledRows; ++k) {
        const auto level = poolLevel(index.level[k]);
        if (!level || disabledQuestions.contains(index.bank[k], index.number[k])) {
            continue;
        }
        LevelPool* pool = &poolOf(pools, *level);
        // at is the pool's next free slot, so each pool holds its rows in index order.
        const auto at = static_cast<std::size_t>(pool->count);
        pool->level[at] = index.level[k];
        pool->points[at] = index.points[k];
        pool->bank[at] = index.bank[k];
        pool->questionNumber[at] = index.number[k];
        ++pool->count;
    }
}

std::optional<std::string> ComputeTargets(const TestDefinition& definition,
                                          SelectionTotals& totals) {
    // Example: 90 minutes gives 45 points. With percents 40, 35 and 25 the shares are 18, 15 and
    // 11; the 1 point lost to whole parts goes to Low, making 12.
    totals.pointsTarget = definition.minutes / 2.0;
    const auto share = [&](const std::string& percent) {
        return intPart(strictNumber(percent) * totals.pointsTarget / 100);
    };
    totals.high.target = share(definition.highPercent);
    totals.medium.target = share(definition.mediumPercent);
    totals.low.target = share(definition.lowPercent);
    totals.low.target += intPart(totals.pointsTarget -
                                 (totals.medium.target + totals.high.target + totals.low.target));
    for (const LevelTotals* level : {&totals.high, &totals.medium, &totals.low}) {
        // A percent large enough to overflow, or a NaN, gives a target that is not finite; it is
        // caught before the caps use it.
        if (!std::isfinite(level->target)) {
            throw DataError("a percentage too large to use");
        }
    }
    // High is capped first, so its excess can be capped again at Medium before it reaches Low.
    capTarget(totals.high, totals.medium);
    capTarget(totals.medium, totals.low);
    // Low has no level below it, so its excess cannot move on and is reported as the spread
    // shortage.
    if (totals.low.target != 0 && totals.low.target > totals.low.total - 3.0) {
        return std::string(kSpreadShortage);
    }
    return std::nullopt;
}

std::optional<std::string> DrawLevel(LevelPools& pools, SelectionTotals& totals, Level level,
                                     RandomSource& random) {
    LevelPool& pool = poolOf(pools, level);
    LevelTotals& sums = totalsOf(totals, level);
    // Nothing of this level is reset on this path, so picks and overshoot keep what the totals
    // already held.
    if (sums.target == 0) {
        return std::nullopt;
    }
    const int n = pool.count;
    if (n <= 0 || n > static_cast<int>(pool.points.size())) {
        throw DataError("no questions of this level to draw from");
    }
    pool.duplicates = 0;
    sums.overshoot = 0;
    random.reseed();
    sums.runningSum = level == Level::Low      ? 0.0
                      : level == Level::Medium ? totals.low.overshoot
                                               : totals.medium.overshoot;

    const auto span = static_cast<double>(static_cast<float>(n - 1));
    const int highest = highestDrawableEntry(n);
    // Repeats are told by pool index, so a question listed twice can be drawn twice.
    std::array<bool, 501> taken{};
    for (std::size_t i = 0;; ++i) {
        if (i >= pool.draws.size()) {
            throw DataError("more than 101 questions of one level");
        }
        const bool zeroBarred = !mayDrawEntryZero(level, i);
        // Zero draws are not counted as repeats, so a pool with nothing left
        // to take would otherwise draw for ever.
        if (!anyAdmissibleLeft(taken, highest, zeroBarred)) {
            return levelShortageMessage(level);
        }
        int d = 0;
        for (;;) {
            // d uses the same float-rounded span as highestDrawableEntry, so it stays within
            // 0..highest.
            d = static_cast<int>(std::floor(static_cast<double>(random.next()) * span));
            if (d < 0 || d >= n) {
                throw DataError("a draw outside the pool");
            }
            // Stored before the checks, so draws[i] holds the accepted index once the inner loop
            // breaks.
            pool.draws[i] = static_cast<std::int16_t>(d);
            // A barred zero is drawn again without counting as a repeat.
            if (d == 0 && zeroBarred) {
                continue;
            }
            if (taken[static_cast<std::size_t>(d)]) {
                // Repeats are counted over the whole level, not per pick; the 501st ends the level
                // with its shortage message.
                ++pool.duplicates;
                if (pool.duplicates > 500) {
                    return levelShortageMessage(level);
                }
                continue;
            }
            break;
        }
        taken[static_cast<std::size_t>(d)] = true;
        const double points = strictNumber(pool.points[static_cast<std::size_t>(d)]);
        // Example: target 12 and running sum 9. A 2-point question makes 11 and drawing goes on; a
        // 4-point one makes 13 and ends the level with picks i + 1 and overshoot 1.
        if (points + sums.runningSum < sums.target) {
            sums.runningSum += points;
            continue;
        }
        sums.runningSum += points;
        // An exact hit keeps the overshoot of 0 set before the draw.
        if (sums.runningSum != sums.target) {
            sums.overshoot = sums.runningSum - sums.target;
        }
        sums.picks = static_cast<double>(i + 1);
        return std::nullopt;
    }
}

} // namespace atpl
