// The vadbank program as maintainers run it: paths as typed, whole folders
// written or none, and question banks through Moodle XML and back.
#include "bank_fixture.h"
#include "simulation.h"

#include "common/data_root.h"
#include "support/temp_tree.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace atpl::bank {
namespace {

namespace fs = std::filesystem;

// status is -1 when the process crashed or was killed after the timeout; output holds stdout and
// stderr merged.
struct Run {
    int status = -1;
    std::string output;
};

// Runs the built vadbank with workDir as its working folder, so relative paths in args resolve
// inside the temporary tree. It waits up to 240 s; past that it kills the process and returns
// status -1 with a message, so a hang fails the test with a reason.
Run vadbank(const QStringList& args, const fs::path& workDir) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(workDir.string()));
    auto env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets Qt start without a display. Leak detection is off because
    // AddressSanitizer's leak report at exit would change the exit code and the output.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    process.setProcessEnvironment(env);
    // With merged channels, a message printed to stdout or to stderr is found alike by find.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(ATPL_VADBANK), args);
    Run run;
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished(5000);
        run.output = "did not finish in time";
        return run;
    }
    // A crash gives -1, which matches neither expected status, 0 or 1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll().toStdString();
    return run;
}

QString arg(const fs::path& p) {
    return QString::fromStdString(p.string());
}

/// Every file under dir, by relative path, with its bytes.
std::map<std::string, std::string> filesOf(const fs::path& dir) {
    std::map<std::string, std::string> files;
    // Keys are relative paths with '/' separators, so the same tree gives the same map on any
    // platform. Comparing two maps catches any file added, removed or changed.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), dir).generic_string()] = bytes.str();
        }
    }
    return files;
}

const fs::path kFixtures = ATPL_MOODLE_FIXTURES;

// Each case builds the fixture sources in src into another root. A root that resolves to src, or
// that holds src, must be refused, and "src/../tree" resolves to tree and so is built.
TEST(VadbankCli, DataRootIsComparedWithTheSourcesAsARealFolder) {
    struct Case {
        const char* name;
        QString root;
        bool built;
    };
    const Case cases[] = {
        {"relative_new_folder", "tree", true},
        {"relative_with_dots", "src/../tree", true},
        {"the_sources_themselves", "src", false},
        {"a_folder_holding_the_sources", ".", false},
        {"the_sources_written_otherwise", "./src/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree work;
        // A fresh tree per case keeps one case's output from counting for the next.
        writeSourceDir(test::fixtureSource(), work.root() / "src");
        const auto run = vadbank({"build", "src", c.root}, work.root());
        EXPECT_EQ(run.status == 0, c.built) << run.output;
        // None of the refused roots is tree, so tree/TestSets exists exactly when the build
        // succeeded.
        EXPECT_EQ(fs::exists(work.root() / "tree" / "TestSets"), c.built);
        // The sources must survive every case, refused ones included.
        EXPECT_TRUE(fs::exists(work.root() / "src" / "catalogue.yaml"));
        if (!c.built) {
            EXPECT_NE(run.output.find("holds the sources; choose another folder"),
                      std::string::npos)
                << run.output;
        }
    }
}

// The steps share one work tree and run in order, each relying on what the ones before left. The
// first fails, so out does not exist yet; the second creates it; the third needs --force. The last
// reads absent.xml, which does not exist, and must not create new.
TEST(VadbankCli, ImportWritesTheWholeFolderOrNothing) {
    test::TempTree work;
    const auto good = kFixtures / "meteorology.xml";
    const auto bad = work.root() / "essay.xml";
    // The only question is an essay, which the importer skips, so nothing is left to import.
    std::ofstream(bad) << "<quiz><question type=\"essay\"><name><text>Only</text></name>"
                          "</question></quiz>";
    // Nothing was ever imported into other, so --force on it must still be refused.
    fs::create_directories(work.root() / "other");
    std::ofstream(work.root() / "other" / "notes.txt") << "mine";

    struct Step {
        const char* name;
        QStringList args;
        int status;
        std::string output;
    };
    const Step steps[] = {
        {"nothing_importable", {"import-moodle", arg(bad), "out"}, 1, "\"Only\" (essay)"},
        {"first_import", {"import-moodle", arg(good), "out"}, 0, "Imported 36 question(s)"},
        {"again_without_force", {"import-moodle", arg(good), "out"}, 1, "use --force"},
        {"again_with_force", {"import-moodle", arg(good), "out", "--force"}, 0, "Imported"},
        {"other_files_with_force",
         {"import-moodle", arg(good), "other", "--force"},
         1,
         "not written by an import"},
        {"missing_file", {"import-moodle", "absent.xml", "new"}, 1, "cannot be read"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const auto run = vadbank(s.args, work.root());
        EXPECT_EQ(run.status, s.status) << run.output;
        EXPECT_NE(run.output.find(s.output), std::string::npos) << run.output;
    }
    // What the maintainer added to an earlier import is never deleted: --force
    // refuses, naming the file, and the folder stays as it was.
    struct Added {
        const char* name;
        const char* file;
    };
    // Each file is added to out after the imports. The import with --force must then fail, name
    // that file, and leave out byte for byte as it was.
    for (const Added& added :
         {Added{"own_bank", "banks/my-own-bank.yaml"}, Added{"deeper_note", "banks/sub/notes.txt"},
          Added{"beside_the_catalogue", "README"}}) {
        SCOPED_TRACE(added.name);
        const fs::path file = work.root() / "out" / added.file;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "mine";
        const auto before = filesOf(work.root() / "out");
        const auto run = vadbank({"import-moodle", arg(good), "out", "--force"}, work.root());
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(added.file), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("not written by the earlier import"), std::string::npos)
            << run.output;
        EXPECT_EQ(filesOf(work.root() / "out"), before);
        // After the file is gone, banks/sub is empty and can be removed. For cases without that
        // folder, fs::remove just returns false, so out is back as the import left it for the next
        // case.
        fs::remove(file);
        fs::remove(work.root() / "out" / "banks" / "sub");
    }
    EXPECT_EQ(filesOf(work.root() / "other"),
              (std::map<std::string, std::string>{{"notes.txt", "mine"}}));
    EXPECT_FALSE(fs::exists(work.root() / "new"));
    // Only what the test itself made may remain in the work root, so any staging folder left by an
    // import would show up here.
    std::vector<std::string> left; // no temporary folders stay behind
    for (const auto& entry : fs::directory_iterator(work.root())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"essay.xml", "other", "out"}));
}

