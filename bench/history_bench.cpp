// The history: keeping a 101-question attempt in a history of 1,000 attempts
// (against writing the same rows as text to a file and syncing it, the least
// a durable write costs), and drawing the progress view from 1,000 kept
// attempts (reading them, the figures, both charts painted).
#include "history/sqlite_history.h"
#include "history/ui/progress_view.h"

#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace atpl::benchmarks {
namespace {

constexpr int kKept = 1000;

// Builds the day-th attempt of 101 questions. Each day moves the finish time on by seven hours and
// shifts the marks, topics and outcomes. Marks run from 150 to 199 of 202 points, and the integer
// percentage decides the verdict: day 0 gives 100*150/202 = 74, which is Failed, and day 3 gives
// 100*153/202 = 75, which is Passed.
Attempt largestAttempt(int day) {
    Attempt a;
    a.finishedAt = QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC).addSecs(3600LL * 7 * day);
    a.primaryArea = QStringLiteral("Meteorology");
    a.testName = QStringLiteral("Test %1").arg(day % 8);
    a.passMark = 75;
    a.totalPoints = 202;
    a.marks = 150 + day % 50;
    a.percentage = 100 * a.marks / a.totalPoints;
    a.verdict = a.percentage >= 75 ? QStringLiteral("Passed") : QStringLiteral("Failed");
    a.minutesUsed = 180.5;
    for (int p = 0; p < 101; ++p) {
        // Every position where (p + day) % 4 is 0 is Wrong. The question numbers stay within 1 to
        // 500.
        a.questions.push_back(
            {p, QStringLiteral("Bank%1").arg(p % 3), 1 + (p * 13 + day) % 500,
             QStringLiteral("Medium"), QStringLiteral("2"),
             QStringLiteral("Area of knowledge %1").arg((p + day) % 40),
             (p + day) % 4 == 0 ? QStringLiteral("Wrong") : QStringLiteral("Correct"),
             QStringLiteral("b"), 40.0});
    }
    return a;
}

/// A history of kKept attempts, made once.
struct KeptHistory {
    // Keeping with no id adds a new attempt each time, so the history ends with kKept attempts.
    KeptHistory() {
        for (int day = 0; day < kKept; ++day) {
            history.keep(largestAttempt(day), std::nullopt);
        }
    }
    // Declared before history so that the directory exists when history's initializer takes a path
    // inside it, because members are built in declaration order.
    QTemporaryDir dir;
    SqliteHistory history{dir.filePath(QStringLiteral("history.sqlite"))};
};

// Built on the first call by whichever benchmark runs first. All three benchmarks share it, so
// they measure the same history and the same directory.
KeptHistory& kept() {
    static KeptHistory history;
    return history;
}

void BM_KeepAttempt(benchmark::State& state) {
    SqliteHistory& history = kept().history;
    const Attempt attempt = largestAttempt(kKept);
    // Empty at first, so the first pass adds one more attempt. Later passes hand back its id and
    // rewrite that same attempt.
    std::optional<std::int64_t> id;
    for (auto _ : state) {
        // Rewriting one attempt keeps the history at its size.
        id = history.keep(attempt, id).id;
        if (!id) {
            state.SkipWithError("the attempt was not kept");
            break;
        }
    }
}
BENCHMARK(BM_KeepAttempt)->Unit(benchmark::kMillisecond);

void BM_KeepAttemptFloor(benchmark::State& state) {
    std::ostringstream csv;
    WriteHistoryCsv({largestAttempt(kKept)}, csv);
    const std::string bytes = csv.str();
    const QByteArray path = kept().dir.filePath(QStringLiteral("floor.csv")).toLocal8Bit();
    for (auto _ : state) {
        // O_APPEND makes the file grow by one attempt's rows on each pass. A failed open returns
        // -1, which makes the write fail and ends the run with an error.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const bool written =
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::fsync(fd) == 0;
        ::close(fd);
        if (!written) {
            state.SkipWithError("the floor file was not written");
            break;
        }
    }
}
BENCHMARK(BM_KeepAttemptFloor)->Unit(benchmark::kMillisecond);

void BM_DrawProgress(benchmark::State& state) {
    SqliteHistory& history = kept().history;
    // Sized 1920 by 1080 so the view has a screen-sized parent to place itself in beside the
    // selection.
    QWidget backdrop;
    backdrop.resize(1920, 1080);
    ui::ProgressView view(&backdrop);
    const QRect selection(773, 256, 374, 569);
    for (auto _ : state) {
        const ProgressFigures figures =
            ComputeProgress(history.attempts(QString(), kRecentAttempts));
        view.showFigures(figures, QString());
        view.placeBeside(selection);
        view.show();
        // grab renders the view into a pixmap, which forces both charts to be painted.
        // DoNotOptimize keeps that work from being discarded.
        benchmark::DoNotOptimize(view.grab());
    }
    // Counts what attempts() returns with a limit of 0. BM_KeepAttempt may have raised this count
    // by one if it ran first.
    state.counters["attempts"] = static_cast<double>(history.attempts(QString(), 0).size());
}
BENCHMARK(BM_DrawProgress)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace atpl::benchmarks
