// The instructors' page: a cohort's readiness, each candidate's progress by
// test and by area of knowledge, the areas the cohort answers worst and the
// questions' statistics, as one self-contained HTML page (no script, no
// link outside it, charts as inline SVG).
#pragma once

#include "item_statistics.h"

#include <QDateTime>

#include <map>

namespace atpl::cohort {

/// A candidate's standing in one primary area.
struct AreaReadiness {
    QString primaryArea;
    /// The last three attempts of every test of the area are at or above
    /// the pass mark. An area's tests are those any candidate of the cohort
    /// attempted in it.
    bool ready = false;
};

struct CandidateSummary {
    QString name;
    int attempts = 0;
    /// The last attempt of each test, by test name.
    std::map<QString, const Attempt*> last;
    /// Mean percentage of the last three attempts less that of the three
    /// before; none before six attempts.
    std::optional<double> trend;
    std::vector<AreaReadiness> areas; // by name
};

std::vector<CandidateSummary> SummariseCohort(const std::vector<Candidate>& candidates);

/// The areas of knowledge over every candidate's last ten attempts, weakest
/// first.
std::vector<AreaShare> CohortWeakestAreas(const std::vector<Candidate>& candidates);

/// The whole page. generatedAt is written in its heading.
std::string WriteReport(const std::vector<Candidate>& candidates,
                        const std::vector<ItemStatistics>& items, int minResponses,
                        const QDateTime& generatedAt);

} // namespace atpl::cohort
