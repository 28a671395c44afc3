#include "history/sqlite_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>
#include <unordered_map>
#include <utility>

namespace atpl {
namespace {

// Each entry brings a file from the version of its index to the next one.
// Entries are never changed once released: a new schema is a new entry.
const std::vector<std::vector<const char*>>& migrations() {
    static const std::vector<std::vector<const char*>> steps{
        // 0 -> 1: the first schema.
        {"CREATE TABLE attempt ("
         " id INTEGER PRIMARY KEY,"
         " finished_at TEXT NOT NULL,"
         " primary_area TEXT NOT NULL,"
         " test_name TEXT NOT NULL,"
         " pass_mark INTEGER NOT NULL,"
         " total_points INTEGER NOT NULL,"
         " marks INTEGER NOT NULL,"
         " percentage INTEGER NOT NULL,"
         " verdict TEXT NOT NULL,"
         " minutes_used REAL NOT NULL)",
         "CREATE TABLE question ("
         " attempt_id INTEGER NOT NULL REFERENCES attempt(id),"
         " position INTEGER NOT NULL,"
         " bank TEXT NOT NULL,"
         " number INTEGER NOT NULL,"
         " level TEXT NOT NULL,"
         " points TEXT NOT NULL,"
         " area_of_knowledge TEXT NOT NULL,"
         " outcome TEXT NOT NULL,"
         " PRIMARY KEY (attempt_id, position)) WITHOUT ROWID"},
    };
    return steps;
}

enum class Trouble { Locked, Damaged, Other };

struct SqlFailure {
    Trouble trouble;
    QString text;
};

SqlFailure failureOf(const QSqlError& error) {
    bool ok = false;
    // The primary SQLite result code: BUSY 5, LOCKED 6, CORRUPT 11, NOTADB 26.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    const Trouble trouble = !ok                        ? Trouble::Other
                            : code == 5 || code == 6   ? Trouble::Locked
                            : code == 11 || code == 26 ? Trouble::Damaged
                                                       : Trouble::Other;
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return {trouble, text};
}

/// One connection for one operation, removed with the object.
class Connection {
public:
    Connection(const QString& path, const QString& options)
        : name_(QStringLiteral("atpl-history-%1").arg(next_.fetch_add(1))) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        if (!db.open()) {
            error_ = db.lastError();
        }
    }
    ~Connection() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    [[nodiscard]] const std::optional<QSqlError>& openError() const { return error_; }

    /// Runs one statement; its failure is thrown.
    void run(const QString& statement) const {
        QSqlQuery query(db());
        if (!query.exec(statement)) {
            throw failureOf(query.lastError());
        }
    }

    /// The first column of the first row of a statement.
    [[nodiscard]] QVariant value(const QString& statement) const {
        QSqlQuery query(db());
        if (!query.exec(statement)) {
            throw failureOf(query.lastError());
        }
        return query.next() ? query.value(0) : QVariant();
    }

