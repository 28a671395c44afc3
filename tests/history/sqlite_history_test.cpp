// The history file: what is kept and read back, files of the first schema and
// of other kinds, files the program cannot read whole, a folder that cannot be
// written, a locked file, a full disk, a write cut short, who may read the
// files and two copies of the program writing at once.
#include "history/sqlite_history.h"
#include "support/history_printers.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace atpl {
namespace {

using namespace std::chrono_literals;

// Exercises SqliteHistory, which keeps finished attempts in a SQLite file, and the SqliteOutbox on
// the same file, with each test on a fresh path in a temporary folder. Files are prepared through
// the test's own connections, raw bytes or earlier keeps. Then keep, attempts, everything and
// forget are checked, along with the files left in the folder and their permissions. sample builds
// attempts whose questions differ by position, and withId and withoutUid shape them to match what
// is read back. A second connection, a forked child under a file-size limit, copies taken
// mid-transaction and two threads produce locks, a full disk, a crash and concurrent writes.
Attempt sample(const char* area, const char* test, int day, int questions = 3) {
    Attempt a;
    a.finishedAt = QDateTime(QDate(2026, 11, day), QTime(10, 15, 30), Qt::UTC);
    a.primaryArea = QString::fromUtf8(area);
    a.testName = QString::fromUtf8(test);
    a.passMark = 75;
    a.totalPoints = 2 * questions;
    a.marks = 2;
    // This is integer division. With the default 3 questions, totalPoints is 6 and percentage is
    // 200 / 6 = 33; with 2 questions it is 4 and 50.
    a.percentage = 100 * a.marks / a.totalPoints;
    a.verdict = QStringLiteral("Failed");
    a.minutesUsed = 7.625;
    for (int p = 0; p < questions; ++p) {
        // Position 0 is right with answer "a" and position 1 wrong with "c"; positions 2 and
        // beyond are unanswered with no answer. Levels alternate High and Low, numbers run from 40
        // and seconds are 7.5 per position. The areas carry a comma and a non-ASCII letter, so the
        // read-back comparisons cover both.
        a.questions.push_back({p, "Met", 40 + p, p % 2 == 0 ? "High" : "Low", "2",
                               // A question whose Area.txt was missing has no area.
                               p == 2 ? QString() : QStringLiteral("Area, %1 é").arg(p),
                               p == 0   ? "Correct"
                               : p == 1 ? "Wrong"
                                        : "No Attempt",
                               p == 1   ? "c"
                               : p == 0 ? "a"
                                        : "",
                               7.5 * p});
    }
    return a;
}

// Sets the id keep is expected to give. Passing questions = false empties the list, matching what
// the tests below expect from attempts(): with a limit of 1 only the newest attempt keeps its
// questions, and with 0 none do.
Attempt withId(Attempt a, std::int64_t id, bool questions = true) {
    a.id = id;
    if (!questions) {
        a.questions.clear();
    }
    return a;
}

/// As read back, without the id and revision the history gives every
/// attempt (checked on their own below).
Attempt withoutUid(Attempt a) {
    a.uid.clear();
    a.revision = 0;
    return a;
}

std::vector<Attempt> withoutUids(std::vector<Attempt> all) {
    for (Attempt& a : all) {
        a = withoutUid(std::move(a));
    }
    return all;
}

// A file that cannot be opened reads as empty, so a missing file and an empty one compare equal.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_TRUE here returns only from this helper, and the calling test carries on.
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
    // Called only after the block above has destroyed db and its queries, because Qt expects
    // removeDatabase once nothing still uses the connection.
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

// Each test gets a new fixture: a new temporary folder, and a history two folders below it that do
// not exist yet, so the first keep has to create them. Members are initialized in declaration
// order, which lets path use dir and history use path.
class HistoryFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("data/atpl-practice/history.sqlite"));
    SqliteHistory history{path, 200ms};

    // Lists files only, sorted by name. A set-aside "history-damaged-" file sorts before
    // "history.sqlite" because '-' comes before '.'.
    [[nodiscard]] QStringList folderEntries() const {
        return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(HistoryFile, KeepsEveryFieldAndRewritesAnExamFinishedAgain) {
    const Attempt a = sample("Météo", "Clouds", 1);
    const Attempt b = sample("Navigation", "Plotting", 2, 2);
    const Attempt c = sample("Météo", "Winds", 3, 101);
    const KeepOutcome first = history.keep(a, std::nullopt);
    // Ids start at 1 in a new file and follow in the order the attempts are kept.
    ASSERT_EQ(first.id, 1);
    EXPECT_FALSE(first.failure);
    EXPECT_EQ(history.keep(b, std::nullopt).id, 2);
    EXPECT_EQ(history.keep(c, std::nullopt).id, 3);

    EXPECT_EQ(withoutUids(history.attempts(QString(), 10)),
              (std::vector<Attempt>{withId(a, 1), withId(b, 2), withId(c, 3)}));
    // Filtered by primary area with a limit of 1, b is left out and only c, the newest, keeps its
    // questions.
    EXPECT_EQ(withoutUids(history.attempts(QStringLiteral("Météo"), 1)),
              (std::vector<Attempt>{withId(a, 1, false), withId(c, 3)}));
    EXPECT_TRUE(history.attempts(QStringLiteral("Law"), 10).empty());

    // A further Finish of the same exam rewrites it under the same id.
    Attempt again = sample("Météo", "Clouds", 4, 1);
    again.marks = 0;
    // Passing 1 as the second argument rewrites attempt 1 instead of adding a fourth.
    EXPECT_EQ(history.keep(again, 1).id, 1);
    // The rewrite comes last: again finished on day 4, after b and c, although its id is 1, so
    // reads follow the finish time.
    EXPECT_EQ(withoutUids(history.attempts(QString(), 10)),
              (std::vector<Attempt>{withId(b, 2), withId(c, 3), withId(again, 1)}));
    std::string error;
    // everything() reports through its pointer, and an empty string after a full read means no
    // error.
    EXPECT_EQ(history.everything(&error).size(), 3U);
    EXPECT_EQ(error, "");
}

TEST_F(HistoryFile, StartingFiles) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
        bool kept;
        std::string saidHas; // in the notice when kept, else in the reason
        bool setAside;
    };
    // An empty saidHas is found in any string, so those cases check only that keep succeeded and
    // what it left.
    const std::vector<Case> cases{
        {"no_file", [](const QString&) {}, true, "", false},
        {"empty_file", [](const QString& p) { writeFile(p, {}); }, true, "", false},
        {"first_schema_with_an_attempt",
         [](const QString& p) { runSql(p, kFirstSchemaWithAnAttempt); }, true, "", false},
        {"later_version",
         [](const QString& p) {
             // A user_version of 7 makes the file one from a later version, which keep refuses
             // without touching it.
             runSql(p,
                    {"CREATE TABLE attempt (id INTEGER PRIMARY KEY)", "PRAGMA user_version = 7"});
         },
         false, "written by a later version", false},
        // A damaged file is set aside whole and the attempt starts a new one.
        {"not_a_database", [](const QString& p) { writeFile(p, QByteArray(4096, 'x')); }, true,
         "is damaged (file is not a database). It has been set aside as ", true},
        {"another_programs_database",
         [](const QString& p) { runSql(p, {"CREATE TABLE notes (text TEXT)"}); }, true,
         "is damaged (not a history file)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's folder and history are shared by every case, so the folder is made and
        // cleared of files before each one.
        QDir().mkpath(QFileInfo(path).absolutePath());
        for (const QString& entry : folderEntries()) {
            QFile::remove(QFileInfo(path).dir().filePath(entry));
        }
        c.prepare(path);
        const QByteArray before = contents(path);
        // Counted before keep. A first-schema file with one attempt therefore expects two
        // afterwards, and a refused file stays at this count.
        const std::size_t attemptsBefore = history.attempts(QString(), 10).size();

        const KeepOutcome outcome = history.keep(sample("Meteorology", "Fog", 5), std::nullopt);

        EXPECT_EQ(outcome.id.has_value(), c.kept);
        const std::string said =
            outcome.failure ? outcome.failure->reason : outcome.notice.value_or(std::string());
        EXPECT_NE(said.find(c.saidHas), std::string::npos) << said;
        EXPECT_EQ(outcome.failure.has_value(), !c.kept);
        EXPECT_EQ(history.attempts(QString(), 10).size(),
                  c.setAside ? 1U : attemptsBefore + (c.kept ? 1U : 0U));
        if (c.setAside) {
            // Moved aside whole, never overwritten.
            const QStringList entries = folderEntries();
            // The two files are the set-aside copy, first by the sort above, and the new
            // history.sqlite.
            ASSERT_EQ(entries.size(), 2) << entries.join(' ').toStdString();
            EXPECT_TRUE(entries.front().startsWith("history-damaged-"));
            EXPECT_EQ(contents(QFileInfo(path).dir().filePath(entries.front())), before);
            EXPECT_NE(said.find(entries.front().toStdString()), std::string::npos);
        } else if (!c.kept) {
            EXPECT_EQ(contents(path), before);
        }
    }
}

