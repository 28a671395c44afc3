// Drawing a test: the points per level of the whole index, the pools of
// candidates without disabled questions, the targets per level and the
// weighted random draws.
#pragma once

#include "common/records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace atpl {

class RandomSource;

enum class Level { Low, Medium, High };

inline constexpr std::string_view kSpreadShortage =
    "There is a shortage of test questions for this test at its current percentage spread. "
    "As a result, this test preparation will be terminated.";

/// "There is a shortage of low Level Questions in this set. ..." and its
/// Medium and High forms.
std::string levelShortageMessage(Level level);

LevelPool& poolOf(LevelPools& pools, Level level);
const LevelPool& poolOf(const LevelPools& pools, Level level);
LevelTotals& totalsOf(SelectionTotals& totals, Level level);
const LevelTotals& totalsOf(const SelectionTotals& totals, Level level);

/// Only the first rows of the index are pooled.
inline constexpr std::size_t kPooledRows = 501;

/// The pool a level text puts a question in: only "Low", "Medium" and "High"
/// exactly; any other text leaves the question out of every pool.
std::optional<Level> poolLevel(std::string_view levelText);

/// How many pairs of the list the pools consult: those before the first
/// number 0, and none after the 501st.
std::size_t consultedDisabledPairs(const DisabledList& list);

/// The questions the list disables, as the pools consult it.
class DisabledQuestions {
public:
    explicit DisabledQuestions(const DisabledList& list);
    [[nodiscard]] bool contains(const std::string& bank, std::int16_t number) const;

private:
    static std::string key(const std::string& bank, std::int16_t number);
    std::unordered_set<std::string> keys_;
};

/// Whether the pick-th draw of a level (counted from 0) may take pool entry 0:
/// Low never does, Medium and High on their first pick only.
bool mayDrawEntryZero(Level level, std::size_t pick);

/// The highest pool entry a draw can reach in a pool of count entries; the
/// last entry is never drawn.
int highestDrawableEntry(int count);

/// Sums the points of every index row per level, disabled and unpooled rows
/// included; any level text but "High" and "Medium" counts as Low. An index
/// of 1501 or more questions is a DataError.
void TotalLevelPoints(const BankIndex& index, SelectionTotals& totals);

/// Fills the three pools from index rows 0..500 that are not disabled and
/// whose level is exactly "Low", "Medium" or "High".
void BuildLevelPools(const BankIndex& index, const DisabledList& disabled, LevelPools& pools);

/// Sets pointsTarget and the three level targets, moving what High and then
/// Medium cannot supply on to the next level. Returns the message when Low
/// cannot supply what is left. A percent that is not a number is a DataError.
std::optional<std::string> ComputeTargets(const TestDefinition& definition,
                                          SelectionTotals& totals);

/// Draws one level until its running sum reaches its target; a level whose
/// target is 0 draws nothing. Returns the level's shortage message when no
/// undrawn admissible question is left or after 501 repeated draws. An empty
/// pool, more than 101 picks or a points text that is not a number is a DataError.
std::optional<std::string> DrawLevel(LevelPools& pools, SelectionTotals& totals, Level level,
                                     RandomSource& random);

} // namespace atpl
