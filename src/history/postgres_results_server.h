// A school's results server on PostgreSQL (Qt SQL's QPSQL driver): each
// attempt goes in with its questions in one transaction, once under its uid
// and revision however often it is sent. The schema it writes to is made by
// results_schema.h (atpl-results init).
#pragma once

#include "history/results_server.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace atpl {

class PostgresResultsServer final : public ResultsServer {
public:
    /// uri: a libpq connection URI (postgresql://...); connectTimeout bounds every send.
    explicit PostgresResultsServer(QString uri,
                                   std::chrono::seconds connectTimeout = std::chrono::seconds(10));
    ~PostgresResultsServer() override;
    PostgresResultsServer(const PostgresResultsServer&) = delete;
    PostgresResultsServer& operator=(const PostgresResultsServer&) = delete;

    SendOutcome send(const Attempt& attempt, const CandidateIdentity& who) override;

    /// Why the uri cannot be used as given (a password in it, not a postgresql URI), else nothing.
    static std::optional<std::string> uriProblem(const QString& uri);

private:
    struct Connection;
    QString uri_;
    std::chrono::seconds connectTimeout_;
    std::unique_ptr<Connection> connection_;
};

} // namespace atpl
