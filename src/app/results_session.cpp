#include "app/results_session.h"

#include "history/postgres_results_server.h"
#include "history/sqlite_history.h"

#include <QSettings>

namespace atpl::app {

std::unique_ptr<ResultsServer> makeResultsServer(const QString& uri) {
    return std::make_unique<PostgresResultsServer>(uri);
}

std::unique_ptr<ResultsSender> startResults(const ResultsChoice& choice, SqliteHistory* history,
                                            QSettings& settings, const AskCandidate& ask,
                                            const ServerMaker& makeServer,
                                            const ResultsSender::Log& log) {
    if (history == nullptr || !choice.configured) {
        return nullptr;
    }
    history->queueForServer(true);
    if (choice.problem) {
        log(choice.problem->toStdString());
    }
    ResultsSettings results = choice.settings;
    if (choice.needsName()) {
        const std::optional<CandidateIdentity> given = ask(results.candidate);
        if (!given || given->name.isEmpty()) {
            return nullptr;
        }
        results.candidate = *given;
        keepCandidate(settings, results.candidate);
    }
    if (results.uri.isEmpty() || results.candidate.name.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<ResultsSender>(
        std::make_unique<SqliteOutbox>(history->path()),
        [makeServer, uri = results.uri] { return makeServer(uri); }, results.candidate, log);
}

} // namespace atpl::app