TEST_F(HistoryFile, FirstSchemaKeepsItsAttempts) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    runSql(path, kFirstSchemaWithAnAttempt);
    // keep has to bring the first-schema file up to date while leaving attempt 1 readable.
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
    // Kept before the answer chosen and the seconds were recorded.
    old.questions = {{0, "Met", 9, "Low", "2", "Ice", "Correct", std::nullopt, std::nullopt}};
    // The old attempt finished on 1 October, before the new one on 5 November, so it is read
    // first.
    EXPECT_EQ(withoutUid(all.front()), old);
}

TEST_F(HistoryFile, UnwritablePlacesAreReportedAndLeftAlone) {
    struct Case {
        const char* name;
        QString historyPath;
        std::string reasonHas;
    };
    // A plain file sits where a folder has to go, so creating the folders beneath it fails.
    const QString fileAsFolder = dir.filePath("plain-file");
    writeFile(fileAsFolder, "not a folder");
    const QString folderAsFile = dir.filePath("folder/history.sqlite");
    // mkpath makes a folder at the history's own path, so no file can be opened there.
    QDir().mkpath(folderAsFile);
    const std::vector<Case> cases{
        {"folder_cannot_be_created", fileAsFolder + "/atpl-practice/history.sqlite",
         "cannot be created"},
        {"history_is_a_folder", folderAsFile, "cannot be written"},
        {"no_data_folder", QString(), "no per-user data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own SqliteHistory on its path. The empty path yields the "no per-user
        // data folder" reason.
        SqliteHistory unwritable(c.historyPath, 200ms);
        const KeepOutcome outcome = unwritable.keep(sample("Meteorology", "Fog", 5), std::nullopt);
        EXPECT_FALSE(outcome.id);
        ASSERT_TRUE(outcome.failure);
        EXPECT_NE(outcome.failure->reason.find(c.reasonHas), std::string::npos)
            << outcome.failure->reason;
        EXPECT_TRUE(unwritable.attempts(QString(), 10).empty());
    }
    // Neither the blocking file nor the folder in the history's place is changed or removed.
    EXPECT_EQ(contents(fileAsFolder), "not a folder");
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
}

TEST_F(HistoryFile, AnAttemptTheLockedFileRefusesIsHeldAndKeptLater) {
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 1), std::nullopt).id);
    std::optional<std::int64_t> held;
    {
        // A second connection holds an exclusive lock on the same file until the ROLLBACK below,
        // so history cannot write meanwhile.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other-copy");
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));

        const KeepOutcome outcome = history.keep(sample("Meteorology", "Fog", 2), std::nullopt);
        ASSERT_TRUE(outcome.id);
        // A negative id marks an attempt held instead of written. The outcome carries a notice,
        // not a failure.
        EXPECT_LT(*outcome.id, 0);
        EXPECT_FALSE(outcome.failure);
        ASSERT_TRUE(outcome.notice);
        EXPECT_NE(outcome.notice->find("is in use by another program"), std::string::npos)
            << *outcome.notice;
        EXPECT_NE(outcome.notice->find("It is held"), std::string::npos) << *outcome.notice;
        // keepHeld fails while the lock stands, so the attempt stays held.
        EXPECT_FALSE(history.keepHeld());
        // Marked again while still held: the held attempt changes, no second one.
        held = history.keep(sample("Meteorology", "Fog", 3), outcome.id).id;
        EXPECT_EQ(held, outcome.id);

        ASSERT_TRUE(lock.exec("ROLLBACK"));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("other-copy");
    // Nothing was set aside, so a locked file is not taken for a damaged one.
    EXPECT_EQ(folderEntries(), QStringList{"history.sqlite"});
    // The held attempt goes in before the next, in order.
    const KeepOutcome next = history.keep(sample("Meteorology", "Fog", 4), std::nullopt);
    // The held attempt is written first as 2, then this one as 3.
    EXPECT_EQ(next.id, 3);
    EXPECT_FALSE(next.notice);
    const std::vector<Attempt> all = history.attempts(QString(), 0);
    ASSERT_EQ(all.size(), 3U);
    // A limit of 0 returns no questions, hence withId(..., false). The middle attempt is the day-3
    // replacement, not day 2.
    EXPECT_EQ(withoutUid(all[1]), withId(sample("Meteorology", "Fog", 3), 2, false));
    // Marked again once written: rewrites the attempt it became.
    EXPECT_EQ(history.keep(sample("Meteorology", "Fog", 5), held).id, 2);
    EXPECT_EQ(history.attempts(QString(), 0).size(), 3U);
}

