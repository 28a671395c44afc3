// The history file: what is kept and read back, files of the first schema and
// of other kinds, a folder that cannot be written, a locked file and two
// copies of the program writing at once.
#include "history/sqlite_history.h"
#include "support/history_printers.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace atpl {
namespace {

using namespace std::chrono_literals;

Attempt sample(const char* area, const char* test, int day, int questions = 3) {
    Attempt a;
    a.finishedAt = QDateTime(QDate(2026, 11, day), QTime(10, 15, 30), Qt::UTC);
    a.primaryArea = QString::fromUtf8(area);
    a.testName = QString::fromUtf8(test);
    a.passMark = 75;
    a.totalPoints = 2 * questions;
    a.marks = 2;
    a.percentage = 100 * a.marks / a.totalPoints;
    a.verdict = QStringLiteral("Failed");
    a.minutesUsed = 7.625;
    for (int p = 0; p < questions; ++p) {
        a.questions.push_back({p, "Met", 40 + p, p % 2 == 0 ? "High" : "Low", "2",
                               // A question whose Area.txt was missing has no area.
                               p == 2 ? QString() : QStringLiteral("Area, %1 é").arg(p),
                               p == 0   ? "Correct"
                               : p == 1 ? "Wrong"
                                        : "No Attempt"});
    }
    return a;
}

Attempt withId(Attempt a, std::int64_t id, bool questions = true) {
    a.id = id;
    if (!questions) {
        a.questions.clear();
    }
    return a;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs statements on the file through a connection of the test's own.
void runSql(const QString& path, const QStringList& statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "test-setup");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("test-setup");
}

// The first schema as released, with one attempt of one question.
const QStringList kFirstSchemaWithAnAttempt{
    "CREATE TABLE attempt (id INTEGER PRIMARY KEY, finished_at TEXT NOT NULL,"
    " primary_area TEXT NOT NULL, test_name TEXT NOT NULL, pass_mark INTEGER NOT NULL,"
    " total_points INTEGER NOT NULL, marks INTEGER NOT NULL, percentage INTEGER NOT NULL,"
    " verdict TEXT NOT NULL, minutes_used REAL NOT NULL)",
    "CREATE TABLE question (attempt_id INTEGER NOT NULL REFERENCES attempt(id),"
    " position INTEGER NOT NULL, bank TEXT NOT NULL, number INTEGER NOT NULL,"
    " level TEXT NOT NULL, points TEXT NOT NULL, area_of_knowledge TEXT NOT NULL,"
    " outcome TEXT NOT NULL, PRIMARY KEY (attempt_id, position)) WITHOUT ROWID",
    "INSERT INTO attempt VALUES (1, '2026-10-01T08:00:00Z', 'Meteorology', 'Clouds', 75, 2, 2,"
    " 100, 'Passed', 3.5)",
    "INSERT INTO question VALUES (1, 0, 'Met', 9, 'Low', '2', 'Ice', 'Correct')",
    "PRAGMA user_version = 1",
};

class HistoryFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("data/atpl-practice/history.sqlite"));
    SqliteHistory history{path, 200ms};

    [[nodiscard]] QStringList folderEntries() const {
        return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(HistoryFile, KeepsEveryFieldAndRewritesAnExamFinishedAgain) {
    const Attempt a = sample("Météo", "Clouds", 1);
    const Attempt b = sample("Navigation", "Plotting", 2, 2);
    const Attempt c = sample("Météo", "Winds", 3, 101);
    const KeepOutcome first = history.keep(a, std::nullopt);
    ASSERT_EQ(first.id, 1);
    EXPECT_FALSE(first.failure);
    EXPECT_EQ(history.keep(b, std::nullopt).id, 2);
    EXPECT_EQ(history.keep(c, std::nullopt).id, 3);

    EXPECT_EQ(history.attempts(QString(), 10),
              (std::vector<Attempt>{withId(a, 1), withId(b, 2), withId(c, 3)}));
    EXPECT_EQ(history.attempts(QStringLiteral("Météo"), 1),
              (std::vector<Attempt>{withId(a, 1, false), withId(c, 3)}));
    EXPECT_TRUE(history.attempts(QStringLiteral("Law"), 10).empty());

    // A further Finish of the same exam rewrites it under the same id.
    Attempt again = sample("Météo", "Clouds", 4, 1);
    again.marks = 0;
    EXPECT_EQ(history.keep(again, 1).id, 1);
    EXPECT_EQ(history.attempts(QString(), 10),
              (std::vector<Attempt>{withId(b, 2), withId(c, 3), withId(again, 1)}));
    std::string error;
    EXPECT_EQ(history.everything(&error).size(), 3U);
    EXPECT_EQ(error, "");
}

TEST_F(HistoryFile, StartingFiles) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
        bool kept;
        std::string reasonHas;
        bool setAside;
        std::size_t attemptsAfter;
    };
    const std::vector<Case> cases{
        {"no_file", [](const QString&) {}, true, "", false, 1},
        {"empty_file", [](const QString& p) { writeFile(p, {}); }, true, "", false, 1},
        {"first_schema_with_an_attempt",
         [](const QString& p) { runSql(p, kFirstSchemaWithAnAttempt); }, true, "", false, 2},
        {"later_version",
         [](const QString& p) {
             runSql(p,
                    {"CREATE TABLE attempt (id INTEGER PRIMARY KEY)", "PRAGMA user_version = 7"});
         },
         false, "written by a later version", false, 0},
        {"not_a_database", [](const QString& p) { writeFile(p, QByteArray(4096, 'x')); }, false,
         "is damaged (file is not a database). It has been set aside as ", true, 0},
        {"another_programs_database",
         [](const QString& p) { runSql(p, {"CREATE TABLE notes (text TEXT)"}); }, false,
         "is damaged (not a history file)", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        for (const QString& entry : folderEntries()) {
            QFile::remove(QFileInfo(path).dir().filePath(entry));
        }
        c.prepare(path);
        const QByteArray before = contents(path);

        const KeepOutcome outcome = history.keep(sample("Meteorology", "Fog", 5), std::nullopt);

        EXPECT_EQ(outcome.id.has_value(), c.kept);
        if (c.kept) {
            EXPECT_FALSE(outcome.failure);
        } else {
            ASSERT_TRUE(outcome.failure);
            EXPECT_NE(outcome.failure->reason.find(c.reasonHas), std::string::npos)
                << outcome.failure->reason;
        }
        EXPECT_EQ(history.attempts(QString(), 10).size(), c.attemptsAfter);
        if (c.setAside) {
            // Moved aside whole, never overwritten; the next result starts afresh.
            const QStringList entries = folderEntries();
            ASSERT_EQ(entries.size(), 1) << entries.join(' ').toStdString();
            EXPECT_TRUE(entries.front().startsWith("history-damaged-"));
            EXPECT_EQ(contents(QFileInfo(path).dir().filePath(entries.front())), before);
            EXPECT_TRUE(history.keep(sample("Meteorology", "Fog", 6), std::nullopt).id);
        } else if (!c.kept) {
            EXPECT_EQ(contents(path), before);
        }
    }
}

