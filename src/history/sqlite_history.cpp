/*
 * Keeps test attempts and their per-question results in an SQLite file, reads them back, and
 * tracks which attempts still wait to be sent to a results server. Every write goes through
 * writeOne. It makes the file owner-only, opens a uniquely named Connection, takes the write lock,
 * brings the schema up to the last migration and stores the attempt, all in one transaction. Reads
 * open the existing file with mode=rw and never migrate; they read older schemas through the
 * column substitutes in summaryColumns and questionColumns. keep turns each SqlFailure's Trouble
 * into an outcome: a locked or full file holds the attempt in memory under a token for keepHeld to
 * retry, and a damaged file is set aside so a new one can start.
 */
#include "history/sqlite_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <unordered_map>
#include <utility>

namespace atpl {
namespace {

// Each entry brings a file from the version of its index to the next one.
// Entries are never changed once released: a new schema is a new entry.
const std::vector<std::vector<const char*>>& migrations() {
    // Indexed by the version a file starts from: a file at version v runs every entry from v
    // onward, and user_version is then set to the number of entries.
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
        // 1 -> 2: the stored answer chosen and the seconds on screen, per
        // question; NULL for the questions kept before.
        {"ALTER TABLE question ADD COLUMN answer_chosen TEXT",
         "ALTER TABLE question ADD COLUMN seconds_shown REAL"},
        // 2 -> 3: practice attempts apart from the catalogue's tests; the
        // attempts kept before are the catalogue's.
        {"ALTER TABLE attempt ADD COLUMN practice INTEGER NOT NULL DEFAULT 0"},
        // 3 -> 4: each attempt's own id wherever it is sent (a version-4 UUID,
        // given here to the attempts kept before), how often it was marked
        // again, and the outbox of attempts not yet delivered to a results
        // server. The attempts kept before stay out of the outbox: they were
        // kept when nobody had asked for them to be sent anywhere.
        {"ALTER TABLE attempt ADD COLUMN uid TEXT",
         "ALTER TABLE attempt ADD COLUMN revision INTEGER NOT NULL DEFAULT 0",
         "UPDATE attempt SET uid = lower(hex(randomblob(16)))",
         "UPDATE attempt SET uid = substr(uid, 1, 8) || '-' || substr(uid, 9, 4) || '-4' ||"
         " substr(uid, 14, 3) || '-' || substr('89ab', 1 + unicode(substr(uid, 17, 1)) % 4, 1) ||"
         " substr(uid, 18, 3) || '-' || substr(uid, 21, 12)",
         "CREATE UNIQUE INDEX attempt_uid ON attempt (uid)",
         "CREATE TABLE outbox ("
         " uid TEXT PRIMARY KEY,"
         " revision INTEGER NOT NULL) WITHOUT ROWID"},
    };
    return steps;
}

// The kinds of failure that keep and unreadable treat differently; Later and some Damaged cases
// are raised by migrate and readableVersion rather than by SQLite.
enum class Trouble { Locked, Full, Damaged, Later, Other };

// Owner read and write only; ownFolder adds ExeOwner so that the folder can be entered.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Thrown by the helpers below; keep, keepHeld and the reading methods catch it and turn it into a
// result or a message.
struct SqlFailure {
    Trouble trouble;
    QString text;
};

SqlFailure failureOf(const QSqlError& error) {
    // ok turns false when the driver gives no numeric code, and such a failure becomes Other.
    bool ok = false;
    // The primary SQLite result code: BUSY 5, LOCKED 6, IOERR 10, CORRUPT 11,
    // FULL 13, NOTADB 26. A write refused by the file system (a full disk, a
    // file-size limit) comes as IOERR or FULL.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    // The mask keeps the primary code from an extended one: 261 & 0xff is 5, so Locked.
    const Trouble trouble = !ok                        ? Trouble::Other
                            : code == 5 || code == 6   ? Trouble::Locked
                            : code == 10 || code == 13 ? Trouble::Full
                            : code == 11 || code == 26 ? Trouble::Damaged
                                                       : Trouble::Other;
    // The driver's own message when there is one, else Qt's combined text; keep and unreadable put
    // it into the text shown to the user.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return {trouble, text};
}

/// One connection for one operation, removed with the object.
class Connection {
public:
    // Each instance registers under a fresh name from next_, so two live connections never share
    // Qt's named handle. A failed open is stored rather than thrown, and callers check openError
    // before using db().
    Connection(const QString& path, const QString& options)
        : name_(QStringLiteral("atpl-history-%1").arg(next_.fetch_add(1))) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        if (!db.open()) {
            error_ = db.lastError();
        }
    }
    // The handle copy lives in its own block so that it is gone before removeDatabase, which would
    // otherwise find the connection still in use. Queries made from this Connection must be
    // destroyed first too; the callers declare them after it in the same scope.
    ~Connection() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Looked up by name with open false, so a connection that failed to open is not opened again
    // here.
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
        // No row gives an invalid QVariant, which reads as 0 or false through toInt and toBool.
        return query.next() ? query.value(0) : QVariant();
    }

    // Returned with nothing bound; callers bind with addBindValue in the order of the
    // placeholders.
    [[nodiscard]] QSqlQuery prepare(const QString& statement) const {
        QSqlQuery query(db());
        if (!query.prepare(statement)) {
            throw failureOf(query.lastError());
        }
        return query;
    }

