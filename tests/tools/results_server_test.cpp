// A school's results server on a real PostgreSQL (the ctest fixture
// pg_cluster, or a cluster of the test's own where the server is taken away):
// the schema made and migrated, attempts stored once however often they are
// sent, what one candidate's role may not do to another's rows, the server
// stopped mid-send, 200 candidates sending at once, and the report read from
// the server.
#include "cohort_report.h"
#include "inputs.h"
#include "item_statistics.h"
#include "server_inputs.h"

#include "history/postgres_connection.h"
#include "history/postgres_results_server.h"
#include "history/results_schema.h"
#include "support/needs.h"
#include "support/pg_cluster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace atpl {
namespace {

using namespace std::chrono_literals;
using Kind = SendOutcome::Kind;

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Stored:
        return "Stored";
    case Kind::AlreadyStored:
        return "AlreadyStored";
    case Kind::Unreachable:
        return "Unreachable";
    case Kind::Refused:
        return "Refused";
    }
    return "?";
}

std::string describe(const SendOutcome& outcome) {
    return std::string(kindName(outcome.kind)) + " " + outcome.reason;
}

/// An attempt of questions questions, finished on day of November 2026; the
/// questions mix every outcome, with and without the answer chosen and the
/// seconds recorded.
Attempt makeAttempt(int day, int questions, const QString& testName = QStringLiteral("Clouds"),
                    int marks = -1) {
    Attempt a;
    a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    a.finishedAt = QDateTime(QDate(2026, 11, 1).addDays(day), QTime(9, 30, 15), QTimeZone::utc());
    a.primaryArea = QStringLiteral("Meteorology");
    a.testName = testName;
    a.passMark = 75;
    a.totalPoints = questions;
    a.verdict = QStringLiteral("Failed");
    a.minutesUsed = 12.5;
    for (int i = 0; i < questions; ++i) {
        QuestionRecord q;
        q.position = i;
        q.bank = QStringLiteral("Met");
        q.number = 1 + (i * 7 + day) % 40;
        q.level = QStringLiteral("2");
        q.points = QStringLiteral("1");
        q.areaOfKnowledge = i % 2 == 0 ? QStringLiteral("Clouds") : QStringLiteral("Fronts");
        const int kind = (i + day) % 4;
        q.outcome = kind == 3 ? QStringLiteral("No Attempt")
                              : (kind == 0 ? QStringLiteral("Wrong") : QStringLiteral("Correct"));
        if (kind != 3 || i % 3 == 0) {
            q.chosen = kind == 3 ? QString() : QString(QChar(static_cast<char16_t>(u'a' + i % 4)));
        }
        if (q.chosen) {
            q.seconds = 3.25 * (i + 1); // recorded together
        }
        a.marks += kind == 1 || kind == 2 ? 1 : 0;
        a.questions.push_back(q);
    }
    if (marks >= 0) {
        a.marks = marks;
    }
    a.percentage = questions == 0 ? 0 : 100 * a.marks / questions;
    a.verdict = a.percentage >= a.passMark ? QStringLiteral("Passed") : QStringLiteral("Failed");
    return a;
}

/// A connection of role over TCP; closed and removed when it goes.
class RoleConnection {
public:
    RoleConnection(const QString& uri) : name_(QUuid::createUuid().toString()) {
        const auto options = pg::ConnectOptionsFor(uri, 10s, QStringLiteral("test"));
        failure_ = options.problem ? options.problem : pg::Open(name_, options.options);
    }
    ~RoleConnection() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    RoleConnection(const RoleConnection&) = delete;
    RoleConnection& operator=(const RoleConnection&) = delete;

    [[nodiscard]] QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }

private:
    QString name_;
    std::optional<std::string> failure_;
};