TEST_F(HistoryFile, AFullDiskHoldsTheAttemptUntilThereIsRoom) {
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 1), std::nullopt).id);
    const auto sizeBefore = QFileInfo(path).size();
    // A child process stands in for the full disk: its files cannot grow past
    // the history's present size.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // Only the child lowers its file-size limit, so the parent's history keeps writing normally.
    if (child == 0) {
        // If SIGXFSZ were not ignored, growing a file past the limit would kill the child.
        // Ignored, the write just fails with an error.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The hard limit is saved so the soft limit can be raised back to it below.
        const rlim_t unlimited = limit.rlim_max;
        // The soft limit is the history's size after one attempt, so a 400-question attempt cannot
        // fit.
        limit.rlim_cur = static_cast<rlim_t>(sizeBefore);
        setrlimit(RLIMIT_FSIZE, &limit);
        SqliteHistory own(path, 200ms);
        const KeepOutcome full = own.keep(sample("Meteorology", "Fog", 2, 400), std::nullopt);
        const bool heldRight = full.id && *full.id < 0 && full.notice &&
                               full.notice->find("cannot be written") != std::string::npos;
        limit.rlim_cur = unlimited;
        setrlimit(RLIMIT_FSIZE, &limit);
        const KeepOutcome room = own.keep(sample("Meteorology", "Fog", 3), std::nullopt);
        // _Exit leaves at once, without running the child's copy of exit handlers, and the exit
        // status alone carries the result to the parent.
        std::_Exit(heldRight && room.id == 3 && !room.notice ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<Attempt> all = history.attempts(QString(), 10);
    ASSERT_EQ(all.size(), 3U);
    // The 400-question attempt held in the child was written as id 2 once the limit was lifted and
    // the next keep ran.
    EXPECT_EQ(withoutUid(all[1]), withId(sample("Meteorology", "Fog", 2, 400), 2));
    std::string error;
    EXPECT_EQ(history.everything(&error).size(), 3U);
    EXPECT_EQ(error, "");
}

TEST_F(HistoryFile, FilesTheProgramCannotReadWholeAreLeftAsTheyAre) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string reasonHas;
    };
    // Eight attempts of 101 questions each make the file larger than eight 4096-byte blocks, which
    // the damaged-page case asserts before writing.
    const auto keepEight = [this] {
        for (int day = 1; day <= 8; ++day) {
            ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", day, 101), std::nullopt).id);
        }
    };
    const std::vector<Case> cases{
        {"later_version",
         [&] {
             keepEight();
             // A user_version one past kHistorySchemaVersion marks a file from a later version.
             runSql(path,
                    {QStringLiteral("PRAGMA user_version = %1").arg(kHistorySchemaVersion + 1)});
         },
         "written by a later version"},
        {"a_damaged_page_in_a_valid_file",
         [&] {
             keepEight();
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_GT(file.size(), 8 * 4096);
             // Overwrites bytes 24576 to 28671 with 'x' and leaves the start of the file intact,
             // so the damage shows only when those bytes are read.
             file.seek(6 * 4096);
             file.write(QByteArray(4096, 'x'));
         },
         "cannot be read whole"},
        {"not_a_database", [&] { writeFile(path, QByteArray(4096, 'x')); },
         "cannot be read whole (file is not a database)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        for (const QString& entry : folderEntries()) {
            QFile::remove(QFileInfo(path).dir().filePath(entry));
        }
        c.prepare();
        const QByteArray before = contents(path);

        std::string error;
        EXPECT_TRUE(history.everything(&error).empty());
        EXPECT_NE(error.find(c.reasonHas), std::string::npos) << error;
        // forget() refuses the same files with the same reason. The byte comparison below shows
        // nothing was deleted, rewritten or set aside.
        const SqliteHistory::Forgotten forgotten = history.forget();
        EXPECT_TRUE(forgotten.refused);
        ASSERT_TRUE(forgotten.error);
        EXPECT_NE(forgotten.error->find(c.reasonHas), std::string::npos) << *forgotten.error;
        EXPECT_EQ(contents(path), before);
        EXPECT_EQ(folderEntries(), QStringList{"history.sqlite"});
    }
}

