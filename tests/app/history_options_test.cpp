// The history's command line: --no-history, --export-history and
// --forget-history over a history of two kept tests.
#include "app/command_line.h"
#include "app/history_options.h"
#include "history/sqlite_history.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace atpl {
namespace {

// Builds a finished, passed Meteorology attempt named `test` with `questions` question records.
// kept("Clouds", 3) and kept("Winds", 2) give the two tests and five questions that the counts
// below rely on.
Attempt kept(const char* test, int questions) {
    Attempt a;
    a.finishedAt = QDateTime(QDate(2026, 11, 2), QTime(8, 0), Qt::UTC);
    a.primaryArea = QStringLiteral("Meteorology");
    a.testName = QString::fromLatin1(test);
    a.verdict = QStringLiteral("Passed");
    for (int p = 0; p < questions; ++p) {
        // Position p gets p + 1 as its third value, so positions 0 to 2 become 1 to 3.
        a.questions.push_back({p, "Met", p + 1, "Low", "1", "Ice", "Correct", "a", 12.5});
    }
    return a;
}

TEST(HistoryOptions, CommandLine) {
    // exitCode is nullopt when runHistoryCommands lets the program go on to its windows. csvLines
    // is the expected count of newline characters in the export.
    struct Case {
        const char* name;
        QStringList arguments;
        bool endsBeforeWindows;
        std::optional<int> exitCode;
        bool historyLeft;
        int csvLines; // -1: no export written
    };
    // Each export expects 1 + 3 + 2 lines: one more than the five questions kept. The
    // "export_to_no_name_then_forget" case expects exit code 2 with the history still there, so
    // the forget never runs after a rejected export.
    const std::vector<Case> cases{
        {"windows_with_the_history", {}, false, std::nullopt, true, -1},
        {"no_history", {"--no-history"}, false, std::nullopt, true, -1},
        {"export", {"--export-history", "@csv"}, true, 0, true, 1 + 3 + 2},
        {"export_with_equals", {"--export-history=@csv"}, true, 0, true, 1 + 3 + 2},
        {"forget", {"--forget-history"}, true, 0, false, -1},
        {"export_then_forget",
         {"--forget-history", "--export-history", "@csv"},
         true,
         0,
         false,
         1 + 3 + 2},
        {"export_to_a_folder", {"--export-history", "@dir"}, true, 1, true, -1},
        {"export_to_no_name", {"--export-history", ""}, true, 2, true, -1},
        {"export_to_no_name_then_forget",
         {"--export-history=", "--forget-history"},
         true,
         2,
         true,
         -1},
        {"no_history_with_a_command", {"--no-history", "--forget-history"}, true, 2, true, -1},
    };
    // Each case gets a fresh temporary directory, so no history or export carries over from one
    // case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        SqliteHistory history(dir.filePath("atpl-practice/history.sqlite"));
        // The case stops here if keep returns no id, since every expectation assumes two kept
        // tests.
        ASSERT_TRUE(history.keep(kept("Clouds", 3), std::nullopt).id);
        ASSERT_TRUE(history.keep(kept("Winds", 2), std::nullopt).id);
        const QString csv = dir.filePath("out.csv");
        // The first argument stands for the program name, as argv[0] does.
        QStringList arguments{"atpl-practice"};
        // The argument is taken by value, so replacing "@csv" and "@dir" with real paths leaves
        // the case table unchanged.
        for (QString argument : c.arguments) {
            arguments << argument.replace("@csv", csv).replace("@dir", dir.path());
        }

        const app::CommandLine line = app::parseCommandLine(arguments);
        // Parsing must not end the program by itself. An exit code here means the arguments were
        // rejected, and its output is printed.
        ASSERT_FALSE(line.exitCode) << line.output.toStdString();
        const HistoryOptions& options = line.history;
        EXPECT_EQ(options.endsProgram(), c.endsBeforeWindows);
        EXPECT_EQ(options.off, c.arguments.contains("--no-history"));
        std::ostringstream out;
        std::ostringstream err;
        // On a mismatch the error stream is printed, to show why the command failed.
        EXPECT_EQ(runHistoryCommands(options, history, out, err), c.exitCode) << err.str();
        EXPECT_EQ(QFileInfo::exists(history.path()), c.historyLeft);
        // A negative count means the file must not exist, so a failed or skipped export leaves no
        // partial file behind.
        if (c.csvLines < 0) {
            EXPECT_FALSE(QFileInfo::exists(csv));
        } else {
            QFile file(csv);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().count('\n'), c.csvLines);
        }
    }
}

