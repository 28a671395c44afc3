#include "app/results_session.h"

#include "app/results_module.h"
#include "history/sqlite_history.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>

namespace atpl::app {

namespace {

/// Stands in for the server when the module cannot be loaded: every send
/// waits for a later start.
class MissingModule final : public ResultsServer {
public:
    // Reporting Unreachable rather than Refused ends each round at its first attempt, and the
    // sender's log gives the reason only once.
    explicit MissingModule(std::string why) : why_(std::move(why)) {}
    SendOutcome send(const Attempt& /*attempt*/, const CandidateIdentity& /*who*/) override {
        return {SendOutcome::Kind::Unreachable, why_};
    }

private:
    std::string why_;
};

} // namespace

std::unique_ptr<ResultsServer> makeResultsServer(const QString& uri) {
    // Installed beside the program's own libraries; else the build's.
    const QString installed =
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("../lib/atpl-practice/" ATPL_RESULTS_MODULE_NAME));
    // The installed path is tried first; when no file is there, the path the build defined is used
    // instead.
    QLibrary module(QFileInfo::exists(installed) ? installed
                                                 : QStringLiteral(ATPL_RESULTS_MODULE_BUILT));
    // Never unloaded: the server's code stays while the program runs.
    auto make = reinterpret_cast<MakeServerEntry>(module.resolve(kMakeServerEntry));
    // A missing file and a missing entry point both end here, with QLibrary's error text as the
    // reason.
    if (make == nullptr) {
        return std::make_unique<MissingModule>("the program's PostgreSQL part cannot be loaded: " +
                                               module.errorString().toStdString());
    }
    // The module hands back a new server, and the unique_ptr takes ownership of it here.
    return std::unique_ptr<ResultsServer>(make(&uri));
}

std::unique_ptr<ResultsSender> startResults(const ResultsChoice& choice, SqliteHistory* history,
                                            QSettings& settings, const AskCandidate& ask,
                                            const ServerMaker& makeServer,
                                            const ResultsSender::Log& log) {
    if (history == nullptr || !choice.configured) {
        return nullptr;
    }
    // Queueing starts as soon as a server is configured, before the uri or name is checked, so
    // attempts kept this session wait even when no sender starts.
    history->queueForServer(true);
    // A problem leaves settings.uri empty, so needsName() is false and the uri check below returns
    // nothing after the reason is logged.
    if (choice.problem) {
        log(choice.problem->toStdString());
    }
    ResultsSettings results = choice.settings;
    if (choice.needsName()) {
        const std::optional<CandidateIdentity> given = ask(results.candidate);
        // A declined prompt or an empty name starts no sender, and nothing is kept in settings.
        if (!given || given->name.isEmpty()) {
            return nullptr;
        }
        results.candidate = *given;
        keepCandidate(settings, results.candidate);
    }
    if (results.uri.isEmpty() || results.candidate.name.isEmpty()) {
        return nullptr;
    }
    // The factory copies makeServer and the uri, so the server is made later on the sender's
    // thread, at its first round with attempts waiting.
    return std::make_unique<ResultsSender>(
        std::make_unique<SqliteOutbox>(history->path()),
        [makeServer, uri = results.uri] { return makeServer(uri); }, results.candidate, log);
}

} // namespace atpl::app
