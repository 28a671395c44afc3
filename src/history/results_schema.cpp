/*
 * Creates and upgrades the results schema and adds candidate and instructor login roles.
 * MigrateResultsSchema runs one migration per transaction, in a loop. Each pass takes an advisory
 * transaction lock, reads the version, and stops once it has reached upTo; otherwise it runs the
 * next migration, records the new version and commits. readVersion is shared by the migration, by
 * ResultsSchemaVersion and by addMember, which refuses to add roles below the current version.
 * AddCandidate and AddInstructor both go through addMember, and AddCandidate then upserts the
 * candidate's number and name.
 */
#include "history/results_schema.h"

#include "history/postgres_connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <vector>

namespace atpl {
namespace {

// Migrations in order; migration i brings the schema to version i + 1. A
// migration once released is never changed: a change is a new one.
const std::array<std::vector<const char*>, kResultsSchemaVersion> kMigrations{{
    // 1: the attempts and their questions, and the candidates the admin adds.
    {
        R"(CREATE TABLE atpl.candidates (
             role text PRIMARY KEY,
             number text NOT NULL DEFAULT '',
             name text NOT NULL DEFAULT ''))",
        R"(CREATE TABLE atpl.attempts (
             uid uuid NOT NULL,
             revision integer NOT NULL CHECK (revision >= 0),
             candidate_role text NOT NULL DEFAULT current_user,
             candidate_name text NOT NULL DEFAULT '',
             candidate_number text NOT NULL DEFAULT '',
             finished_at timestamptz NOT NULL,
             primary_area text NOT NULL,
             test_name text NOT NULL,
             pass_mark integer NOT NULL,
             total_points integer NOT NULL,
             marks integer NOT NULL,
             percentage integer NOT NULL,
             verdict text NOT NULL,
             minutes_used double precision NOT NULL,
             practice boolean NOT NULL DEFAULT false,
             received_at timestamptz NOT NULL DEFAULT now(),
             PRIMARY KEY (uid, revision),
             UNIQUE (uid, revision, candidate_role)))",
        // A question belongs to its attempt and to the same candidate, so no
        // one adds questions to another's attempt.
        R"(CREATE TABLE atpl.attempt_questions (
             uid uuid NOT NULL,
             revision integer NOT NULL,
             candidate_role text NOT NULL DEFAULT current_user,
             position integer NOT NULL CHECK (position >= 0),
             bank text NOT NULL,
             number integer NOT NULL,
             level text NOT NULL DEFAULT '',
             points text NOT NULL DEFAULT '',
             area_of_knowledge text NOT NULL DEFAULT '',
             outcome text NOT NULL,
             chosen text,
             seconds double precision,
             PRIMARY KEY (uid, revision, position),
             FOREIGN KEY (uid, revision, candidate_role)
               REFERENCES atpl.attempts (uid, revision, candidate_role)))",
        "CREATE INDEX attempts_by_candidate ON atpl.attempts (candidate_role, finished_at)",
    },
    // 2: the roles, their rights and row-level security.
    {
        R"(DO $$ BEGIN CREATE ROLE atpl_candidates NOLOGIN;
           EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$)",
        R"(DO $$ BEGIN CREATE ROLE atpl_instructors NOLOGIN;
           EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$)",
        "REVOKE ALL ON ALL TABLES IN SCHEMA atpl FROM PUBLIC",
        "GRANT USAGE ON SCHEMA atpl TO atpl_candidates, atpl_instructors",
        // A candidate adds rows and nothing else: no reading, no changing.
        "GRANT INSERT ON atpl.attempts, atpl.attempt_questions TO atpl_candidates",
        "GRANT SELECT ON ALL TABLES IN SCHEMA atpl TO atpl_instructors",
        "ALTER TABLE atpl.attempts ENABLE ROW LEVEL SECURITY",
        "ALTER TABLE atpl.attempt_questions ENABLE ROW LEVEL SECURITY",
        "ALTER TABLE atpl.candidates ENABLE ROW LEVEL SECURITY",
        R"(CREATE POLICY candidate_adds_own ON atpl.attempts FOR INSERT TO atpl_candidates
             WITH CHECK (candidate_role = current_user))",
        R"(CREATE POLICY candidate_adds_own ON atpl.attempt_questions FOR INSERT
             TO atpl_candidates WITH CHECK (candidate_role = current_user))",
        R"(CREATE POLICY instructor_reads ON atpl.attempts FOR SELECT TO atpl_instructors
             USING (true))",
        R"(CREATE POLICY instructor_reads ON atpl.attempt_questions FOR SELECT
             TO atpl_instructors USING (true))",
        R"(CREATE POLICY instructor_reads ON atpl.candidates FOR SELECT TO atpl_instructors
             USING (true))",
    },
}};

