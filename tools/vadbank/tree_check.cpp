/*
 * Runs a Checker over a data tree and turns its report into text. checkTree makes a Checker whose
 * run performs the steps in a fixed order: catalogue, disabled list, questions, figures, then the
 * per-test analysis. Each step adds findings through fault or note, and the finished report is
 * moved out. formatReport prints faults before notes, then one table row per test with its level
 * totals, targets and pools and the outcome of the simulated preparations.
 */
#include "tree_check.h"

#include "checker.h"

#include "common/errors.h"
#include "common/field_reader.h"
#include "common/numbers.h"

#include <algorithm>
#include <sstream>

namespace atpl::bank {
namespace fs = std::filesystem;

namespace {

std::string pad(std::string text, std::size_t width) {
    // Text longer than the column is cut to width-1 characters plus "~", so pad("Questions", 6)
    // gives "Quest~"; shorter text is filled with spaces to exactly width.
    if (text.size() > width) {
        text = text.substr(0, width - 1) + "~";
    }
    return text + std::string(width - text.size(), ' ');
}

} // namespace

std::string describe(const QuestionKey& q) {
    return "bank " + q.bank + " question " + std::to_string(q.number);
}

std::string num(double v) {
    return oneDecimalText(v);
}

CheckReport Checker::run() {
    readCatalogue();
    readDisabled();
    checkQuestions();
    checkFigures();
    analyseTests();
    // Moving out leaves report_ in a moved-from state, so the report is handed over only by this
    // one call.
    return std::move(report_);
}

void Checker::fault(std::string_view file, const std::string& message) {
    report_.findings.push_back({true, std::string(file), message});
}

void Checker::note(std::string_view file, const std::string& message) {
    report_.findings.push_back({false, std::string(file), message});
}

std::vector<std::string> Checker::fields(std::string_view path) const {
    auto reader = openFieldFile(root_, path);
    std::vector<std::string> out;
    while (!reader.atEnd()) {
        out.push_back(reader.readField());
    }
    return out;
}

// Only faults count; notes never make a tree unsound.
int CheckReport::faults() const {
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.fault; }));
}

CheckReport checkTree(const fs::path& root, const CheckOptions& options) {
    return Checker(root, options).run();
}

std::string formatReport(const CheckReport& report) {
    std::ostringstream out;
    // Two passes print every fault before any note, keeping the order found within each group.
    for (const bool faults : {true, false}) {
        for (const auto& f : report.findings) {
            if (f.fault == faults) {
                out << (faults ? "FAULT " : "note  ") << (f.file.empty() ? "" : f.file + ": ")
                    << f.message << "\n";
            }
        }
    }
    if (!report.findings.empty()) {
        out << "\n";
    }
    // The name column is at least 14 wide and grows to fit "area / test" plus two spaces: area
    // "Met" and test "Ops" need 3+3+5=11, so 14 stays.
    std::size_t nameWidth = 14;
    for (const auto& t : report.tests) {
        nameWidth = std::max(nameWidth, t.area.size() + t.test.size() + 5);
    }
    out << pad("Area / test", nameWidth) << pad("Rows", 6) << pad("Points", 8)
        << pad("High tot/tgt/pool", 19) << pad("Medium tot/tgt/pool", 21)
        << pad("Low tot/tgt/pool", 18) << pad("Prepared", 12) << pad("Questions", 11)
        << "Preparation\n";
    for (const auto& t : report.tests) {
        out << pad(t.area + " / " + t.test, nameWidth) << pad(std::to_string(t.rows), 6);
        // An unreadable test shows only its name and row count.
        if (!t.analysed) {
            out << "cannot be read\n";
            continue;
        }
        out << pad(num(t.pointsTarget), 8);
        const std::array<std::size_t, 3> widths = {19, 21, 18};
        for (std::size_t l = 0; l < 3; ++l) {
            const auto& v = t.levels[l];
            out << pad(std::to_string(v.total) + "/" + num(v.target) + "/" +
                           std::to_string(v.poolCount),
                       widths[l]);
        }
        if (t.simulated) {
            // The question range is shown only when at least one run prepared a test, since
            // minQuestions and maxQuestions mean nothing otherwise.
            out << pad(std::to_string(t.prepared) + "/" + std::to_string(t.runs), 12)
                << pad(t.prepared
                           ? std::to_string(t.minQuestions) + "-" + std::to_string(t.maxQuestions)
                           : "-",
                       11);
        } else {
            out << pad("-", 12) << pad("-", 11);
        }
        out << (!t.simulated ? "not tried" : t.sound ? "always" : "FAILS") << "\n";
    }
    out << "(tot: points of the listed questions; tgt: points to draw; pool: candidate "
           "questions, not disabled)\n\n"
        << (report.sound() ? "The tree is sound." : std::to_string(report.faults()) + " fault(s).")
        << "\n";
    return out.str();
}

} // namespace atpl::bank
