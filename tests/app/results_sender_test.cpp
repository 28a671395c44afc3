// Sending to a school's results server: where the server and the candidate
// come from, and the sender against a server in memory that is away,
// refuses, or holds a send while the program closes.
#include "app/command_line.h"
#include "app/results_sender.h"
#include "app/results_session.h"
#include "app/results_settings.h"
#include "history/sqlite_history.h"
#include "support/fake_results_server.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace atpl {
namespace {

using namespace std::chrono_literals;
using Kind = SendOutcome::Kind;

TEST(ResultsSettings, OptionsWinOverTheSettingsFieldByField) {
    struct Case {
        const char* name;
        app::StoredResults stored;
        QStringList arguments;
        ResultsSettings expected;
        bool configured;
        bool needsName;
        const char* problemHas; // nullptr: none
    };
    const QString uri = QStringLiteral("postgresql://results.school.example/atpl?sslmode=require");
    const Case cases[] = {
        {"nothing", {}, {}, {}, false, false, nullptr},
        {"settings_alone",
         {uri, "Ann Lee", "17"},
         {},
         {uri, {"Ann Lee", "17"}},
         true,
         false,
         nullptr},
        {"options_alone",
         {},
         {"--results-server", uri, "--candidate-name", " Bo Ek ", "--candidate-number", "4"},
         {uri, {"Bo Ek", "4"}},
         true,
         false,
         nullptr},
        {"an_option_over_its_setting_only",
         {uri, "Ann Lee", "17"},
         {"--candidate-number", "18"},
         {uri, {"Ann Lee", "18"}},
         true,
         false,
         nullptr},
        {"a_server_and_no_name", {uri, "", "17"}, {}, {uri, {"", "17"}}, true, true, nullptr},
        {"an_empty_option_clears_the_server",
         {uri, "Ann Lee", "17"},
         {"--results-server="},
         {"", {"Ann Lee", "17"}},
         false,
         false,
         nullptr},
        {"a_password_in_the_uri",
         {"postgresql://ann:secret@results.school.example/atpl", "", ""},
         {},
         {},
         true,
         false,
         "holds a password"},
        {"a_password_as_a_parameter",
         {},
         {"--results-server", "postgresql://results.school.example/atpl?password=secret"},
         {},
         true,
         false,
         "holds a password"},
        {"not_postgresql",
         {"https://results.school.example/", "Ann", ""},
         {},
         {"", {"Ann", ""}},
         true,
         false,
         "not a PostgreSQL connection URI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::CommandLine line =
            app::parseCommandLine(QStringList{QStringLiteral("atpl-practice")} + c.arguments);
        ASSERT_FALSE(line.exitCode) << line.output.toStdString();
        const app::ResultsChoice choice = app::resolveResults(c.stored, line.results);
        EXPECT_EQ(choice.settings, c.expected);
        EXPECT_EQ(choice.configured, c.configured);
        EXPECT_EQ(choice.needsName(), c.needsName);
        ASSERT_EQ(choice.problem.has_value(), c.problemHas != nullptr);
        if (choice.problem) {
            EXPECT_TRUE(choice.problem->contains(QString::fromUtf8(c.problemHas)))
                << choice.problem->toStdString();
            // Never repeated where it would show a password.
            EXPECT_FALSE(choice.problem->contains(QStringLiteral("secret")));
        }
    }
}

TEST(ResultsSettings, ReadsTheResultsGroupAndKeepsTheCandidate) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("atpl-practice.conf"));
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("results/server"), QStringLiteral("postgresql://h/db"));
        settings.setValue(QStringLiteral("results/candidate_number"), 17);
    }
    QSettings settings(file, QSettings::IniFormat);
    const app::StoredResults stored = app::readStoredResults(settings);
    EXPECT_EQ(stored.server, "postgresql://h/db");
    EXPECT_EQ(stored.candidateName, "");
    EXPECT_EQ(stored.candidateNumber, "17");

    app::keepCandidate(settings, {QStringLiteral("Ann Lee"), QStringLiteral("18")});
    QSettings again(file, QSettings::IniFormat);
    EXPECT_EQ(again.value(QStringLiteral("results/candidate_name")).toString(), "Ann Lee");
    EXPECT_EQ(again.value(QStringLiteral("results/candidate_number")).toString(), "18");
    EXPECT_EQ(again.value(QStringLiteral("results/server")).toString(), "postgresql://h/db");
}

