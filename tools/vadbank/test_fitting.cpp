#include "test_fitting.h"

#include "common/numbers.h"
#include "common/records.h"
#include "preparation/selection.h"
#include "preparation/test_files.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace atpl::bank {
namespace {

struct LevelSupply {
    SelectionTotals totals;           // the level totals as preparation sums them
    std::array<double, 3> capacity{}; // High, Medium, Low: the most a level may be asked for
};

/// What each level of the listed questions can give without a preparation
/// running short: at most two thirds of the points its draws can reach, and
/// never closer than 3 points to its whole total.
LevelSupply supply(const std::vector<const SourceQuestion*>& rows) {
    auto index = std::make_unique<BankIndex>();
    auto disabled = std::make_unique<DisabledList>();
    auto pools = std::make_unique<LevelPools>();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        index->bank[k] = "bank";
        index->number[k] = static_cast<std::int16_t>(k + 1);
        index->level[k] = rows[k]->content.level;
        index->points[k] = rows[k]->content.points;
    }
    LevelSupply s;
    TotalLevelPoints(*index, s.totals);
    BuildLevelPools(*index, *disabled, *pools);
    constexpr std::array<Level, 3> levels = {Level::High, Level::Medium, Level::Low};
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const LevelPool& pool = poolOf(*pools, levels[l]);
        double drawable = 0;
        // Entry 0 is left out: only a level's first pick may take it.
        for (int e = 1; e <= highestDrawableEntry(pool.count); ++e) {
            drawable += strictNumber(pool.points[static_cast<std::size_t>(e)]);
        }
        s.capacity[l] = std::max(
            0.0, std::min(std::floor(drawable * 2 / 3), totalsOf(s.totals, levels[l]).total - 3.0));
    }
    return s;
}

} // namespace

/// The longest test the rows can supply at every run, with level shares
/// close to what each level offers; nothing when not even the shortest fits.
std::optional<TestData> fittingTest(const std::vector<const SourceQuestion*>& rows) {
    const LevelSupply s = supply(rows);
    const double offered = s.capacity[0] + s.capacity[1] + s.capacity[2];
    // Length codes from the longest test to the shortest.
    for (const char* code : {"5", "3", "2", "1", "6", "4"}) {
        TestDefinition definition;
        definition.lengthCode = code;
        DeriveTestLength(definition);
        const double target = definition.minutes / 2.0;
        if (offered < target) {
            continue;
        }
        std::optional<TestData> best;
        double bestDistance = 0;
        for (int high = 0; high <= 100; ++high) {
            for (int medium = 0; high + medium <= 100; ++medium) {
                definition.highPercent = std::to_string(high);
                definition.mediumPercent = std::to_string(medium);
                definition.lowPercent = std::to_string(100 - high - medium);
                SelectionTotals totals = s.totals;
                if (ComputeTargets(definition, totals)) {
                    continue;
                }
                const std::array<double, 3> targets = {totals.high.target, totals.medium.target,
                                                       totals.low.target};
                double distance = 0;
                bool fits = true;
                for (std::size_t l = 0; l < 3; ++l) {
                    fits = fits && targets[l] <= s.capacity[l];
                    distance += std::abs(targets[l] - target * s.capacity[l] / offered);
                }
                if (fits && (!best || distance < bestDistance)) {
                    bestDistance = distance;
                    best = TestData{"",
                                    definition.highPercent,
                                    definition.mediumPercent,
                                    definition.lowPercent,
                                    code,
                                    "75"};
                }
            }
        }
        if (best) {
            best->label = std::to_string(definition.minutes);
            return best;
        }
    }
    return std::nullopt;
}

int questionsShortOfATest(const std::vector<const SourceQuestion*>& rows) {
    if (fittingTest(rows)) {
        return 0;
    }
    SourceQuestion extra;
    extra.content.level = "Medium";
    extra.content.points = "1";
    std::vector<const SourceQuestion*> more = rows;
    while (more.size() < kPooledRows) {
        more.push_back(&extra);
        if (fittingTest(more)) {
            break;
        }
    }
    return static_cast<int>(more.size() - rows.size());
}

} // namespace atpl::bank
