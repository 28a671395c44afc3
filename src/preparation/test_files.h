// The files that define a test: its TestData.txt, its QuestionLink.txt with
// the Level and Points file of every listed question, and the list of
// disabled questions.
#pragma once

#include "common/records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace atpl {

class DataRoot;

inline constexpr std::string_view kDisabledListPath = "C:\\VAD\\History\\Disabled.txt";

/// The test's own folder, ending in a backslash.
std::string testFolderPath(std::string_view area, std::string_view test);
/// The Level and Points files of question number of bank (files numbered number - 1).
std::string levelFilePath(std::string_view bank, std::int16_t number);
std::string pointsFilePath(std::string_view bank, std::int16_t number);

/// Fills lengthIndex and minutes from lengthCode; an unknown code means 40 minutes.
void DeriveTestLength(TestDefinition& definition);

/// Reads the six fields of the test's TestData.txt, then derives its length.
/// A missing file, a missing field or a pass mark outside 16 bits is a DataError.
void ReadTestDefinition(TestDefinition& definition, const DataRoot& root, std::string_view area,
                        std::string_view test);

/// Reads the test's QuestionLink.txt and the Level and Points file of every
/// row up to the first with an empty bank. Levels and points of an earlier
/// index are cleared first, so they never extend this one. A missing file, a
/// row cut short, a number outside 16 bits, more than 2001 rows or more than
/// 1501 questions is a DataError.
void ReadBankIndex(BankIndex& index, const DataRoot& root, std::string_view area,
                   std::string_view test);

/// Reads Disabled.txt pair by pair into the list, which is not cleared first.
/// Any failure ends the reading silently; the pairs read so far stay, so a
/// missing file disables nothing. Returns how many pairs were read.
/// Empties the level and points lists of the bank index; the exam's load
/// does this once the prepared test no longer needs them.
void ClearBankIndexLists(BankIndex& index);

std::size_t LoadDisabledList(DisabledList& list, const DataRoot& root);

} // namespace atpl
