// Benchmarks on the largest data tree, each next to its floor: test
// preparation and content loading against reading the same files with plain
// system calls; showing a 2000 x 1500 figure against decoding the JPEG alone;
// start-up to the first window against a Qt window program that shows the
// same texts in the same fonts.
#include "common/data_root.h"
#include "common/errors.h"
#include "common/random.h"
#include "common/records.h"
#include "content/figures.h"
#include "content/question_content.h"
#include "content/ui/figure_window.h"
#include "history/sqlite_history.h"
#include "largest_tree.h"
#include "preparation/preparation.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace atpl::benchmarks {
namespace {
namespace fs = std::filesystem;

// A figure with detail enough that its JPEG is of realistic size.
std::string figureJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 245));
    QPainter painter(&image);
    std::uint32_t seed = 12345;
    const auto next = [&seed](int bound) {
        seed = seed * 1664525U + 1013904223U;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(bound));
    };
    for (int i = 0; i < 300; ++i) {
        painter.setPen(QColor(next(256), next(256), next(256)));
        painter.drawLine(next(width), next(height), next(width), next(height));
        painter.drawText(next(width), next(height), QStringLiteral("FL 350 ISA+10"));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

struct Fixture {
    fs::path root;
    std::string jpeg;
    fs::path figure; // the same JPEG as a plain file
};

fs::path scratchRoot;

void removeScratch() {
    std::error_code ec;
    fs::remove_all(scratchRoot, ec);
}

const Fixture& fixture() {
    static const Fixture f = [] {
        std::string pattern = (fs::temp_directory_path() / "atpl-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        scratchRoot = pattern;
        std::atexit(removeScratch);
        Fixture made{scratchRoot, figureJpeg(2000, 1500), scratchRoot / "figure.jpg"};
        bank::writeLargestTree(bank::TreeWriter(made.root), made.jpeg);
        std::ofstream(made.figure, std::ios::binary) << made.jpeg;
        return made;
    }();
    return f;
}

// The floor: the same files opened and read with plain system calls, at paths
// already known.
std::size_t readWithSystemCalls(const std::vector<fs::path>& paths) {
    static std::array<char, 1 << 16> buffer{};
    std::size_t total = 0;
    for (const auto& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::abort();
        }
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0) {
                break;
            }
            total += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    return total;
}

fs::path onDisk(const std::string& path) {
    return *DataRoot(fixture().root).mapExact(path);
}

// A test of 101 positions taken from the largest tree, for the content loading.
void fillLargestTest(PreparedTest& test) {
    for (int p = 0; p < kMaxPositions; ++p) {
        const bank::LargestRow row = bank::largestRow(p * 4 + 1);
        const auto at = static_cast<std::size_t>(p);
        test.level[at] = bank::largestLevel(row.number);
        test.points[at] = bank::largestPoints(row.number);
        test.bank[at] = row.bank;
        test.questionNumber[at] = static_cast<std::int16_t>(row.number);
    }
}

std::vector<fs::path> contentFiles(const PreparedTest& test) {
    std::vector<fs::path> paths;
    for (std::size_t p = 0; p < test.level.size() && !test.level[p].empty(); ++p) {
        for (const auto& path : questionFilePaths(test.bank[p], test.questionNumber[p])) {
            paths.push_back(onDisk(path));
        }
    }
    return paths;
}

// Seams for running the logic alone: no message may appear.
class QuietSeams final : public Messages, public ProgramEnd, public BusyPointer {
public:
    void show(std::string_view) override { std::abort(); }
    void endProgram() override { std::abort(); }
    [[nodiscard]] bool ending() const override { return false; }
    void setBusy(bool) override {}
};

// The files PrepareTest reads for the largest full test, at their places on disk.
std::vector<fs::path> preparationFiles() {
    const std::string folder = testFolderPath(bank::kLargestArea, bank::kLargestFullTest);
    std::vector<fs::path> paths{onDisk(folder + "QuestionLink.txt")};
    for (int k = 0; k < bank::kLargestQuestions; ++k) {
        const bank::LargestRow row = bank::largestRow(k);
        const auto number = static_cast<std::int16_t>(row.number);
        paths.push_back(onDisk(levelFilePath(row.bank, number)));
        paths.push_back(onDisk(pointsFilePath(row.bank, number)));
    }
    paths.push_back(onDisk(std::string(kDisabledListPath)));
    paths.push_back(onDisk(folder + "TestData.txt"));
    return paths;
}

// PrepareTest on the largest full test; with content, the exam's loading of
// the question texts after it. A pick that fails (more than 101 questions
// drawn) is counted.
void prepareBenchmark(benchmark::State& state, bool withContent) {
    const DataRoot root(fixture().root);
    QuietSeams seams;
    SteadyClock clock;
    ClockSeededRandom random(clock);
    Services services{seams, seams, seams, random, root};
    auto program = std::make_unique<ProgramState>();
    double failed = 0;
    double positions = 0;
    for (auto _ : state) {
        program->preparedTest.area = std::string(bank::kLargestArea);
        try {
            PrepareTest(*program, services, bank::kLargestFullTest);
        } catch (const DataError&) {
            ++failed;
            continue;
        }
        if (withContent) {
            LoadQuestionContent(*program, root);
        }
        positions += static_cast<double>(contentFiles(program->preparedTest).size()) / 6;
    }
    state.counters["failed_picks"] = failed;
    state.counters["positions"] = benchmark::Counter(positions, benchmark::Counter::kAvgIterations);
}

void BM_PrepareTest(benchmark::State& state) {
    prepareBenchmark(state, false);
}
BENCHMARK(BM_PrepareTest)->Unit(benchmark::kMillisecond);

void BM_PrepareTestFloor(benchmark::State& state) {
    const auto paths = preparationFiles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWithSystemCalls(paths));
    }
}
BENCHMARK(BM_PrepareTestFloor)->Unit(benchmark::kMillisecond);

