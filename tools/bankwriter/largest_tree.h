// The largest data tree the formats allow, for soak runs and benchmarks: one
// area whose tests index 2001 rows (1500 questions in three banks, then rows
// with an empty bank that end the index), a disabled list, a reference folder
// for every question and figures for some of them.
#pragma once

#include "tree_writer.h"

#include <string>
#include <string_view>

namespace atpl::bank {

inline constexpr std::string_view kLargestArea = "Largest";
/// 150 minutes, 30/40/30: 75 points, up to about 101 questions.
inline constexpr std::string_view kLargestFullTest = "Full";
/// 40 minutes, 33/33/33: 20 points.
inline constexpr std::string_view kLargestShortTest = "Short";
inline constexpr int kLargestQuestions = 1500;
inline constexpr int kLargestIndexRows = 2001;
inline constexpr int kLargestBankSize = 500;
/// The banks, each of kLargestBankSize questions.
inline constexpr std::string_view kLargestBanks[] = {"Met", "Nav", "Law"};

/// Writes the tree. jpegBytes, when given, is stored (disguised) as the
/// figures that some questions list; without it the figure lists stay empty.
/// A smaller bankSize writes the same tree with fewer questions per bank and
/// an index of those questions and one empty row.
void writeLargestTree(const TreeWriter& writer, std::string_view jpegBytes = {},
                      int bankSize = kLargestBankSize);

/// The bank question behind index row k (0 <= k < 3 x bankSize).
struct LargestRow {
    std::string bank;
    int number = 0;
};
LargestRow largestRow(int k, int bankSize = kLargestBankSize);

/// The level and points written for question number n of every bank.
std::string largestLevel(int n);
std::string largestPoints(int n);

} // namespace atpl::bank
