// The program's command line: what the candidate asked for, read without a
// display so that --help and --version work anywhere.
#pragma once

#include "app/history_options.h"
#include "app/results_settings.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace atpl::app {

struct CommandLine {
    /// The data tree named with --data; it wins over VAD_ROOT.
    std::optional<std::filesystem::path> dataDir;
    /// --no-history, --export-history and --forget-history.
    HistoryOptions history;
    /// --results-server, --candidate-name and --candidate-number.
    ResultsOptions results;
    /// --check-start, left out of --help: the scripts' proof that the program
    /// comes up; it ends once the selection window is shown.
    bool checkStart = false;
    /// Set when the program should print output and end with exitCode instead
    /// of starting (--help, --version, a mistake on the command line).
    std::optional<int> exitCode;
    QString output;
    bool outputIsError = false;
};

/// Names the running program to the desktop: application name and version,
/// and the application id of its desktop entry and icon.
void identifyProgram();

/// Reads the arguments (the program name first).
CommandLine parseCommandLine(const QStringList& arguments);

/// The sample tree installed beside the program (programDir/../share/
/// atpl-practice/sample-tree), so that a relocated or unpacked package finds
/// its own; else buildTree, the one of the build.
std::filesystem::path bundledSampleTree(const std::filesystem::path& programDir,
                                        const std::filesystem::path& buildTree);

/// Why a tree named on the command line cannot be used (it does not exist, is
/// no folder or has no catalogue), naming the folder; nothing when it can.
std::optional<QString> namedTreeProblem(const std::filesystem::path& directory);

} // namespace atpl::app
