// The command line: options read without a display, the --data tree checked
// before the program starts, and the installed binaries answering as users
// and packaging tools call them.
#include "app/command_line.h"
#include "common/data_root.h"
#include "support/app_session.h"
#include "support/temp_tree.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace atpl {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, ReadsTheOptions) {
    // An empty exitCode means parsing lets the program go on. Otherwise it is the exit status: 0
    // for help and version, and 2 for a usage error.
    struct Case {
        QStringList arguments;
        std::optional<int> exitCode;
        const char* outputHas;
        bool outputIsError;
        std::optional<fs::path> dataDir;
    };
    // --help-all is rejected as an unknown option rather than taken as --help. A help option given
    // before --data ends parsing with no data folder set.
    const Case cases[] = {
        {{}, std::nullopt, "", false, std::nullopt},
        {{"--data", "/srv/banks"}, std::nullopt, "", false, fs::path("/srv/banks")},
        {{"--data=rel/tree"}, std::nullopt, "", false, fs::path("rel/tree")},
        {{"--help"}, 0, "Usage: atpl-practice [options]", false, std::nullopt},
        {{"--help"}, 0, "--data <dir>", false, std::nullopt},
        {{"--help-all"}, 2, "Unknown option 'help-all'", true, std::nullopt},
        {{"-h", "--data", "/x"}, 0, "VAD_ROOT", false, std::nullopt},
        {{"--version"}, 0, "atpl-practice " ATPL_VERSION "\n", false, std::nullopt},
        {{"--data"}, 2, "Missing value after '--data'", true, std::nullopt},
        {{"--bogus"}, 2, "Unknown option 'bogus'", true, std::nullopt},
        {{"stray"}, 2, "Unexpected argument: stray", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The program name comes first, as it does in argv.
        const auto line = app::parseCommandLine(QStringList{"atpl-practice"} + c.arguments);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_TRUE(line.output.contains(QString::fromUtf8(c.outputHas)))
            << line.output.toStdString();
        EXPECT_EQ(line.outputIsError, c.outputIsError);
        EXPECT_EQ(line.dataDir, c.dataDir);
    }
}

// A named tree passes only when it is an existing folder that holds a catalogue. Each problem
// message must name the folder and say what is wrong with it.
TEST(CommandLine, ATreeNamedOnTheCommandLineMustHoldACatalogue) {
    test::TempTree good;
    // The file is given by its Windows path under C:\VAD, which the writer maps into the temporary
    // tree.
    good.writer().writeFile("C:\\VAD\\TestSets\\Categories\\Primary.txt", "Met\r\n");
    test::TempTree copiedFromWindows; // other case, as a copied tree may have it
    fs::create_directories(copiedFromWindows.root() / "testsets" / "CATEGORIES");
    // Folder and file names in a different letter case must still be found as the catalogue.
    std::ofstream(copiedFromWindows.root() / "testsets" / "CATEGORIES" / "primary.txt") << "Met";
    test::TempTree empty;
    const fs::path file = empty.root() / "plain.txt";
    // A plain file stands where a folder is expected.
    std::ofstream(file) << "x";
    const fs::path missing = empty.root() / "no-such-tree";

    EXPECT_EQ(app::namedTreeProblem(good.root()), std::nullopt);
    EXPECT_EQ(app::namedTreeProblem(copiedFromWindows.root()), std::nullopt);
    const std::pair<fs::path, const char*> faults[] = {
        {missing, "does not exist"}, {file, "is not a folder"}, {empty.root(), "no catalogue"}};
    for (const auto& [folder, says] : faults) {
        const auto problem = app::namedTreeProblem(folder);
        ASSERT_TRUE(problem.has_value()) << folder;
        EXPECT_TRUE(problem->contains(QString::fromStdString(folder.string())))
            << problem->toStdString();
        EXPECT_TRUE(problem->contains(QString::fromUtf8(says))) << problem->toStdString();
    }
}

TEST(CommandLine, TheNamedTreeWinsOverTheEnvironment) {
    ::setenv("VAD_ROOT", "/from/env", 1);
    // The option wins over VAD_ROOT, VAD_ROOT wins over the bundled tree, and a relative option is
    // made absolute against the working directory. EXPECT_EQ does not abort the test, so the
    // variable is unset even when a check fails.
    EXPECT_EQ(DataRoot::select(fs::path("/from/option"), "/bundled").directory(), "/from/option");
    EXPECT_EQ(DataRoot::select(std::nullopt, "/bundled").directory(), "/from/env");
    EXPECT_EQ(DataRoot::select(fs::path("relative"), "/bundled").directory(),
              fs::current_path() / "relative");
    ::unsetenv("VAD_ROOT");
}

