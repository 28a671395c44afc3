// The manual pages against the programs: every option and command that
// --help lists is explained in the page, so that neither can grow without the
// other. The lists come from the programs' own output.
#include "history/sqlite_history.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace atpl {
namespace {

QString helpOf(const char* program) {
    QProcess process;
    process.start(QString::fromUtf8(program), {QStringLiteral("--help")});
    EXPECT_TRUE(process.waitForFinished(20000)) << program;
    EXPECT_EQ(process.exitCode(), 0) << program;
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// A manual page's sections ("SYNOPSIS", "OPTIONS", ...) as plain text: roff
/// escapes and font changes gone, each macro line reduced to its words.
QMap<QString, QString> sectionsOf(const QString& pageName) {
    QFile file(QStringLiteral(ATPL_MANUAL_DIR "/") + pageName + QStringLiteral(".in"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << pageName.toStdString();
    QMap<QString, QString> sections;
    QString current;
    static const QRegularExpression font(QStringLiteral(R"(\\f[BIRP])"));
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        line.replace(QStringLiteral("\\-"), QStringLiteral("-")).remove(font);
        if (line.startsWith(QStringLiteral(".SH "))) {
            current = line.mid(4).trimmed();
            continue;
        }
        if (line.startsWith(QLatin1Char('.'))) {
            // ".B vadbank build" and ".BR \-h ", " \-\-help": the words alone,
            // with a line of their own kept apart for the command entries.
            const auto space = line.indexOf(QLatin1Char(' '));
            line = space < 0 ? QString() : QStringLiteral("\n") + line.mid(space + 1) + '\n';
            line.remove(QLatin1Char('"'));
        }
        sections[current] += line + QLatin1Char(' ');
    }
    return sections;
}

bool holdsWord(const QString& text, const QString& word) {
    return text.contains(QRegularExpression(QStringLiteral(R"((^|[^\w-]))") +
                                            QRegularExpression::escape(word) +
                                            QStringLiteral(R"(($|[^\w-]))")));
}

/// Every option (--name and -x) the help text names, in the order it names them.
QStringList optionsIn(const QString& text) {
    QStringList options;
    static const QRegularExpression option(QStringLiteral(R"((?<![\w-])(--?[A-Za-z][\w-]*))"));
    for (const auto& match : option.globalMatch(text)) {
        if (!options.contains(match.captured(1))) {
            options.append(match.captured(1));
        }
    }
    return options;
}

/// The page explains each option somewhere besides its synopsis.
void expectExplained(const QMap<QString, QString>& page, const QStringList& options) {
    for (const QString& option : options) {
        bool explained = false;
        for (auto section = page.cbegin(); section != page.cend(); ++section) {
            explained = explained ||
                        (section.key() != QStringLiteral("SYNOPSIS") &&
                         section.key() != QStringLiteral("NAME") && holdsWord(*section, option));
        }
        EXPECT_TRUE(explained) << option.toStdString() << " is not explained in the page";
    }
}

TEST(ManualPages, AtplPracticeExplainsEveryOptionOfItsHelp) {
    const QString help = helpOf(ATPL_PROGRAM);
    // The option column of "  -h, --help   Displays ..." and "  --data <dir>   Read ...".
    QString optionColumn;
    static const QRegularExpression row(QStringLiteral(R"(^\s+(-\S.*?)(\s{2,}|$))"),
                                        QRegularExpression::MultilineOption);
    for (const auto& match : row.globalMatch(help)) {
        optionColumn += match.captured(1) + QLatin1Char('\n');
    }
    const QStringList options = optionsIn(optionColumn);
    ASSERT_TRUE(options.contains(QStringLiteral("--data"))) << help.toStdString();
    ASSERT_TRUE(options.contains(QStringLiteral("--no-history"))) << help.toStdString();

    const auto page = sectionsOf(QStringLiteral("atpl-practice.1"));
    for (const QString& option : options) {
        EXPECT_TRUE(holdsWord(page.value(QStringLiteral("OPTIONS")), option))
            << option.toStdString() << " is not in OPTIONS";
    }
    // The file the history is kept in.
    const QString historyFile =
        QStringLiteral("atpl-practice/") + QFileInfo(SqliteHistory::defaultPath()).fileName();
    EXPECT_TRUE(page.value(QStringLiteral("FILES")).contains(historyFile))
        << historyFile.toStdString();
}

/// A program whose help lists "  NAME COMMAND ...": each command in the
/// page's synopsis and among its commands, each option explained.
void expectCommandsAndOptionsExplained(const char* program, const QString& name,
                                       const QString& someCommand, const QString& someOption) {
    const QString help = helpOf(program);
    QStringList commands;
    const QRegularExpression usage(QStringLiteral(R"(^\s+)") + QRegularExpression::escape(name) +
                                       QStringLiteral(R"( ([a-z][\w-]*))"),
                                   QRegularExpression::MultilineOption);
    for (const auto& match : usage.globalMatch(help)) {
        if (!commands.contains(match.captured(1))) {
            commands.append(match.captured(1));
        }
    }
    ASSERT_TRUE(commands.contains(someCommand)) << help.toStdString();

    const auto page = sectionsOf(name + QStringLiteral(".1"));
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_TRUE(
            page.value(QStringLiteral("SYNOPSIS"))
                .contains(QRegularExpression(
                    QStringLiteral("\\n") + QRegularExpression::escape(name) + QLatin1Char(' ') +
                    QRegularExpression::escape(command) + QStringLiteral("\\s"))))
            << "not in SYNOPSIS";
        EXPECT_TRUE(holdsWord(page.value(QStringLiteral("COMMANDS")), command))
            << "no entry in COMMANDS";
    }
    const QStringList options = optionsIn(help);
    ASSERT_TRUE(options.contains(someOption)) << help.toStdString();
    expectExplained(page, options);
}

TEST(ManualPages, VadbankExplainsEveryCommandAndOptionOfItsHelp) {
    // "  vadbank build SOURCE_DIR DATA_ROOT [--force]": the commands and their options.
    expectCommandsAndOptionsExplained(ATPL_VADBANK, QStringLiteral("vadbank"),
                                      QStringLiteral("export-moodle"), QStringLiteral("--force"));
}

TEST(ManualPages, AtplResultsExplainsEveryCommandAndOptionOfItsHelp) {
    expectCommandsAndOptionsExplained(ATPL_RESULTS, QStringLiteral("atpl-results"),
                                      QStringLiteral("report"), QStringLiteral("--stats-csv"));
}

} // namespace
} // namespace atpl
