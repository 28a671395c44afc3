// Laying the drawn questions out into the test and trimming the points drawn
// beyond the test's target.
#pragma once

#include "common/records.h"

namespace atpl {

/// Clears every position, then lays out the picks: all Medium, the first half
/// (rounded down) of Low, all High, the rest of Low, each group in draw order.
/// A position above 100 is a DataError.
void AssembleTest(const LevelPools& pools, const SelectionTotals& totals, PreparedTest& test);

/// Removes whole questions worth 1, then 2, ... 5 points until the High
/// overshoot is taken off, and stops early on an exact fit. A question that
/// moves up into a removed place is not looked at again in the same pass, no
/// pass removes more points than the surplus, and a surplus that no question
/// fits stays in the test.
void TrimTest(const SelectionTotals& totals, PreparedTest& test);

/// Closes the gap at position: later positions up to lastIndex move up one
/// place and the last is cleared; removedCount grows and lastIndex shrinks by 1.
void RemoveTestEntry(PreparedTest& test, int position);

} // namespace atpl
