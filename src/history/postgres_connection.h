// Connecting to a school's PostgreSQL through Qt SQL's QPSQL driver, for the
// sender and for atpl-results: the libpq URI turned into the driver's connect
// options, and what a failure means for trying again.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <chrono>
#include <optional>
#include <string>

namespace atpl::pg {

/// The message for a URI that carries its password.
inline constexpr const char* kPasswordInUri =
    "the password belongs in the password file (~/.pgpass or PGPASSFILE), not in the address";

/// The options of uri (a postgresql:// URI) as QPSQL connect options, with
/// connect_timeout, a time limit on every statement and application_name set
/// here; or why the uri cannot be used.
struct ConnectOptions {
    QString options;
    std::optional<std::string> problem;
};
ConnectOptions ConnectOptionsFor(const QString& uri, std::chrono::seconds timeout,
                                 const QString& applicationName);

/// Adds (or takes back) the QPSQL connection called name on the calling
/// thread and opens it with options. Returns the reason when it cannot.
std::optional<std::string> Open(const QString& name, const QString& options);

/// Whether libpq's connection under db is gone (the server closed it, or
/// never answered): the next use must connect again.
bool IsBroken(const QSqlDatabase& db);

/// Whether a statement that failed with error may succeed when tried again
/// later: the connection went away, the server is shutting down or short of
/// connections, or the statement gave way to another (deadlock, timeout).
bool IsTransient(const QSqlError& error);

/// The error in words, with its SQLSTATE.
std::string Describe(const QSqlError& error);

/// name as an SQL identifier in double quotes.
QString QuoteIdentifier(const QString& name);

/// Whether name may be given as a role name: lowercase letters, digits and
/// underscores, starting with a letter or an underscore, at most 63 bytes.
bool IsPlainRoleName(const QString& name);

/// password as the SCRAM verifier the server keeps for role, made here so
/// that the password itself never travels in a statement (nor in the
/// server's log); the reason when it cannot be made.
struct Verifier {
    QString verifier;
    std::optional<std::string> problem;
};
Verifier EncryptPassword(const QSqlDatabase& db, const QString& role, const QString& password);

} // namespace atpl::pg