    [[nodiscard]] QSqlQuery prepare(const QString& statement) const {
        QSqlQuery query(db());
        if (!query.prepare(statement)) {
            throw failureOf(query.lastError());
        }
        return query;
    }

private:
    static inline std::atomic<int> next_{0};
    QString name_;
    std::optional<QSqlError> error_;
};

void exec(QSqlQuery& query) {
    if (!query.exec()) {
        throw failureOf(query.lastError());
    }
}

QString busyOption(std::chrono::milliseconds timeout) {
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(timeout.count());
}

std::string text(const QString& s) {
    return s.toStdString();
}

/// The version of the open file, brought up to date inside the open
/// transaction. A file of a later version is left as it is.
int migrate(const Connection& connection) {
    const int version = connection.value(QStringLiteral("PRAGMA user_version")).toInt();
    if (version == 0 &&
        connection.value(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() != 0) {
        // Tables but no version: some other program's database, not ours.
        throw SqlFailure{Trouble::Damaged, QStringLiteral("not a history file")};
    }
    const auto& steps = migrations();
    if (version >= static_cast<int>(steps.size())) {
        return version;
    }
    for (auto step = static_cast<std::size_t>(version); step < steps.size(); ++step) {
        for (const char* statement : steps[step]) {
            connection.run(QString::fromLatin1(statement));
        }
    }
    connection.run(QStringLiteral("PRAGMA user_version = %1").arg(steps.size()));
    return static_cast<int>(steps.size());
}

// A null text would be bound as NULL; every text column holds text.
void bindText(QSqlQuery& query, const QString& text) {
    query.addBindValue(text.isNull() ? QStringLiteral("") : text);
}

void bindSummary(QSqlQuery& query, const Attempt& attempt) {
    bindText(query, attempt.finishedAt.toUTC().toString(Qt::ISODate));
    bindText(query, attempt.primaryArea);
    bindText(query, attempt.testName);
    query.addBindValue(attempt.passMark);
    query.addBindValue(attempt.totalPoints);
    query.addBindValue(attempt.marks);
    query.addBindValue(attempt.percentage);
    bindText(query, attempt.verdict);
    query.addBindValue(attempt.minutesUsed);
}

std::int64_t writeAttempt(const Connection& connection, const Attempt& attempt,
                          std::optional<std::int64_t> replacing) {
    if (replacing) {
        QSqlQuery update = connection.prepare(QStringLiteral(
            "UPDATE attempt SET finished_at = ?, primary_area = ?, test_name = ?, pass_mark = ?,"
            " total_points = ?, marks = ?, percentage = ?, verdict = ?, minutes_used = ?"
            " WHERE id = ?"));
        bindSummary(update, attempt);
        update.addBindValue(QVariant::fromValue<qint64>(*replacing));
        exec(update);
        if (update.numRowsAffected() != 1) {
            // Forgotten meanwhile by another copy: kept as a new attempt.
            replacing.reset();
        } else {
            QSqlQuery remove =
                connection.prepare(QStringLiteral("DELETE FROM question WHERE attempt_id = ?"));
            remove.addBindValue(QVariant::fromValue<qint64>(*replacing));
            exec(remove);
        }
    }
    std::int64_t id = 0;
    if (replacing) {
        id = *replacing;
    } else {
        QSqlQuery insert = connection.prepare(QStringLiteral(
            "INSERT INTO attempt (finished_at, primary_area, test_name, pass_mark, total_points,"
            " marks, percentage, verdict, minutes_used) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        bindSummary(insert, attempt);
        exec(insert);
        id = insert.lastInsertId().toLongLong();
    }
    QSqlQuery question =
        connection.prepare(QStringLiteral("INSERT INTO question VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QuestionRecord& q : attempt.questions) {
        question.addBindValue(QVariant::fromValue<qint64>(id));
        question.addBindValue(q.position);
        bindText(question, q.bank);
        question.addBindValue(q.number);
        bindText(question, q.level);
        bindText(question, q.points);
        bindText(question, q.areaOfKnowledge);
        bindText(question, q.outcome);
        exec(question);
    }
    return id;
}

/// The damaged file moved to a name of its own beside it, with its journal;
/// nothing when it could not be moved.
std::optional<QString> setAside(const QString& path) {
    const QFileInfo info(path);
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = info.dir().filePath(QStringLiteral("history-damaged-%1.sqlite").arg(stamp));
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target =
            info.dir().filePath(QStringLiteral("history-damaged-%1-%2.sqlite").arg(stamp).arg(n));
    }
    if (!QFile::rename(path, target)) {
        return std::nullopt;
    }
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo::exists(journal)) {
        QFile::rename(journal, target + QStringLiteral("-journal"));
    }
    return target;
}

Attempt summaryFrom(const QSqlQuery& row) {
    Attempt attempt;
    attempt.id = row.value(0).toLongLong();
    attempt.finishedAt = QDateTime::fromString(row.value(1).toString(), Qt::ISODate).toUTC();
    attempt.primaryArea = row.value(2).toString();
    attempt.testName = row.value(3).toString();
    attempt.passMark = row.value(4).toInt();
    attempt.totalPoints = row.value(5).toInt();
    attempt.marks = row.value(6).toInt();
    attempt.percentage = row.value(7).toInt();
    attempt.verdict = row.value(8).toString();
    attempt.minutesUsed = row.value(9).toDouble();
    return attempt;
}

/// The attempts of the open file; thrown failures as everywhere.
std::vector<Attempt> readAttempts(const Connection& connection, const QString& primaryArea,
                                  std::size_t withQuestions) {
    std::vector<Attempt> attempts;
    if (connection.value(QStringLiteral("PRAGMA user_version")).toInt() != kHistorySchemaVersion) {
        // Nothing kept yet, or a file of another version: brought up to date
        // by the next attempt kept (reading never writes), or left alone.
        return attempts;
    }
    QSqlQuery summaries = connection.prepare(
        QStringLiteral("SELECT id, finished_at, primary_area, test_name, pass_mark, "
                       "total_points, marks, percentage, verdict, minutes_used FROM attempt") +
        (primaryArea.isEmpty() ? QString() : QStringLiteral(" WHERE primary_area = ?")) +
        QStringLiteral(" ORDER BY finished_at, id"));
    if (!primaryArea.isEmpty()) {
        summaries.addBindValue(primaryArea);
    }
    summaries.setForwardOnly(true);
    exec(summaries);
    while (summaries.next()) {
        attempts.push_back(summaryFrom(summaries));
    }
    summaries.finish();

    const std::size_t first = attempts.size() - std::min(attempts.size(), withQuestions);
    if (first == attempts.size()) {
        return attempts;
    }
    std::unordered_map<std::int64_t, std::size_t> index;
    QStringList ids;
    for (std::size_t i = first; i < attempts.size(); ++i) {
        index.emplace(attempts[i].id, i);
        ids.append(QString::number(attempts[i].id));
    }
    QString statement = QStringLiteral("SELECT attempt_id, position, bank, number, level, points, "
                                       "area_of_knowledge, outcome FROM question");
    if (first != 0 || !primaryArea.isEmpty()) {
        statement += QStringLiteral(" WHERE attempt_id IN (") + ids.join(',') + ')';
    }
    statement += QStringLiteral(" ORDER BY attempt_id, position");
    QSqlQuery questions = connection.prepare(statement);
    questions.setForwardOnly(true);
    exec(questions);
    while (questions.next()) {
        const auto found = index.find(questions.value(0).toLongLong());
        if (found == index.end()) {
            continue;
        }
        attempts[found->second].questions.push_back(
            {questions.value(1).toInt(), questions.value(2).toString(), questions.value(3).toInt(),
             questions.value(4).toString(), questions.value(5).toString(),
             questions.value(6).toString(), questions.value(7).toString()});
    }
    return attempts;
}

} // namespace

SqliteHistory::SqliteHistory(QString path, std::chrono::milliseconds busyTimeout)
    : path_(std::move(path)), busyTimeout_(busyTimeout) {}

QString SqliteHistory::defaultPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("history.sqlite"));
}