void BM_PrepareAndLoad(benchmark::State& state) {
    prepareBenchmark(state, true);
}
BENCHMARK(BM_PrepareAndLoad)->Unit(benchmark::kMillisecond);

// The same files for the same tests: each run draws a test untimed and then
// reads the files of the preparation and of that test's questions.
void BM_PrepareAndLoadFloor(benchmark::State& state) {
    const auto preparation = preparationFiles();
    const DataRoot root(fixture().root);
    QuietSeams seams;
    SteadyClock clock;
    ClockSeededRandom random(clock);
    Services services{seams, seams, seams, random, root};
    auto program = std::make_unique<ProgramState>();
    for (auto _ : state) {
        state.PauseTiming();
        program->preparedTest.area = std::string(bank::kLargestArea);
        std::vector<fs::path> content;
        try {
            PrepareTest(*program, services, bank::kLargestFullTest);
            content = contentFiles(program->preparedTest);
        } catch (const DataError&) {
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(readWithSystemCalls(preparation) + readWithSystemCalls(content));
    }
}
BENCHMARK(BM_PrepareAndLoadFloor)->Unit(benchmark::kMillisecond);

void BM_LoadQuestionContent(benchmark::State& state) {
    const DataRoot root(fixture().root);
    auto program = std::make_unique<ProgramState>();
    fillLargestTest(program->preparedTest);
    for (auto _ : state) {
        LoadQuestionContent(*program, root);
        benchmark::DoNotOptimize(program->content.questionText[100].data());
    }
}
BENCHMARK(BM_LoadQuestionContent)->Unit(benchmark::kMillisecond);

void BM_LoadQuestionContentFloor(benchmark::State& state) {
    auto program = std::make_unique<ProgramState>();
    fillLargestTest(program->preparedTest);
    const auto paths = contentFiles(program->preparedTest);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWithSystemCalls(paths));
    }
}
BENCHMARK(BM_LoadQuestionContentFloor)->Unit(benchmark::kMillisecond);