TEST_F(HistoryFile, AWriteCutShortIsRolledBackWhenRead) {
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 1), std::nullopt).id);
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 2), std::nullopt).id);
    // A write that spilled into the file, caught with its journal before it
    // ended: the copies are a file and the hot journal a crash leaves.
    const QString cut = QFileInfo(path).dir().filePath("cut.sqlite");
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "writer");
        writer.setDatabaseName(path);
        ASSERT_TRUE(writer.open());
        QSqlQuery query(writer);
        // A two-page cache cannot hold the DELETE and 300 INSERTs, so SQLite spills changed pages
        // into the database file before commit while the journal keeps the originals.
        ASSERT_TRUE(query.exec("PRAGMA cache_size = 2"));
        ASSERT_TRUE(query.exec("BEGIN"));
        ASSERT_TRUE(query.exec("DELETE FROM question"));
        ASSERT_TRUE(query.exec("UPDATE attempt SET test_name = 'half-written'"));
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO attempt (id, finished_at,"
                                                  " primary_area, test_name, pass_mark,"
                                                  " total_points, marks, percentage, verdict,"
                                                  " minutes_used) VALUES (%1, 'x', 'x', 'x', "
                                                  "0, 0, 0, 0, 'x', 0)")
                                       .arg(100 + i)));
        }
        // Copying the file and journal mid-transaction gives the pair a crash leaves: a database
        // with uncommitted pages and the journal that undoes them.
        ASSERT_TRUE(QFile::copy(path, cut));
        ASSERT_TRUE(QFile::copy(path + "-journal", cut + "-journal"));
        ASSERT_GT(QFileInfo(cut + "-journal").size(), 0);
        query.exec("ROLLBACK");
        query.finish();
        writer.close();
    }
    QSqlDatabase::removeDatabase("writer");
    // Reading the copy rolls it back from its journal, so it matches the original's two attempts.
    SqliteHistory interrupted(cut, 200ms);
    EXPECT_EQ(interrupted.attempts(QString(), 10), history.attempts(QString(), 10));
    std::string error;
    EXPECT_EQ(interrupted.everything(&error).size(), 2U);
    EXPECT_EQ(error, "");
    // The rollback also removes the journal.
    EXPECT_FALSE(QFileInfo::exists(cut + "-journal"));
}

