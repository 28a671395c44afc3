// Drawing a test: the points per level of the whole index, the pools of
// candidates without disabled questions, the targets per level and the
// weighted random draws.
#pragma once

#include "common/records.h"

#include <optional>
#include <string>
#include <string_view>

namespace atpl {

class RandomSource;

enum class Level { Low, Medium, High };

inline constexpr std::string_view kSpreadShortage =
    "There is a shortage of test questions for this test at its current percentage spread. "
    "As a result, this test preparation will be terminated.";

/// "There is a shortage of low Level Questions in this set. ..." and its
/// Medium and High forms.
std::string levelShortageMessage(Level level);

/// The level a level text names: exactly "Low", "Medium" or "High"; any
/// other text (another case, blanks) names none and is never drawn.
std::optional<Level> levelFromText(std::string_view text);

LevelPool& poolOf(LevelPools& pools, Level level);
const LevelPool& poolOf(const LevelPools& pools, Level level);
LevelTotals& totalsOf(SelectionTotals& totals, Level level);
const LevelTotals& totalsOf(const SelectionTotals& totals, Level level);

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
