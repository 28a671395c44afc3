// The questions that the cohort's statistics flag (atpl-results report
// --stats-csv), each with the place a maintainer mends it: its line in the
// bank's source file when the sources are given, else its file in the tree.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace atpl::bank {

struct StatsListing {
    std::string text; // one line per flagged question
    int flagged = 0;
};

/// Lists the flagged questions of the statistics CSV text. Throws
/// std::runtime_error when the text is not such a CSV.
StatsListing ListFlaggedQuestions(const std::string& statsCsv,
                                  const std::filesystem::path& dataRoot,
                                  const std::optional<std::filesystem::path>& sources);

} // namespace atpl::bank
