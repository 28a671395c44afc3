/*
 * Builds the missed-question list from attempts by tallying each (bank, number) pair over every
 * attempt record. Each tally counts sightings and misses, and collects the distinct local days on
 * which the question was answered right since its last miss. A miss empties that set again.
 * Questions that have been missed and have fewer than kDaysToMaster such days are listed, with the
 * most missed first.
 */
#include "history/missed.h"

#include "results/marking.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace atpl {
namespace {

// The set holds days, not answers, so two right answers on one day count once.
struct Tally {
    MissedQuestion question;
    std::set<QDate> rightDaysSinceMiss;
};

} // namespace

QDate candidateDay(const QDateTime& finishedAt) {
    return finishedAt.toLocalTime().date();
}

std::vector<MissedQuestion> MissedQuestions(const std::vector<Attempt>& attempts) {
    const QString correct = QString::fromLatin1(outcomeText(Outcome::Correct));
    std::map<std::pair<QString, int>, Tally> tallies;
    for (const Attempt& attempt : attempts) {
        const QDate day = candidateDay(attempt.finishedAt);
        for (const QuestionRecord& record : attempt.questions) {
            // Records without a bank or a positive number cannot be keyed and are skipped.
            if (record.bank.isEmpty() || record.number <= 0) {
                continue;
            }
            Tally& tally = tallies[{record.bank, record.number}];
            MissedQuestion& question = tally.question;
            question.bank = record.bank;
            question.number = record.number;
            ++question.timesSeen;
            if (!record.areaOfKnowledge.isEmpty()) {
                question.areaOfKnowledge = record.areaOfKnowledge;
            }
            if (record.outcome == correct) {
                // A right answer before any miss adds no day.
                if (question.timesMissed > 0) {
                    tally.rightDaysSinceMiss.insert(day);
                }
                continue;
            }
            ++question.timesMissed;
            question.lastMissed = attempt.finishedAt;
            // A miss empties the set, so mastery restarts. Missed Monday, right twice Tuesday and
            // once Wednesday, the question has two days and drops off; missed again Thursday, it
            // returns.
            tally.rightDaysSinceMiss.clear();
        }
    }

    std::vector<MissedQuestion> missed;
    for (auto& [key, tally] : tallies) {
        if (tally.question.timesMissed > 0 &&
            std::ssize(tally.rightDaysSinceMiss) < kDaysToMaster) {
            missed.push_back(std::move(tally.question));
        }
    }
    // The map gave bank and number order; a stable sort keeps it for ties.
    std::stable_sort(missed.begin(), missed.end(),
                     [](const MissedQuestion& a, const MissedQuestion& b) {
                         if (a.timesMissed != b.timesMissed) {
                             return a.timesMissed > b.timesMissed;
                         }
                         // A later finishing time means a more recent miss, so it comes first.
                         return a.lastMissed > b.lastMissed;
                     });
    return missed;
}

} // namespace atpl