// Showing the figure as the exam does, with the window already open.
void BM_ShowFigure(benchmark::State& state) {
    const DataRoot root(fixture().root);
    auto program = std::make_unique<ProgramState>();
    program->figures.questionFigures[0] = "Chart";
    class NoMessages final : public Messages {
    public:
        void show(std::string_view) override { std::abort(); }
    } messages;
    class NoEnd final : public ProgramEnd {
    public:
        void endProgram() override {}
        [[nodiscard]] bool ending() const override { return false; }
    } end;
    class NoBusy final : public BusyPointer {
    public:
        void setBusy(bool) override {}
    } busy;
    SteadyClock clock;
    ClockSeededRandom random(clock);
    Services services{messages, end, busy, random, root};
    class NoFlow final : public ui::WindowFlow {
    public:
        void openExam(const QString&) override {}
        void bringToolWindowsToFront() override {}
        void bringFigureWindowToFront() override {}
        void showFigure(FigureList, int) override {}
        void markExam(const QString&) override {}
        void startNewTest() override {}
    } flow;
    ui::FigureDisplay display(ui::UiContext{*program, services, flow});
    display.showFigure(FigureList::Question, 0);
    for (auto _ : state) {
        display.showFigure(FigureList::Question, 0);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ShowFigure)->Unit(benchmark::kMillisecond);

void BM_ShowFigureFloor(benchmark::State& state) {
    const std::string& jpeg = fixture().jpeg;
    for (auto _ : state) {
        QImage picture;
        picture.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()),
                             static_cast<int>(jpeg.size()), "JPG");
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_ShowFigureFloor)->Unit(benchmark::kMillisecond);

// Resident memory measured once per run, reported as the median over the runs
// with the smallest and largest beside it (in kilobytes).
void memoryCounters(benchmark::State& state, const std::string& name, std::vector<double> kb) {
    if (kb.empty()) {
        return;
    }
    std::sort(kb.begin(), kb.end());
    const std::size_t half = kb.size() / 2;
    state.counters[name] = kb.size() % 2 == 1 ? kb[half] : (kb[half - 1] + kb[half]) / 2;
    state.counters[name + "_min"] = kb.front();
    state.counters[name + "_max"] = kb.back();
}

// One program's start-up: from just before the process is spawned to the
// moment its window is first exposed, stamped by the probe plugin, which then
// ends the process. The history is never that of whoever runs the benchmarks.
class StartupRun {
public:
    StartupRun(const std::string& program, const std::string& window, const fs::path& dataHome = {})
        : stamp_(fixture().root.parent_path() / (window + "-shown.txt")) {
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string_view(*e).rfind("XDG_DATA_HOME=", 0) != 0) {
                environment_.emplace_back(*e);
            }
        }
        environment_.push_back("QT_QPA_PLATFORM=offscreen");
        environment_.push_back("QT_PLUGIN_PATH=" + std::string(ATPL_PROBE_PLUGIN_DIR));
        environment_.push_back("QT_QPA_GENERIC_PLUGINS=atplstartupprobe");
        environment_.push_back("ATPL_PROBE_WINDOW=" + window + "Window");
        environment_.push_back("ATPL_PROBE_OUT=" + stamp_.string());
        environment_.push_back("VAD_ROOT=" + fixture().root.string());
        environment_.push_back(
            "XDG_DATA_HOME=" +
            (dataHome.empty() ? fixture().root.parent_path() / "data-home" : dataHome).string());
        arguments_.push_back(program);
    }

    struct Shown {
        double seconds = 0;
        double peakKb = 0;
    };

    /// Starts the program once, after the words of prefix (a tool that runs
    /// it); nothing when it did not start or never showed its window (it is
    /// stopped after 30 seconds, 10 minutes under a tool).
    [[nodiscard]] std::optional<Shown> once(std::vector<std::string> prefix = {}) const {
        std::vector<std::string> environment = environment_;
        std::vector<char*> envp;
        for (auto& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        // Under a tool such as valgrind a start-up takes many times as long.
        const int deadlineMs = prefix.empty() ? 30000 : 600000;
        prefix.insert(prefix.end(), arguments_.begin(), arguments_.end());
        std::vector<char*> argv;
        for (auto& argument : prefix) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        fs::remove(stamp_);
        timespec start{};
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        pid_t pid = 0;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
            return std::nullopt;
        }
        int status = 0;
        for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++waited) {
            if (waited == deadlineMs) {
                ::kill(pid, SIGKILL);
            }
            ::usleep(1000);
        }
        long long shown = 0;
        long kb = 0;
        std::ifstream(stamp_) >> shown >> kb;
        if (shown == 0) {
            return std::nullopt;
        }
        const long long started =
            static_cast<long long>(start.tv_sec) * 1000000000LL + start.tv_nsec;
        return Shown{static_cast<double>(shown - started) / 1e9, static_cast<double>(kb)};
    }

