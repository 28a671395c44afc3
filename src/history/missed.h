// The questions a candidate keeps missing: drawn from the attempts of one
// primary area, the way flash cards count their lapses. A question is missed
// when it was not answered right (a wrong answer or none); it is mastered,
// and leaves the list, once it has been answered right on two different days
// since it was last missed. Missed again, it comes back.
#pragma once

#include "history/history.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace atpl {

/// One question of the missed list.
struct MissedQuestion {
    QString bank;
    int number = 0; // number in its bank
    int timesMissed = 0;
    int timesSeen = 0;
    QString areaOfKnowledge; // as last recorded; empty when never read
    QDateTime lastMissed;    // UTC, the finishing time of that attempt

    bool operator==(const MissedQuestion&) const = default;
};

/// The days a question must be answered right on, since its last miss, to
/// leave the list.
inline constexpr int kDaysToMaster = 2;

/// The day a finishing time falls on for the candidate: the local date.
QDate candidateDay(const QDateTime& finishedAt);

/// The missed list from attempts oldest first (as History::attempts gives
/// them, every one with its questions): every question missed at least once
/// and not mastered since, most often missed first, then most recently
/// missed, then by bank and number.
std::vector<MissedQuestion> MissedQuestions(const std::vector<Attempt>& attempts);

} // namespace atpl
