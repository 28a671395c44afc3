// vadbank: the question-bank tool for maintainers. Builds a data tree from
// readable sources, dumps a tree back into sources, checks a tree, and brings
// question banks in from Moodle XML, GIFT and Aiken files and out to Moodle XML.
#include "bank_source.h"
#include "import_output.h"
#include "moodle_export.h"
#include "moodle_import.h"
#include "stats_check.h"
#include "text_imports.h"
#include "tree_build.h"
#include "tree_check.h"
#include "tree_dump.h"

#include "catalogue/catalogue.h"
#include "common/data_root.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace atpl::bank;

// Printed alone for --help and after every usage error (wrong count of arguments, unknown option
// or command); the parsers below, not this text, decide what is accepted.
constexpr const char* kUsage =
    "usage:\n"
    "  vadbank --help | --version\n"
    "  vadbank build SOURCE_DIR DATA_ROOT [--force] [--figures DIR]...\n"
    "      Writes the data tree for the sources. DATA_ROOT must be empty or absent;\n"
    "      --force replaces an existing data tree. --figures adds a folder of\n"
    "      figures (NAME.jpg) besides SOURCE_DIR/figures.\n"
    "  vadbank dump DATA_ROOT OUT_DIR\n"
    "      Writes the sources of an existing tree into OUT_DIR (absent or empty).\n"
    "  vadbank check DATA_ROOT [--runs N]\n"
    "      Reports every fault with its file and prepares every test N times\n"
    "      (default 2000). Exit status 0 only when the tree is sound.\n"
    "  vadbank check --stats STATS.csv DATA_ROOT [--sources SOURCE_DIR]\n"
    "      Lists the questions flagged in the statistics of atpl-results report\n"
    "      --stats-csv, each with its line in SOURCE_DIR/banks/BANK.yaml when the\n"
    "      sources are given, else its file in the tree. Exit status 0 only when\n"
    "      none is flagged.\n"
    "  vadbank import-moodle FILE.xml SOURCE_DIR [--force] [--transliterate]\n"
    "  vadbank import-gift FILE SOURCE_DIR [--force] [--transliterate]\n"
    "  vadbank import-aiken FILE SOURCE_DIR [--force] [--transliterate]\n"
    "      Writes the sources for the single-answer multiple-choice questions of a\n"
    "      Moodle XML, GIFT or Aiken file, with the tests the banks can supply;\n"
    "      lists what it skipped and changed. SOURCE_DIR must be empty or absent;\n"
    "      --force replaces an earlier import (never a file it did not write).\n"
    "      --transliterate writes characters Windows-1252 lacks as well-known\n"
    "      replacements (delta, <=) instead of skipping their questions.\n"
    "  vadbank export-moodle DATA_ROOT FILE.xml\n"
    "      Writes every bank of the tree as a Moodle XML question file.\n";

/// A bar on a terminal, once the work has taken longer than a moment.
class ProgressBar {
public:
    // Only a stderr that is a terminal gets a bar; when stderr is redirected, update does nothing,
    // so logs hold no carriage-return lines. The 400 ms delay counts from construction.
    ProgressBar() : start_(std::chrono::steady_clock::now()), terminal_(::isatty(2) != 0) {}
    // Clearing in the destructor also erases the bar when the work ends in an exception, so the
    // message main prints on stderr starts on a clean line.
    ~ProgressBar() { finish(); }
    // Not copyable, so one bar owns the terminal line and only one object clears it.
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(double fraction, const std::string& what) {
        if (!terminal_) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // Nothing is drawn in the first 400 ms, so quick work shows no bar at all.
        if (!shown_ && now - start_ < std::chrono::milliseconds(400)) {
            return;
        }
        // Once shown, redraws come at most every 50 ms, except at 1.0 or above, so a run that
        // reaches the end is drawn full.
        if (shown_ && now - last_ < std::chrono::milliseconds(50) && fraction < 1.0) {
            return;
        }
        shown_ = true;
        last_ = now;
        constexpr int width = 30;
        // Truncation toward zero: a fraction of 0.25 gives 7 of the 30 marks (7.5 cut down) and
        // shows 25%.
        const int filled = static_cast<int>(fraction * width);
        // A label longer than 40 bytes becomes its first 39 plus "~", so the line keeps a fixed
        // width.
        std::string label = what.size() > 40 ? what.substr(0, 39) + "~" : what;
        // "\r" returns to the start of the line, so each draw overwrites the last; "%-40s" pads
        // the label so a shorter one covers the tail of a longer one.
        std::fprintf(stderr, "\r[%s%s] %3d%% %-40s",
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(width - filled), ' ').c_str(),
                     static_cast<int>(fraction * 100), label.c_str());
        std::fflush(stderr);
    }
    void finish() {
        if (shown_) {
            // The bar line is at most 78 columns ("[" + 30 + "] " + "%3d%" + " " + 40), so 80
            // spaces blank it before the cursor goes back to the start.
            std::fprintf(stderr, "\r%80s\r", "");
            std::fflush(stderr);
            // Reset so that the destructor after an explicit finish prints nothing more.
            shown_ = false;
        }
    }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
    bool terminal_;
    bool shown_ = false;
};