TEST_F(HistoryFile, FirstSchemaKeepsItsAttempts) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    runSql(path, kFirstSchemaWithAnAttempt);
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 5), std::nullopt).id);
    const std::vector<Attempt> all = history.attempts(QString(), 10);
    ASSERT_EQ(all.size(), 2U);
    Attempt old;
    old.id = 1;
    old.finishedAt = QDateTime(QDate(2026, 10, 1), QTime(8, 0), Qt::UTC);
    old.primaryArea = QStringLiteral("Meteorology");
    old.testName = QStringLiteral("Clouds");
    old.passMark = 75;
    old.totalPoints = 2;
    old.marks = 2;
    old.percentage = 100;
    old.verdict = QStringLiteral("Passed");
    old.minutesUsed = 3.5;
    old.questions = {{0, "Met", 9, "Low", "2", "Ice", "Correct"}};
    EXPECT_EQ(all.front(), old);
}

TEST_F(HistoryFile, UnwritablePlacesAreReportedAndLeftAlone) {
    struct Case {
        const char* name;
        QString historyPath;
        std::string reasonHas;
    };
    const QString fileAsFolder = dir.filePath("plain-file");
    writeFile(fileAsFolder, "not a folder");
    const QString folderAsFile = dir.filePath("folder/history.sqlite");
    QDir().mkpath(folderAsFile);
    const std::vector<Case> cases{
        {"folder_cannot_be_created", fileAsFolder + "/atpl-practice/history.sqlite",
         "cannot be created"},
        {"history_is_a_folder", folderAsFile, "cannot be written"},
        {"no_data_folder", QString(), "no per-user data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SqliteHistory unwritable(c.historyPath, 200ms);
        const KeepOutcome outcome = unwritable.keep(sample("Meteorology", "Fog", 5), std::nullopt);
        EXPECT_FALSE(outcome.id);
        ASSERT_TRUE(outcome.failure);
        EXPECT_NE(outcome.failure->reason.find(c.reasonHas), std::string::npos)
            << outcome.failure->reason;
        EXPECT_TRUE(unwritable.attempts(QString(), 10).empty());
    }
    EXPECT_EQ(contents(fileAsFolder), "not a folder");
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
}

TEST_F(HistoryFile, ALockedFileIsReportedAndKeptLater) {
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 1), std::nullopt).id);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other-copy");
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));

        const KeepOutcome outcome = history.keep(sample("Meteorology", "Fog", 2), std::nullopt);
        EXPECT_FALSE(outcome.id);
        ASSERT_TRUE(outcome.failure);
        EXPECT_NE(outcome.failure->reason.find("is in use by another program"), std::string::npos)
            << outcome.failure->reason;

        ASSERT_TRUE(lock.exec("ROLLBACK"));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("other-copy");
    EXPECT_EQ(folderEntries(), QStringList{"history.sqlite"});
    EXPECT_TRUE(history.keep(sample("Meteorology", "Fog", 3), std::nullopt).id);
    EXPECT_EQ(history.attempts(QString(), 0).size(), 2U);
}

