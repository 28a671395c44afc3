// The results server's schema in a school's PostgreSQL database, made and
// brought up to date by a list of migrations, each applied once in its own
// transaction and noted in atpl.schema_version. The roles: atpl_candidates,
// whose members (one login role per candidate) may only add attempts as
// themselves and read nothing (row-level security), and atpl_instructors,
// whose members read everything.
#pragma once

#include <QSqlDatabase>

#include <optional>
#include <string>

namespace atpl {

/// The schema's version this program writes and reads.
inline constexpr int kResultsSchemaVersion = 2;
inline constexpr const char* kCandidatesRole = "atpl_candidates";
inline constexpr const char* kInstructorsRole = "atpl_instructors";

struct MigrationOutcome {
    int from = 0; // the version found (0: no schema)
    int to = 0;   // the version left
    std::optional<std::string> failure;
};

/// Brings the schema of the database db is open on up to version upTo
/// (tests stop short of the last to migrate from an older one). Nothing is
/// done on a schema already there; a newer one than this program knows is
/// refused. db must be open as a role that may create schemas and roles.
MigrationOutcome MigrateResultsSchema(QSqlDatabase& db, int upTo = kResultsSchemaVersion);

/// The version of the schema db is open on: 0 for none, nothing when it
/// cannot be read.
std::optional<int> ResultsSchemaVersion(QSqlDatabase& db);

/// Adds the login role of a candidate (or takes the one there) to
/// atpl_candidates and notes the candidate's number and name, under which
/// the reports show them. A password, when given, is set as its SCRAM
/// verifier. Returns the reason when it cannot.
std::optional<std::string> AddCandidate(QSqlDatabase& db, const QString& role,
                                        const QString& number, const QString& name,
                                        const std::optional<QString>& password);

/// Adds the login role of an instructor (or takes the one there) to
/// atpl_instructors.
std::optional<std::string> AddInstructor(QSqlDatabase& db, const QString& role,
                                         const std::optional<QString>& password);

} // namespace atpl
