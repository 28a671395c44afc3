// Benchmarks on the largest data tree, each next to its floor: test
// preparation and content loading against reading the same files with plain
// system calls; showing a 2000 x 1500 figure against decoding the JPEG alone;
// start-up to the first window against a bare Qt window program.
#include "common/data_root.h"
#include "common/random.h"
#include "common/records.h"
#include "content/figure_window.h"
#include "content/figures.h"
#include "content/question_content.h"
#include "largest_tree.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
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
        Fixture made{scratchRoot, figureJpeg(2000, 1500)};
        bank::writeLargestTree(bank::TreeWriter(made.root), made.jpeg);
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
        [[nodiscard]] QString selectedTestName() const override { return {}; }
        void openExam() override {}
        void bringToolWindowsToFront() override {}
        void bringFigureWindowToFront() override {}
        void showFigure(std::int16_t, int) override {}
        void markExam() override {}
        [[nodiscard]] QString examTestName() const override { return {}; }
        void startNewTest() override {}
    } flow;
    ui::FigureDisplay display(ui::UiContext{*program, services, flow});
    display.showFigure(1, 0);
    for (auto _ : state) {
        display.showFigure(1, 0);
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

} // namespace
} // namespace atpl::benchmarks

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