/// A fresh database of the shared cluster with the schema in it, named after
/// the test; roles (which the cluster shares between databases) get the
/// database's name before theirs. Their passwords go into a password file of
/// the test's own.
class ResultsServerTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(test::SharedPgCluster()); }

    void prepare(const test::PgCluster& cluster) {
        cluster_ = cluster;
        ATPL_NEEDS(cluster_.available(), cluster_.problem.toStdString());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        database_ = QStringLiteral("t_%1").arg(QString::fromLatin1(info->name()).toLower());
        database_.truncate(40);
        ASSERT_EQ(cluster_.recreateDatabase(database_), QString());
        admin_ = cluster_.superuserConnection(QUuid::createUuid().toString(), database_);
        ASSERT_TRUE(admin_.isOpen()) << admin_.lastError().text().toStdString();
        passFile_ = home_.filePath(QStringLiteral("pgpass"));
        qputenv("PGPASSFILE", passFile_.toUtf8());
        if (migrate_) {
            const auto outcome = MigrateResultsSchema(admin_);
            ASSERT_FALSE(outcome.failure) << *outcome.failure;
        }
    }

    void TearDown() override { test::RemoveConnection(admin_); }

    /// The role's name for this test's database.
    [[nodiscard]] QString role(const QString& who) const { return database_ + u'_' + who; }

    /// Adds a candidate (or an instructor) role with a password in the
    /// password file; returns its address.
    QString addRole(const QString& who, bool instructor = false) {
        const QString name = role(who);
        const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto failure =
            instructor ? AddInstructor(admin_, name, password)
                       : AddCandidate(admin_, name, QStringLiteral("N-") + who, who, password);
        EXPECT_FALSE(failure) << *failure;
        EXPECT_TRUE(test::AppendPgPassword(passFile_, cluster_.port, name, password));
        return cluster_.tcpUri(name, database_);
    }

    /// The single number a query of the superuser gives.
    long long count(const QString& sql) {
        QSqlQuery q(admin_);
        EXPECT_TRUE(q.exec(sql) && q.next())
            << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.value(0).toLongLong();
    }

    test::PgCluster cluster_;
    QString database_;
    QSqlDatabase admin_;
    QTemporaryDir home_;
    QString passFile_;
    bool migrate_ = true;
};

class ResultsSchemaTest : public ResultsServerTest {
protected:
    void SetUp() override {
        migrate_ = false;
        ResultsServerTest::SetUp();
    }
};

TEST_F(ResultsSchemaTest, InitIsIdempotentMigratesOlderSchemasAndRefusesNewerOnes) {
    // Version 1 with an attempt in it: the attempt stays and gains its security.
    auto outcome = MigrateResultsSchema(admin_, 1);
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    EXPECT_EQ(outcome.from, 0);
    EXPECT_EQ(outcome.to, 1);
    QSqlQuery q(admin_);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "INSERT INTO atpl.attempts (uid, revision, finished_at, primary_area, test_name, "
        "pass_mark, total_points, marks, percentage, verdict, minutes_used) VALUES "
        "(gen_random_uuid(), 0, now(), 'Meteorology', 'Clouds', 75, 10, 8, 80, 'Passed', 3)")))
        << q.lastError().text().toStdString();

    // The program itself, twice: the second finds nothing to do.
    const QString uri = cluster_.superuserUri(database_);
    for (const char* expected : {"at version 2 (was 1)", "up to date (version 2)"}) {
        QProcess init;
        init.start(QStringLiteral(ATPL_RESULTS), {QStringLiteral("init"), uri});
        ASSERT_TRUE(init.waitForFinished(60000));
        EXPECT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
        EXPECT_NE(init.readAllStandardOutput().toStdString().find(expected), std::string::npos)
            << expected;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.schema_version")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_class WHERE relrowsecurity AND "
                                   "relnamespace = 'atpl'::regnamespace")),
              3);

    // A schema newer than the program's is left as it is.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO atpl.schema_version (version) VALUES (3)")));
    outcome = MigrateResultsSchema(admin_);
    ASSERT_TRUE(outcome.failure);
    EXPECT_NE(outcome.failure->find("newer"), std::string::npos) << *outcome.failure;
    EXPECT_EQ(count(QStringLiteral("SELECT max(version) FROM atpl.schema_version")), 3);
}

