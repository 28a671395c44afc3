/*
 * Reads the command line into a CommandLine before any application object exists, then helps
 * choose the data tree. parseCommandLine stops at the first of a parse error, --help, --version or
 * a stray positional argument; each of these fills exitCode and output. Otherwise it fills the
 * data folder, history, results and check-start fields and leaves exitCode empty.
 * bundledSampleTree and namedTreeProblem query the filesystem through error_code overloads, so a
 * missing or unreadable path gives a fallback or a message rather than an exception.
 */
#include "app/command_line.h"

#include "catalogue/catalogue.h"
#include "common/data_root.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>

#include <system_error>

namespace atpl::app {

namespace fs = std::filesystem;

void identifyProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("atpl-practice"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ATPL_VERSION));
    // The desktop entry, the icon and the metainfo all carry this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(ATPL_APP_ID));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ATPL_APP_ID)));
    // No application display name: on X11 Qt would add it to every caption
    // ("Figure — ..."); the windows show their designed captions alone.
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Practice for the theory examinations of the airline transport pilot "
                       "licence: random tests from question banks, a timed exam, marking and "
                       "review."));
    // Not addHelpOption(): its --help-all lists Qt's own options, which are not
    // read here, before the application object exists.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption data(
        QStringLiteral("data"),
        QStringLiteral("Read the question banks from the data tree in <dir> (wins over the "
                       "VAD_ROOT environment variable)."),
        QStringLiteral("dir"));
    parser.addOption(data);
    addHistoryOptions(parser);
    addResultsOptions(parser);
    QCommandLineOption checkStart(QStringLiteral("check-start"),
                                  QStringLiteral("End once the selection window is shown."));
    checkStart.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(checkStart);

    CommandLine result;
    // A parse failure, such as an unknown option or --data with no value, ends with exit code 2
    // and the parser's message meant for the error stream.
    if (!parser.parse(arguments)) {
        result.exitCode = 2;
        result.outputIsError = true;
        result.output = parser.errorText() + QStringLiteral("\nTry '") +
                        QStringLiteral("atpl-practice --help'.\n");
        return result;
    }
    if (parser.isSet(help)) {
        result.exitCode = 0;
        // The parser names the program from the application object, which does
        // not exist yet: the first line is written here.
        const QString text = parser.helpText();
        // helpText() begins with a usage line that names the program. Everything from its first
        // newline on is kept, and a fixed first line is put in front.
        result.output = QStringLiteral("Usage: atpl-practice [options]") +
                        text.mid(text.indexOf(QLatin1Char('\n')));
        return result;
    }
    if (parser.isSet(version)) {
        result.exitCode = 0;
        result.output = QStringLiteral("atpl-practice " ATPL_VERSION "\n");
        return result;
    }
    // Checked after help and version, so "atpl-practice extra --help" still prints the help. Only
    // the first stray argument is named.
    if (!parser.positionalArguments().isEmpty()) {
        result.exitCode = 2;
        result.outputIsError = true;
        result.output = QStringLiteral("Unexpected argument: ") +
                        parser.positionalArguments().constFirst() + QStringLiteral("\nTry '") +
                        QStringLiteral("atpl-practice --help'.\n");
        return result;
    }
    if (parser.isSet(data)) {
        // The value is not checked here; namedTreeProblem examines it.
        result.dataDir = fs::path(parser.value(data).toStdString());
    }
    result.history = historyOptionsFrom(parser);
    result.results = resultsOptionsFrom(parser);
    result.checkStart = parser.isSet(checkStart);
    return result;
}

fs::path bundledSampleTree(const fs::path& programDir, const fs::path& buildTree) {
    // lexically_normal folds the ".." away. For a program in /opt/x/bin, this gives
    // /opt/x/share/atpl-practice/sample-tree.
    fs::path installed =
        (programDir / ".." / "share" / "atpl-practice" / "sample-tree").lexically_normal();
    std::error_code ec;
    // With the error_code overload, a missing or unreadable path is simply false. The build tree
    // is then returned without any check.
    if (fs::is_directory(installed, ec)) {
        return installed;
    }
    return buildTree;
}

std::optional<QString> namedTreeProblem(const fs::path& directory) {
    const QString name = QString::fromStdString(directory.string());
    std::error_code ec;
    // Each test gives false on error, so a path that cannot be examined is reported as not
    // existing.
    if (!fs::exists(directory, ec)) {
        return QStringLiteral("The data folder %1 does not exist.").arg(name);
    }
    if (!fs::is_directory(directory, ec)) {
        return QStringLiteral("%1 is not a folder.").arg(name);
    }
    const DataRoot root(directory);
    // A folder counts as a data tree only if DataRoot can locate the catalogue of primary areas in
    // it.
    if (!root.locate(kPrimaryAreasPath)) {
        return QStringLiteral("The data folder %1 holds no catalogue of question banks "
                              "(TestSets/Categories/Primary.txt).")
            .arg(name);
    }
    return std::nullopt;
}

} // namespace atpl::app
