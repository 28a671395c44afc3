// Whole sessions against a real PostgreSQL results server (the ctest fixture
// pg_cluster, or a cluster of the test's own where the server is stopped):
// every finished test arrives once, a further marking as its next revision,
// and tests kept while the server is stopped arrive at the next start.
#include "app/app_controller.h"
#include "app/results_sender.h"
#include "app/results_session.h"
#include "history/results_schema.h"
#include "history/sqlite_history.h"
#include "support/app_session.h"
#include "support/fakes.h"
#include "support/needs.h"
#include "support/pg_cluster.h"
#include "support/widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace atpl {
namespace {

using namespace std::chrono_literals;
using test::child;
using test::click;
using test::flushDeletes;
using test::shownWindow;

/// A database of its own with the results schema and one candidate, whose
/// password is in a password file of the test's own; sessions of the
/// program's own wiring send to it.
class ClusterSession : public ::testing::Test {
protected:
    ClusterSession() { test::writeSessionTree(tree.writer()); }
    ~ClusterSession() override {
        endSession();
        test::RemoveConnection(admin);
    }

    void prepare(const test::PgCluster& pg) {
        cluster = pg;
        ATPL_NEEDS(cluster.available(), cluster.problem.toStdString());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        database = QStringLiteral("s_%1").arg(QString::fromLatin1(info->name()).toLower());
        database.truncate(40);
        ASSERT_EQ(cluster.recreateDatabase(database), QString());
        admin = cluster.superuserConnection(QUuid::createUuid().toString(), database);
        ASSERT_TRUE(admin.isOpen()) << admin.lastError().text().toStdString();
        const auto migrated = MigrateResultsSchema(admin);
        ASSERT_FALSE(migrated.failure) << *migrated.failure;
        const QString role = database + QStringLiteral("_ann");
        const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto added = AddCandidate(admin, role, who.number, who.name, password);
        ASSERT_FALSE(added) << *added;
        const QString passFile = home.filePath(QStringLiteral("pgpass"));
        ASSERT_TRUE(test::AppendPgPassword(passFile, cluster.port, role, password));
        qputenv("PGPASSFILE", passFile.toUtf8());
        uri = cluster.tcpUri(role, database);
    }

    /// The program starts: its sender sends what waits.
    void startSession() {
        history.queueForServer(true);
        sender = std::make_unique<app::ResultsSender>(
            std::make_unique<SqliteOutbox>(path), [this] { return app::makeResultsServer(uri); },
            who, [this](const std::string& line) { logged.push_back(line); });
        controller =
            std::make_unique<ui::AppController>(state, fakes.services, printer, history, wallClock);
        controller->afterEachKeep([this] { sender->wake(); });
        controller->start();
        controller->settleHistory();
    }

    void endSession() {
        controller.reset();
        flushDeletes();
        if (sender) {
            EXPECT_TRUE(sender->settle(30s));
        }
        sender.reset();
    }

    /// Picks Clouds, answers `correct` questions right and finishes.
    void takeClouds(int correct) {
        test::pickSessionTest("Clouds");
        if (test::startAndAnswerRight(correct)) {
            finish();
        }
    }

    void finish() {
        test::getResult();
        controller->settleHistory();
        ASSERT_TRUE(sender->settle(30s));
    }

    void end() { test::endResult(*controller); }

    long long count(const QString& sql) {
        QSqlQuery q(admin);
        EXPECT_TRUE(q.exec(sql) && q.next())
            << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.value(0).toLongLong();
    }

    test::TempTree tree;
    QTemporaryDir home;
    QString path = home.filePath(QStringLiteral("history.sqlite"));
    SqliteHistory history{path};
    ProgramState state;
    test::FakeServices fakes{tree.root()};
    test::RecordingPrinter printer;
    test::SetWallClock wallClock;
    CandidateIdentity who{QStringLiteral("Ann Lee"), QStringLiteral("1001")};
    test::PgCluster cluster;
    QString database;
    QSqlDatabase admin;
    QString uri;
    std::vector<std::string> logged; // on the sender's thread; read once it has settled
    std::unique_ptr<app::ResultsSender> sender;
    std::unique_ptr<ui::AppController> controller;
};

TEST_F(ClusterSession, EveryFinishedTestArrivesOnceAndAFurtherMarkingAsItsRevision) {
    prepare(test::SharedPgCluster());
    startSession();
    takeClouds(12);
    finish(); // the same exam finished again: its next revision
    end();
    takeClouds(3);
    end();
    endSession();
    // The next start finds nothing waiting and sends nothing again.
    startSession();
    endSession();

    const std::vector<Attempt> kept = history.attempts(QString(), 10);
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[0].revision, 1);
    EXPECT_TRUE(SqliteOutbox(path).waiting().empty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT uid) FROM atpl.attempts")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts WHERE uid = '%1' AND "
                                   "revision = 1 AND marks = %2")
                        .arg(kept[0].uid)
                        .arg(kept[0].marks)),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempt_questions")), 3 * 15);
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(ClusterSession, TestsKeptWhileTheServerIsStoppedArriveAtTheNextStart) {
    ATPL_NEEDS(test::SharedPgCluster().available(), test::SharedPgCluster().problem.toStdString());
    test::OwnPgCluster own;
    ASSERT_TRUE(own.started()) << own.output();
    prepare(own.cluster());
    // Connections of the superuser end with the server.
    test::RemoveConnection(admin);
    ASSERT_TRUE(own.run("crash")); // stopped at once, its data kept

    startSession();
    takeClouds(5);
    ASSERT_NE(shownWindow("Form2"), nullptr);
    end();
    takeClouds(9);
    end();
    endSession();
    EXPECT_EQ(SqliteOutbox(path).waiting().size(), 2U);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged[0].find("cannot be reached"), std::string::npos) << logged[0];

    ASSERT_TRUE(own.run("restart"));
    startSession();
    endSession();
    EXPECT_TRUE(SqliteOutbox(path).waiting().empty());
    admin = cluster.superuserConnection(QUuid::createUuid().toString(), database);
    ASSERT_TRUE(admin.isOpen()) << admin.lastError().text().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM atpl.attempts")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT uid) FROM atpl.attempts")), 2);
}

} // namespace
} // namespace atpl