private:
    fs::path stamp_;
    std::vector<std::string> environment_;
    std::vector<std::string> arguments_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The start-up of one program alone, with its peak resident memory.
void startupBenchmark(benchmark::State& state, const std::string& program,
                      const std::string& window, const fs::path& dataHome = {}) {
    const StartupRun run(program, window, dataHome);
    std::vector<double> peakKb;
    for (auto _ : state) {
        const auto shown = run.once();
        if (!shown) {
            state.SkipWithError("the window was never shown");
            return;
        }
        state.SetIterationTime(shown->seconds);
        peakKb.push_back(shown->peakKb);
    }
    memoryCounters(state, "peak_rss_kb", std::move(peakKb));
}

// Two start-ups taken in turns (ABBA ABBA...), so that whatever else the
// machine does falls on both alike and neither always goes first. The time of
// an iteration is the first's; the counters are the medians of both in
// milliseconds and their ratio.
void pairedStartupBenchmark(benchmark::State& state, const StartupRun& first,
                            const StartupRun& second) {
    std::vector<double> firstMs;
    std::vector<double> secondMs;
    bool firstGoesFirst = true;
    for (auto _ : state) {
        const auto a = firstGoesFirst ? first.once() : std::nullopt;
        const auto b = second.once();
        const auto a2 = firstGoesFirst ? a : first.once();
        firstGoesFirst = !firstGoesFirst;
        if (!a2 || !b) {
            state.SkipWithError("the window was never shown");
            return;
        }
        state.SetIterationTime(a2->seconds);
        firstMs.push_back(a2->seconds * 1e3);
        secondMs.push_back(b->seconds * 1e3);
    }
    state.counters["first_ms"] = median(firstMs);
    state.counters["second_ms"] = median(secondMs);
    state.counters["ratio"] = median(firstMs) / median(secondMs);
}