// Held for the length of a transaction, so that two inits of one database
// take turns.
constexpr const char* kLock = "SELECT pg_advisory_xact_lock(7402385190312)";

// Returns the error in words, or nothing. Callers guard each call with `if (!failure)`, so the
// first failure skips the remaining statements.
std::optional<std::string> run(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql)) {
        return pg::Describe(q.lastError());
    }
    return std::nullopt;
}

// to_regclass gives NULL rather than an error for a missing table, so a fresh database reads as 0
// without failing. coalesce also makes an empty table read 0. Example: rows 1 and 2 give 2. Either
// query failing gives nothing.
std::optional<int> readVersion(QSqlQuery& q) {
    if (!q.exec(QStringLiteral("SELECT to_regclass('atpl.schema_version') IS NOT NULL")) ||
        !q.next()) {
        return std::nullopt;
    }
    if (!q.value(0).toBool()) {
        return 0;
    }
    if (!q.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM atpl.schema_version")) ||
        !q.next()) {
        return std::nullopt;
    }
    return q.value(0).toInt();
}

// Makes role a login role and a member of group, with password when given.
std::optional<std::string> addMember(QSqlDatabase& db, const QString& role, const char* group,
                                     const std::optional<QString>& password) {
    // Checked first because the name is later placed into statement text, both as a quoted
    // identifier and inside a string literal.
    if (!pg::IsPlainRoleName(role)) {
        return "\"" + role.toStdString() +
               "\" is not a plain role name (lowercase letters, digits and underscores, "
               "not starting with a digit or pg_, at most 63 characters)";
    }
    QSqlQuery q(db);
    // The group roles and their rights exist only from migration 2 on, so any schema below the
    // current version is refused.
    const auto version = readVersion(q);
    if (!version || *version < kResultsSchemaVersion) {
        return std::string("the database has no results schema of this version: run atpl-results "
                           "init first");
    }
    const QString quoted = pg::QuoteIdentifier(role);
    std::optional<std::string> failure;
    // CREATE ROLE runs only when pg_roles has no such name. An existing role keeps its attributes
    // and is only granted the group.
    if (!q.exec(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = '%1'").arg(role))) {
        return pg::Describe(q.lastError());
    }
    if (!q.next()) {
        failure = run(q, QStringLiteral("CREATE ROLE %1 LOGIN").arg(quoted));
    }
    if (!failure) {
        failure = run(q, QStringLiteral("GRANT %1 TO %2").arg(QString::fromLatin1(group), quoted));
    }
    // Without a password, the role's password is left as it was. With one, LOGIN is also set
    // again, which matters for a role that existed before.
    if (!failure && password) {
        const pg::Verifier verifier = pg::EncryptPassword(db, role, *password);
        if (verifier.problem) {
            return verifier.problem;
        }
        // A verifier holds letters, digits and "$:+/=" only.
        failure = run(
            q, QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD '%2'").arg(quoted, verifier.verifier));
    }
    return failure;
}

} // namespace

std::optional<std::string> AddCandidate(QSqlDatabase& db, const QString& role,
                                        const QString& number, const QString& name,
                                        const std::optional<QString>& password) {
    // The candidates row is written only after the role and its membership are in place.
    if (auto failure = addMember(db, role, kCandidatesRole, password)) {
        return failure;
    }
    QSqlQuery q(db);
    // An upsert on role, so adding a candidate again replaces the number and name. Null strings
    // are bound as empty text to meet the NOT NULL columns.
    q.prepare(QStringLiteral("INSERT INTO atpl.candidates (role, number, name) VALUES (?, ?, ?) "
                             "ON CONFLICT (role) DO UPDATE SET number = excluded.number, "
                             "name = excluded.name"));
    q.addBindValue(role);
    q.addBindValue(number.isNull() ? QStringLiteral("") : number);
    q.addBindValue(name.isNull() ? QStringLiteral("") : name);
    if (!q.exec()) {
        return pg::Describe(q.lastError());
    }
    return std::nullopt;
}

std::optional<std::string> AddInstructor(QSqlDatabase& db, const QString& role,
                                         const std::optional<QString>& password) {
    return addMember(db, role, kInstructorsRole, password);
}

std::optional<int> ResultsSchemaVersion(QSqlDatabase& db) {
    QSqlQuery q(db);
    return readVersion(q);
}

MigrationOutcome MigrateResultsSchema(QSqlDatabase& db, int upTo) {
    MigrationOutcome outcome;
    // A request above the known version stops at kResultsSchemaVersion.
    upTo = std::min(upTo, kResultsSchemaVersion);
    QSqlQuery q(db);
    // outcome.from comes from the first successful read only. Later passes see the versions this
    // call wrote.
    bool first = true;
    for (;;) {
        if (!db.transaction()) {
            outcome.failure = pg::Describe(db.lastError());
            return outcome;
        }
        // The lock comes before the read, so concurrent inits take turns: the second waits, then
        // reads the version the first committed and skips that migration.
        std::optional<std::string> failure = run(q, QString::fromLatin1(kLock));
        std::optional<int> version;
        if (!failure) {
            version = readVersion(q);
            if (!version) {
                failure = "the schema's version cannot be read: " + pg::Describe(q.lastError());
            }
        }
        if (!failure && first) {
            outcome.from = *version;
            first = false;
        }
        // A newer schema is refused before anything is written.
        if (!failure && *version > kResultsSchemaVersion) {
            failure = "the database's schema is version " + std::to_string(*version) +
                      ", newer than this program knows (" + std::to_string(kResultsSchemaVersion) +
                      "): use a newer atpl-results";
        }
        // This pass only read, so it is rolled back. Example: starting at 0 with upTo 2, the first
        // pass brings the schema to 1, the second to 2, and the third returns here with from 0 and
        // to 2.
        if (!failure && *version >= upTo) {
            outcome.to = *version;
            db.rollback();
            return outcome;
        }
        // The schema and the version table are made in the same transaction as migration 1, so a
        // failed migration 1 leaves neither behind.
        if (!failure && *version == 0) {
            for (const char* sql : {"CREATE SCHEMA IF NOT EXISTS atpl",
                                    "CREATE TABLE IF NOT EXISTS atpl.schema_version ("
                                    "version integer PRIMARY KEY, "
                                    "applied_at timestamptz NOT NULL DEFAULT now())"}) {
                if (!failure) {
                    failure = run(q, QString::fromLatin1(sql));
                }
            }
        }
        if (!failure) {
            // Version v runs kMigrations[v], bringing it to v + 1. The checks above keep v below
            // upTo, and so below kResultsSchemaVersion, here.
            for (const char* sql : kMigrations[static_cast<std::size_t>(*version)]) {
                if (!failure) {
                    failure = run(q, QString::fromUtf8(sql));
                }
            }
        }
        if (!failure) {
            // Recorded in the same transaction as the migration, so a committed migration is never
            // run twice and a rolled-back one is never recorded.
            failure = run(q, QStringLiteral("INSERT INTO atpl.schema_version (version) VALUES (%1)")
                                 .arg(*version + 1));
        }
        if (!failure && !db.commit()) {
            failure = pg::Describe(db.lastError());
        }
        // to is the version last read, or 0 when none could be read. The message names a migration
        // only when one was under way; a lock, read or too-new failure is reported as it stands.
        if (failure) {
            db.rollback();
            outcome.to = version.value_or(0);
            outcome.failure = version && *version <= kResultsSchemaVersion && *version < upTo
                                  ? "migration to version " + std::to_string(*version + 1) +
                                        " failed: " + *failure
                                  : *failure;
            return outcome;
        }
    }
}

} // namespace atpl
