/*
 * Sends one attempt to a school's PostgreSQL results server. The public send rebuilds the connect
 * options from the URI on every call, then hands the work to a Connection. The Connection opens
 * its named QPSQL connection when needed, keeps its prepared inserts, and writes the attempt row
 * and all of its question rows in one transaction. ON CONFLICT DO NOTHING turns a repeated uid and
 * revision into zero affected rows, which is reported as AlreadyStored. Every failure goes through
 * one path that rolls back or closes and drops the prepared statements. A send on a kept
 * connection that proves dead is tried once more.
 */
#include "history/postgres_results_server.h"

#include "history/postgres_connection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>
#include <QVariant>

#include <map>
#include <utility>

namespace atpl {

// The connection belongs to the thread that first sends; it is made again
// after the server went away.
struct PostgresResultsServer::Connection {
    // Made unique in the constructor, so two server objects on one thread never share a
    // QSqlDatabase entry.
    QString name;
    // Empty until the first open. It is also set after a failed open when the driver registered
    // the name, so the destructor can still close and remove it.
    std::optional<QSqlDatabase> db;
    // Prepared once a connection and used again: the attempt's insert, and
    // the questions' insert by their number (a school's tests have a few sizes).
    std::optional<QSqlQuery> insertAttempt;
    // Keyed by question count, because the statement's VALUES list holds one row group per
    // question. At most kPreparedSizes entries are kept.
    std::map<std::size_t, QSqlQuery> insertQuestions;

    // Prepared queries belong to one connection handle. They are cleared whenever it is opened
    // again, or after a failure, so the next use prepares them afresh.
    void forgetStatements() {
        insertAttempt.reset();
        insertQuestions.clear();
    }

