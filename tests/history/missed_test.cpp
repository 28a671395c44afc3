// The missed list: which questions stay on it, which leave it once mastered,
// and the order they are listed in.
#include "history/missed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace atpl {
namespace {

// Builds small answer histories, runs them through MissedQuestions and checks which questions it
// lists, with what counts, dates and area, and in what order. The helpers nest: at() turns a day
// of one month and an hour into a UTC time, record() makes one answered question, attemptAt()
// wraps questions into a finished attempt, and history() gives one attempt per Answer for question
// Met 4. The first test runs a table of cases through the same checks; the second spreads several
// questions over three attempts to check the ranking.
QDateTime at(int day, int hour = 12) {
    return QDateTime(QDate(2026, 11, day), QTime(hour, 0), Qt::UTC);
}

// One answer to Met 4. The day and hour go through at(), and the outcome is copied into the
// question as it stands.
struct Answer {
    int day;
    int hour;
    const char* outcome; // "Correct", "Wrong" or "No Attempt"
};

// The area defaults to "Clouds", which is the area the first test expects back for every listed
// case.
QuestionRecord record(const QString& bank, int number, const char* outcome,
                      const char* area = "Clouds") {
    QuestionRecord question;
    question.bank = bank;
    question.number = number;
    question.outcome = QString::fromLatin1(outcome);
    question.areaOfKnowledge = QString::fromLatin1(area);
    return question;
}

Attempt attemptAt(const QDateTime& finishedAt, std::vector<QuestionRecord> questions) {
    Attempt attempt;
    attempt.finishedAt = finishedAt;
    attempt.primaryArea = QStringLiteral("Meteorology");
    attempt.testName = QStringLiteral("Clouds");
    attempt.questions = std::move(questions);
    return attempt;
}

// One question answered once per attempt, in the order given.
std::vector<Attempt> history(const std::vector<Answer>& answers) {
    std::vector<Attempt> attempts;
    for (const Answer& answer : answers) {
        attempts.push_back(attemptAt(at(answer.day, answer.hour),
                                     {record(QStringLiteral("Met"), 4, answer.outcome)}));
    }
    return attempts;
}

// Every miss in the table is at hour 9, so lastMissedDay alone fixes the expected lastMissed time.
// The counts are checked only when listed is true.
struct MasteringCase {
    std::string name;
    std::vector<Answer> answers;
    bool listed;
    int missed;
    int seen;
    int lastMissedDay;
};

TEST(MissedQuestions, ListsAQuestionUntilRightOnTwoDaysSinceItsLastMiss) {
    // The counts run over the whole history. In "missed again after mastering", the miss on day 5
    // relists Met 4 with 2 missed and all 4 answers seen. In "right twice on one day", both right
    // answers fall on day 2, so it stays with 1 missed and 3 seen.
    const std::vector<MasteringCase> cases{
        {"never missed", {{1, 9, "Correct"}, {2, 9, "Correct"}}, false, 0, 0, 0},
        {"missed once", {{1, 9, "Wrong"}}, true, 1, 1, 1},
        {"unanswered is missed", {{1, 9, "No Attempt"}}, true, 1, 1, 1},
        {"missed twice", {{1, 9, "Wrong"}, {2, 9, "No Attempt"}}, true, 2, 2, 2},
        {"right twice on one day",
         {{1, 9, "Wrong"}, {2, 9, "Correct"}, {2, 15, "Correct"}},
         true,
         1,
         3,
         1},
        {"right on two days",
         {{1, 9, "Wrong"}, {2, 9, "Correct"}, {4, 9, "Correct"}},
         false,
         0,
         0,
         0},
        {"right the day of the miss counts",
         {{1, 9, "Wrong"}, {1, 15, "Correct"}, {2, 9, "Correct"}},
         false,
         0,
         0,
         0},
        {"right before the first miss does not count",
         {{1, 9, "Correct"}, {2, 9, "Wrong"}, {3, 9, "Correct"}},
         true,
         1,
         3,
         2},
        {"missed again after mastering",
         {{1, 9, "Wrong"}, {2, 9, "Correct"}, {3, 9, "Correct"}, {5, 9, "Wrong"}},
         true,
         2,
         4,
         5},
        {"a miss between right days starts again",
         {{1, 9, "Wrong"}, {2, 9, "Correct"}, {3, 9, "Wrong"}, {4, 9, "Correct"}},
         true,
         2,
         4,
         3},
    };
    for (const MasteringCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MissedQuestion> missed = MissedQuestions(history(c.answers));
        // ASSERT_EQ leaves the whole test, so a failure here skips the later cases and never reads
        // missed[0] from an empty list.
        ASSERT_EQ(missed.size(), c.listed ? 1U : 0U);
        if (c.listed) {
            EXPECT_EQ(missed[0].bank, QStringLiteral("Met"));
            EXPECT_EQ(missed[0].number, 4);
            EXPECT_EQ(missed[0].timesMissed, c.missed);
            EXPECT_EQ(missed[0].timesSeen, c.seen);
            EXPECT_EQ(missed[0].lastMissed, at(c.lastMissedDay, 9));
            EXPECT_EQ(missed[0].areaOfKnowledge, QStringLiteral("Clouds"));
        }
    }
}

TEST(MissedQuestions, RanksMostOftenThenMostRecentlyMissed) {
    const QString met = QStringLiteral("Met");
    const QString nav = QStringLiteral("Nav");
    // Met 3 is only ever right, so it is never listed. Nav 7 is wrong on day 1 with an empty area
    // and right on day 2 under "Fronts". One right day is not two, so it stays listed, last
    // because its only miss is the oldest.
    const std::vector<Attempt> attempts{
        attemptAt(at(1), {record(met, 1, "Wrong"), record(met, 2, "Wrong"),
                          record(nav, 7, "Wrong", ""), record(met, 3, "Correct")}),
        attemptAt(at(2), {record(met, 2, "No Attempt"), record(nav, 7, "Correct", "Fronts"),
                          record(met, 5, "Wrong")}),
        attemptAt(at(3), {record(met, 1, "Wrong"), record(met, 6, "Wrong")}),
    };

    const std::vector<MissedQuestion> missed = MissedQuestions(attempts);

    std::vector<std::pair<QString, int>> order;
    for (const MissedQuestion& question : missed) {
        order.emplace_back(question.bank, question.number);
    }
    // Met 1 and Met 2 twice each, Met 1 later; then once each: Met 6 on day 3,
    // Met 5 on day 2 and Nav 7 on day 1.
    const std::vector<std::pair<QString, int>> expected{
        {met, 1}, {met, 2}, {met, 6}, {met, 5}, {nav, 7}};
    EXPECT_EQ(order, expected);
    // The area last read stays when a later attempt could not read it.
    EXPECT_EQ(missed.back().areaOfKnowledge, QStringLiteral("Fronts"));
    EXPECT_EQ(missed.back().timesMissed, 1);
    // The right answer on day 2 still counts as seen, although it did not take Nav 7 off the list.
    EXPECT_EQ(missed.back().timesSeen, 2);
}

} // namespace
} // namespace atpl
