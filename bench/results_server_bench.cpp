// A school's results server on a throw-away PostgreSQL cluster started here
// (scripts/pg-test-cluster.sh): the attempts per second it takes from 200
// candidates sending at once over loopback, one connection each, and the time
// to read 200 candidates x 100 attempts from it and write the cohort's report.
// Without PostgreSQL installed they report nothing and say why (under CI they
// fail).
#include "cohort_report.h"
#include "item_statistics.h"
#include "server_inputs.h"

#include "history/postgres_results_server.h"
#include "history/results_schema.h"
#include "support/pg_cluster.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

namespace atpl::benchmarks {
namespace {

// The number of candidate roles. The instructor role is made in addition to these.
constexpr int kCandidates = 200;
constexpr int kQuestions = 50;

// The CI variable counts as set for any value except unset, empty, "false" or "0"; for example
// "true" or "1" count.
bool underCi() {
    const char* value = std::getenv("CI");
    const std::string_view ci = value != nullptr ? value : "";
    return !ci.empty() && ci != "false" && ci != "0";
}

// Each call gets a fresh uid, so attempts with the same day are still distinct. Position p is
// Wrong when (p + day) % 4 is 0. For day 0 that makes 13 wrong, 37 of 50 marks and 74%, which is
// Failed. For day 1 it makes 12 wrong, 38 marks and 76%, which is Passed.
Attempt sentAttempt(int day) {
    Attempt a;
    a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    a.finishedAt =
        QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc()).addSecs(3600LL * day);
    a.primaryArea = QStringLiteral("Meteorology");
    a.testName = QStringLiteral("Test %1").arg(day % 4);
    a.passMark = 75;
    a.totalPoints = kQuestions;
    a.minutesUsed = 60.5;
    for (int p = 0; p < kQuestions; ++p) {
        const bool correct = (p + day) % 4 != 0;
        a.marks += correct ? 1 : 0;
        a.questions.push_back({p, QStringLiteral("Bank%1").arg(p % 3), 1 + (p * 13 + day) % 500,
                               QStringLiteral("Medium"), QStringLiteral("1"),
                               QStringLiteral("Area %1").arg((p + day) % 40),
                               correct ? QStringLiteral("Correct") : QStringLiteral("Wrong"),
                               QStringLiteral("b"), 40.0});
    }
    a.percentage = 100 * a.marks / kQuestions;
    a.verdict = a.percentage >= 75 ? QStringLiteral("Passed") : QStringLiteral("Failed");
    return a;
}

/// The cluster, its database with the schema, 200 candidate roles and an
/// instructor, made once for every benchmark here and stopped at the end.
struct School {
    // Each failure records problem and returns early, leaving the rest unmade. The benchmarks
    // check problem through ready() before using anything.
    School() {
        QString output;
        if (!test::RunPgClusterScript({QStringLiteral("start"), state.path()}, &output)) {
            problem = "no PostgreSQL cluster: " + output.toStdString();
            return;
        }
        cluster = test::ReadPgCluster(state.path());
        const QString database = QStringLiteral("bench");
        // An empty string means the database was made.
        if (const QString failure = cluster.recreateDatabase(database); !failure.isEmpty()) {
            problem = failure.toStdString();
            return;
        }
        QSqlDatabase admin = cluster.superuserConnection(QStringLiteral("bench-admin"), database);
        if (const auto outcome = MigrateResultsSchema(admin); outcome.failure) {
            problem = *outcome.failure;
            return;
        }
        // The file is limited to its owner because libpq ignores a password file that group or
        // others can read.
        const QString passFile = state.filePath(QStringLiteral("pgpass"));
        QFile pass(passFile);
        pass.open(QIODevice::WriteOnly);
        pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // Runs kCandidates + 1 times, and the last pass makes the instructor. Candidate c gets the
        // number 1000 + c, so candidate0 is "1000" and candidate199 is "1199".
        for (int c = 0; c <= kCandidates; ++c) {
            const bool instructor = c == kCandidates;
            const QString role =
                instructor ? QStringLiteral("instructor") : QStringLiteral("candidate%1").arg(c);
            const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const auto failure =
                instructor ? AddInstructor(admin, role, password)
                           : AddCandidate(admin, role, QString::number(1000 + c),
                                          QStringLiteral("Candidate %1").arg(c), password);
            if (failure) {
                problem = *failure;
                return;
            }
            // One line per role in the pgpass format of host, port, database, user and password.
            // The * matches any database.
            pass.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n")
                           .arg(cluster.port)
                           .arg(role, password)
                           .toUtf8());
            (instructor ? instructorUri : candidateUris.emplace_back()) =
                cluster.tcpUri(role, database);
        }
        pass.close();
        // Set before any benchmark connects, so later candidate and instructor connections can
        // find their passwords in the file.
        qputenv("PGPASSFILE", passFile.toUtf8());
        admin.close();
    }
    // Runs at program exit, because the School is a function-local static. It removes the admin
    // connection before stopping the cluster under it.
    ~School() {
        QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
        test::RunPgClusterScript({QStringLiteral("stop"), state.path()});
    }
    // Not copyable, since it owns the temporary directory and the running cluster.
    School(const School&) = delete;
    School& operator=(const School&) = delete;

