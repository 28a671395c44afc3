// atpl-results: the instructors' and maintainers' tool. Reads candidates'
// history files and history exports, or a school's results server, and
// writes the cohort's report and the questions' statistics; sets up the
// results server's schema and roles.
#include "cohort_report.h"
#include "history/postgres_connection.h"
#include "history/results_schema.h"
#include "inputs.h"
#include "server_inputs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QUuid>

#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

using namespace atpl::cohort;

// Also printed after every usage error, on standard error, together with exit code 2.
constexpr const char* kUsage =
    "usage:\n"
    "  atpl-results --help | --version\n"
    "  atpl-results report --out REPORT.html [--stats-csv STATS.csv] [--min-responses N] FILE...\n"
    "      Writes one self-contained HTML page on the candidates of the FILEs: history\n"
    "      files (history.sqlite) and history exports (atpl-practice --export-history),\n"
    "      one candidate per file, named by the file. The files are only read.\n"
    "      A FILE of the form postgresql://... is a school's results server: one\n"
    "      candidate per candidate role there, named by name and number.\n"
    "      --stats-csv also writes the questions' statistics as CSV (for\n"
    "      vadbank check --stats). --min-responses: the first attempts a question\n"
    "      needs before it is flagged (default 10).\n"
    "  atpl-results init URI\n"
    "      Creates or brings up to date the results schema and its roles in the\n"
    "      database at URI (a postgresql:// address; as the database's owner, with\n"
    "      the right to create roles).\n"
    "  atpl-results add-candidate URI ROLE --number N --name NAME [--password-stdin]\n"
    "  atpl-results add-instructor URI ROLE [--password-stdin]\n"
    "      Creates the login role (or takes the one there) as a candidate's, who may\n"
    "      only add their own attempts, or an instructor's, who reads them all. The\n"
    "      password is set with psql's \\password, or read from the first line of\n"
    "      standard input with --password-stdin; never from the command line.\n"
    "Passwords for URI come from libpq's password file (~/.pgpass or PGPASSFILE).\n";

// Administration waits longer than a candidate's program would.
constexpr std::chrono::seconds kAdminTimeout{300};

// QSaveFile writes to a temporary file and replaces the target only on commit. If any step fails,
// an existing file at the path is left as it was.
bool writeFile(const QString& path, const std::string& text) {
    QSaveFile file(path);
    const auto size = static_cast<qint64>(text.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), size) != size ||
        !file.commit()) {
        std::cerr << "atpl-results report: " << path.toStdString()
                  << ": cannot be written: " << file.errorString().toStdString() << "\n";
        return false;
    }
    return true;
}

// Returns 2 for usage errors, 1 when an input cannot be read or an output cannot be written, and 0
// on success.
int report(const QStringList& args) {
    QString out;
    QString statsCsv;
    int minResponses = kDefaultMinResponses;
    QStringList inputs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An option given as the last argument has no value; it falls through to the "unknown
        // option or missing value" branch.
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--out") && hasValue) {
            out = args[++i];
        } else if (arg == QLatin1String("--stats-csv") && hasValue) {
            statsCsv = args[++i];
        } else if (arg == QLatin1String("--min-responses") && hasValue) {
            bool ok = false;
            minResponses = args[++i].toInt(&ok);
            if (!ok || minResponses < 1) {
                std::cerr << "atpl-results report: --min-responses needs a number of 1 or more\n";
                return 2;
            }
        } else if (arg.startsWith(QLatin1String("--"))) {
            std::cerr << "atpl-results report: unknown option or missing value: "
                      << arg.toStdString() << "\n"
                      << kUsage;
            return 2;
        } else {
            inputs.append(arg);
        }
    }
    if (out.isEmpty() || inputs.isEmpty()) {
        std::cerr << kUsage;
        return 2;
    }
    // Writing the report over an input would change it.
    for (const QString& input : inputs) {
        // Compares the input's resolved path with the output's absolute path; an empty --stats-csv
        // is skipped.
        for (const QString& output : {out, statsCsv}) {
            if (!output.isEmpty() &&
                QFileInfo(input).canonicalFilePath() == QFileInfo(output).absoluteFilePath()) {
                std::cerr << "atpl-results report: " << output.toStdString()
                          << " is one of the input files\n";
                return 2;
            }
        }
    }
    std::vector<Candidate> candidates;
    try {
        QStringList files;
        for (const QString& input : inputs) {
            // Server addresses are read immediately, in argument order. Files are collected so
            // that ReadCandidates sees all of them at once and can tell apart files that share a
            // name.
            if (IsServerAddress(input)) {
                // Uses the administrative timeout for server reads as well.
                auto fromServer = ReadServerCandidates(input, kAdminTimeout);
                std::move(fromServer.begin(), fromServer.end(), std::back_inserter(candidates));
            } else {
                files.append(input);
            }
        }
        if (!files.isEmpty()) {
            auto fromFiles = ReadCandidates(files);
            std::move(fromFiles.begin(), fromFiles.end(), std::back_inserter(candidates));
        }
    } catch (const InputError& e) {
        std::cerr << "atpl-results report: " << e.what() << "\n";
        return 1;
    }
    const auto items = ComputeItemStatistics(candidates, minResponses);
    // The report is written first; if that fails, the CSV is never attempted.
    if (!writeFile(out,
                   WriteReport(candidates, items, minResponses, QDateTime::currentDateTimeUtc()))) {
        return 1;
    }
    if (!statsCsv.isEmpty()) {
        std::ostringstream csv;
        WriteItemStatisticsCsv(items, minResponses, csv);
        if (!writeFile(statsCsv, csv.str())) {
            return 1;
        }
    }
    // Counts questions with at least one flag, not the total number of flags.
    std::size_t flagged = 0;
    for (const auto& item : items) {
        flagged += item.flags.empty() ? 0 : 1;
    }
    std::cout << "Wrote " << out.toStdString() << ": " << candidates.size() << " candidate(s), "
              << items.size() << " question(s), " << flagged << " flagged.\n";
    return 0;
}