// Runs program with arguments once per iteration, its output in a file, and
// reads the kilobytes it prints: the peak resident memory first, then any
// further figures, each reported as a median with its range. The time is
// that of the whole run.
void memoryRunBenchmark(benchmark::State& state, std::vector<std::string> arguments,
                        const std::vector<std::string>& names) {
    const fs::path out = fixture().root.parent_path() / "memory-run.txt";
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::vector<double>> values(names.size());
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the run");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        std::ifstream printed(out);
        std::vector<double> kb(names.size(), 0);
        for (double& value : kb) {
            printed >> value;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !printed) {
            state.SkipWithError("the run did not complete");
            break;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            values[i].push_back(kb[i]);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    for (std::size_t i = 0; i < names.size(); ++i) {
        memoryCounters(state, names[i], std::move(values[i]));
    }
}

// Peak resident memory of a whole session through the program's windows on
// the largest tree, and what it holds at the end with the last figure shown
// and once the figure window is closed.
void BM_FullSession(benchmark::State& state) {
    memoryRunBenchmark(state, {ATPL_FULL_SESSION_PATH, fixture().root.string()},
                       {"peak_rss_kb", "shown_rss_kb", "closed_rss_kb"});
}
BENCHMARK(BM_FullSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Its floor: the floor window of the start-up together with a window showing
// the same 2000 x 1500 figure at its natural size.
void BM_FullSessionFloor(benchmark::State& state) {
    memoryRunBenchmark(state, {ATPL_BARE_WINDOW_PATH, "--figure", fixture().figure.string()},
                       {"peak_rss_kb", "shown_rss_kb"});
}
BENCHMARK(BM_FullSessionFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Startup(benchmark::State& state) {
    startupBenchmark(state, ATPL_PROGRAM_PATH, "Dialog");
}
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

/// A data home whose history holds `attempts` tests of 101 questions each, a
/// week of practice apart, made once.
fs::path dataHomeWithHistory(int attempts) {
    const fs::path home = fixture().root.parent_path() / ("data-home-" + std::to_string(attempts));
    const QString path =
        QString::fromStdString((home / "atpl-practice" / "history.sqlite").string());
    if (fs::exists(path.toStdString())) {
        return home;
    }
    SqliteHistory history(path);
    Attempt first;
    first.finishedAt = QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    history.keep(first, std::nullopt);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-history");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("BEGIN"));
        query.exec(
            QStringLiteral(
                "INSERT INTO attempt (finished_at, primary_area, test_name, pass_mark,"
                " total_points, marks, percentage, verdict, minutes_used)"
                " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                " SELECT strftime('%Y-%m-%dT%H:%M:%SZ', '2024-01-01 09:00:00', '+' || (i * 5)"
                " || ' hours'), 'Meteorology', 'Test ' || (i % 8), 75, 202, 150 + i % 50,"
                " (150 + i % 50) * 100 / 202, 'Passed', 180.5 FROM n")
                .arg(attempts - 1));
        query.exec(QStringLiteral(
            "INSERT INTO question SELECT a.id, p.i, 'Bank' || (p.i % 3), 1 + p.i, 'Medium', '2',"
            " 'Area of knowledge ' || ((p.i + a.id) % 40), CASE WHEN (p.i + a.id) % 4 = 0 THEN"
            " 'Wrong' ELSE 'Correct' END, 'b', 40.0 FROM attempt a, (WITH RECURSIVE p(i) AS "
            "(SELECT 0 UNION"
            " ALL SELECT i + 1 FROM p WHERE i < 100) SELECT i FROM p) p"));
        query.exec(QStringLiteral("COMMIT"));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-history");
    return home;
}

// Until the selection window is shown, with a history of 10, 1,000 and 10,000
// tests (the progress view is drawn after it).
void BM_StartupWithHistory(benchmark::State& state) {
    startupBenchmark(state, ATPL_PROGRAM_PATH, "Dialog",
                     dataHomeWithHistory(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_StartupWithHistory)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_StartupFloor(benchmark::State& state) {
    startupBenchmark(state, ATPL_BARE_WINDOW_PATH, "Bare");
}
BENCHMARK(BM_StartupFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The program's start-up and the floor window's in turns.
void BM_StartupPaired(benchmark::State& state) {
    pairedStartupBenchmark(state, StartupRun(ATPL_PROGRAM_PATH, "Dialog"),
                           StartupRun(ATPL_BARE_WINDOW_PATH, "Bare"));
}
BENCHMARK(BM_StartupPaired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The start-up with a history of 10,000 tests and with none, in turns.
void BM_StartupHistoryPaired(benchmark::State& state) {
    pairedStartupBenchmark(state,
                           StartupRun(ATPL_PROGRAM_PATH, "Dialog", dataHomeWithHistory(10000)),
                           StartupRun(ATPL_PROGRAM_PATH, "Dialog"));
}
BENCHMARK(BM_StartupHistoryPaired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The instructions of the program's start-up and of the floor window's, each
// counted once under callgrind (valgrind); the counters are in millions. Run
// when ATPL_BENCH_INSTRUCTIONS is set, as it takes half a minute or more.
std::optional<double> instructions(const StartupRun& run, const fs::path& out) {
    if (!run.once({"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out.string()})) {
        return std::nullopt;
    }
    std::ifstream counted(out);
    for (std::string line; std::getline(counted, line);) {
        if (line.rfind("summary: ", 0) == 0 || line.rfind("totals: ", 0) == 0) {
            return std::stod(line.substr(line.find(' ') + 1)) / 1e6;
        }
    }
    return std::nullopt;
}

void BM_StartupInstructions(benchmark::State& state) {
    const fs::path out = fixture().root.parent_path() / "callgrind.out";
    for (auto _ : state) {
        const auto program = instructions(StartupRun(ATPL_PROGRAM_PATH, "Dialog"), out);
        const auto floor = instructions(StartupRun(ATPL_BARE_WINDOW_PATH, "Bare"), out);
        if (!program || !floor) {
            state.SkipWithError("callgrind did not count a start-up");
            return;
        }
        state.counters["program_minstr"] = *program;
        state.counters["floor_minstr"] = *floor;
        state.counters["ratio"] = *program / *floor;
    }
}

} // namespace
} // namespace atpl::benchmarks

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (std::getenv("ATPL_BENCH_INSTRUCTIONS") != nullptr) {
        benchmark::RegisterBenchmark("BM_StartupInstructions",
                                     atpl::benchmarks::BM_StartupInstructions)
            ->Iterations(1)
            ->Repetitions(1);
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
