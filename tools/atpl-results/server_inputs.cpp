/*
 * Reads a cohort from a PostgreSQL results server into Candidate values. ReadServerCandidates
 * opens a uniquely named Qt connection and checks the schema version. It then runs three queries
 * in a fixed order: the latest revision of each attempt, grouped by candidate role into Named;
 * every candidate the admin added; and the questions of those latest revisions. The questions are
 * attached through a uid-to-Attempt map built only after each role's attempts are sorted and
 * numbered. The first failure skips every later step, and its reason is thrown as InputError
 * prefixed by the uri; otherwise displayName names each role and the candidates come back sorted
 * by that name.
 */
#include "server_inputs.h"

#include "history/postgres_connection.h"
#include "history/results_schema.h"

#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace atpl::cohort {
namespace {

// The latest revision of every attempt.
constexpr const char* kAttempts =
    "SELECT DISTINCT ON (a.uid) a.uid, a.revision, a.candidate_role, a.candidate_name, "
    "a.candidate_number, to_char(a.finished_at AT TIME ZONE 'UTC', "
    "'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), a.primary_area, a.test_name, a.pass_mark, "
    "a.total_points, a.marks, a.percentage, a.verdict, a.minutes_used, a.practice, "
    "coalesce(c.name, ''), coalesce(c.number, '') "
    "FROM atpl.attempts a LEFT JOIN atpl.candidates c ON c.role = a.candidate_role "
    "ORDER BY a.uid, a.revision DESC";

// The latest CTE keeps only question rows of each attempt's newest revision. Ordering by uid then
// position keeps each attempt's rows together, so the reading loop looks an attempt up once per
// run of its uid.
constexpr const char* kQuestions =
    "WITH latest AS (SELECT DISTINCT ON (uid) uid, revision FROM atpl.attempts "
    "ORDER BY uid, revision DESC) "
    "SELECT q.uid, q.position, q.bank, q.number, q.level, q.points, q.area_of_knowledge, "
    "q.outcome, q.chosen, q.seconds "
    "FROM atpl.attempt_questions q JOIN latest USING (uid, revision) "
    "ORDER BY q.uid, q.position";

// Everything gathered for one login role before it becomes a Candidate; declaredAt is the
// finishedAt of the attempt whose declared name and number were kept.
struct Named {
    QString adminName, adminNumber;       // as the admin gave them
    QString declaredName, declaredNumber; // as the latest attempt declared them
    QDateTime declaredAt;
    std::vector<Attempt> attempts;
};

// The admin's name wins, then the declared name, then the role itself; a number is appended in
// parentheses when there is one.
QString displayName(const QString& role, const Named& named) {
    QString name = named.adminName.isEmpty() ? named.declaredName : named.adminName;
    // A declared number is used only when the admin gave neither name nor number. For example,
    // admin name Smith with no number and declared number 42 gives "Smith", while admin number 7
    // with declared name Jo gives "Jo (7)".
    const QString number = named.adminName.isEmpty() && named.adminNumber.isEmpty()
                               ? named.declaredNumber
                               : named.adminNumber;
    if (name.isEmpty()) {
        name = role;
    }
    return number.isEmpty() ? name : name + QStringLiteral(" (") + number + u')';
}

} // namespace

// Only the scheme prefix is checked; the rest of the address is not parsed here.
bool IsServerAddress(const QString& input) {
    return input.startsWith(QLatin1String("postgresql://")) ||
           input.startsWith(QLatin1String("postgres://"));
}