// Runs work on an open connection to uri; prints the reason and returns 1
// when it cannot connect or work fails.
int withDatabase(const char* command, const QString& uri,
                 const std::function<std::optional<std::string>(QSqlDatabase&)>& work) {
    // A problem with the address itself is a usage error (2); a failure to connect or in the work
    // is 1.
    const auto options =
        atpl::pg::ConnectOptionsFor(uri, kAdminTimeout, QStringLiteral("atpl-results"));
    if (options.problem) {
        std::cerr << "atpl-results " << command << ": " << *options.problem << "\n";
        return 2;
    }
    // A UUID in the name keeps this connection from clashing with any other named connection in
    // Qt's registry.
    const QString name = QStringLiteral("atpl-results-admin-") + QUuid::createUuid().toString();
    std::optional<std::string> failure = atpl::pg::Open(name, options.options);
    {
        // The handle lives in its own block, so it is destroyed before removeDatabase. Qt expects
        // no QSqlDatabase copies to remain when a connection is removed.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // Work runs only when Open reported no failure; either failure is reported the same way
        // below.
        if (!failure) {
            failure = work(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (failure) {
        std::cerr << "atpl-results " << command << ": " << *failure << "\n";
        return 1;
    }
    return 0;
}

int init(const QStringList& args) {
    if (args.size() != 1) {
        std::cerr << kUsage;
        return 2;
    }
    // Prints the schema version only after a successful migration; a failure comes back through
    // withDatabase as exit code 1.
    return withDatabase("init", args[0], [](QSqlDatabase& db) -> std::optional<std::string> {
        const auto outcome = atpl::MigrateResultsSchema(db);
        if (outcome.failure) {
            return outcome.failure;
        }
        if (outcome.from == outcome.to) {
            std::cout << "The results schema is up to date (version " << outcome.to << ").\n";
        } else {
            std::cout << "The results schema is at version " << outcome.to << " (was "
                      << outcome.from << ").\n";
        }
        return std::nullopt;
    });
}

// add-candidate and add-instructor.
int addRole(const QString& command, const QStringList& args) {
    // --number and --name are accepted only for add-candidate; given to add-instructor, they fall
    // through to the unknown-option error.
    const bool candidate = command == QLatin1String("add-candidate");
    QString number;
    QString name;
    bool passwordFromStdin = false;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (candidate && arg == QLatin1String("--number") && hasValue) {
            number = args[++i];
        } else if (candidate && arg == QLatin1String("--name") && hasValue) {
            name = args[++i];
        } else if (arg == QLatin1String("--password-stdin")) {
            passwordFromStdin = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            std::cerr << "atpl-results " << command.toStdString()
                      << ": unknown option or missing value: " << arg.toStdString() << "\n"
                      << kUsage;
            return 2;
        } else {
            positional.append(arg);
        }
    }
    // Expects exactly URI and ROLE as positional arguments; a candidate also needs both a number
    // and a name.
    if (positional.size() != 2 || (candidate && (number.isEmpty() || name.isEmpty()))) {
        std::cerr << kUsage;
        return 2;
    }
    std::optional<QString> password;
    if (passwordFromStdin) {
        std::string line;
        if (!std::getline(std::cin, line) || line.empty()) {
            std::cerr << "atpl-results " << command.toStdString()
                      << ": no password on standard input\n";
            return 2;
        }
        // Drops a trailing carriage return, so a password piped with Windows line endings does not
        // carry it.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        password = QString::fromStdString(line);
    }
    const QString role = positional[1];
    const std::string what = command.toStdString();
    return withDatabase(
        what.c_str(), positional[0], [&](QSqlDatabase& db) -> std::optional<std::string> {
            // Without --password-stdin, password stays empty, so the role is created or taken
            // without a password being set here.
            auto failure = candidate ? atpl::AddCandidate(db, role, number, name, password)
                                     : atpl::AddInstructor(db, role, password);
            if (!failure) {
                std::cout << (candidate ? "Candidate " : "Instructor ") << role.toStdString()
                          << " added" << (password ? ", with its password" : "") << ".\n";
            }
            return failure;
        });
}

} // namespace

int main(int argc, char** argv) {
    // QCoreApplication must exist before arguments() and the Qt SQL drivers are used.
    const QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        std::cout << kUsage;
        // A bare invocation prints the usage and exits with 2, while an explicit --help or -h
        // exits with 0.
        return args.isEmpty() ? 2 : 0;
    }
    if (args[0] == QLatin1String("--version")) {
        // ATPL_VERSION is pasted into the string literal at compile time, so it must be a string
        // literal macro.
        std::cout << "atpl-results " ATPL_VERSION "\n";
        return 0;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("report")) {
        return report(args);
    }
    if (command == QLatin1String("init")) {
        return init(args);
    }
    if (command == QLatin1String("add-candidate") || command == QLatin1String("add-instructor")) {
        return addRole(command, args);
    }
    // Unknown commands exit with 2, the same code as other usage errors.
    std::cerr << "atpl-results: unknown command " << command.toStdString() << "\n" << kUsage;
    return 2;
}
