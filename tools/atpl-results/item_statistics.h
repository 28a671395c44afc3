// Item statistics of the questions a cohort answered, as quiz statistics
// compute them, from each candidate's first attempt at each question: the
// facility index, the standard deviation of the question's score, the
// discrimination index (its correlation with the rest of the test), the
// discriminative efficiency, the share of each stored answer chosen, and the
// flags that mark a question worth a maintainer's look.
#pragma once

#include "history/history.h"

#include <QString>

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace atpl::cohort {

/// The attempts of one candidate (one input file).
struct Candidate {
    QString name;
    std::vector<Attempt> attempts; // oldest first
};

/// Flags are raised only on questions answered this often at first attempt;
/// fewer answers say too little about a question.
inline constexpr int kDefaultMinResponses = 10;
inline constexpr double kFacilityTooHigh = 0.95;
inline constexpr double kFacilityTooLow = 0.25;

enum class ItemFlag {
    LikelyWrongKey,         // a distractor beats the key among the stronger half
    NegativeDiscrimination, // the weaker do better on it than the stronger
    TooEasy,                // facility above kFacilityTooHigh
    TooHard,                // facility below kFacilityTooLow
    UnchosenDistractor,     // a distractor nobody chose
};

/// The flag's name in the CSV and the report ("likely-wrong-key", ...).
const char* flagName(ItemFlag flag);
/// The flag in words for a maintainer.
std::string flagText(ItemFlag flag);

struct ItemStatistics {
    QString bank;
    int number = 0;
    QString areaOfKnowledge; // as last seen
    int responses = 0;       // first attempts at the question
    double facility = 0;     // mean score, 0..1
    double standardDeviation = 0;
    /// Correlation of the question's score with the rest of the test; none
    /// when either does not vary or fewer than two answered.
    std::optional<double> discrimination;
    /// Covariance with the rest of the test over the largest covariance the
    /// same scores could have; none where discrimination is none.
    std::optional<double> discriminativeEfficiency;
    /// The stored answer that is marked correct ("a" to "d"), as the
    /// candidates marked correct chose it; empty when nobody was.
    QString key;
    /// Answers with the stored answer chosen recorded, and how many chose
    /// each of a to d; the rest left it unanswered.
    int withChoice = 0;
    std::array<int, 4> chosen{};
    std::vector<ItemFlag> flags;
};

/// Every question any candidate answered, ordered by bank and number.
/// minResponses: the first attempts a question needs before it is flagged.
std::vector<ItemStatistics> ComputeItemStatistics(const std::vector<Candidate>& candidates,
                                                  int minResponses = kDefaultMinResponses);

/// The statistics as CSV, header first, with the threshold in the header's
/// comment line.
void WriteItemStatisticsCsv(const std::vector<ItemStatistics>& items, int minResponses,
                            std::ostream& out);

/// A flagged question read back from that CSV.
struct FlaggedQuestion {
    QString bank;
    int number = 0;
    std::vector<std::string> flags; // flag names as written
};

/// The flagged questions of a CSV written by WriteItemStatisticsCsv. Throws
/// std::runtime_error naming the line when the text is not such a CSV.
std::vector<FlaggedQuestion> ReadFlaggedQuestions(const std::string& csv);

} // namespace atpl::cohort