    /// One try at sending attempt (its uid checked) over this connection,
    /// connecting first when there is none.
    SendOutcome send(const QString& options, const Attempt& attempt, const CandidateIdentity& who);
};

namespace {

// candidate_role is left out so its column default (current_user) fills it. A repeated uid and
// revision inserts nothing, and send reads that from numRowsAffected().
constexpr const char* kInsertAttempt =
    "INSERT INTO atpl.attempts (uid, revision, candidate_name, candidate_number, finished_at, "
    "primary_area, test_name, pass_mark, total_points, marks, percentage, verdict, "
    "minutes_used, practice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT DO NOTHING";

// Only the head. send appends one group of eleven placeholders per question, so one statement
// carries every question row.
constexpr const char* kInsertQuestions =
    "INSERT INTO atpl.attempt_questions (uid, revision, position, bank, number, level, points, "
    "area_of_knowledge, outcome, chosen, seconds) VALUES ";

// The most question inserts kept prepared at once.
constexpr std::size_t kPreparedSizes = 8;

// A null QString becomes an empty text, while a non-null empty one passes unchanged.
QVariant text(const QString& value) {
    // Never NULL: the columns take an empty text for an empty one.
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

} // namespace

// Only names the connection. Nothing connects until the first send.
PostgresResultsServer::PostgresResultsServer(QString uri, std::chrono::seconds connectTimeout)
    : uri_(std::move(uri)), connectTimeout_(connectTimeout),
      connection_(std::make_unique<Connection>()) {
    connection_->name =
        QStringLiteral("atpl-results-server-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Queries and the handle are released before removeDatabase, because Qt expects no QSqlDatabase or
// QSqlQuery to be using a connection when it is removed.
PostgresResultsServer::~PostgresResultsServer() {
    if (connection_->db) {
        connection_->forgetStatements();
        connection_->db->close();
        connection_->db.reset();
        QSqlDatabase::removeDatabase(connection_->name);
    }
}

// The fixed timeout and empty application name serve only to run the URI checks. The built options
// are discarded.
std::optional<std::string> PostgresResultsServer::uriProblem(const QString& uri) {
    return pg::ConnectOptionsFor(uri, std::chrono::seconds(10), QString()).problem;
}

SendOutcome PostgresResultsServer::send(const Attempt& attempt, const CandidateIdentity& who) {
    const auto refused = [](std::string reason) {
        return SendOutcome{SendOutcome::Kind::Refused, std::move(reason)};
    };
    // QUuid yields null for text that is not a UUID and for the nil UUID, so both are refused
    // before any connection is made.
    if (QUuid(attempt.uid).isNull()) {
        return refused("the attempt has no id of its own (\"" + attempt.uid.toStdString() + "\")");
    }
    // Rebuilt on each send from the stored URI, so a URI problem is reported as Refused on every
    // send.
    const pg::ConnectOptions options =
        pg::ConnectOptionsFor(uri_, connectTimeout_, QStringLiteral("atpl-practice"));
    if (options.problem) {
        return refused(*options.problem);
    }
    Connection& c = *connection_;
    // Only a connection carried over from an earlier send and still looking alive can have died
    // while idle. A fresh connection that fails means the server itself is not answering.
    const bool kept = c.db && !pg::IsBroken(*c.db);
    SendOutcome outcome = c.send(options.options, attempt, who);
    // A connection kept from an earlier send may have died while idle (the
    // server was restarted); libpq only finds out on using it. One more try
    // on a fresh connection: the attempt is stored once however often it goes.
    if (kept && outcome.kind == SendOutcome::Kind::Unreachable && (!c.db || pg::IsBroken(*c.db))) {
        outcome = c.send(options.options, attempt, who);
    }
    return outcome;
}

// One try: open if there is no connection or it is broken, begin a transaction, insert the
// attempt, then the questions, then commit. Any step's error goes through failed.
SendOutcome PostgresResultsServer::Connection::send(const QString& options, const Attempt& attempt,
                                                    const CandidateIdentity& who) {
    Connection& c = *this;
    if (!c.db || pg::IsBroken(*c.db)) {
        c.forgetStatements();
        if (const auto failure = pg::Open(c.name, options)) {
            if (QSqlDatabase::contains(c.name)) {
                c.db = QSqlDatabase::database(c.name, false);
            }
            return SendOutcome{SendOutcome::Kind::Unreachable, *failure};
        }
        c.db = QSqlDatabase::database(c.name, false);
    }
    QSqlDatabase& database = *c.db;

    // Whatever went wrong: the connection is dropped when it broke, so that
    // the next send connects afresh.
    const auto failed = [&](const QSqlError& error) {
        // broken is read before rollback or close change anything. A broken connection or a
        // transient error is Unreachable, worth sending again; anything else, such as a missing
        // right or column, is Refused.
        const bool broken = pg::IsBroken(database);
        const std::string reason = pg::Describe(error);
        if (!broken) {
            database.rollback();
        } else {
            database.close();
        }
        c.forgetStatements();
        return SendOutcome{broken || pg::IsTransient(error) ? SendOutcome::Kind::Unreachable
                                                            : SendOutcome::Kind::Refused,
                           reason};
    };

    if (!database.transaction()) {
        return failed(database.lastError());
    }
    // Prepared on the first send over this handle and reused until forgetStatements clears it.
    if (!c.insertAttempt) {
        QSqlQuery prepared(database);
        prepared.setForwardOnly(true);
        if (!prepared.prepare(QString::fromLatin1(kInsertAttempt))) {
            return failed(prepared.lastError());
        }
        c.insertAttempt = std::move(prepared);
    }
    QSqlQuery& q = *c.insertAttempt;
    int column = 0;
    // Written in canonical form without braces, so a uid given with braces or in upper case lands
    // on the same row.
    const QString uid = QUuid(attempt.uid).toString(QUuid::WithoutBraces);
    // Bound by position in the column order of kInsertAttempt. finishedAt is converted to UTC
    // first.
    for (const QVariant& value :
         {QVariant(uid), QVariant(attempt.revision), text(who.name), text(who.number),
          QVariant(attempt.finishedAt.toTimeZone(QTimeZone::utc())), text(attempt.primaryArea),
          text(attempt.testName), QVariant(attempt.passMark), QVariant(attempt.totalPoints),
          QVariant(attempt.marks), QVariant(attempt.percentage), text(attempt.verdict),
          QVariant(attempt.minutesUsed), QVariant(attempt.practice)}) {
        q.bindValue(column++, value);
    }
    if (!q.exec()) {
        return failed(q.lastError());
    }
    // Zero rows means ON CONFLICT skipped the attempt: the server already has it, so its questions
    // are not sent, and the empty transaction is rolled back.
    if (q.numRowsAffected() == 0) {
        database.rollback();
        return SendOutcome{SendOutcome::Kind::AlreadyStored, {}};
    }
    if (!attempt.questions.empty()) {
        // Example: a 40-question attempt prepares a statement with 40 groups (440 placeholders),
        // kept under key 40 for the next attempt of that size.
        const std::size_t size = attempt.questions.size();
        auto prepared = c.insertQuestions.find(size);
        if (prepared == c.insertQuestions.end()) {
            QString sql = QString::fromLatin1(kInsertQuestions);
            const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (std::size_t i = 0; i < size; ++i) {
                sql += (i == 0 ? QString() : QStringLiteral(", ")) + row;
            }
            QSqlQuery questions(database);
            questions.setForwardOnly(true);
            if (!questions.prepare(sql)) {
                return failed(questions.lastError());
            }
            // With eight sizes already held, all of them are dropped before the new one is added.
            if (c.insertQuestions.size() >= kPreparedSizes) {
                c.insertQuestions.clear();
            }
            prepared = c.insertQuestions.emplace(size, std::move(questions)).first;
        }
        QSqlQuery& questions = prepared->second;
        // Positions run across rows: question k fills placeholders 11k to 11k+10.
        column = 0;
        for (const QuestionRecord& question : attempt.questions) {
            // A missing chosen or seconds is bound as a typed null, so the nullable columns get
            // NULL.
            for (const QVariant& value :
                 {QVariant(uid), QVariant(attempt.revision), QVariant(question.position),
                  text(question.bank), QVariant(question.number), text(question.level),
                  text(question.points), text(question.areaOfKnowledge), text(question.outcome),
                  question.chosen ? text(*question.chosen)
                                  : QVariant(QMetaType::fromType<QString>()),
                  question.seconds ? QVariant(*question.seconds)
                                   : QVariant(QMetaType::fromType<double>())}) {
                questions.bindValue(column++, value);
            }
        }
        if (!questions.exec()) {
            return failed(questions.lastError());
        }
    }
    // A failed commit goes through failed like any other step.
    if (!database.commit()) {
        return failed(database.lastError());
    }
    return SendOutcome{SendOutcome::Kind::Stored, {}};
}

} // namespace atpl
