// Validation of a data tree: every fault a candidate would meet, each with the
// file it lies in, and for every test whether it can be prepared, both worked
// out from the level totals, targets and pools and found by running many
// preparations with the program's own code.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace atpl::bank {

struct Finding {
    bool fault = true; // false: worth knowing, but the tree still works
    std::string file;  // "C:\VAD\..." path, or empty for the tree as a whole
    std::string message;
};

/// One level of a test as preparation sees it.
struct LevelAnalysis {
    int total = 0;             // points of every index row at this level
    double target = 0;         // after the caps
    int poolCount = 0;         // candidates (rows 0..500, not disabled)
    double drawablePoints = 0; // points of the pool entries that can be drawn
};

struct TestAnalysis {
    std::string area;
    std::string test;
    int rows = 0;
    double pointsTarget = 0;
    std::array<LevelAnalysis, 3> levels{}; // High, Medium, Low
    bool analysed = false;                 // the definition and index could be read
    bool simulated = false;
    int runs = 0;
    int prepared = 0;
    int failures = 0; // the pick failed: "A Test-set has not been prepared for this test!"
    std::map<std::string, int> messages; // shortage message -> runs that met it
    int minQuestions = 0;
    int maxQuestions = 0;
    double minPoints = 0;
    double maxPoints = 0;
    bool sound = false;
};

struct CheckReport {
    std::vector<Finding> findings;
    std::vector<TestAnalysis> tests;
    [[nodiscard]] int faults() const;
    [[nodiscard]] bool sound() const { return faults() == 0; }
};

struct CheckOptions {
    int runs = 2000;
    /// Told of the work done so far (0..1) and what is being done.
    std::function<void(double, const std::string&)> progress;
};

CheckReport checkTree(const std::filesystem::path& root, const CheckOptions& options = {});

/// The report as text: faults and notes with their files, then the summary table.
std::string formatReport(const CheckReport& report);

} // namespace atpl::bank