TEST_F(HistoryFile, OnlyTheCandidateMayReadTheFiles) {
    constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The User bits, which Qt sets from the current user's own access, are masked off. What
    // remains must be owner read and write alone, with no group, other or owner-execute bit.
    const auto ownerOnly = [](const QString& file) {
        return (QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser |
                                             QFileDevice::ExeUser)) == kOwnerOnly;
    };
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 1), std::nullopt).id);
    // The folder must be owner read, write and execute alone.
    EXPECT_EQ(QFile::permissions(folder) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              kOwnerOnly | QFileDevice::ExeOwner);
    EXPECT_TRUE(ownerOnly(path));
    {
        // The journal of a write under way takes the file's permissions.
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "writer");
        writer.setDatabaseName(path);
        ASSERT_TRUE(writer.open());
        QSqlQuery query(writer);
        // BEGIN IMMEDIATE and the DELETE make SQLite write a journal, so its permissions can be
        // checked while it exists.
        ASSERT_TRUE(query.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(query.exec("DELETE FROM question"));
        EXPECT_TRUE(ownerOnly(path + "-journal"));
        query.exec("ROLLBACK");
        query.finish();
        writer.close();
    }
    QSqlDatabase::removeDatabase("writer");

    // A file an earlier version left open to others is closed on the next keep;
    // a damaged one set aside is closed too.
    QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // In Qt's permission flags, 0x7755 gives owner and user read, write and execute, and group and
    // others read and execute. Together with the line above, both folder and file are open to
    // others.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
    // This keep alone has to close both back to owner-only.
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 2), std::nullopt).id);
    EXPECT_TRUE(ownerOnly(path));
    EXPECT_EQ(QFile::permissions(folder) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              kOwnerOnly | QFileDevice::ExeOwner);
    // A damaged file readable by others: keep sets it aside and starts a new history, and both
    // files must end owner-only.
    writeFile(path, QByteArray(4096, 'x'));
    QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadOther);
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 3), std::nullopt).id);
    for (const QString& entry : folderEntries()) {
        SCOPED_TRACE(entry.toStdString());
        EXPECT_TRUE(ownerOnly(QDir(folder).filePath(entry)));
    }
    EXPECT_EQ(folderEntries().size(), 2);
}

