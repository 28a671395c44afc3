// The history's command-line options: --no-history, --export-history FILE.csv
// and --forget-history, and the commands that end the program before any
// window opens.
#pragma once

#include <QString>

#include <iosfwd>
#include <optional>

class QCommandLineParser;

namespace atpl {

class SqliteHistory;

struct HistoryOptions {
    bool off = false;                // --no-history: neither read nor written
    std::optional<QString> exportTo; // --export-history FILE.csv
    bool forget = false;             // --forget-history

    [[nodiscard]] bool endsProgram() const { return exportTo.has_value() || forget; }
};

void addHistoryOptions(QCommandLineParser& parser);
HistoryOptions historyOptionsFrom(const QCommandLineParser& parser);

/// Runs the export, then the forgetting, reporting on out and err; the exit
/// code when the options end the program, nothing when the windows open.
std::optional<int> runHistoryCommands(const HistoryOptions& options, const SqliteHistory& history,
                                      std::ostream& out, std::ostream& err);

} // namespace atpl
