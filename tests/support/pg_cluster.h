// The throw-away PostgreSQL cluster of the tests (scripts/pg-test-cluster.sh):
// the shared one the ctest fixture pg_cluster starts for a build tree, or one a
// test starts for itself when it stops and restarts the server. Link
// atpl_pg_cluster_support for the script's path and the shared cluster's state.
#pragma once

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <string>

namespace atpl::test {

struct PgCluster {
    QString stateDir;
    QString socket;
    QString superuser;
    int port = 0;
    /// Empty when the cluster can be used; else why not, in words.
    QString problem;

    [[nodiscard]] bool available() const { return problem.isEmpty(); }

    /// The superuser over the local socket (no password).
    [[nodiscard]] QString superuserUri(const QString& database) const {
        return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
            .arg(superuser, database, socket)
            .arg(port);
    }
    /// A role over TCP on the loopback; its password comes from the password file.
    [[nodiscard]] QString tcpUri(const QString& role, const QString& database) const {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(role).arg(port).arg(database);
    }

    /// A connection of the superuser to database, named name (added once).
    [[nodiscard]] QSqlDatabase superuserConnection(const QString& name,
                                                   const QString& database) const {
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(socket);
        db.setPort(port);
        db.setUserName(superuser);
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.isOpen()) {
            db.open();
        }
        return db;
    }

    /// Drops database when it is there and creates it afresh, empty. Returns
    /// the reason when it could not.
    [[nodiscard]] QString recreateDatabase(const QString& database) const {
        const QString name = QStringLiteral("pg-admin-") + QUuid::createUuid().toString();
        QString failure;
        {
            QSqlDatabase db = superuserConnection(name, QStringLiteral("postgres"));
            if (!db.isOpen()) {
                failure = db.lastError().text();
            } else {
                QSqlQuery q(db);
                for (const QString& sql :
                     {QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database),
                      QStringLiteral("CREATE DATABASE \"%1\"").arg(database)}) {
                    if (failure.isEmpty() && !q.exec(sql)) {
                        failure = q.lastError().text();
                    }
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return failure;
    }
};

/// Runs scripts/pg-test-cluster.sh with args; its output (both streams) goes
/// to output. False when it fails or outlives timeoutMs.
inline bool RunPgClusterScript(const QStringList& args, QString* output = nullptr,
                               int timeoutMs = 120000) {
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(ATPL_PG_CLUSTER_SCRIPT), args);
    const bool finished = script.waitForFinished(timeoutMs);
    if (!finished) {
        script.kill();
        script.waitForFinished(5000);
    }
    if (output != nullptr) {
        *output = QString::fromUtf8(script.readAll());
    }
    return finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

/// The cluster whose state the script keeps in stateDir.
inline PgCluster ReadPgCluster(const QString& stateDir) {
    PgCluster cluster;
    cluster.stateDir = stateDir;
    QFile env(stateDir + QStringLiteral("/cluster.env"));
    if (!env.open(QIODevice::ReadOnly)) {
        cluster.problem =
            QStringLiteral("no PostgreSQL test cluster runs (%1 is missing; the ctest "
                           "fixture pg_cluster starts one)")
                .arg(env.fileName());
        return cluster;
    }
    for (const QByteArray& rawLine : env.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine);
        const auto eq = line.indexOf(u'=');
        if (eq < 0) {
            continue;
        }
        QString value = line.mid(eq + 1);
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\'')) {
            value = value.mid(1, value.size() - 2);
        }
        const QString key = line.left(eq);
        if (key == QLatin1String("PG_CLUSTER_SOCKET")) {
            cluster.socket = value;
        } else if (key == QLatin1String("PG_CLUSTER_SUPERUSER")) {
            cluster.superuser = value;
        } else if (key == QLatin1String("PG_CLUSTER_PORT")) {
            cluster.port = value.toInt();
        }
    }
    if (cluster.socket.isEmpty() || cluster.superuser.isEmpty() || cluster.port == 0) {
        cluster.problem = env.fileName() + QStringLiteral(" does not say where the cluster is");
    }
    return cluster;
}

/// The cluster of the ctest fixture pg_cluster.
inline PgCluster SharedPgCluster() {
    return ReadPgCluster(QStringLiteral(ATPL_PG_CLUSTER_STATE));
}

/// Adds role's password (its ':' and '\' escaped) for the loopback on port
/// to the password file passFile, which only its owner may read. False when it
/// cannot be opened.
inline bool AppendPgPassword(const QString& passFile, int port, const QString& role,
                             const QString& password) {
    QFile file(passFile);
    if (!file.open(QIODevice::Append)) {
        return false;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QString escaped = password;
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u':', QLatin1String("\\:"));
    file.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n").arg(port).arg(role, escaped).toUtf8());
    return true;
}

/// A cluster of the test's own, stopped when the test ends however it ends.
class OwnPgCluster {
public:
    OwnPgCluster() {
        QString output;
        started_ = RunPgClusterScript({QStringLiteral("start"), state_.path()}, &output);
        output_ = output.toStdString();
    }
    ~OwnPgCluster() { RunPgClusterScript({QStringLiteral("stop"), state_.path()}); }
    OwnPgCluster(const OwnPgCluster&) = delete;
    OwnPgCluster& operator=(const OwnPgCluster&) = delete;

    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] const std::string& output() const { return output_; }
    [[nodiscard]] PgCluster cluster() const { return ReadPgCluster(state_.path()); }
    bool run(const char* command) {
        return RunPgClusterScript({QString::fromLatin1(command), state_.path()});
    }

private:
    QTemporaryDir state_;
    bool started_ = false;
    std::string output_;
};

/// Closes db, when it is a connection, and removes it.
inline void RemoveConnection(QSqlDatabase& db) {
    if (db.isValid()) {
        const QString name = db.connectionName();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace atpl::test
