// Test preparation: turns a picked test into a drawn, ordered and trimmed
// PreparedTest. Reads the test's files and the disabled list through the data
// root; writes TestDefinition, BankIndex, DisabledList, LevelPools,
// SelectionTotals and PreparedTest. Opening the exam window is left to the
// caller.
#pragma once

#include "common/records.h"
#include "preparation/assembly.h"
#include "preparation/selection.h"
#include "preparation/test_files.h"

#include <string_view>

namespace atpl {

struct Services;

enum class PrepareOutcome {
    Prepared, // the test is ready for the exam window
    Ended,    // a shortage was reported and the program is ending
};

/// Prepares testName of PreparedTest.area: reads the bank index, totals the
/// points per level, builds the pools without disabled questions, reads the
/// definition again, computes the targets, draws Low, Medium and High, lays
/// the picks out and trims them. A shortage shows its message and ends the
/// program through the seams. Any other failure is a DataError; the state of
/// an earlier attempt never carries into the next one.
PrepareOutcome PrepareTest(ProgramState& state, Services& services, std::string_view testName);

/// The pick of testName in area: reads its definition, records the area in
/// PreparedTest.area and prepares the test from that definition, reading it
/// once. Outcomes and failures as for PrepareTest; a definition that cannot
/// be read fails the pick before anything else is read.
PrepareOutcome PickTest(ProgramState& state, Services& services, std::string_view area,
                        std::string_view testName);

} // namespace atpl