TEST(CommandLine, TheSampleTreeIsFoundBesideTheProgram) {
    test::TempTree unpacked;
    const fs::path bin = unpacked.root() / "usr" / "bin";
    const fs::path share = unpacked.root() / "usr" / "share" / "atpl-practice" / "sample-tree";
    fs::create_directories(bin);
    // With no share folder beside bin, the build-time tree is returned. Once
    // usr/share/atpl-practice/sample-tree exists next to usr/bin, that tree is returned instead.
    EXPECT_EQ(app::bundledSampleTree(bin, "/build/sample-tree"), "/build/sample-tree");
    fs::create_directories(share);
    EXPECT_EQ(app::bundledSampleTree(bin, "/build/sample-tree"), share);
}

// The built programs as a shell calls them: output stream, exit status, and
// never a window for these.
TEST(CommandLine, TheProgramsAnswerOnTheTerminal) {
    struct Case {
        const char* program;
        QStringList arguments;
        int exitCode;
        const char* stdoutHas;
        const char* stderrHas;
    };
    // Status 1 means the named data tree failed the check and status 2 means an unknown option.
    // Each of these messages goes to stderr and names the folder or option concerned.
    const Case cases[] = {
        {ATPL_PROGRAM, {"--version"}, 0, "atpl-practice " ATPL_VERSION, ""},
        {ATPL_PROGRAM, {"--help"}, 0, "--data <dir>", ""},
        {ATPL_PROGRAM,
         {"--data", "/nonexistent-atpl-tree"},
         1,
         "",
         "/nonexistent-atpl-tree does not exist"},
        {ATPL_PROGRAM, {"--data", "/"}, 1, "", "The data folder / holds no catalogue"},
        {ATPL_PROGRAM, {"--frobnicate"}, 2, "", "Unknown option 'frobnicate'"},
        {ATPL_VADBANK, {"--version"}, 0, "vadbank " ATPL_VERSION, ""},
        {ATPL_VADBANK, {"--help"}, 0, "vadbank build SOURCE_DIR", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments.join(' ').toStdString());
        QProcess process;
        process.setProgram(QString::fromUtf8(c.program));
        process.setArguments(c.arguments);
        // No display: these must answer without one.
        auto environment = QProcessEnvironment::systemEnvironment();
        // With the xcb platform and no display, a program that opened its GUI could not connect.
        // These cases therefore show that each answer comes before any window.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(environment);
        process.start();
        // Each run gets twenty seconds; a hang fails this assertion and stops the test.
        ASSERT_TRUE(process.waitForFinished(20000));
        // NormalExit rules out a crash before the exit code is compared.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.stdoutHas))) << out.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrHas))) << err.toStdString();
    }
}

// --check-start, which scripts/run.sh --check relies on: 0 only once the
// selection window is on the screen; a message at start fails it.
TEST(CommandLine, CheckStartEndsOnceTheSelectionWindowIsShown) {
    test::TempTree sound;
    // sound is a full session tree, so start-up should reach the selection window.
    test::writeSessionTree(sound.writer());
    test::TempTree broken; // its list of primary areas is a folder
    // Creating directories down to Primary.txt turns the catalogue file into a folder, which
    // start-up reports in a message box.
    fs::create_directories(broken.root() / "TestSets" / "Categories" / "Primary.txt");
    test::TempTree home;
    struct Case {
        fs::path tree;
        int exitCode;
        const char* stdoutHas;
        std::vector<const char*> stderrHas;
    };
    const Case cases[] = {
        {sound.root(), 0, "the window Dialog was shown", {}},
        {broken.root(),
         1,
         "",
         {"a message was shown at start", "MessageBox \"The list of primary areas"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree.string());
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A temporary XDG_DATA_HOME keeps anything the program writes under its data home inside a
        // test folder.
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           QString::fromStdString(home.root().string()));
        // Under the sanitizers the in-process window tests answer for leaks;
        // here only the outcome counts, not what the platform keeps at exit.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":detect_leaks=0"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ATPL_PROGRAM),
                      {QStringLiteral("--data"), QString::fromStdString(c.tree.string()),
                       QStringLiteral("--check-start")});
        // Fifty seconds, longer than the terminal cases, because these runs start the GUI on the
        // offscreen platform.
        ASSERT_TRUE(process.waitForFinished(50000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.stdoutHas))) << out.toStdString();
        // Every listed fragment must appear in stderr; for the sound tree the list is empty, so
        // stderr is not checked.
        for (const char* has : c.stderrHas) {
            EXPECT_TRUE(err.contains(QString::fromUtf8(has))) << err.toStdString();
        }
    }
}

} // namespace
} // namespace atpl
