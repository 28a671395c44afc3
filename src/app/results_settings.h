// Where the candidate's results are sent: a school's results server named in
// the settings file ([results] server, candidate_name, candidate_number) of
// the user or, below it, of the machine, each overridden by its option
// (--results-server URI, --candidate-name NAME, --candidate-number N).
#pragma once

#include "history/results_server.h"

#include <QString>

#include <memory>
#include <optional>

class QCommandLineParser;
class QSettings;

namespace atpl::app {

/// The options given on the command line; nothing where one is not given.
struct ResultsOptions {
    std::optional<QString> server;
    std::optional<QString> candidateName;
    std::optional<QString> candidateNumber;
};

void addResultsOptions(QCommandLineParser& parser);
ResultsOptions resultsOptionsFrom(const QCommandLineParser& parser);

/// The program's settings: the user's file, read over the machine's
/// (~/.config/atpl-practice/atpl-practice.conf over
/// /etc/xdg/atpl-practice/atpl-practice.conf).
std::unique_ptr<QSettings> openProgramSettings();

/// What the settings hold under [results].
struct StoredResults {
    QString server;
    QString candidateName;
    QString candidateNumber;
};
StoredResults readStoredResults(const QSettings& settings);

/// Keeps the name and number the candidate gave, in the user's file.
void keepCandidate(QSettings& settings, const CandidateIdentity& who);

/// The server and candidate the program goes on with.
struct ResultsChoice {
    /// uri empty: no server, or none that can be used.
    ResultsSettings settings;
    /// A server is named, usable or not: kept attempts wait to be sent to it.
    bool configured = false;
    /// Why the server named cannot be used, for standard error.
    std::optional<QString> problem;

    /// The candidate is to be asked for their name before the first window.
    [[nodiscard]] bool needsName() const {
        return !settings.uri.isEmpty() && settings.candidate.name.isEmpty();
    }
};

/// Each option over its setting; an option given empty clears it. A server
/// whose uri cannot be used is left out, with the problem.
ResultsChoice resolveResults(const StoredResults& stored, const ResultsOptions& options);

/// Why uri cannot be used as a results server's address (a password in it,
/// not a PostgreSQL connection URI), or nothing.
std::optional<QString> resultsUriProblem(const QString& uri);

} // namespace atpl::app