    /// Empties the attempts (as the superuser).
    bool empty() const {
        QSqlDatabase admin =
            cluster.superuserConnection(QStringLiteral("bench-admin"), QStringLiteral("bench"));
        QSqlQuery q(admin);
        // Both tables are truncated in one statement. The callers ignore whether it succeeded.
        return q.exec(QStringLiteral("TRUNCATE atpl.attempt_questions, atpl.attempts"));
    }

    QTemporaryDir state;
    test::PgCluster cluster;
    std::string problem;
    std::vector<QString> candidateUris;
    QString instructorUri;
};

// Built on first use by whichever benchmark runs first, so the cluster starts only when a
// benchmark here actually runs.
School& school() {
    static School made;
    return made;
}

/// False, after saying why, when there is no school to measure on.
bool ready(benchmark::State& state) {
    if (school().problem.empty()) {
        return true;
    }
    if (underCi()) {
        state.SkipWithError(school().problem.c_str());
    } else {
        // Outside CI a missing server is not a failure: nothing is measured.
        state.SetLabel("skipped: " + school().problem);
        // Runs through the iterations with nothing in them, so the benchmark ends normally and
        // shows its label.
        for (auto _ : state) {
        }
    }
    return false;
}

/// Each of 200 candidates sends state.range(0) attempts at once, over a
/// connection made before the clock starts.
void BM_ResultsServerIntake(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    // The first attempt of each candidate only opens the connection. With the registered 21, each
    // iteration times 200 × 20 = 4000 attempts.
    const int each = static_cast<int>(state.range(0));
    double attempts = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Emptied so that every iteration starts from the same table size.
        school().empty();
        std::atomic<int> connected{0};
        std::atomic<int> failed{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        std::chrono::steady_clock::time_point start;
        for (int c = 0; c < kCandidates; ++c) {
            // Each thread builds its attempts and connects before the clock starts, so only the
            // sending is timed.
            threads.emplace_back([&, c] {
                std::vector<Attempt> mine;
                for (int i = 0; i < each; ++i) {
                    mine.push_back(sentAttempt(i));
                }
                PostgresResultsServer server(school().candidateUris[static_cast<std::size_t>(c)]);
                // Connects with a first attempt before the clock starts.
                if (!server.send(mine.front(), {}).delivered()) {
                    ++failed;
                }
                // Counted even after a failed first send, so the main thread never waits for a
                // thread that will not connect.
                ++connected;
                while (!go) {
                    std::this_thread::yield();
                }
                for (std::size_t i = 1; i < mine.size(); ++i) {
                    if (server.send(mine[i], {}).kind != SendOutcome::Kind::Stored) {
                        ++failed;
                    }
                }
            });
        }
        // The clock starts only after all 200 threads are connected. Setting go afterwards
        // releases them all at once.
        while (connected < kCandidates) {
            std::this_thread::yield();
        }
        start = std::chrono::steady_clock::now();
        go = true;
        for (auto& t : threads) {
            t.join();
        }
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With UseManualTime the reported time is only this sending phase, not the emptying or the
        // thread setup.
        state.SetIterationTime(took);
        if (failed > 0) {
            state.SkipWithError("attempts were not stored");
            return;
        }
        // Adds the timed attempts: 200 × (21 − 1) = 4000 per iteration. If the sends took 2 s,
        // that is 2000 attempts per second.
        attempts += kCandidates * (each - 1);
        seconds += took;
    }
    // The rate covers all iterations together: total timed attempts over total timed seconds.
    state.counters["attempts_per_s"] = seconds > 0 ? attempts / seconds : 0;
    state.counters["questions_per_attempt"] = kQuestions;
}
BENCHMARK(BM_ResultsServerIntake)
    ->Arg(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

/// 200 candidates x 100 attempts on the server, read by an instructor and
/// turned into the report page with the questions' statistics.
void BM_ResultsServerReport(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    {
        // Filled on the server in one statement each, as a year of sending would.
        school().empty();
        QSqlDatabase admin = school().cluster.superuserConnection(QStringLiteral("bench-admin"),
                                                                  QStringLiteral("bench"));
        QSqlQuery q(admin);
        // The first statement inserts 200 × 100 = 20000 attempts. Each has 50 × 3 / 4 = 37 plus 0
        // to 9 marks, and the verdict is Failed only when (a + c) % 10 is 0. The second statement
        // adds 50 questions to each attempt, 1000000 rows in all. A question is Wrong with 'c'
        // chosen when (p + marks) % 4 is 0.
        const bool filled =
            q.exec(
                QStringLiteral(
                    "INSERT INTO atpl.attempts (uid, revision, candidate_role, finished_at, "
                    "primary_area, test_name, pass_mark, total_points, marks, percentage, verdict, "
                    "minutes_used) SELECT gen_random_uuid(), 0, 'candidate' || c, "
                    "timestamptz '2026-01-01 09:00Z' + a * interval '1 hour', 'Meteorology', "
                    "'Test ' || (a % 4), 75, %1, %1 * 3 / 4 + (a + c) % 10, 75 + (a + c) % 10, "
                    "CASE WHEN (a + c) % 10 > 0 THEN 'Passed' ELSE 'Failed' END, 60.5 "
                    "FROM generate_series(0, 199) c, generate_series(0, 99) a")
                    .arg(kQuestions)) &&
            q.exec(
                QStringLiteral(
                    "INSERT INTO atpl.attempt_questions (uid, revision, candidate_role, position, "
                    "bank, number, level, points, area_of_knowledge, outcome, chosen, seconds) "
                    "SELECT a.uid, 0, a.candidate_role, p, 'Bank' || (p % 3), 1 + (p * 13 + "
                    "extract(hour from a.finished_at)::int) % 500, 'Medium', '1', 'Area ' || "
                    "((p + a.marks) % 40), CASE WHEN (p + a.marks) % 4 = 0 THEN 'Wrong' ELSE "
                    "'Correct' END, CASE WHEN (p + a.marks) % 4 = 0 THEN 'c' ELSE 'b' END, 40 "
                    "FROM atpl.attempts a, generate_series(0, %1 - 1) p")
                    .arg(kQuestions));
        if (!filled) {
            state.SkipWithError(q.lastError().text().toStdString().c_str());
            return;
        }
    }
    std::size_t size = 0;
    for (auto _ : state) {
        // Each pass reads every candidate as the instructor, computes the item statistics from
        // them, and writes the whole page. Only the last page's size is kept.
        const auto candidates = cohort::ReadServerCandidates(school().instructorUri);
        const auto items = cohort::ComputeItemStatistics(candidates, cohort::kDefaultMinResponses);
        const std::string page = cohort::WriteReport(
            candidates, items, cohort::kDefaultMinResponses, QDateTime::currentDateTimeUtc());
        size = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["page_kib"] = static_cast<double>(size) / 1024;
    // 200 × 100 × 50 = 1000000, matching the rows the fill made.
    state.counters["question_rows"] = kCandidates * 100.0 * kQuestions;
}
BENCHMARK(BM_ResultsServerReport)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace atpl::benchmarks