TEST_F(ResultsServerTest, RolesAreAddedByTheProgramWithThePasswordFromStandardInput) {
    const QString uri = cluster_.superuserUri(database_);
    const QString password = QStringLiteral("it's a \"secret\"");
    struct Case {
        const char* name;
        QStringList args;
        QByteArray input;
        int exitCode;
    };
    const std::vector<Case> cases{
        {"candidate",
         {QStringLiteral("add-candidate"), uri, role(QStringLiteral("ann")),
          QStringLiteral("--number"), QStringLiteral("1001"), QStringLiteral("--name"),
          QStringLiteral("Ann Smith"), QStringLiteral("--password-stdin")},
         password.toUtf8() + "\n",
         0},
        {"instructor",
         {QStringLiteral("add-instructor"), uri, role(QStringLiteral("ian")),
          QStringLiteral("--password-stdin")},
         password.toUtf8() + "\n",
         0},
        {"a role name that is not plain",
         {QStringLiteral("add-instructor"), uri, QStringLiteral("x\"; DROP TABLE atpl.attempts")},
         {},
         1},
        {"no password on standard input",
         {QStringLiteral("add-instructor"), uri, role(QStringLiteral("ivy")),
          QStringLiteral("--password-stdin")},
         {},
         2},
        {"a candidate without a number",
         {QStringLiteral("add-candidate"), uri, role(QStringLiteral("bob")),
          QStringLiteral("--name"), QStringLiteral("Bob")},
         {},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess program;
        program.start(QStringLiteral(ATPL_RESULTS), c.args);
        program.write(c.input);
        program.closeWriteChannel();
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), c.exitCode) << program.readAllStandardError().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts")), 0);
    // Standard input is read before anything is made.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'")
                        .arg(role(QStringLiteral("ivy")))),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.candidates WHERE role = '%1' AND "
                                   "name = 'Ann Smith' AND number = '1001'")
                        .arg(role(QStringLiteral("ann")))),
              1);

    // The candidate logs in with the password given and sends.
    QFile file(passFile_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QString escaped = password;
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u':', QLatin1String("\\:"));
    file.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n")
                   .arg(cluster_.port)
                   .arg(role(QStringLiteral("ann")), escaped)
                   .toUtf8());
    file.close();
    PostgresResultsServer server(cluster_.tcpUri(role(QStringLiteral("ann")), database_));
    const auto outcome = server.send(makeAttempt(1, 3), {QStringLiteral("Ann"), {}});
    EXPECT_EQ(outcome.kind, Kind::Stored) << describe(outcome);
}

TEST_F(ResultsServerTest, AnAttemptIsStoredOnceAndAHigherRevisionBesideIt) {
    const QString uri = addRole(QStringLiteral("ann"));
    PostgresResultsServer server(uri);
    const CandidateIdentity ann{QStringLiteral("Ann Smith"), QStringLiteral("1001")};
    Attempt attempt = makeAttempt(2, 12);
    EXPECT_EQ(server.send(attempt, ann).kind, Kind::Stored);
    EXPECT_EQ(server.send(attempt, ann).kind, Kind::AlreadyStored);
    // Marked again: the new revision is a row of its own, the first stays.
    Attempt again = attempt;
    again.revision = 1;
    again.marks = 11;
    EXPECT_EQ(server.send(again, ann).kind, Kind::Stored);
    EXPECT_EQ(server.send(again, ann).kind, Kind::AlreadyStored);

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempt_questions")), 24);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts WHERE candidate_role = "
                                   "'%1' AND candidate_name = 'Ann Smith' AND "
                                   "candidate_number = '1001'")
                        .arg(role(QStringLiteral("ann")))),
              2);

    // Read back as an instructor reads it: the latest revision, every field.
    const QString instructor = addRole(QStringLiteral("ian"), true);
    const auto candidates = cohort::ReadServerCandidates(instructor);
    ASSERT_EQ(candidates.size(), 1U);
    EXPECT_EQ(candidates[0].name, QStringLiteral("ann (N-ann)")); // as the admin named the role
    ASSERT_EQ(candidates[0].attempts.size(), 1U);
    Attempt read = candidates[0].attempts[0];
    read.id = again.id;
    EXPECT_EQ(read, again);
}