// Each file is imported into src, built into tree and checked with 100 runs. The expected
// fragments name the skipped questions and the reasons given.
TEST(VadbankCli, RealQuestionFilesImportBuildAndCheckSound) {
    struct Case {
        const char* file;
        const char* command;
        std::vector<std::string> output;
    };
    const fs::path real = kFixtures / "real";
    const Case cases[] = {
        {"moodle-old-image-tag.xml",
         "import-moodle",
         {"\"cloze question with image\" (cloze): cloze questions are not multiple choice",
          "Imported 1 question(s) into 1 bank(s) with 1 figure(s)",
          "more one-point question(s); in no test"}},
        {"moodle-tools-single-selection.xml",
         "import-moodle",
         {"Skipped 0 question(s).", "partial or negative credit",
          "feedback on single answers dropped", "Imported 2 question(s)"}},
        {"moodle-questions.gift.txt",
         "import-gift",
         {"\"Q8\" (essay)", "\"Moodle activities\" (matching)",
          "\"colours\" (multichoice): more than one answer may be chosen", "\"Q5\" (numerical)",
          "\"Shortanswer\" (shortanswer)", "\"Q1\" (truefalse)", "Imported 1 question(s)"}},
        {"moodle-questions.aiken.txt",
         "import-aiken",
         {"2 answers; a question has 3 or 4", "Imported 1 question(s)"}},
        {"moodle-gift-examples.txt",
         "import-gift",
         {"line 45 \"Two plus two equals _____ .\" (shortanswer)",
          "line 130 \"What two people are entombed in Grant's ...\" (multichoice): more than "
          "one answer may be chosen",
          "line 148 \"GIFT Control Characters\" (multichoice): 6 answers",
          "partial or negative credit of other answers dropped", "Imported 15 question(s)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::TempTree work;
        const auto imported = vadbank({c.command, arg(real / c.file), "src"}, work.root());
        // ASSERT stops this case, so build and check never run after a failed import.
        ASSERT_EQ(imported.status, 0) << imported.output;
        for (const auto& part : c.output) {
            EXPECT_NE(imported.output.find(part), std::string::npos) << imported.output;
        }
        const auto built = vadbank({"build", "src", "tree"}, work.root());
        ASSERT_EQ(built.status, 0) << built.output;
        const auto check = vadbank({"check", "tree", "--runs", "100"}, work.root());
        EXPECT_EQ(check.status, 0) << check.output;
    }

    // A file with nothing to import is refused with what was skipped, and nothing is written.
    test::TempTree work;
    // An import that yields nothing must exit with 1 and must not create src.
    const auto refused =
        vadbank({"import-moodle", arg(real / "moodle-multichoice-multi.xml"), "src"}, work.root());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("\"Multi-choice-001\" (multichoice): more than one answer"),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(work.root() / "src"));
}

TEST(VadbankCli, FaultsAreNamedWhereTheyAre) {
    test::TempTree work;
    const fs::path& w = work.root();
    fs::create_directories(w / "empty");
    // The text declares UTF-8 but puts the byte 0xE9 on its fourth line, so the message must give
    // latin1.xml:4.
    std::ofstream(w / "latin1.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n<question type=\"essay\">\n"
           "<name><text>Caf\xE9</text></name></question></quiz>\n";
    // The data begins with the PNG signature followed by filler, so it is taken for a picture but
    // cannot be decoded.
    std::string damaged = "\x89PNG\r\n\x1A\n" + std::string(40, 'x');
    std::ofstream(w / "damaged.xml", std::ios::binary)
        << "<quiz><question type=\"multichoice\"><name><text>Damaged</text></name>"
           "<questiontext format=\"html\"><text>Damaged?</text><file name=\"d.png\">" +
               QByteArray::fromStdString(damaged).toBase64().toStdString() +
               "</file></questiontext><answer fraction=\"100\"><text>a</text></answer>"
               "<answer fraction=\"0\"><text>b</text></answer>"
               "<answer fraction=\"0\"><text>c</text></answer></question></quiz>";
    struct Case {
        const char* name;
        QStringList args;
        int status;
        std::string output;
        std::string absent;
    };
    // The absent text must not appear in the output: no "C:\VAD" in the export message, and no
    // "libpng" in the message about the damaged picture. The damaged picture is left out but the
    // import still exits with 0.
    const Case cases[] = {
        {"invalid_utf8_at_its_line", {"import-moodle", "latin1.xml", "a"}, 1, "latin1.xml:4:", ""},
        {"export_of_a_folder_that_is_no_tree",
         {"export-moodle", "empty", "out.xml"},
         1,
         "empty: not a data tree",
         "C:\\VAD"},
        {"damaged_picture_said_once",
         {"import-moodle", "damaged.xml", "b"},
         0,
         "the file d.png is a damaged picture; left out",
         "libpng"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = vadbank(c.args, w);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
        // An empty needle would be found at position 0, so the absence check is made only when
        // there is text to look for.
        if (!c.absent.empty()) {
            EXPECT_EQ(run.output.find(c.absent), std::string::npos) << run.output;
        }
    }
}

// The steps run in order, each using what the one before wrote. The sample tree is exported to
// XML, imported, built and dumped, and the original is dumped as well. Their banks and figures
// must then match byte for byte.
TEST(VadbankCli, SampleBanksComeBackThroughMoodleUnchanged) {
    test::TempTree work;
    const fs::path w = work.root();
    for (const QStringList& args :
         {QStringList{"export-moodle", ATPL_SAMPLE_TREE_DIR, "banks.xml"},
          QStringList{"import-moodle", "banks.xml", "imported"},
          QStringList{"build", "imported", "tree"}, QStringList{"dump", "tree", "after"},
          QStringList{"dump", ATPL_SAMPLE_TREE_DIR, "before"}}) {
        const auto run = vadbank(args, w);
        ASSERT_EQ(run.status, 0) << args.join(' ').toStdString() << "\n" << run.output;
    }
    for (const char* folder : {"banks", "figures"}) {
        SCOPED_TRACE(folder);
        const auto before = filesOf(w / "before" / folder);
        // This guards against two empty dumps comparing equal and passing.
        ASSERT_FALSE(before.empty());
        EXPECT_TRUE(before == filesOf(w / "after" / folder));
    }
    const auto check = vadbank({"check", "tree", "--runs", "300"}, w);
    EXPECT_EQ(check.status, 0) << check.output;
}

// The Meteorology export is imported with its three figures, built and checked. Then 200 simulated
// preparations of the test "Meteorology" under "ATPL Theory" must all succeed, with no messages.
TEST(VadbankCli, AMoodleExportWithPicturesIsPractised) {
    test::TempTree work;
    const fs::path w = work.root();
    const auto imported = vadbank({"import-moodle", arg(kFixtures / "meteorology.xml"), "src"}, w);
    ASSERT_EQ(imported.status, 0) << imported.output;
    for (const char* expected : {"\"MET TF 1\" (truefalse)", "\"MET Briefing essay\" (essay)",
                                 "3 figure(s)", "test \"Meteorology\""}) {
        EXPECT_NE(imported.output.find(expected), std::string::npos) << imported.output;
    }
    ASSERT_EQ(vadbank({"build", "src", "tree"}, w).status, 0);
    const auto check = vadbank({"check", "tree", "--runs", "500"}, w);
    EXPECT_EQ(check.status, 0) << check.output;

    const auto result =
        simulatePreparations(DataRoot(w / "tree"), "ATPL Theory", "Meteorology", 200);
    EXPECT_EQ(result.prepared, result.runs) << result.firstFailure;
    EXPECT_TRUE(result.messages.empty());
}

} // namespace
} // namespace atpl::bank