KeepOutcome SqliteHistory::keep(const Attempt& attempt, std::optional<std::int64_t> replacing) {
    const auto notKept = [](std::string reason) {
        return KeepOutcome{std::nullopt, NotKept{std::move(reason)}};
    };
    if (path_.isEmpty()) {
        return notKept("there is no per-user data folder to keep it in.");
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        return notKept("the folder " + text(folder) + " cannot be created.");
    }
    try {
        const Connection connection(path_, busyOption(busyTimeout_));
        if (connection.openError()) {
            throw failureOf(*connection.openError());
        }
        // Takes the write lock at once, so another copy's write is waited for
        // here rather than failing half-way.
        connection.run(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            if (const int version = migrate(connection); version != kHistorySchemaVersion) {
                connection.run(QStringLiteral("ROLLBACK"));
                return notKept("the history file " + text(path_) +
                               " was written by a later version of this program.");
            }
            const std::int64_t id = writeAttempt(connection, attempt, replacing);
            connection.run(QStringLiteral("COMMIT"));
            return {id, std::nullopt};
        } catch (const SqlFailure&) {
            QSqlQuery(connection.db()).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    } catch (const SqlFailure& failure) {
        switch (failure.trouble) {
        case Trouble::Locked:
            return notKept("the history file " + text(path_) +
                           " is in use by another program and stayed locked.");
        case Trouble::Damaged: {
            const std::optional<QString> aside = setAside(path_);
            if (!aside) {
                return notKept("the history file " + text(path_) +
                               " is damaged and could not be set aside.");
            }
            return notKept("the history file " + text(path_) + " is damaged (" +
                           text(failure.text) + "). It has been set aside as " + text(*aside) +
                           ", and the next result starts a new history.");
        }
        case Trouble::Other:
            break;
        }
        return notKept("the history file " + text(path_) + " cannot be written (" +
                       text(failure.text) + ").");
    }
}

std::vector<Attempt> SqliteHistory::attempts(const QString& primaryArea, int withQuestions) const {
    if (!QFileInfo::exists(path_)) {
        return {};
    }
    try {
        const Connection connection(path_, QStringLiteral("QSQLITE_OPEN_READONLY;") +
                                               busyOption(busyTimeout_));
        if (connection.openError()) {
            return {};
        }
        return readAttempts(connection, primaryArea,
                            static_cast<std::size_t>(std::max(withQuestions, 0)));
    } catch (const SqlFailure&) {
        return {};
    }
}

std::vector<Attempt> SqliteHistory::everything(std::string* error) const {
    if (!QFileInfo::exists(path_)) {
        return {};
    }
    try {
        const Connection connection(path_, QStringLiteral("QSQLITE_OPEN_READONLY;") +
                                               busyOption(busyTimeout_));
        if (connection.openError()) {
            throw failureOf(*connection.openError());
        }
        return readAttempts(connection, QString(), std::numeric_limits<std::size_t>::max());
    } catch (const SqlFailure& failure) {
        if (error != nullptr) {
            *error =
                "The history file " + text(path_) + " cannot be read (" + text(failure.text) + ").";
        }
        return {};
    }
}

std::optional<std::string> SqliteHistory::forget() const {
    for (const QString& file : {path_, path_ + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            return "The history file " + text(file) + " cannot be deleted.";
        }
    }
    return std::nullopt;
}

} // namespace atpl