Attempt sample(int day) {
    Attempt a;
    a.finishedAt = QDateTime(QDate(2026, 11, day), QTime(10, 0), Qt::UTC);
    a.primaryArea = QStringLiteral("Meteorology");
    a.testName = QStringLiteral("Clouds %1").arg(day);
    a.passMark = 75;
    a.totalPoints = 1;
    a.marks = 1;
    a.percentage = 100;
    a.verdict = QStringLiteral("Passed");
    a.questions.push_back({0, "Met", 9, "Low", "1", "Ice", "Correct", "b", 4.0});
    return a;
}

class Sender : public ::testing::Test {
protected:
    Sender() { history.queueForServer(true); }

    std::unique_ptr<app::ResultsSender> start() {
        return std::make_unique<app::ResultsSender>(
            std::make_unique<SqliteOutbox>(path, 200ms), [this] { return server.make(); }, who,
            [this](const std::string& line) {
                const std::lock_guard lock(logMutex);
                log.push_back(line);
            });
    }
    [[nodiscard]] std::vector<QString> uids() const {
        std::vector<QString> all;
        for (const Attempt& a : history.attempts(QString(), 0)) {
            all.push_back(a.uid);
        }
        return all;
    }
    [[nodiscard]] std::vector<std::string> logged() {
        const std::lock_guard lock(logMutex);
        return log;
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("history.sqlite"));
    SqliteHistory history{path, 200ms};
    SqliteOutbox outbox{path, 200ms};
    test::FakeResultsServer server;
    CandidateIdentity who{QStringLiteral("Ann Lee"), QStringLiteral("17")};
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(Sender, AServerAwayGetsEverythingLaterOnceOldestFirst) {
    ASSERT_TRUE(history.keep(sample(1), std::nullopt).id);
    ASSERT_TRUE(history.keep(sample(2), std::nullopt).id);
    server.script({Kind::Unreachable});
    auto sender = start();
    ASSERT_TRUE(sender->settle(10s));
    // The round stops at the first send not answered; both wait.
    EXPECT_EQ(server.sent().size(), 1U);
    EXPECT_EQ(outbox.waiting().size(), 2U);

    ASSERT_TRUE(history.keep(sample(3), std::nullopt).id);
    sender->wake();
    ASSERT_TRUE(sender->settle(10s));
    const std::vector<QString> kept = uids();
    ASSERT_EQ(kept.size(), 3U);
    std::vector<QString> sentOrder;
    for (const auto& sent : server.sent()) {
        sentOrder.push_back(sent.uid);
        EXPECT_EQ(sent.who, who);
    }
    EXPECT_EQ(sentOrder, (std::vector<QString>{kept[0], kept[0], kept[1], kept[2]}));
    EXPECT_EQ(server.stored().size(), 3U);
    EXPECT_TRUE(outbox.waiting().empty());

    // A round with nothing waiting sends nothing; a server away is said once.
    sender->wake();
    ASSERT_TRUE(sender->settle(10s));
    EXPECT_EQ(server.sent().size(), 4U);
    EXPECT_EQ(logged().size(), 1U);
    EXPECT_NE(logged()[0].find("connection refused"), std::string::npos);
    EXPECT_EQ(server.made(), 1);
}

TEST_F(Sender, AnAttemptMarkedAgainIsSentAgainAsARevision) {
    ASSERT_EQ(history.keep(sample(1), std::nullopt).id, 1);
    auto sender = start();
    ASSERT_TRUE(sender->settle(10s));
    ASSERT_EQ(history.keep(sample(2), 1).id, 1);
    sender->wake();
    ASSERT_TRUE(sender->settle(10s));
    const QString uid = uids()[0];
    EXPECT_EQ(server.stored(), (std::set<std::pair<QString, int>>{{uid, 0}, {uid, 1}}));
    EXPECT_TRUE(outbox.waiting().empty());
}

TEST_F(Sender, ARefusedAttemptWaitsAndIsSaidOnceWhileTheRestGoOn) {
    ASSERT_TRUE(history.keep(sample(1), std::nullopt).id);
    ASSERT_TRUE(history.keep(sample(2), std::nullopt).id);
    server.script({Kind::Refused, Kind::Stored, Kind::Refused});
    auto sender = start();
    ASSERT_TRUE(sender->settle(10s));
    sender->wake();
    ASSERT_TRUE(sender->settle(10s));
    const std::vector<QString> kept = uids();
    const std::vector<Attempt> waiting = outbox.waiting();
    ASSERT_EQ(waiting.size(), 1U);
    EXPECT_EQ(waiting[0].uid, kept[0]);
    EXPECT_EQ(server.stored(), (std::set<std::pair<QString, int>>{{kept[1], 0}}));
    ASSERT_EQ(logged().size(), 1U);
    EXPECT_NE(logged()[0].find("refused"), std::string::npos);
    EXPECT_NE(logged()[0].find("permission denied"), std::string::npos);
}

TEST_F(Sender, ClosingDoesNotWaitOutASendInFlight) {
    ASSERT_TRUE(history.keep(sample(1), std::nullopt).id);
    server.hold();
    auto sender = start();
    ASSERT_TRUE(server.waitUntilHolding(10s));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(sender->stop(200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    sender.reset();
    EXPECT_EQ(outbox.waiting().size(), 1U);
    // The send ends by itself, and so does the thread with its server.
    server.release();
    EXPECT_TRUE(server.waitUntilGone(10s));
}

TEST(ResultsStart, NothingChangesWithoutAServerAndANameIsAskedOnce) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("atpl-practice.conf")), QSettings::IniFormat);
    test::FakeResultsServer server;
    const app::ServerMaker make = [&server](const QString&) { return server.make(); };
    const auto quiet = [](const std::string&) {};
    int asked = 0;
    std::optional<CandidateIdentity> answer;
    const app::AskCandidate ask = [&](const CandidateIdentity&) {
        ++asked;
        return answer;
    };
    const QString uri = QStringLiteral("postgresql://localhost/atpl");

