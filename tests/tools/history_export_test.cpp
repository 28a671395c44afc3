// A candidate's history export read back by the results tool: what the
// program writes today comes back whole, exports written before the later
// columns still read, and an attempt marked again counts once, at its highest
// revision.
#include "inputs.h"

#include "history/history.h"

#include <gtest/gtest.h>

#include <sstream>

namespace atpl::cohort {
namespace {

Attempt attempt(std::int64_t id, int day, const char* uid, int revision, bool practice) {
    Attempt a;
    a.id = id;
    a.finishedAt = QDateTime(QDate(2026, 10, day), QTime(8, 0), Qt::UTC);
    a.primaryArea = QStringLiteral("Meteorology");
    a.testName = practice ? QStringLiteral("Missed questions: Meteorology")
                          : QStringLiteral("Fog & \"low\"");
    a.passMark = 75;
    a.totalPoints = 2;
    a.marks = 1;
    a.percentage = 50;
    a.verdict = QStringLiteral("Failed");
    a.minutesUsed = 2.5;
    a.practice = practice;
    a.uid = QString::fromLatin1(uid);
    a.revision = revision;
    a.questions.push_back({0, "Met", 4, "Low", "1", "Fog", "Correct", "b", 12.5});
    a.questions.push_back({1, "Met", 9, "Low", "1", "Fog", "No Attempt", "", 3.0});
    return a;
}

std::string exported(const std::vector<Attempt>& attempts) {
    std::ostringstream out;
    WriteHistoryCsv(attempts, out);
    return out.str();
}

/// The export as an older program wrote it: only its first `columns` columns.
std::string cut(const std::string& csv, std::size_t columns) {
    std::istringstream in(csv);
    std::string result;
    for (std::string line; std::getline(in, line);) {
        // No field of these attempts holds a comma.
        std::size_t end = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            end = line.find(',', end) + 1;
        }
        result += line.substr(0, end - 1) + "\n";
    }
    return result;
}

TEST(HistoryExport, ReadsBackWhatIsWrittenAndOlderExports) {
    const Attempt test = attempt(3, 2, "8d1c0f3e-7a61-4c2b-9a57-0e4f5b2d6c11", 0, false);
    const Attempt practice = attempt(4, 3, "2f9e6a10-3b4c-4d5e-8f70-a1b2c3d4e5f6", 0, true);
    const Attempt markedAgain = attempt(5, 4, "c0ffee00-1111-4222-8333-444455556666", 2, false);
    Attempt earlierRevision = markedAgain;
    earlierRevision.id = 6;
    earlierRevision.revision = 1;
    earlierRevision.marks = 0;
    const std::string now = exported({test, practice, markedAgain});

    /// What an attempt written by an older program reads back as.
    const auto older = [](Attempt a, bool withChoices) {
        a.practice = false;
        a.uid.clear();
        a.revision = 0;
        if (!withChoices) {
            for (QuestionRecord& q : a.questions) {
                q.chosen.reset();
                q.seconds.reset();
            }
        }
        return a;
    };
    struct Case {
        const char* name;
        std::string csv;
        std::vector<Attempt> expected;
    };
    const std::vector<Case> cases{
        {"today's export", now, {test, practice, markedAgain}},
        {"before practice, uid and revision",
         cut(now, 19),
         {older(test, true), older(practice, true), older(markedAgain, true)}},
        {"before the answer chosen",
         cut(now, 17),
         {older(test, false), older(practice, false), older(markedAgain, false)}},
        {"an attempt marked again, its highest revision last",
         exported({earlierRevision, test, markedAgain}),
         {test, markedAgain}},
        {"an attempt marked again, its highest revision first",
         exported({markedAgain, test, earlierRevision}),
         {test, markedAgain}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Attempt> read = ReadHistoryCsv(c.csv, "bob.csv");
        ASSERT_EQ(read.size(), c.expected.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(read[i], c.expected[i]);
        }
    }
}

TEST(HistoryExport, RefusesAPracticeFlagThatIsNotZeroOrOne) {
    std::string csv = exported({attempt(3, 2, "u", 0, true)});
    csv.replace(csv.find(",1,u,0\n"), 7, ",yes,u,0\n");
    try {
        (void)ReadHistoryCsv(csv, "bob.csv");
        ADD_FAILURE() << "read";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("bob.csv, line 2: practice \"yes\" is not 0 or 1"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace atpl::cohort