TEST_F(HistoryFile, TwoCopiesWritingAtOnceLoseNothing) {
    // Both start before the file exists, so both also race to create it.
    constexpr int kEach = 15;
    std::vector<std::optional<std::int64_t>> ids(2 * kEach);
    std::vector<std::string> failures;
    // The threads write different slots of ids, first + i, but share failures, which the mutex
    // guards.
    std::mutex failuresMutex;
    const auto copy = [&](int first) {
        // Each thread has its own SqliteHistory with a 10-second duration, where the fixture uses
        // 200 ms.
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
    // Thirty distinct ids, each attempt with all 101 questions: no keep overwrote or split
    // another.
    EXPECT_EQ(distinct.size(), all.size());
}

TEST_F(HistoryFile, ForgettingSaysWhatItDeleted) {
    SqliteHistory::Forgotten nothing = history.forget();
    EXPECT_FALSE(nothing.hadFile);
    EXPECT_FALSE(nothing.error);
    EXPECT_TRUE(nothing.damaged.empty());
    // forget on a missing file neither fails nor creates the folder, and the reads below leave it
    // absent too.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
    EXPECT_TRUE(history.attempts(QString(), 10).empty());
    std::string error;
    EXPECT_TRUE(history.everything(&error).empty());
    EXPECT_EQ(error, "");
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));

    // A damaged file set aside, then a new history of two attempts.
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, QByteArray(4096, 'x'));
    // The first keep sets the damaged file aside, so the folder then holds that copy and a history
    // of two attempts.
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 1), std::nullopt).id);
    ASSERT_TRUE(history.keep(sample("Meteorology", "Fog", 2), std::nullopt).id);
    ASSERT_EQ(folderEntries().size(), 2);
    const QString aside = QFileInfo(path).dir().filePath(folderEntries().front());

    const SqliteHistory::Forgotten forgotten = history.forget();
    EXPECT_TRUE(forgotten.hadFile);
    // attempts counts only the history's attempts. The set-aside file is reported by its path in
    // damaged.
    EXPECT_EQ(forgotten.attempts, 2);
    EXPECT_EQ(forgotten.damaged, std::vector<QString>{aside});
    EXPECT_FALSE(forgotten.error);
    // Both the history and the set-aside copy are deleted.
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(HistoryFile, KeepsPracticeApartInAFileOfAnEarlierSchema) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    runSql(path, kFirstSchemaWithAnAttempt);
    // Read as it is, the attempts kept before are the catalogue's tests.
    ASSERT_EQ(history.attempts(QString(), 10).size(), 1U);
    // The old file stores no practice flag, so its one attempt reads as false.
    EXPECT_FALSE(history.attempts(QString(), 10)[0].practice);

    Attempt practice = sample("Meteorology", "Missed questions: Meteorology", 2);
    practice.practice = true;
    // The practice flag is stored with the new attempt, which gets id 2 after the old 1.
    ASSERT_EQ(history.keep(practice, std::nullopt).id, 2);
    Attempt catalogue = sample("Meteorology", "Clouds", 3);
    ASSERT_EQ(history.keep(catalogue, std::nullopt).id, 3);

    // Filtering by "Meteorology" takes in all three, practice or not.
    const std::vector<Attempt> kept = history.attempts(QStringLiteral("Meteorology"), 10);
    ASSERT_EQ(kept.size(), 3U);
    EXPECT_FALSE(kept[0].practice);
    EXPECT_EQ(withoutUid(kept[1]), withId(practice, 2));
    EXPECT_EQ(withoutUid(kept[2]), withId(catalogue, 3));
    std::string error;
    const std::vector<Attempt> all = history.everything(&error);
    ASSERT_EQ(all.size(), 3U) << error;
    EXPECT_EQ(withoutUid(all[1]), withId(practice, 2));
    EXPECT_FALSE(all[2].practice);

    // A further Finish keeps it practice.
    practice.marks = 0;
    // Rewriting id 2 with the flag still set keeps it practice.
    EXPECT_EQ(history.keep(practice, 2).id, 2);
    EXPECT_TRUE(history.attempts(QString(), 10)[1].practice);
}

} // namespace
} // namespace atpl