private:
    // Shared by every Connection in the process; fetch_add hands each one a distinct number.
    static inline std::atomic<int> next_{0};
    QString name_;
    std::optional<QSqlError> error_;
};

// The counterpart of run for prepared queries, throwing the same way.
void exec(QSqlQuery& query) {
    if (!query.exec()) {
        throw failureOf(query.lastError());
    }
}

// SQLite waits this long for another connection's lock before reporting BUSY; 2000 ms gives
// QSQLITE_BUSY_TIMEOUT=2000.
QString busyOption(std::chrono::milliseconds timeout) {
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(timeout.count());
}

/// Opens an existing file for reading. Opened for writing, though nothing is
/// written, so that SQLite can roll back a write cut short (a journal left
/// beside the file); a file opened read-only would refuse to be read then.
/// Never creates the file.
QString readingName(const QString& path) {
    // FullyEncoded escapes characters such as ? or # in the path, which the URI parser would
    // otherwise take as the start of the query or fragment.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?mode=rw");
}

// Paired with readingName: the URI form of the name is only understood with QSQLITE_OPEN_URI.
QString readingOptions(std::chrono::milliseconds timeout) {
    return QStringLiteral("QSQLITE_OPEN_URI;") + busyOption(timeout);
}

/// The folder of the history, made if missing; only its owner may enter it.
bool ownFolder(const QString& folder) {
    // mkpath also succeeds when the folder already exists; a failure to tighten the permissions
    // after it is ignored.
    if (!QDir().mkpath(folder)) {
        return false;
    }
    QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);
    return true;
}

/// The history file, made empty if missing, readable by its owner alone.
/// SQLite gives the journal the file's own permissions.
void ownFile(const QString& path) {
    // Something other than a file at the path is left untouched, and the open that follows then
    // fails.
    if (const QFileInfo info(path); info.exists()) {
        if (info.isFile()) {
            QFile::setPermissions(path, kOwnerOnly);
        }
        return;
    }
    // NewOnly refuses an existing file, so a file made by another copy between the check and here
    // is not truncated.
    QFile file(path);
    // Another copy may make it first; then only its permissions are set.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
        QFile::setPermissions(path, kOwnerOnly);
    }
}

std::string text(const QString& s) {
    return s.toStdString();
}

