#include "app/history_options.h"

#include "history/sqlite_history.h"

#include <QCommandLineParser>
#include <QSaveFile>

#include <ostream>
#include <sstream>

namespace atpl {
namespace {

const QString kNoHistory = QStringLiteral("no-history");
const QString kExport = QStringLiteral("export-history");
const QString kForget = QStringLiteral("forget-history");

} // namespace

void addHistoryOptions(QCommandLineParser& parser) {
    parser.addOption({kNoHistory, QStringLiteral("Neither read nor keep the history of tests.")});
    parser.addOption({kExport,
                      QStringLiteral("Write every kept question outcome to <file> as CSV, "
                                     "then end."),
                      QStringLiteral("file")});
    parser.addOption({kForget, QStringLiteral("Delete the history of tests, then end.")});
}

HistoryOptions historyOptionsFrom(const QCommandLineParser& parser) {
    return {parser.isSet(kNoHistory), parser.value(kExport), parser.isSet(kForget)};
}

std::optional<int> runHistoryCommands(const HistoryOptions& options, const SqliteHistory& history,
                                      std::ostream& out, std::ostream& err) {
    if (!options.endsProgram()) {
        return std::nullopt;
    }
    if (options.off) {
        err << "--no-history cannot be combined with --export-history or --forget-history.\n";
        return 2;
    }
    if (!options.exportTo.isEmpty()) {
        std::string error;
        const std::vector<Attempt> attempts = history.everything(&error);
        if (!error.empty()) {
            err << error << '\n';
            return 1;
        }
        std::ostringstream csv;
        WriteHistoryCsv(attempts, csv);
        const std::string bytes = csv.str();
        // Written whole or not at all.
        QSaveFile file(options.exportTo);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()) ||
            !file.commit()) {
            err << "The history cannot be written to " << options.exportTo.toStdString() << " ("
                << file.errorString().toStdString() << ").\n";
            return 1;
        }
        out << "Exported " << attempts.size() << " tests from " << history.path().toStdString()
            << " to " << options.exportTo.toStdString() << ".\n";
    }
    if (options.forget) {
        if (const std::optional<std::string> error = history.forget()) {
            err << *error << '\n';
            return 1;
        }
        out << "The history of tests, " << history.path().toStdString() << ", is forgotten.\n";
    }
    return 0;
}

} // namespace atpl