namespace atpl {
namespace {

// A uid counts when QUuid parses it, it has the 36-character hyphenated form in lower case, and
// its version digit at index 14 is 4.
bool isUuid(const QString& uid) {
    return !QUuid::fromString(uid).isNull() && uid.size() == 36 && uid == uid.toLower() &&
           uid[14] == QLatin1Char('4');
}

// Reduces the outbox to (uid, revision) pairs, so a whole queue compares at once.
std::vector<std::pair<QString, int>> waitingIds(const Outbox& outbox) {
    std::vector<std::pair<QString, int>> ids;
    for (const Attempt& a : outbox.waiting()) {
        ids.emplace_back(a.uid, a.revision);
    }
    return ids;
}

TEST_F(HistoryFile, AnAttemptKeepsItsUidAcrossMarkingsAndWaitsAsMarkedLast) {
    // The outbox reads the same file as the fixture's history.
    SqliteOutbox outbox(path, 200ms);
    history.keep(sample("Meteorology", "Fog", 1), std::nullopt); // no server yet: not waiting
    // From here on, keep also queues each attempt it writes.
    history.queueForServer(true);
    const Attempt clouds = sample("Meteorology", "Clouds", 2);
    ASSERT_EQ(history.keep(clouds, std::nullopt).id, 2);
    const std::vector<Attempt> kept = history.attempts(QString(), 10);
    ASSERT_EQ(kept.size(), 2U);
    const QString uid = kept[1].uid;
    EXPECT_TRUE(isUuid(kept[0].uid)) << kept[0].uid.toStdString();
    EXPECT_TRUE(isUuid(uid)) << uid.toStdString();
    // Each attempt has its own uid, including the one kept before queueing began.
    EXPECT_NE(kept[0].uid, uid);
    EXPECT_EQ(waitingIds(outbox), (std::vector<std::pair<QString, int>>{{uid, 0}}));
    EXPECT_EQ(withoutUid(outbox.waiting()[0]), withId(clouds, 2));

    // Marked again: the same uid, one revision more, waiting as marked last.
    Attempt again = sample("Meteorology", "Clouds", 3, 1);
    ASSERT_EQ(history.keep(again, 2).id, 2);
    // One entry, not two: revision 1 replaces revision 0 in the queue.
    EXPECT_EQ(waitingIds(outbox), (std::vector<std::pair<QString, int>>{{uid, 1}}));
    EXPECT_EQ(outbox.waiting()[0].questions.size(), 1U);

    // The server took revision 0 meanwhile: revision 1 still waits.
    EXPECT_TRUE(outbox.delivered(uid, 0));
    EXPECT_EQ(waitingIds(outbox), (std::vector<std::pair<QString, int>>{{uid, 1}}));
    EXPECT_TRUE(outbox.delivered(uid, 1));
    EXPECT_TRUE(outbox.waiting().empty());
    // The history's own copy carries the revision too.
    EXPECT_EQ(history.attempts(QString(), 10)[1].revision, 1);

    // Marked again once delivered, without a server now: nothing waits.
    history.queueForServer(false);
    ASSERT_EQ(history.keep(again, 2).id, 2);
    EXPECT_TRUE(outbox.waiting().empty());
    // The revision still rises to 2 although nothing is queued.
    EXPECT_EQ(history.attempts(QString(), 10)[1].revision, 2);
}

TEST_F(HistoryFile, AThirdVersionFileGivesItsAttemptsUidsButDoesNotSendThem) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList thirdVersion = kFirstSchemaWithAnAttempt;
    // Drops the first schema's user_version, so the lines added after a second attempt and the
    // third version's columns set it to 3.
    thirdVersion.removeLast(); // its user_version
    thirdVersion << "INSERT INTO attempt VALUES (2, '2026-10-02T08:00:00Z', 'Meteorology',"
                    " 'Fog', 75, 2, 0, 0, 'Failed', 4.5)"
                 << "ALTER TABLE question ADD COLUMN answer_chosen TEXT"
                 << "ALTER TABLE question ADD COLUMN seconds_shown REAL"
                 << "ALTER TABLE attempt ADD COLUMN practice INTEGER NOT NULL DEFAULT 0"
                 << "PRAGMA user_version = 3";
    runSql(path, thirdVersion);
    SqliteOutbox outbox(path, 200ms);
    // Attempts already in the file are not queued when it is opened.
    EXPECT_TRUE(outbox.waiting().empty());
    history.queueForServer(true);
    ASSERT_EQ(history.keep(sample("Meteorology", "Clouds", 5), std::nullopt).id, 3);

    const std::vector<Attempt> all = history.attempts(QString(), 10);
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0].testName, "Clouds");
    EXPECT_EQ(all[0].questions.size(), 1U);
    EXPECT_EQ(all[1].testName, "Fog");
    // The two older attempts get uids as well, and all three are distinct.
    const std::set<QString> uids{all[0].uid, all[1].uid, all[2].uid};
    EXPECT_EQ(uids.size(), 3U);
    for (const Attempt& a : all) {
        EXPECT_TRUE(isUuid(a.uid)) << a.uid.toStdString();
        EXPECT_EQ(a.revision, 0);
    }
    // Only the attempt kept with a server configured waits to be sent.
    EXPECT_EQ(waitingIds(outbox), (std::vector<std::pair<QString, int>>{{all[2].uid, 0}}));
}

} // namespace
} // namespace atpl
