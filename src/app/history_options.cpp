/*
 * Registers the three history options, reads them back into HistoryOptions, and runs the two
 * commands that end the program. runHistoryCommands returns nothing when neither an export nor
 * forgetting is asked for. Otherwise it refuses --no-history beside them, or an empty file name,
 * with code 2. It then exports if asked and forgets if asked, returning 1 at the first failure and
 * 0 otherwise. All reporting goes to the streams given, so the caller chooses where messages land.
 */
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
    HistoryOptions options;
    options.off = parser.isSet(kNoHistory);
    if (parser.isSet(kExport)) {
        options.exportTo = parser.value(kExport);
    }
    options.forget = parser.isSet(kForget);
    return options;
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
    // An empty value, as in "--export-history=", is an error rather than a file name.
    if (options.exportTo && options.exportTo->isEmpty()) {
        err << "--export-history needs the name of the file to write.\n";
        return 2;
    }
    if (options.exportTo) {
        const std::string target = options.exportTo->toStdString();
        // Written whole or not at all, an attempt at a time.
        QSaveFile file(*options.exportTo);
        if (!file.open(QIODevice::WriteOnly)) {
            err << "The history cannot be written to " << target << " ("
                << file.errorString().toStdString() << ").\n";
            return 1;
        }
        std::ostringstream chunk;
        WriteHistoryCsvHeader(chunk);
        bool written = true;
        std::int64_t count = 0;
        // Because of the &&, once a write comes up short no later chunk is written, and the export
        // fails before commit.
        const auto flush = [&] {
            const std::string bytes = chunk.str();
            written = written && file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                                     static_cast<qint64>(bytes.size());
            chunk.str({});
        };
        std::string error;
        const bool read = history.eachAttempt(
            [&](const Attempt& attempt) {
                WriteHistoryCsvRows(attempt, chunk);
                ++count;
                // Rows are gathered in memory and written once they pass 1 << 16 = 65536 bytes, so
                // a large history is never held whole.
                if (chunk.tellp() > (1 << 16)) {
                    flush();
                }
            },
            &error);
        if (!read) {
            file.cancelWriting();
            err << error << " Nothing was exported.\n";
            return 1;
        }
        // Writes the last chunk, which is under 64 KiB. With no attempts at all, only the header
        // is written.
        flush();
        if (!written || !file.commit()) {
            err << "The history cannot be written to " << target << " ("
                << file.errorString().toStdString() << ").\n";
            return 1;
        }
        out << "Exported " << count << (count == 1 ? " test" : " tests") << " from "
            << history.path().toStdString() << " to " << target << ".\n";
    }
    if (options.forget) {
        const SqliteHistory::Forgotten forgotten = history.forget();
        if (forgotten.refused) {
            err << *forgotten.error
                << " It is left as it is, and nothing was deleted. Move it away by hand to "
                   "start afresh.\n";
            return 1;
        }
        // With no file and no damaged copies, it reports that there was nothing to forget. With a
        // file, it gives the number of attempts forgotten. Damaged copies are then listed, one per
        // line.
        if (!forgotten.hadFile && forgotten.damaged.empty()) {
            out << "There is no history of tests to forget (" << history.path().toStdString()
                << ").\n";
        } else if (forgotten.hadFile) {
            out << "Forgot " << forgotten.attempts << (forgotten.attempts == 1 ? " test" : " tests")
                << " kept in " << history.path().toStdString() << ".\n";
        }
        if (!forgotten.damaged.empty()) {
            out << "Deleted " << forgotten.damaged.size()
                << (forgotten.damaged.size() == 1 ? " damaged copy" : " damaged copies")
                << " of the history set aside earlier:";
            for (const QString& copy : forgotten.damaged) {
                out << "\n  " << copy.toStdString();
            }
            out << '\n';
        }
        // An error that did not stop the forgetting is reported after what was deleted, and it
        // still makes the exit code 1.
        if (forgotten.error) {
            err << *forgotten.error << '\n';
            return 1;
        }
    }
    return 0;
}

} // namespace atpl