TEST_F(ResultsServerTest, WhatCannotBeStoredIsRefusedWithItsReason) {
    const QString uri = addRole(QStringLiteral("ann"));
    const QString bare = QStringLiteral("t_bare_%1").arg(database_.size());
    ASSERT_EQ(cluster_.recreateDatabase(bare), QString());
    struct Case {
        const char* name;
        QString uri;
        Attempt attempt;
        const char* reason;
    };
    Attempt noUid = makeAttempt(1, 2);
    noUid.uid.clear();
    Attempt badRevision = makeAttempt(1, 2);
    badRevision.revision = -1;
    const std::vector<Case> cases{
        {"no id", uri, noUid, "no id"},
        {"a negative revision", uri, badRevision, "23514"},
        {"a role that is no candidate's", addRole(QStringLiteral("ian"), true), makeAttempt(1, 2),
         "42501"},
        {"a database without the schema", cluster_.superuserUri(bare), makeAttempt(1, 2), "42P01"},
        {"a password in the address",
         QStringLiteral("postgresql://ann:secret@127.0.0.1:%1/x").arg(cluster_.port),
         makeAttempt(1, 2), "password file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostgresResultsServer server(c.uri);
        const auto outcome = server.send(c.attempt, {QStringLiteral("Ann"), {}});
        EXPECT_EQ(outcome.kind, Kind::Refused) << describe(outcome);
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts")), 0);
}

TEST_F(ResultsServerTest, ACandidateCanNeitherReadNorChangeAnothersRows) {
    const QString annUri = addRole(QStringLiteral("ann"));
    const QString bobUri = addRole(QStringLiteral("bob"));
    const Attempt bobs = makeAttempt(3, 4);
    ASSERT_EQ(PostgresResultsServer(bobUri).send(bobs, {QStringLiteral("Bob"), {}}).kind,
              Kind::Stored);
    ASSERT_EQ(
        PostgresResultsServer(annUri).send(makeAttempt(4, 4), {QStringLiteral("Ann"), {}}).kind,
        Kind::Stored);

    const RoleConnection ann(annUri);
    ASSERT_FALSE(ann.failure()) << *ann.failure();
    const QString bob = role(QStringLiteral("bob"));
    const QString annRole = role(QStringLiteral("ann"));
    const QString values = QStringLiteral(
        "finished_at, primary_area, test_name, pass_mark, total_points, marks, percentage, "
        "verdict, minutes_used) VALUES (gen_random_uuid(), 0, '%1', now(), 'M', 'T', 75, 1, 1, "
        "100, 'Passed', 1)");
    struct Case {
        const char* name;
        QString sql;
    };
    const std::vector<Case> cases{
        {"read attempts", QStringLiteral("SELECT count(*) FROM atpl.attempts")},
        {"read questions", QStringLiteral("SELECT count(*) FROM atpl.attempt_questions")},
        {"read the candidates", QStringLiteral("SELECT count(*) FROM atpl.candidates")},
        {"update", QStringLiteral("UPDATE atpl.attempts SET marks = 0")},
        {"delete attempts", QStringLiteral("DELETE FROM atpl.attempts")},
        {"delete questions", QStringLiteral("DELETE FROM atpl.attempt_questions")},
        {"truncate", QStringLiteral("TRUNCATE atpl.attempt_questions, atpl.attempts")},
        {"insert as another",
         QStringLiteral("INSERT INTO atpl.attempts (uid, revision, candidate_role, ") +
             values.arg(bob)},
        {"add questions to another's attempt as that one",
         QStringLiteral("INSERT INTO atpl.attempt_questions (uid, revision, candidate_role, "
                        "position, bank, number, outcome) VALUES ('%1', 0, '%2', 99, 'Met', 1, "
                        "'Correct')")
             .arg(bobs.uid, bob)},
        {"add questions to another's attempt as oneself",
         QStringLiteral("INSERT INTO atpl.attempt_questions (uid, revision, position, bank, "
                        "number, outcome) VALUES ('%1', 0, 99, 'Met', 1, 'Correct')")
             .arg(bobs.uid)},
        {"change the candidates", QStringLiteral("INSERT INTO atpl.candidates (role, name) "
                                                 "VALUES ('%1', 'Ann') ON CONFLICT DO NOTHING")
                                      .arg(annRole)},
        {"change the schema", QStringLiteral("DROP TABLE atpl.attempt_questions")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery q(ann.db());
        EXPECT_FALSE(q.exec(c.sql)) << c.sql.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts WHERE candidate_role = "
                                   "'%1' AND marks = %2")
                        .arg(bob)
                        .arg(bobs.marks)),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempt_questions")), 8);

    // An instructor reads everyone's.
    const RoleConnection instructor(addRole(QStringLiteral("ian"), true));
    ASSERT_FALSE(instructor.failure()) << *instructor.failure();
    QSqlQuery q(instructor.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(DISTINCT candidate_role), count(*) FROM "
                                      "atpl.attempts")) &&
                q.next())
        << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM atpl.attempts")));
}