TEST(HistoryOptions, WhatTheCommandsSay) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> prepare;
        QStringList arguments;
        int exitCode;
        std::string outHas;
        std::string errHas;
        bool historyUntouched;
    };
    // Writes the same two tests as the first test, through a SqliteHistory that is closed when the
    // lambda returns.
    const auto twoTests = [](const QString& path) {
        SqliteHistory history(path);
        ASSERT_TRUE(history.keep(kept("Clouds", 3), std::nullopt).id);
        ASSERT_TRUE(history.keep(kept("Winds", 2), std::nullopt).id);
    };
    // A later version's file: the backup-then-start-afresh must lose nothing.
    const auto later = [&](const QString& path) {
        twoTests(path);
        // A named connection keeps this raw database apart from any default one. It is dropped
        // again after prepare returns.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "later");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // This user_version is what makes the cases below report the file as written by a later
        // version.
        QSqlQuery(db).exec("PRAGMA user_version = 9");
        db.close();
    };
    const std::vector<Case> cases{
        {"nothing_to_forget",
         [](const QString&) {},
         {"--forget-history"},
         0,
         "There is no history of tests to forget",
         "",
         true},
        {"forget_counts", twoTests, {"--forget-history"}, 0, "Forgot 2 tests kept in ", "", false},
        {"forget_with_a_damaged_copy",
         [&](const QString& path) {
             // The history folder must exist before the file is written. 4096 bytes of 'x' are not
             // a database the history can use, yet keep still stores one test, and the forget case
             // then reports "Forgot 1 test".
             QDir().mkpath(QFileInfo(path).absolutePath());
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'x'));
             file.close();
             SqliteHistory history(path);
             ASSERT_TRUE(history.keep(kept("Clouds", 3), std::nullopt).id);
         },
         {"--forget-history"},
         0,
         "Forgot 1 test kept in ",
         "",
         false},
        {"export_counts",
         twoTests,
         {"--export-history", "@csv"},
         0,
         "Exported 2 tests from ",
         "",
         true},
        {"export_a_later_version",
         later,
         {"--export-history", "@csv"},
         1,
         "",
         "written by a later version of this program",
         true},
        {"forget_a_later_version",
         later,
         {"--forget-history"},
         1,
         "",
         "It is left as it is, and nothing was deleted",
         true},
        {"back_up_then_forget_a_later_version",
         later,
         {"--export-history", "@csv", "--forget-history"},
         1,
         "",
         "Nothing was exported",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("atpl-practice/history.sqlite");
        c.prepare(path);
        // This runs only after prepare has returned and its QSqlDatabase is gone, so the
        // connection can be removed cleanly. In cases that never added it, the call does nothing.
        QSqlDatabase::removeDatabase("later");
        // The file list and bytes taken here are what "untouched" is checked against afterwards.
        QStringList entriesBefore = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
        QByteArray before;
        if (QFile file(path); file.open(QIODevice::ReadOnly)) {
            before = file.readAll();
        }
        const QString csv = dir.filePath("out.csv");
        QStringList arguments{"atpl-practice"};
        for (QString argument : c.arguments) {
            arguments << argument.replace("@csv", csv);
        }
        const app::CommandLine line = app::parseCommandLine(arguments);
        std::ostringstream out;
        std::ostringstream err;
        // The history is opened only after the snapshot, so the snapshot shows the file as prepare
        // left it.
        const SqliteHistory history(path);
        EXPECT_EQ(runHistoryCommands(line.history, history, out, err), c.exitCode) << err.str();
        // An empty outHas always matches, because find("") returns 0.
        EXPECT_NE(out.str().find(c.outHas), std::string::npos) << out.str();
        EXPECT_NE(err.str().find(c.errHas), std::string::npos) << err.str();
        // When no error text is expected, the error stream must be wholly empty.
        if (c.errHas.empty()) {
            EXPECT_EQ(err.str(), "");
        }
        const QStringList entriesAfter =
            QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
        // Untouched means the same bytes and the same folder entries. Otherwise the folder must be
        // empty, with both the history and any set-aside copy removed.
        if (c.historyUntouched) {
            QFile file(path);
            EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), before);
            EXPECT_EQ(entriesAfter, entriesBefore);
        } else {
            EXPECT_TRUE(entriesAfter.isEmpty()) << entriesAfter.join(' ').toStdString();
        }
        // Two files before the run means a damaged copy lay beside the history, and forgetting
        // must report deleting it.
        if (entriesBefore.size() == 2 && !c.historyUntouched) {
            EXPECT_NE(out.str().find("Deleted 1 damaged copy of the history set aside earlier:"),
                      std::string::npos)
                << out.str();
        }
        // A failing run must not leave an export file.
        if (c.exitCode != 0) {
            EXPECT_FALSE(QFileInfo::exists(csv));
        }
    }
}

} // namespace
} // namespace atpl