// Options may stand anywhere among the two positional arguments; each --figures takes the next
// argument and may repeat. A --figures with nothing after it falls to the unknown-option branch.
// Exit 2 is a usage error, 1 a refusal.
int build(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<fs::path> figureDirs;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            force = true;
        } else if (args[i] == "--figures" && i + 1 < args.size()) {
            figureDirs.emplace_back(args[++i]);
        } else if (args[i].starts_with("--")) {
            std::cerr << "vadbank build: unknown option " << args[i] << "\n" << kUsage;
            return 2;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    // Relative paths are compared as the real folders they name.
    const fs::path sources = fs::weakly_canonical(fs::absolute(positional[0]));
    // weakly_canonical accepts a data root that does not exist yet.
    const fs::path root = fs::weakly_canonical(fs::absolute(positional[1]));
    // Replacing the tree must never take the sources with it.
    const auto rel = sources.lexically_relative(root);
    if (rel.empty() || *rel.begin() != "..") {
        std::cerr << "vadbank build: the data root " << root
                  << " holds the sources; choose another folder\n";
        return 1;
    }
    // The sources are read in full before buildTree runs, so an error thrown while reading stops
    // the command before the tree is written.
    const auto source = readSourceDir(sources, figureDirs);
    buildTree(source, root, force);
    std::size_t questions = 0;
    for (const auto& bank : source.banks) {
        questions += bank.questions.size();
    }
    std::cout << "Built " << root.string() << ": " << source.banks.size() << " bank(s), "
              << questions << " question(s), " << source.figures.size() << " figure(s).\n";
    return 0;
}

// Exactly DATA_ROOT and OUT_DIR; warnings from reading the tree go to stderr as they arise and do
// not change the exit status.
int dump(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    const auto source = dumpTree(
        args[0], [](const std::string& warning) { std::cerr << "warning: " << warning << "\n"; });
    writeSourceAtomically(source, args[1]);
    std::cout << "Dumped " << args[0] << " into " << args[1] << ".\n";
    return 0;
}

/// The flagged questions of a statistics file.
int checkStats(const std::string& statsFile, const std::string& dataRoot,
               const std::optional<std::string>& sources) {
    // The statistics file is read whole as bytes and handed over as a string.
    QFile file(QString::fromStdString(statsFile));
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "vadbank check: " << statsFile << ": cannot be read\n";
        return 1;
    }
    StatsListing listing;
    // Errors raised while reading the statistics come as runtime_error and are reported with the
    // file's name, exit 1.
    try {
        listing = ListFlaggedQuestions(file.readAll().toStdString(), dataRoot,
                                       sources ? std::optional<fs::path>(*sources) : std::nullopt);
    } catch (const std::runtime_error& e) {
        std::cerr << "vadbank check: " << statsFile << ", " << e.what() << "\n";
        return 1;
    }
    std::cout << listing.text << listing.flagged << " flagged question(s).\n";
    // Exit 1 when any question is flagged, matching an unsound tree in the full check.
    return listing.flagged == 0 ? 0 : 1;
}

// --stats switches to the statistics listing instead of the full check; --sources is only accepted
// with it, and that is checked after the folder test, so a missing folder is reported first.
int check(const std::vector<std::string>& args) {
    CheckOptions options;
    std::vector<std::string> positional;
    std::optional<std::string> stats;
    std::optional<std::string> sources;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--stats" && i + 1 < args.size()) {
            stats = args[++i];
        } else if (args[i] == "--sources" && i + 1 < args.size()) {
            sources = args[++i];
        } else if (args[i] == "--runs" && i + 1 < args.size()) {
            try {
                // A value stoi rejects (not a number, or out of int range) becomes -1 so it meets
                // the same message as a negative count.
                options.runs = std::stoi(args[++i]);
            } catch (const std::exception&) {
                options.runs = -1;
            }
            if (options.runs < 0) {
                std::cerr << "vadbank check: --runs needs a number of 0 or more\n";
                return 2;
            }
        } else if (args[i].starts_with("--")) {
            std::cerr << "vadbank check: unknown option " << args[i] << "\n" << kUsage;
            return 2;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1) {
        std::cerr << kUsage;
        return 2;
    }
    // Both modes need the data root to be an existing folder.
    if (!fs::is_directory(positional[0])) {
        std::cerr << "vadbank check: " << positional[0] << " is not a folder\n";
        return 1;
    }
    if (stats) {
        return checkStats(*stats, positional[0], sources);
    }
    if (sources) {
        std::cerr << "vadbank check: --sources goes with --stats\n" << kUsage;
        return 2;
    }
    // The progress callback captures the bar by reference; the bar lives on this frame until after
    // checkTree returns.
    ProgressBar bar;
    options.progress = [&](double fraction, const std::string& what) {
        bar.update(fraction, what);
    };
    const auto report = checkTree(positional[0], options);
    // The bar on stderr is cleared before the report goes to stdout, so on a terminal the two do
    // not share a line.
    bar.finish();
    std::cout << formatReport(report);
    return report.sound() ? 0 : 1;
}

