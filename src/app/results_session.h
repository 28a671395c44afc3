// A session's sending to a school's results server, set up before the first
// window opens.
#pragma once

#include "app/results_sender.h"
#include "app/results_settings.h"

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace atpl {
class SqliteHistory;
}

namespace atpl::app {

/// Asks the candidate for a name and number, the known ones filled in;
/// nothing when they decline.
using AskCandidate =
    std::function<std::optional<CandidateIdentity>(const CandidateIdentity& known)>;
/// The server at a usable uri.
using ServerMaker = std::function<std::unique_ptr<ResultsServer>(const QString& uri)>;

/// The school's PostgreSQL server at uri, connected on first use.
std::unique_ptr<ResultsServer> makeResultsServer(const QString& uri);

/// The attempts kept from now on wait in history's outbox when a server is
/// configured, even one that cannot be used as named (why is logged). When
/// the server can be used and no name is known, ask asks for it and the
/// answer is kept in settings. The sender, started, when there is a server
/// and a name; else nothing, and the attempts wait for a later session.
/// Without a history (nullptr) nothing is sent.
std::unique_ptr<ResultsSender> startResults(const ResultsChoice& choice, SqliteHistory* history,
                                            QSettings& settings, const AskCandidate& ask,
                                            const ServerMaker& makeServer,
                                            const ResultsSender::Log& log);

} // namespace atpl::app