/// Brings the open file up to date inside the open transaction. A file of a
/// later version is left as it is and thrown.
void migrate(const Connection& connection) {
    // user_version is 0 both for a new empty file made by ownFile and for a database that never
    // set it; the table count tells them apart.
    const int version = connection.value(QStringLiteral("PRAGMA user_version")).toInt();
    if (version == 0 &&
        connection.value(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() != 0) {
        // Tables but no version: some other program's database, not ours.
        throw SqlFailure{Trouble::Damaged, QStringLiteral("not a history file")};
    }
    const auto& steps = migrations();
    // With the four entries here, a file at 4 is current and returns at once, one at 5 is refused,
    // and one at 2 runs entries 2 and 3 and is then set to 4.
    if (version > static_cast<int>(steps.size())) {
        throw SqlFailure{Trouble::Later, QStringLiteral("written by a later version")};
    }
    if (version == static_cast<int>(steps.size())) {
        return;
    }
    for (auto step = static_cast<std::size_t>(version); step < steps.size(); ++step) {
        for (const char* statement : steps[step]) {
            connection.run(QString::fromLatin1(statement));
        }
    }
    // Runs after every step, inside writeOne's transaction, so a failure in any step rolls back
    // the steps and the version together.
    connection.run(QStringLiteral("PRAGMA user_version = %1").arg(steps.size()));
}

// A null text would be bound as NULL; every text column holds text.
void bindText(QSqlQuery& query, const QString& text) {
    query.addBindValue(text.isNull() ? QStringLiteral("") : text);
}

// Binds the ten summary values in the column order shared by the UPDATE and the INSERT in
// writeAttempt; callers add their remaining values after these.
void bindSummary(QSqlQuery& query, const Attempt& attempt) {
    // Stored as ISO text in UTC, so ORDER BY finished_at follows time order.
    bindText(query, attempt.finishedAt.toUTC().toString(Qt::ISODate));
    bindText(query, attempt.primaryArea);
    bindText(query, attempt.testName);
    query.addBindValue(attempt.passMark);
    query.addBindValue(attempt.totalPoints);
    query.addBindValue(attempt.marks);
    query.addBindValue(attempt.percentage);
    bindText(query, attempt.verdict);
    query.addBindValue(attempt.minutesUsed);
    query.addBindValue(attempt.practice ? 1 : 0);
}

// Writes the summary, replaces the question rows and updates the outbox; replacing names an
// existing id, and queue says whether the attempt joins the outbox. Returns the stored id. It runs
// inside writeOne's transaction, so a failure part-way leaves nothing behind.
std::int64_t writeAttempt(const Connection& connection, const Attempt& attempt,
                          std::optional<std::int64_t> replacing, bool queue) {
    QString uid;
    int revision = 0;
    if (replacing) {
        // A further marking keeps the attempt's uid and counts one revision more.
        QSqlQuery update = connection.prepare(QStringLiteral(
            "UPDATE attempt SET finished_at = ?, primary_area = ?, test_name = ?, pass_mark = ?,"
            " total_points = ?, marks = ?, percentage = ?, verdict = ?, minutes_used = ?,"
            " practice = ?, revision = revision + 1 WHERE id = ? RETURNING uid, revision"));
        bindSummary(update, attempt);
        // Bound as qint64 so the id goes in as a 64-bit integer.
        update.addBindValue(QVariant::fromValue<qint64>(*replacing));
        exec(update);
        if (!update.next()) {
            // Forgotten meanwhile by another copy: kept as a new attempt.
            replacing.reset();
        } else {
            // uid and revision come from the row itself: marking again an attempt at revision 2
            // stores and returns 3.
            uid = update.value(0).toString();
            revision = update.value(1).toInt();
            // Releases the UPDATE's result before the next statement runs on the same connection.
            update.finish();
            // The old question rows go, and the loop below inserts the new ones under the same id.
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
        // An attempt that arrives with a uid keeps it and its revision; an empty uid gets a fresh
        // UUID without braces, the same form that migration 3 to 4 gives older rows.
        uid = attempt.uid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                    : attempt.uid;
        revision = attempt.revision;
        QSqlQuery insert = connection.prepare(QStringLiteral(
            "INSERT INTO attempt (finished_at, primary_area, test_name, pass_mark, total_points,"
            " marks, percentage, verdict, minutes_used, practice, uid, revision)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        bindSummary(insert, attempt);
        insert.addBindValue(uid);
        insert.addBindValue(revision);
        exec(insert);
        // Since id is an INTEGER PRIMARY KEY, the row id SQLite reports is the attempt's id.
        id = insert.lastInsertId().toLongLong();
    }
    // Prepared once and executed once for each question.
    QSqlQuery question = connection.prepare(
        QStringLiteral("INSERT INTO question (attempt_id, position, bank, number, level, points,"
                       " area_of_knowledge, outcome, answer_chosen, seconds_shown)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QuestionRecord& q : attempt.questions) {
        question.addBindValue(QVariant::fromValue<qint64>(id));
        question.addBindValue(q.position);
        bindText(question, q.bank);
        question.addBindValue(q.number);
        bindText(question, q.level);
        bindText(question, q.points);
        bindText(question, q.areaOfKnowledge);
        bindText(question, q.outcome);
        if (q.chosen) {
            bindText(question, *q.chosen);
        } else {
            // A typed null QVariant binds SQL NULL, unlike bindText, so a question without a
            // stored answer reads back as nullopt in questionFrom.
            question.addBindValue(QVariant(QMetaType::fromType<QString>()));
        }
        // The same for seconds: a missing value stays NULL, not 0.
        question.addBindValue(q.seconds ? QVariant(*q.seconds)
                                        : QVariant(QMetaType::fromType<double>()));
        exec(question);
    }
    // An attempt already waiting is sent as marked last, whether or not a
    // server is configured now.
    QSqlQuery outbox = connection.prepare(
        queue ? QStringLiteral("INSERT OR REPLACE INTO outbox (revision, uid) VALUES (?, ?)")
              : QStringLiteral("UPDATE outbox SET revision = ? WHERE uid = ?"));
    // Both statements take revision first and uid second, so one binding order serves them. With
    // queue set, an entry is added or its revision replaced; without it, only an existing entry
    // moves to the new revision and none is created.
    outbox.addBindValue(revision);
    outbox.addBindValue(uid);
    exec(outbox);
    return id;
}

// Prefix of set-aside copies; forget deletes every .sqlite file in the history's folder that
// starts with it.
const QString kDamagedPrefix = QStringLiteral("history-damaged-");

/// The damaged file moved to a name of its own beside it, with its journal,
/// both readable by the owner alone; nothing when it could not be moved.
std::optional<QString> setAside(const QString& path) {
    const QFileInfo info(path);
    // A UTC stamp to the second; two set-asides within the same second get -2, -3 and so on.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = info.dir().filePath(kDamagedPrefix + stamp + QStringLiteral(".sqlite"));
    // If history-damaged-<stamp>.sqlite exists, history-damaged-<stamp>-2.sqlite is tried next,
    // then -3.
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target =
            info.dir().filePath(kDamagedPrefix + QStringLiteral("%1-%2.sqlite").arg(stamp).arg(n));
    }
    // A failed rename leaves the damaged file where it is, and keep then reports the attempt as
    // not kept rather than writing over the file.
    if (!QFile::rename(path, target)) {
        return std::nullopt;
    }
    QFile::setPermissions(target, kOwnerOnly);
    // The journal moves with the copy so that SQLite can still roll the copy back when it is
    // opened; a failed move of the journal is not reported.
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo::exists(journal)) {
        QFile::rename(journal, target + QStringLiteral("-journal"));
        QFile::setPermissions(target + QStringLiteral("-journal"), kOwnerOnly);
    }
    return target;
}

/// The version of a file this program can read whole; thrown otherwise.
/// thorough checks every page of the file, as the export and forgetting do.
int readableVersion(const Connection& connection, bool thorough) {
    // Reading never migrates: an older file is read through the substitutes in summaryColumns and
    // questionColumns, and a version above kHistorySchemaVersion is refused.
    const int version = connection.value(QStringLiteral("PRAGMA user_version")).toInt();
    if (version > kHistorySchemaVersion) {
        throw SqlFailure{Trouble::Later, QStringLiteral("written by a later version")};
    }
    // The same test as in migrate. A version-0 file with no tables returns 0, which callers take
    // as nothing kept.
    if (version == 0 &&
        connection.value(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() != 0) {
        throw SqlFailure{Trouble::Damaged, QStringLiteral("not a history file")};
    }
    if (thorough) {
        // quick_check(1) stops at the first problem and returns its description, or a single row
        // reading ok.
        const QString check = connection.value(QStringLiteral("PRAGMA quick_check(1)")).toString();
        if (check != QLatin1String("ok")) {
            throw SqlFailure{Trouble::Damaged, check};
        }
    }
    return version;
}

// The attempt's columns in the order summaryFrom reads them, and the
// question's in the order questionFrom reads them; a column added since the
// first schema reads as its default (NULL for the question's) in a file that
// has not got it yet.
constexpr int kSummaryColumns = 13;

// Thirteen columns, matching kSummaryColumns and summaryFrom's indexes 0 to 12; table is the
// prefix a. or empty. For a version-2 file the last three are 0, '' and 0, so practice reads
// false, uid empty and revision 0.
QString summaryColumns(int version, const QString& table) {
    QStringList columns;
    for (const char* column : {"id", "finished_at", "primary_area", "test_name", "pass_mark",
                               "total_points", "marks", "percentage", "verdict", "minutes_used"}) {
        columns << table + QLatin1String(column);
    }
    columns << (version >= 3 ? table + QStringLiteral("practice") : QStringLiteral("0"));
    columns << (version >= 4 ? table + QStringLiteral("uid") : QStringLiteral("''"));
    columns << (version >= 4 ? table + QStringLiteral("revision") : QStringLiteral("0"));
    return columns.join(QStringLiteral(", "));
}

// Nine columns, read by questionFrom from a given offset; before version 2 the last two are NULL,
// so chosen and seconds stay nullopt.
QString questionColumns(int version, const QString& table) {
    QStringList columns;
    for (const char* column :
         {"position", "bank", "number", "level", "points", "area_of_knowledge", "outcome"}) {
        columns << table + QLatin1String(column);
    }
    columns << (version >= 2 ? table + QStringLiteral("answer_chosen") : QStringLiteral("NULL"));
    columns << (version >= 2 ? table + QStringLiteral("seconds_shown") : QStringLiteral("NULL"));
    return columns.join(QStringLiteral(", "));
}

/// The attempts with their questions, in one pass over both tables: the
/// attempt a joined to those of `from` (which names it "a"), with the
/// filter where, oldest first; read with eachJoined.
QString joinedSelect(int version, const QString& from, const QString& where = QString()) {
    // LEFT JOIN keeps attempts that have no questions, with their question columns all NULL.
    // Sorting on finished_at and then a.id keeps each attempt's rows together, and eachJoined
    // relies on that to split them.
    return QStringLiteral("SELECT ") + summaryColumns(version, QStringLiteral("a.")) +
           QStringLiteral(", ") + questionColumns(version, QStringLiteral("q.")) +
           QStringLiteral(" FROM ") + from +
           QStringLiteral(" LEFT JOIN question q ON q.attempt_id = a.id") +
           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
           QStringLiteral(" ORDER BY a.finished_at, a.id, q.position");
}

Attempt summaryFrom(const QSqlQuery& row) {
    Attempt attempt;
    attempt.id = row.value(0).toLongLong();
    // Parses the UTC text written by bindSummary; text that does not parse gives an invalid date
    // and time.
    attempt.finishedAt = QDateTime::fromString(row.value(1).toString(), Qt::ISODate).toUTC();
    attempt.primaryArea = row.value(2).toString();
    attempt.testName = row.value(3).toString();
    attempt.passMark = row.value(4).toInt();
    attempt.totalPoints = row.value(5).toInt();
    attempt.marks = row.value(6).toInt();
    attempt.percentage = row.value(7).toInt();
    attempt.verdict = row.value(8).toString();
    attempt.minutesUsed = row.value(9).toDouble();
    attempt.practice = row.value(10).toInt() != 0;
    attempt.uid = row.value(11).toString();
    attempt.revision = row.value(12).toInt();
    return attempt;
}

// first is 13 in a joined row, and 1 in readAttempts, where attempt_id comes first.
QuestionRecord questionFrom(const QSqlQuery& row, int first) {
    QuestionRecord q{row.value(first).toInt(),
                     row.value(first + 1).toString(),
                     row.value(first + 2).toInt(),
                     row.value(first + 3).toString(),
                     row.value(first + 4).toString(),
                     row.value(first + 5).toString(),
                     row.value(first + 6).toString(),
                     std::nullopt,
                     std::nullopt};
    // The two last columns may be NULL, both in files before version 2 and for questions stored
    // without them.
    if (!row.isNull(first + 7)) {
        q.chosen = row.value(first + 7).toString();
    }
    if (!row.isNull(first + 8)) {
        q.seconds = row.value(first + 8).toDouble();
    }
    return q;
}

/// Hands each attempt of a joinedSelect to each, an attempt in memory at a
/// time; failures thrown.
void eachJoined(QSqlQuery& rows, const std::function<void(const Attempt&)>& each) {
    // Forward only, so Qt does not keep the rows already read for scrolling back.
    rows.setForwardOnly(true);
    exec(rows);
    std::optional<Attempt> current;
    while (rows.next()) {
        const std::int64_t id = rows.value(0).toLongLong();
        // A new id ends the previous attempt: rows with ids 4, 4, 7 hand attempt 4 with two
        // questions to each when 7 appears, and attempt 7 after the loop.
        if (!current || current->id != id) {
            if (current) {
                each(*current);
            }
            current = summaryFrom(rows);
        }
        // A NULL position means the LEFT JOIN found no question row.
        if (!rows.isNull(kSummaryColumns)) {
            current->questions.push_back(questionFrom(rows, kSummaryColumns));
        }
    }
    // next() returns false on an error as well as at the end, and this check tells them apart.
    // Attempts already handed to each before an error stay handed.
    if (rows.lastError().isValid()) {
        throw failureOf(rows.lastError());
    }
    if (current) {
        each(*current);
    }
}

// The summaries of all attempts, or of one primary area, oldest first, with questions filled in
// only for the last withQuestions of them.
std::vector<Attempt> readAttempts(const Connection& connection, const QString& primaryArea,
                                  std::size_t withQuestions, bool thorough) {
    std::vector<Attempt> attempts;
    const int version = readableVersion(connection, thorough);
    if (version == 0) {
        // Nothing kept yet: the file is made by the next attempt kept.
        return attempts;
    }
    QSqlQuery summaries = connection.prepare(
        QStringLiteral("SELECT ") + summaryColumns(version, QString()) +
        QStringLiteral(" FROM attempt") +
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
    // Finishes the summary read before the question query runs.
    summaries.finish();

    // Ten attempts and withQuestions 3 give first 7, so attempts 7 to 9 get questions;
    // withQuestions 0, or no attempts at all, gives first equal to size, and the summaries return
    // alone.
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
    QString statement = QStringLiteral("SELECT attempt_id, ") +
                        questionColumns(version, QString()) + QStringLiteral(" FROM question");
    // When every attempt in the file gets questions, no filter is needed; otherwise the ids,
    // integers read from the file itself, are listed in the IN clause.
    if (first != 0 || !primaryArea.isEmpty()) {
        statement += QStringLiteral(" WHERE attempt_id IN (") + ids.join(',') + ')';
    }
    statement += QStringLiteral(" ORDER BY attempt_id, position");
    QSqlQuery questions = connection.prepare(statement);
    questions.setForwardOnly(true);
    exec(questions);
    while (questions.next()) {
        // Rows of attempts outside the index are skipped, which covers the unfiltered case.
        const auto found = index.find(questions.value(0).toLongLong());
        if (found == index.end()) {
            continue;
        }
        attempts[found->second].questions.push_back(questionFrom(questions, 1));
    }
    return attempts;
}

} // namespace

SqliteHistory::SqliteHistory(QString path, std::chrono::milliseconds busyTimeout)
    : path_(std::move(path)), busyTimeout_(busyTimeout) {}

// Empty when the platform has no writable app data folder; keep then reports that nothing could be
// kept.
QString SqliteHistory::defaultPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("history.sqlite"));
}

// Writes one attempt in its own connection and transaction and returns its id; an SqlFailure from
// any step is thrown after a rollback.
std::int64_t SqliteHistory::writeOne(const Attempt& attempt,
                                     std::optional<std::int64_t> replacing) const {
    // Made here with owner-only permissions, before SQLite would create the file with its default
    // ones.
    ownFile(path_);
    // Opened by plain path with only the busy timeout; a failed open is thrown.
    const Connection connection(path_, busyOption(busyTimeout_));
    if (connection.openError()) {
        throw failureOf(*connection.openError());
    }
    // Takes the write lock at once, so another copy's write is waited for
    // here rather than failing half-way.
    connection.run(QStringLiteral("BEGIN IMMEDIATE"));
    // A failure of BEGIN itself is thrown above, with no transaction to roll back.
    try {
        migrate(connection);
        const std::int64_t id = writeAttempt(connection, attempt, replacing, queue_);
        connection.run(QStringLiteral("COMMIT"));
        return id;
    } catch (const SqlFailure&) {
        // The rollback's own result is ignored, so the first failure is the one thrown.
        QSqlQuery(connection.db()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

namespace {

std::string heldNotice(const std::string& why) {
    return "The result of this test is not in your history yet: " + why +
           " It is held, and kept as soon as the file can be written again while the program "
           "is open.";
}

} // namespace

// Keeps the attempt in memory and returns its token as the id the caller sees; keep later takes a
// negative id as such a token.
KeepOutcome SqliteHistory::hold(const Attempt& attempt, std::optional<std::int64_t> replacing,
                                const std::string& why) {
    // Tokens count downward from nextToken_, so none is handed out twice.
    const std::int64_t token = nextToken_--;
    held_.emplace(token, Held{attempt, replacing});
    return {token, std::nullopt, heldNotice(why)};
}

// The outcome is a written id, a NotKept with its reason, or a held token with a notice; a notice
// also comes with a write that starts a new history after a damaged file.
KeepOutcome SqliteHistory::keep(const Attempt& attempt, std::optional<std::int64_t> replacing) {
    const auto notKept = [](std::string reason) {
        return KeepOutcome{std::nullopt, NotKept{std::move(reason)}, std::nullopt};
    };
    if (path_.isEmpty()) {
        return notKept("there is no per-user data folder to keep it in.");
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (!ownFolder(folder)) {
        return notKept("the folder " + text(folder) + " cannot be created.");
    }
    const std::string file = "the history file " + text(path_);
    // A negative replacing is a token handed out by hold.
    if (replacing && *replacing < 0) {
        // An attempt held earlier, marked again: written, or still held.
        if (const auto held = held_.find(*replacing); held != held_.end()) {
            // The held copy takes the new marking but keeps its own replacing, so once written it
            // still updates the row it was meant for.
            held->second.attempt = attempt;
            const std::int64_t token = held->first;
            // Flushing may write this attempt; written_ then maps its token to the row id.
            keepHeld();
            if (const auto written = written_.find(token); written != written_.end()) {
                return {written->second, std::nullopt, std::nullopt};
            }
            return {token, std::nullopt, heldNotice(file + " still cannot be written.")};
        }
        // Already written earlier: the token maps to its row id, and a token unknown to written_
        // leaves replacing empty, so the attempt is written as new.
        const auto written = written_.find(*replacing);
        replacing =
            written == written_.end() ? std::nullopt : std::optional<std::int64_t>(written->second);
    }
    // Attempts held earlier go in first, so the file keeps them in order.
    if (!keepHeld()) {
        return hold(attempt, replacing, file + " still cannot be written.");
    }
    try {
        return {writeOne(attempt, replacing), std::nullopt, std::nullopt};
    } catch (const SqlFailure& failure) {
        // Later leaves the file alone and keeps nothing; Locked and Full are held for a retry;
        // Damaged starts a new history; Other keeps nothing.
        switch (failure.trouble) {
        case Trouble::Later:
            return notKept(file + " was written by a later version of this program.");
        case Trouble::Locked:
            return hold(attempt, replacing,
                        file + " is in use by another program and stayed locked.");
        case Trouble::Full:
            return hold(attempt, replacing,
                        file + " cannot be written (" + text(failure.text) + ").");
        case Trouble::Damaged: {
            // replacing is dropped below because the row it named went away with the set-aside
            // file.
            const std::optional<QString> aside = setAside(path_);
            if (!aside) {
                return notKept(file + " is damaged and could not be set aside.");
            }
            const std::string damaged = " is damaged (" + text(failure.text) +
                                        "). It has been set aside as " + text(*aside);
            try {
                return {writeOne(attempt, std::nullopt), std::nullopt,
                        "The history file " + text(path_) + damaged +
                            ", and the result of this test starts a new history."};
            } catch (const SqlFailure& again) {
                return notKept(file + damaged + ", and a new history cannot be started (" +
                               text(again.text) + ").");
            }
        }
        case Trouble::Other:
            break;
        }
        return notKept(file + " cannot be written (" + text(failure.text) + ").");
    }
}

// Writes held attempts one at a time from the front of held_, recording each token's row id in
// written_. Returns false, leaving the rest held, at the first failure that is not a damaged file
// successfully set aside.
bool SqliteHistory::keepHeld() {
    while (!held_.empty()) {
        const auto first = held_.begin();
        try {
            written_[first->first] = writeOne(first->second.attempt, first->second.replacing);
            held_.erase(first);
        } catch (const SqlFailure& failure) {
            // After a damaged file is set aside, the attempt stays held and the loop tries it
            // again; writeOne then makes a new file and migrates it from version 0.
            if (failure.trouble != Trouble::Damaged || !setAside(path_)) {
                return false;
            }
            // Set aside: the next round starts a new file.
        }
    }
    return true;
}

// Any failure, whether a locked, damaged or newer file, gives an empty list, and no integrity
// check runs here. A negative withQuestions counts as 0.
std::vector<Attempt> SqliteHistory::attempts(const QString& primaryArea, int withQuestions) const {
    // Checked first because the rw URI never creates the file and would fail on a missing one.
    if (!QFileInfo::exists(path_)) {
        return {};
    }
    try {
        const Connection connection(readingName(path_), readingOptions(busyTimeout_));
        if (connection.openError()) {
            return {};
        }
        return readAttempts(connection, primaryArea,
                            static_cast<std::size_t>(std::max(withQuestions, 0)), false);
    } catch (const SqlFailure&) {
        return {};
    }
}

// False for a missing, unreadable, empty or unversioned file; true only when the attempt table has
// a row.
bool SqliteHistory::anythingKept() const {
    if (!QFileInfo::exists(path_)) {
        return false;
    }
    try {
        const Connection connection(readingName(path_), readingOptions(busyTimeout_));
        if (connection.openError() || readableVersion(connection, false) == 0) {
            return false;
        }
        return connection.value(QStringLiteral("SELECT EXISTS (SELECT 1 FROM attempt)")).toBool();
    } catch (const SqlFailure&) {
        return false;
    }
}

namespace {

// The message for a file the reading methods could not use; Damaged, Full and Other share the
// general text that carries SQLite's wording.
std::string unreadable(const QString& path, const SqlFailure& failure) {
    switch (failure.trouble) {
    case Trouble::Later:
        return "The history file " + text(path) +
               " was written by a later version of this program and cannot be read whole.";
    case Trouble::Locked:
        return "The history file " + text(path) + " is in use by another program.";
    case Trouble::Damaged:
    case Trouble::Full:
    case Trouble::Other:
        break;
    }
    return "The history file " + text(path) + " cannot be read whole (" + text(failure.text) + ").";
}

} // namespace

// All or nothing: a failure part-way clears what was gathered, and error says why.
std::vector<Attempt> SqliteHistory::everything(std::string* error) const {
    std::vector<Attempt> all;
    if (!eachAttempt([&all](const Attempt& attempt) { all.push_back(attempt); }, error)) {
        all.clear();
    }
    return all;
}

// Hands each attempt with its questions to each, oldest first, and returns true when there is no
// file or nothing kept. A full quick_check runs before any attempt is handed on, but a failure
// during the read can still come after some were.
bool SqliteHistory::eachAttempt(const std::function<void(const Attempt&)>& each,
                                std::string* error) const {
    if (!QFileInfo::exists(path_)) {
        return true;
    }
    try {
        const Connection connection(readingName(path_), readingOptions(busyTimeout_));
        if (connection.openError()) {
            throw failureOf(*connection.openError());
        }
        const int version = readableVersion(connection, true);
        if (version == 0) {
            return true;
        }
        // One joined pass over every attempt, split into attempts by eachJoined.
        QSqlQuery rows = connection.prepare(joinedSelect(version, QStringLiteral("attempt a")));
        eachJoined(rows, each);
        return true;
    } catch (const SqlFailure& failure) {
        if (error != nullptr) {
            *error = unreadable(path_, failure);
        }
        return false;
    }
}

SqliteOutbox::SqliteOutbox(QString path, std::chrono::milliseconds busyTimeout)
    : path_(std::move(path)), busyTimeout_(busyTimeout) {}

// The attempts in the outbox with their current summary and questions, oldest first; the revision
// comes from the attempt row, not from the outbox. Any failure gives an empty list.
std::vector<Attempt> SqliteOutbox::waiting() const {
    std::vector<Attempt> waiting;
    if (!QFileInfo::exists(path_)) {
        return waiting;
    }
    try {
        const Connection connection(readingName(path_), readingOptions(busyTimeout_));
        if (connection.openError()) {
            return waiting;
        }
        const int version = readableVersion(connection, false);
        // The outbox table arrives with version 4.
        if (version < 4) {
            return waiting; // no outbox yet
        }
        QSqlQuery rows = connection.prepare(
            joinedSelect(version, QStringLiteral("outbox o JOIN attempt a ON a.uid = o.uid")));
        eachJoined(rows, [&waiting](const Attempt& attempt) { waiting.push_back(attempt); });
    } catch (const SqlFailure&) {
        waiting.clear();
    }
    return waiting;
}

// Removes the outbox entry only when the delivered revision is at least the one waiting, and
// returns true whenever the statement ran, even if nothing matched: delivering revision 1 while
// the entry holds 2 removes nothing.
bool SqliteOutbox::delivered(const QString& uid, int revision) {
    if (!QFileInfo::exists(path_)) {
        return false;
    }
    try {
        const Connection connection(readingName(path_), readingOptions(busyTimeout_));
        // The rw URI lets this single DELETE run, committed on its own.
        if (connection.openError() || readableVersion(connection, false) < 4) {
            return false;
        }
        // A later marking of the same attempt, kept meanwhile, still waits.
        QSqlQuery remove = connection.prepare(
            QStringLiteral("DELETE FROM outbox WHERE uid = ? AND revision <= ?"));
        remove.addBindValue(uid);
        remove.addBindValue(revision);
        exec(remove);
        return true;
    } catch (const SqlFailure&) {
        return false;
    }
}

// Refuses, leaving every file in place, when the history cannot be read whole; otherwise counts
// the attempts, then deletes the file, its journal and every set-aside copy.
SqliteHistory::Forgotten SqliteHistory::forget() const {
    Forgotten forgotten;
    const QString journal = path_ + QStringLiteral("-journal");
    forgotten.hadFile = QFileInfo::exists(path_);
    if (forgotten.hadFile) {
        try {
            // The connection lives only in this block, so it is closed before the files are
            // removed below.
            const Connection connection(readingName(path_), readingOptions(busyTimeout_));
            if (connection.openError()) {
                throw failureOf(*connection.openError());
            }
            // The thorough check makes a damaged or newer file refuse here rather than be counted.
            if (readableVersion(connection, true) != 0) {
                forgotten.attempts =
                    connection.value(QStringLiteral("SELECT count(*) FROM attempt")).toLongLong();
            }
        } catch (const SqlFailure& failure) {
            forgotten.refused = true;
            forgotten.error = unreadable(path_, failure);
            return forgotten;
        }
    }
    // A journal left without its file is removed too; the first file that cannot be removed stops
    // the rest, with the error set.
    for (const QString& file : {path_, journal}) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            forgotten.error = "The history file " + text(file) + " cannot be deleted.";
            return forgotten;
        }
    }
    const QDir folder = QFileInfo(path_).dir();
    for (const QString& name :
         folder.entryList({kDamagedPrefix + QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name)) {
        const QString copy = folder.filePath(name);
        if (!QFile::remove(copy)) {
            forgotten.error = "The damaged copy " + text(copy) + " cannot be deleted.";
            return forgotten;
        }
        // The copy's journal goes with it, and whether that removal worked is not checked.
        QFile::remove(copy + QStringLiteral("-journal"));
        forgotten.damaged.push_back(copy);
    }
    return forgotten;
}

} // namespace atpl