    struct Case {
        const char* name;
        app::StoredResults stored;
        std::optional<CandidateIdentity> answer;
        bool asks;
        bool sends;
        bool queues;
    };
    const Case cases[] = {
        {"no_server", {}, std::nullopt, false, false, false},
        {"declined", {uri, "", ""}, std::nullopt, true, false, true},
        {"answered", {uri, "", "3"}, CandidateIdentity{"Ann Lee", "3"}, true, true, true},
        {"known", {uri, "Bo Ek", ""}, std::nullopt, false, true, true},
        {"unusable_uri", {"postgresql://a:pw@h/db", "", ""}, std::nullopt, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.sqlite").arg(c.name));
        SqliteHistory history(path, 200ms);
        asked = 0;
        answer = c.answer;
        auto sender = app::startResults(app::resolveResults(c.stored, {}), &history, settings, ask,
                                        make, quiet);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        EXPECT_EQ(sender != nullptr, c.sends);
        ASSERT_TRUE(history.keep(sample(1), std::nullopt).id);
        if (sender) {
            sender->wake();
            ASSERT_TRUE(sender->settle(10s));
            EXPECT_TRUE(server.stored().contains({history.attempts(QString(), 0)[0].uid, 0}));
        }
        EXPECT_EQ(SqliteOutbox(path).waiting().size(), c.queues && !c.sends ? 1U : 0U);
        if (c.answer) {
            EXPECT_EQ(app::readStoredResults(settings).candidateName, c.answer->name);
        }
        // --no-history: nothing asked, nothing sent.
        EXPECT_EQ(app::startResults(app::resolveResults(c.stored, {}), nullptr, settings, ask, make,
                                    quiet),
                  nullptr);
    }
}

} // namespace
} // namespace atpl