TEST(ResultsServerAddress, APasswordOrAnotherFormIsRefusedBeforeConnecting) {
    struct Case {
        const char* uri;
        const char* problem; // nullptr: usable
    };
    const std::vector<Case> cases{
        {"postgresql://ann@school.example/results?sslmode=verify-full", nullptr},
        {"postgres://ann@[::1]:5433/results", nullptr},
        {"postgresql://ann:secret@school.example/results", "password file"},
        {"postgresql://ann@school.example/results?password=secret", "password file"},
        {"host=school.example dbname=results", "not a PostgreSQL address"},
        {"", "not a PostgreSQL address"},
        {"postgresql://ann@school.example/results?nonsense=1", "not a usable"},
        {"postgresql://ann@school.example/results?application_name=a%3Bb", "semicolon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const auto problem = PostgresResultsServer::uriProblem(QString::fromUtf8(c.uri));
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << *problem;
        } else {
            ASSERT_TRUE(problem);
            EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        }
    }
}

TEST(ResultsServerAddress, NoServerListeningIsUnreachableAtOnce) {
    // A loopback port that was free a moment ago: nothing listens there.
    int port = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                           ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
        ::close(fd);
        ASSERT_TRUE(bound);
        port = ntohs(address.sin_port);
    }
    PostgresResultsServer server(QStringLiteral("postgresql://ann@127.0.0.1:%1/x").arg(port), 5s);
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto outcome = server.send(makeAttempt(1, 2), {});
        EXPECT_EQ(outcome.kind, Kind::Unreachable) << describe(outcome);
        EXPECT_FALSE(outcome.reason.empty());
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

class ResultsServerOutageTest : public ResultsServerTest {
protected:
    void SetUp() override {
        ATPL_NEEDS(test::SharedPgCluster().available(),
                   test::SharedPgCluster().problem.toStdString());
        own_ = std::make_unique<test::OwnPgCluster>();
        ASSERT_TRUE(own_->started()) << own_->output();
        prepare(own_->cluster());
    }
    void TearDown() override {
        ResultsServerTest::TearDown();
        own_.reset();
    }
    std::unique_ptr<test::OwnPgCluster> own_;
};

