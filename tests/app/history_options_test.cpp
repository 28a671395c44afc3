// The history's command line: --no-history, --export-history and
// --forget-history over a history of two kept tests.
#include "app/command_line.h"
#include "app/history_options.h"
#include "history/sqlite_history.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace atpl {
namespace {

Attempt kept(const char* test, int questions) {
    Attempt a;
    a.finishedAt = QDateTime(QDate(2026, 11, 2), QTime(8, 0), Qt::UTC);
    a.primaryArea = QStringLiteral("Meteorology");
    a.testName = QString::fromLatin1(test);
    a.verdict = QStringLiteral("Passed");
    for (int p = 0; p < questions; ++p) {
        a.questions.push_back({p, "Met", p + 1, "Low", "1", "Ice", "Correct"});
    }
    return a;
}

TEST(HistoryOptions, CommandLine) {
    struct Case {
        const char* name;
        QStringList arguments;
        bool endsBeforeWindows;
        std::optional<int> exitCode;
        bool historyLeft;
        int csvLines; // -1: no export written
    };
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
        {"no_history_with_a_command", {"--no-history", "--forget-history"}, true, 2, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        SqliteHistory history(dir.filePath("atpl-practice/history.sqlite"));
        ASSERT_TRUE(history.keep(kept("Clouds", 3), std::nullopt).id);
        ASSERT_TRUE(history.keep(kept("Winds", 2), std::nullopt).id);
        const QString csv = dir.filePath("out.csv");
        QStringList arguments{"atpl-practice"};
        for (QString argument : c.arguments) {
            arguments << argument.replace("@csv", csv).replace("@dir", dir.path());
        }

        const app::CommandLine line = app::parseCommandLine(arguments);
        ASSERT_FALSE(line.exitCode) << line.output.toStdString();
        const HistoryOptions& options = line.history;
        EXPECT_EQ(options.endsProgram(), c.endsBeforeWindows);
        EXPECT_EQ(options.off, c.arguments.contains("--no-history"));
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(runHistoryCommands(options, history, out, err), c.exitCode) << err.str();
        EXPECT_EQ(QFileInfo::exists(history.path()), c.historyLeft);
        if (c.csvLines < 0) {
            EXPECT_FALSE(QFileInfo::exists(csv));
        } else {
            QFile file(csv);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().count('\n'), c.csvLines);
        }
    }
}

} // namespace
} // namespace atpl