std::vector<Candidate> ReadServerCandidates(const QString& uri, std::chrono::seconds timeout) {
    const pg::ConnectOptions options =
        pg::ConnectOptionsFor(uri, timeout, QStringLiteral("atpl-results"));
    if (options.problem) {
        throw InputError(uri.toStdString() + ": " + *options.problem);
    }
    // A fresh UUID per call keeps this connection apart from any other in Qt's process-wide
    // registry of named connections.
    const QString connection =
        QStringLiteral("atpl-results-report-") + QUuid::createUuid().toString();
    std::map<QString, Named> byRole;
    std::string failure;
    {
        if (const auto problem = pg::Open(connection, options.options)) {
            failure = *problem;
        }
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (failure.empty()) {
            // A missing version and a mismatched one give different messages, and the mismatch
            // message says which side is older.
            const auto version = ResultsSchemaVersion(db);
            if (!version || *version != kResultsSchemaVersion) {
                failure =
                    version
                        ? "the database's results schema is version " + std::to_string(*version) +
                              ", this program reads " + std::to_string(kResultsSchemaVersion) +
                              (*version < kResultsSchemaVersion ? " (run atpl-results init)"
                                                                : " (use a newer atpl-results)")
                        : "no results schema can be read there (is the role an "
                          "instructor's?)";
            }
        }
        // Filled only after sorting, because it holds pointers into each role's attempts vector,
        // which must not be reordered or grown afterwards.
        std::unordered_map<QString, Attempt*> byUid;
        if (failure.empty()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QString::fromLatin1(kAttempts))) {
                failure = pg::Describe(q.lastError());
            }
            // The loop condition also checks failure, so a failed exec reads no rows.
            while (failure.empty() && q.next()) {
                Attempt a;
                a.uid = q.value(0).toString();
                a.revision = q.value(1).toInt();
                // operator[] creates the role's entry on its first attempt; std::map nodes stay
                // put, so the reference remains valid as other roles are added.
                Named& named = byRole[q.value(2).toString()];
                a.finishedAt = QDateTime::fromString(q.value(5).toString(), Qt::ISODate).toUTC();
                a.primaryArea = q.value(6).toString();
                a.testName = q.value(7).toString();
                a.passMark = q.value(8).toInt();
                a.totalPoints = q.value(9).toInt();
                a.marks = q.value(10).toInt();
                a.percentage = q.value(11).toInt();
                a.verdict = q.value(12).toString();
                a.minutesUsed = q.value(13).toDouble();
                a.practice = q.value(14).toBool();
                // The admin's name and number come from the LEFT JOIN, coalesced to empty strings,
                // so every row of a role carries the same pair.
                named.adminName = q.value(15).toString();
                named.adminNumber = q.value(16).toString();
                // Keeps the declared name of the latest-finishing attempt; the first attempt
                // always sets it, and on equal times the row read later wins.
                if (named.attempts.empty() || a.finishedAt >= named.declaredAt) {
                    named.declaredName = q.value(3).toString();
                    named.declaredNumber = q.value(4).toString();
                    named.declaredAt = a.finishedAt;
                }
                named.attempts.push_back(std::move(a));
            }
        }
        if (failure.empty()) {
            // A candidate the admin added who has sent nothing yet is in the cohort too.
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT role, name, number FROM atpl.candidates"))) {
                failure = pg::Describe(q.lastError());
            }
            while (failure.empty() && q.next()) {
                // Also overwrites the admin fields of roles already seen, and creates an entry
                // with no attempts for a role that has sent nothing.
                Named& named = byRole[q.value(0).toString()];
                named.adminName = q.value(1).toString();
                named.adminNumber = q.value(2).toString();
            }
        }
        if (failure.empty()) {
            for (auto& [role, named] : byRole) {
                // Orders by finish time, with uid breaking ties, so ids are reproducible: attempts
                // finished at 09:00 and 10:00 get ids 1 and 2 within their candidate.
                std::stable_sort(named.attempts.begin(), named.attempts.end(),
                                 [](const Attempt& x, const Attempt& y) {
                                     return x.finishedAt != y.finishedAt
                                                ? x.finishedAt < y.finishedAt
                                                : x.uid < y.uid;
                                 });
                std::int64_t id = 0;
                for (Attempt& a : named.attempts) {
                    a.id = ++id;
                    byUid[a.uid] = &a;
                }
            }
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QString::fromLatin1(kQuestions))) {
                failure = pg::Describe(q.lastError());
            }
            // current is cached for the run of rows sharing currentUid and is nullptr when the uid
            // has no latest attempt in byUid.
            Attempt* current = nullptr;
            QString currentUid;
            while (failure.empty() && q.next()) {
                const QString uid = q.value(0).toString();
                if (uid != currentUid) {
                    currentUid = uid;
                    const auto at = byUid.find(uid);
                    current = at == byUid.end() ? nullptr : at->second;
                }
                if (current == nullptr) {
                    continue; // added after the attempts were read
                }
                QuestionRecord r;
                r.position = q.value(1).toInt();
                r.bank = q.value(2).toString();
                r.number = q.value(3).toInt();
                r.level = q.value(4).toString();
                r.points = q.value(5).toString();
                r.areaOfKnowledge = q.value(6).toString();
                r.outcome = q.value(7).toString();
                // chosen and seconds are left at their defaults when the column is NULL.
                if (!q.isNull(8)) {
                    r.chosen = q.value(8).toString();
                }
                if (!q.isNull(9)) {
                    r.seconds = q.value(9).toDouble();
                }
                current->questions.push_back(std::move(r));
            }
        }
        db.close();
    }
    // Runs after the block closes, so db and every QSqlQuery are already destroyed; Qt warns that
    // a connection is still in use if they are alive.
    QSqlDatabase::removeDatabase(connection);
    if (!failure.empty()) {
        throw InputError(uri.toStdString() + ": " + failure);
    }
    std::vector<Candidate> candidates;
    candidates.reserve(byRole.size());
    for (auto& [role, named] : byRole) {
        candidates.push_back(Candidate{displayName(role, named), std::move(named.attempts)});
    }
    // Stable, so candidates with equal display names keep the role order of the std::map.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.name < y.name; });
    return candidates;
}

} // namespace atpl::cohort