TEST_F(ResultsServerOutageTest, ServerStoppedMidBatchLosesAndDoublesNothing) {
    const QString uri = addRole(QStringLiteral("ann"));
    constexpr std::size_t kAttempts = 40;
    constexpr int kQuestions = 30;
    std::vector<Attempt> attempts;
    for (std::size_t i = 0; i < kAttempts; ++i) {
        attempts.push_back(makeAttempt(static_cast<int>(i), kQuestions));
    }
    // One sender, on its own thread, goes through the batch while the server
    // is stopped under it, then, once the server is back, sends every attempt
    // again over the same PostgresResultsServer, which connects afresh.
    std::vector<SendOutcome> first(kAttempts);
    std::vector<SendOutcome> again(kAttempts);
    std::atomic<int> sent{0};
    std::atomic<bool> restarted{false};
    std::thread sender([&] {
        PostgresResultsServer server(uri, 5s);
        for (std::size_t i = 0; i < kAttempts; ++i) {
            first[i] = server.send(attempts[i], {QStringLiteral("Ann"), {}});
            ++sent;
        }
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (!restarted && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        for (std::size_t i = 0; i < kAttempts; ++i) {
            again[i] = server.send(attempts[i], {QStringLiteral("Ann"), {}});
        }
    });
    QElapsedTimer waited;
    waited.start();
    while (sent < 5 && waited.elapsed() < 60000) {
        std::this_thread::sleep_for(1ms);
    }
    const bool crashed = own_->run("crash");
    while (sent < static_cast<int>(kAttempts) && waited.elapsed() < 120000) {
        std::this_thread::sleep_for(1ms);
    }
    const bool backAgain = own_->run("restart");
    restarted = true;
    sender.join();
    ASSERT_TRUE(crashed);
    ASSERT_TRUE(backAgain);

    int unreachable = 0;
    for (std::size_t i = 0; i < kAttempts; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(first[i].kind == Kind::Stored || first[i].kind == Kind::Unreachable)
            << describe(first[i]);
        unreachable += first[i].kind == Kind::Unreachable ? 1 : 0;
        EXPECT_TRUE(again[i].delivered()) << describe(again[i]);
        if (first[i].kind == Kind::Stored) {
            EXPECT_EQ(again[i].kind, Kind::AlreadyStored);
        }
    }
    EXPECT_GT(unreachable, 0);

    ResultsServerTest::TearDown();
    admin_ = cluster_.superuserConnection(QUuid::createUuid().toString(), database_);
    ASSERT_TRUE(admin_.isOpen()) << admin_.lastError().text().toStdString();
    const auto expected = static_cast<long long>(kAttempts);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT uid) FROM atpl.attempts")), expected);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts")), expected);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempt_questions")),
              expected * kQuestions);
}

TEST_F(ResultsServerOutageTest, AConnectionThatDiedWhileIdleIsMadeAgainAtOnce) {
    const QString uri = addRole(QStringLiteral("ann"));
    PostgresResultsServer server(uri, 5s);
    EXPECT_EQ(server.send(makeAttempt(1, 5), {}).kind, Kind::Stored);
    ASSERT_TRUE(own_->run("crash"));
    ASSERT_TRUE(own_->run("restart"));
    const auto outcome = server.send(makeAttempt(2, 5), {});
    EXPECT_EQ(outcome.kind, Kind::Stored) << describe(outcome);
}

TEST_F(ResultsServerTest, TwoHundredCandidatesSendingAtOnce) {
    constexpr int kCandidates = 200;
    constexpr int kEach = 20;
    constexpr int kQuestions = 10;
    std::vector<QString> uris;
    for (int i = 0; i < kCandidates; ++i) {
        uris.push_back(addRole(QStringLiteral("c%1").arg(i)));
    }
    // On a loaded machine some of 200 logins at once may time out: a
    // candidate's program sends those again later, as each thread does here
    // until its deadline. Nothing may be refused, lost or stored twice.
    const auto deadline = std::chrono::steady_clock::now() + 200s;
    std::atomic<int> ready{0};
    std::atomic<int> unreachable{0};
    std::vector<std::string> failures(kCandidates);
    std::vector<std::thread> threads;
    for (int c = 0; c < kCandidates; ++c) {
        threads.emplace_back([&, c] {
            std::vector<Attempt> mine;
            for (int i = 0; i < kEach; ++i) {
                mine.push_back(makeAttempt(i, kQuestions));
            }
            PostgresResultsServer server(uris[static_cast<std::size_t>(c)], 60s);
            ++ready;
            while (ready < kCandidates) {
                std::this_thread::yield();
            }
            std::string& failure = failures[static_cast<std::size_t>(c)];
            for (const Attempt& a : mine) {
                for (bool first = true;; first = false) {
                    const auto outcome = server.send(a, {QStringLiteral("C%1").arg(c), {}});
                    const bool expected =
                        first ? outcome.kind == Kind::Stored : outcome.delivered();
                    if (expected) {
                        break;
                    }
                    if (outcome.kind != Kind::Unreachable ||
                        std::chrono::steady_clock::now() > deadline) {
                        failure = describe(outcome);
                        return;
                    }
                    ++unreachable;
                    std::this_thread::sleep_for(100ms);
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (int c = 0; c < kCandidates; ++c) {
        EXPECT_EQ(failures[static_cast<std::size_t>(c)], "") << "candidate " << c;
    }
    std::cout << "sends tried again after no answer: " << unreachable << "\n";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts")), kCandidates * kEach);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT uid) FROM atpl.attempts")),
              kCandidates * kEach);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT candidate_role FROM "
                                   "atpl.attempts GROUP BY candidate_role HAVING count(*) = %1) "
                                   "AS full_batches")
                        .arg(kEach)),
              kCandidates);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempt_questions")),
              kCandidates * kEach * kQuestions);
}