using Importer = BankImport (*)(const QByteArray&, const std::string&, const ImportOptions&);

// Shared by the three import commands, which differ only in the reader passed in. Unlike build, no
// option takes a value, so options may stand anywhere.
int importFile(const std::string& command, Importer importer,
               const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    bool force = false;
    ImportOptions options;
    for (const auto& arg : args) {
        if (arg == "--force") {
            force = true;
        } else if (arg == "--transliterate") {
            options.transliterate = true;
        } else if (arg.starts_with("--")) {
            std::cerr << "vadbank " << command << ": unknown option " << arg << "\n" << kUsage;
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    QFile file(QString::fromStdString(positional[0]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "vadbank " << command << ": " << positional[0] << ": cannot be read\n";
        return 1;
    }
    // A file with no importable question makes the reader throw a SourceError, which main reports
    // with exit 1.
    const auto imported = importer(file.readAll(), positional[0], options);
    // What was skipped is said before the writing, which may still fail.
    std::cout << "Skipped " << imported.skipped.size() << " question(s)"
              << (imported.skipped.empty() ? ".\n" : ":\n") << describeSkipped(imported.skipped);
    for (const auto& note : imported.notes) {
        std::cout << "note: " << note << "\n";
    }
    // Without --force an existing, non-empty SOURCE_DIR is left to writeImportFolder to refuse.
    writeImportFolder(imported.source, positional[1], force);
    std::size_t questions = 0;
    for (const auto& bank : imported.source.banks) {
        questions += bank.questions.size();
    }
    // Names the last entry of the imported source's primary areas.
    std::cout << "Imported " << questions << " question(s) into " << imported.source.banks.size()
              << " bank(s) with " << imported.source.figures.size() << " figure(s) in "
              << positional[1] << "; primary area \"" << imported.source.primary.back().name
              << "\":\n";
    // One indented line per generated test, and for banks without one what they lack.
    for (const auto& line : imported.tests) {
        std::cout << "  " << line << "\n";
    }
    return 0;
}

int exportMoodleFile(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    // The folder as given is named, not the tree's own path within it.
    if (!atpl::DataRoot(args[0]).locate(atpl::kPrimaryAreasPath)) {
        std::cerr << "vadbank export-moodle: " << args[0]
                  << ": not a data tree (it has no TestSets/Categories/Primary.txt)\n";
        return 1;
    }
    const auto source = dumpTree(
        args[0], [](const std::string& warning) { std::cerr << "warning: " << warning << "\n"; });
    // QSaveFile writes to a temporary file and replaces FILE.xml only on commit, so a failed
    // export leaves an earlier file as it was.
    QSaveFile file(QString::fromStdString(args[1]));
    const QByteArray xml = exportMoodle(source);
    // A short write counts as a failure as much as a failed open or commit; errorString tells
    // which.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit()) {
        std::cerr << "vadbank export-moodle: " << args[1]
                  << ": cannot be written: " << file.errorString().toStdString() << "\n";
        return 1;
    }
    std::size_t questions = 0;
    for (const auto& bank : source.banks) {
        questions += bank.questions.size();
    }
    std::cout << "Exported " << source.banks.size() << " bank(s), " << questions
              << " question(s) to " << args[1] << ".\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A figure that is not a JPEG is reported by check; the decoder need not say so too.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Messages of the image I/O logging categories are dropped entirely; other warnings
            // and errors go to stderr as plain text without Qt's default formatting, and debug
            // messages are dropped.
            if (context.category && QByteArray(context.category).startsWith("qt.gui.imageio")) {
                return;
            }
            if (type != QtDebugMsg) {
                std::cerr << text.toStdString() << "\n";
            }
        });
    QCoreApplication app(argc, argv); // image plugins for reading figures
    std::vector<std::string> args(argv + 1, argv + argc);
    // No arguments is a usage error (exit 2); asking for help succeeds (exit 0).
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        // ATPL_VERSION is pasted in as a string literal, so it must be defined as one when the
        // tool is built.
        std::cout << "vadbank " ATPL_VERSION "\n";
        return 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    // Every command runs inside one try, so a SourceError or any other std::exception from reading
    // or writing becomes a single line on stderr with exit 1.
    try {
        if (command == "build") {
            return build(args);
        }
        if (command == "dump") {
            return dump(args);
        }
        if (command == "check") {
            return check(args);
        }
        if (command == "import-moodle") {
            return importFile(command, importMoodle, args);
        }
        if (command == "import-gift") {
            return importFile(command, importGift, args);
        }
        if (command == "import-aiken") {
            return importFile(command, importAiken, args);
        }
        if (command == "export-moodle") {
            return exportMoodleFile(args);
        }
    } catch (const SourceError& e) {
        std::cerr << "vadbank " << command << ": " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "vadbank " << command << ": " << e.what() << "\n";
        return 1;
    }
    // Reached only when no command name matched.
    std::cerr << "vadbank: unknown command " << command << "\n" << kUsage;
    return 2;
}
