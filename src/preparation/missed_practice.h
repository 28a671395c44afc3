// The practice test of the questions a candidate keeps missing: the missed
// questions of one primary area, prepared into the same records as any test
// so the exam window runs, marks and reviews it as it does every test. The
// catalogue's draw is not involved. Reads the area's test definitions and the
// questions' Level and Points files and the disabled list through the data
// root; writes TestDefinition, PreparedTest and clears LevelPools and
// SelectionTotals.
#pragma once

#include "common/records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace atpl {

class DataRoot;

/// The most questions a practice test holds.
inline constexpr std::size_t kMissedPracticeQuestions = 20;

/// A question by its bank and its number in the bank (bank in the data
/// tree's own encoding).
struct BankQuestion {
    std::string bank;
    std::int16_t number = 0;
};

/// The name of the practice test of area's missed questions.
std::string missedPracticeName(std::string_view area);

/// The highest pass mark of area's tests; tests whose definition cannot be
/// read are passed over. A DataError when the area's list cannot be read or
/// no test of it can.
std::int16_t HighestPassMark(const DataRoot& root, std::string_view area);

/// Prepares the practice test of area from the first kMissedPracticeQuestions
/// of missed, in their order, that are still in their banks and not disabled
/// (the disabled list as any test's draw reads it); a question whose files are
/// gone from the tree, or that is disabled, is passed over quietly. Its name is
/// missedPracticeName(area), its pass mark HighestPassMark(area); the exam
/// window gives it its time from its points. Returns how many questions it
/// holds; with none, PreparedTest holds no question. A question whose Level
/// or Points file is there but cannot be read is a DataError, as for any
/// test.
std::size_t PrepareMissedPractice(ProgramState& state, const DataRoot& root, std::string_view area,
                                  const std::vector<BankQuestion>& missed);

} // namespace atpl