TEST_F(ResultsServerTest, TheReportFromTheServerIsTheReportFromTheSameAttemptsAsFiles) {
    struct Person {
        const char* who;
        const char* name;
        const char* number;
    };
    const std::vector<Person> people{{"ann", "Ann Smith", "1001"}, {"bob", "Bob Jones", "1002"}};
    QTemporaryDir files;
    QStringList paths;
    for (std::size_t p = 0; p < people.size(); ++p) {
        const Person& person = people[p];
        const QString name = role(QString::fromLatin1(person.who));
        QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ASSERT_FALSE(AddCandidate(admin_, name, QString::fromLatin1(person.number),
                                  QString::fromLatin1(person.name), password));
        ASSERT_TRUE(test::AppendPgPassword(passFile_, cluster_.port, name, password));
        PostgresResultsServer server(cluster_.tcpUri(name, database_));
        std::vector<Attempt> kept;
        for (int i = 0; i < 8; ++i) {
            Attempt a = makeAttempt(static_cast<int>(p) + 2 * i, 12,
                                    i % 2 == 0 ? QStringLiteral("Clouds") : QStringLiteral("Fog"),
                                    6 + i + static_cast<int>(p));
            a.id = i + 1;
            ASSERT_EQ(server.send(a, {QStringLiteral("whatever"), {}}).kind, Kind::Stored);
            if (i == 3) {
                // Marked again: only the latest revision counts.
                a.revision = 2;
                a.marks = 12;
                a.percentage = 100;
                a.verdict = QStringLiteral("Passed");
                ASSERT_EQ(server.send(a, {}).kind, Kind::Stored);
            }
            kept.push_back(a);
        }
        const QString path = files.filePath(
            QStringLiteral("%1 (%2).csv")
                .arg(QString::fromLatin1(person.name), QString::fromLatin1(person.number)));
        std::ofstream out(path.toStdString());
        WriteHistoryCsv(kept, out);
        paths.append(path);
    }
    const QString instructor = addRole(QStringLiteral("ian"), true);
    const auto fromFiles = cohort::ReadCandidates(paths);
    auto fromServer = cohort::ReadServerCandidates(instructor);
    // A candidate who has sent nothing yet is there, without attempts.
    ASSERT_FALSE(AddCandidate(admin_, role(QStringLiteral("cy")), QStringLiteral("1003"),
                              QStringLiteral("Cy Newcomer"), std::nullopt));
    const auto withNewcomer = cohort::ReadServerCandidates(instructor);
    ASSERT_EQ(withNewcomer.size(), 3U);
    EXPECT_EQ(withNewcomer[2].name, QStringLiteral("Cy Newcomer (1003)"));
    EXPECT_TRUE(withNewcomer[2].attempts.empty());
    ASSERT_EQ(fromServer.size(), fromFiles.size());
    const QDateTime at(QDate(2026, 12, 1), QTime(8, 0), QTimeZone::utc());
    const auto report = [&](const std::vector<cohort::Candidate>& cohort) {
        return cohort::WriteReport(cohort, cohort::ComputeItemStatistics(cohort, 2), 2, at);
    };
    EXPECT_EQ(report(fromServer), report(fromFiles));
    EXPECT_NE(report(fromServer).find("Ann Smith (1001)"), std::string::npos);

    // The program writes the same page from the server.
    const QString page = files.filePath(QStringLiteral("report.html"));
    QProcess program;
    program.start(QStringLiteral(ATPL_RESULTS),
                  {QStringLiteral("report"), instructor, QStringLiteral("--out"), page});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_NE(program.readAllStandardOutput().toStdString().find("3 candidate(s)"),
              std::string::npos);
}

} // namespace
} // namespace atpl