TEST_F(HistoryFile, TwoCopiesWritingAtOnceLoseNothing) {
    // Both start before the file exists, so both also race to create it.
    constexpr int kEach = 15;
    std::vector<std::optional<std::int64_t>> ids(2 * kEach);
    std::vector<std::string> failures;
    std::mutex failuresMutex;
    const auto copy = [&](int first) {
        SqliteHistory own(path, 10s);
        for (int i = 0; i < kEach; ++i) {
            const KeepOutcome outcome =
                own.keep(sample("Meteorology", first == 0 ? "A" : "B", 1 + i, 101), std::nullopt);
            ids[static_cast<std::size_t>(first + i)] = outcome.id;
            if (outcome.failure) {
                const std::lock_guard lock(failuresMutex);
                failures.push_back(outcome.failure->reason);
            }
        }
    };
    std::thread one(copy, 0);
    std::thread two(copy, kEach);
    one.join();
    two.join();
    EXPECT_EQ(failures, std::vector<std::string>{});
    const std::vector<Attempt> all = history.attempts(QString(), 2 * kEach);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(2 * kEach));
    std::set<std::int64_t> distinct;
    for (const Attempt& a : all) {
        distinct.insert(a.id);
        EXPECT_EQ(a.questions.size(), 101U);
    }
    EXPECT_EQ(distinct.size(), all.size());
}

TEST_F(HistoryFile, ReadingAndForgettingNeverCreateAFile) {
    EXPECT_TRUE(history.attempts(QString(), 10).empty());
    std::string error;
    EXPECT_TRUE(history.everything(&error).empty());
    EXPECT_EQ(error, "");
    EXPECT_EQ(history.forget(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));

    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 1), std::nullopt).id);
    EXPECT_EQ(history.forget(), std::nullopt);
    EXPECT_TRUE(folderEntries().isEmpty());
}

} // namespace
} // namespace atpl
