#include "history/postgres_connection.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

namespace atpl::pg {
namespace {

// A conninfo value in single quotes, as libpq reads them.
QString quoteValue(QString value) {
    // Backslashes are escaped before quotes, so the backslashes added for quotes are not doubled:
    // O'Brien becomes 'O\'Brien'.
    value.replace(u'\\', QLatin1String("\\\\"));
    value.replace(u'\'', QLatin1String("\\'"));
    return u'\'' + value + u'\'';
}

// libpq's connection under db, or null. The driver hands it out as PGconn*,
// a name the metatype system knows by the struct's own name.
PGconn* connectionOf(const QSqlDatabase& db) {
    if (!db.isOpen() || db.driver() == nullptr) {
        return nullptr;
    }
    const QVariant handle = db.driver()->handle();
    // Any other handle type, or an invalid handle, gives null instead of a wrong cast.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 &&
                              qstrcmp(handle.typeName(), "pg_conn*") != 0)) {
        return nullptr;
    }
    return *static_cast<PGconn* const*>(handle.constData());
}

} // namespace

ConnectOptions ConnectOptionsFor(const QString& uri, std::chrono::seconds timeout,
                                 const QString& applicationName) {
    ConnectOptions result;
    if (!uri.startsWith(QLatin1String("postgresql://")) &&
        !uri.startsWith(QLatin1String("postgres://"))) {
        result.problem = "not a PostgreSQL address (postgresql://user@host/database)";
        return result;
    }
    char* error = nullptr;
    const QByteArray utf8 = uri.toUtf8();
    // The unique_ptr frees libpq's option array on every return below.
    const std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> parsed(
        PQconninfoParse(utf8.constData(), &error), PQconninfoFree);
    if (!parsed) {
        std::string why = error != nullptr ? error : "out of memory";
        PQfreemem(error);
        // Trailing newlines and spaces in libpq's message are dropped before it goes into the
        // sentence.
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
            why.pop_back();
        }
        result.problem = "not a usable PostgreSQL address: " + why;
        return result;
    }
    // A limit below one second is raised to one: 0s gives connect_timeout=1 and 1000 ms for the
    // others.
    const long long seconds = std::max<long long>(1, timeout.count());
    QStringList options;
    QString serverOptions;
    // libpq ends the array with an entry whose keyword is null. Options absent from the address
    // have a null val and are skipped.
    for (const PQconninfoOption* option = parsed.get(); option->keyword != nullptr; ++option) {
        if (option->val == nullptr) {
            continue;
        }
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == QLatin1String("password")) {
            result.problem = kPasswordInUri;
            return result;
        }
        // The driver splits its options at semicolons.
        if (value.contains(u';')) {
            result.problem = "the address's " + keyword.toStdString() +
                             " holds a semicolon, which the database driver cannot pass on";
            return result;
        }
        if (keyword == QLatin1String("connect_timeout") ||
            keyword == QLatin1String("tcp_user_timeout") ||
            keyword == QLatin1String("application_name")) {
            continue; // set below
        }
        if (keyword == QLatin1String("options")) {
            // The address's own server options are kept, with a trailing space, ahead of the -c
            // settings added below.
            serverOptions = value + u' ';
            continue;
        }
        // Every value from the address is single-quoted for libpq.
        options.append(keyword + u'=' + quoteValue(value));
    }
    const QString ms = QString::number(seconds * 1000);
    options.append(QStringLiteral("connect_timeout=") + QString::number(seconds));
    // A server that stops answering mid-send is given up on after the same time.
    options.append(QStringLiteral("tcp_user_timeout=") + ms);
    options.append(QStringLiteral("application_name=") + quoteValue(applicationName));
    options.append(QStringLiteral("options=") +
                   quoteValue(serverOptions + QStringLiteral("-c statement_timeout=") + ms +
                              QStringLiteral(" -c lock_timeout=") + ms));
    // QPSQL takes the options as one semicolon-separated string, which is why semicolons in values
    // were refused.
    result.options = options.join(u';');
    return result;
}

std::optional<std::string> Open(const QString& name, const QString& options) {
    // An existing connection of this name is reused without opening it; otherwise a QPSQL one is
    // added.
    QSqlDatabase db = QSqlDatabase::contains(name)
                          ? QSqlDatabase::database(name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isValid()) {
        return std::string("Qt's PostgreSQL driver (QPSQL) is not installed");
    }
    // Closing first makes the new options apply on the open that follows.
    db.close();
    db.setConnectOptions(options);
    if (!db.open()) {
        return Describe(db.lastError());
    }
    return std::nullopt;
}

bool IsBroken(const QSqlDatabase& db) {
    const PGconn* conn = connectionOf(db);
    // A connection with no reachable libpq handle counts as broken too.
    return conn == nullptr || PQstatus(conn) != CONNECTION_OK;
}

bool IsTransient(const QSqlError& error) {
    const QString state = error.nativeErrorCode();
    if (state.isEmpty()) {
        return true; // no answer from the server at all
    }
    // Classes 08, 53 and 57P count as a whole; the others match exact SQLSTATEs. Any other code is
    // a lasting error.
    return state.startsWith(QLatin1String("08")) ||  // connection exception
           state.startsWith(QLatin1String("53")) ||  // insufficient resources
           state.startsWith(QLatin1String("57P")) || // shutting down, cannot connect now
           state == QLatin1String("57014") ||        // statement timeout
           state == QLatin1String("55P03") ||        // lock not available
           state == QLatin1String("40001") ||        // serialization failure
           state == QLatin1String("40P01");          // deadlock
}

std::string Describe(const QSqlError& error) {
    // The server's text is preferred, with Qt's text as the fallback. A timeout reads like "...
    // (SQLSTATE 57014)".
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) {
        text = error.text().trimmed();
    }
    if (!error.nativeErrorCode().isEmpty()) {
        text += QStringLiteral(" (SQLSTATE ") + error.nativeErrorCode() + u')';
    }
    return text.toStdString();
}

Verifier EncryptPassword(const QSqlDatabase& db, const QString& role, const QString& password) {
    Verifier result;
    PGconn* conn = connectionOf(db);
    if (conn == nullptr) {
        result.problem = "not connected to PostgreSQL";
        return result;
    }
    // libpq computes the verifier for role with the algorithm named here, scram-sha-256.
    char* verifier = PQencryptPasswordConn(conn, password.toUtf8().constData(),
                                           role.toUtf8().constData(), "scram-sha-256");
    if (verifier == nullptr) {
        result.problem = PQerrorMessage(conn);
        return result;
    }
    // The verifier is copied before libpq's buffer is freed.
    result.verifier = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return result;
}

QString QuoteIdentifier(const QString& name) {
    QString quoted = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

bool IsPlainRoleName(const QString& name) {
    // The name must start with a lowercase letter or an underscore and may be at most 63
    // characters long, one plus 62. Names starting with pg_ are refused even when they match.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch() && !name.startsWith(QLatin1String("pg_"));
}

} // namespace atpl::pg
