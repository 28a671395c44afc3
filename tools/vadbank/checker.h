// The check of one data tree, shared by the files that hold its kinds of
// checks: the catalogue and test definitions (check_catalogue.cpp), the
// disabled list and the bank questions (check_banks.cpp), the reference files
// and figures (check_references.cpp) and whether each test can be prepared
// (check_preparability.cpp). Every rule is the program's own: paths, limits
// and messages come from its logic.
#pragma once

#include "tree_check.h"

#include "common/data_root.h"

#include <compare>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace atpl::bank {

struct QuestionKey {
    std::string bank;
    int number = 0;
    auto operator<=>(const QuestionKey&) const = default;
};

/// "bank Met question 7"
std::string describe(const QuestionKey& q);

/// A number as the report shows it: one decimal at most.
std::string num(double v);

class Checker {
public:
    Checker(const std::filesystem::path& root, const CheckOptions& options)
        : root_(root), options_(options) {}

    CheckReport run();

private:
    /// A test as its definition and question list read.
    struct TestFiles {
        TestAnalysis analysis;
        std::string testData;
        std::string questionLink;
        std::vector<QuestionKey> rows;
        bool readable = false;
    };

    void fault(std::string_view file, const std::string& message);
    void note(std::string_view file, const std::string& message);
    std::vector<std::string> fields(std::string_view path) const;

    // catalogue and tests
    void readCatalogue();
    void checkListEnds(const std::string& file, const std::vector<std::string>& entries,
                       const std::string& what);
    void readTest(const std::string& area, const std::string& test);
    /// The fields of one of a test's files; nothing, and a fault, when it cannot be read.
    std::optional<std::vector<std::string>> testFields(const std::string& path,
                                                       const std::string& picked);
    bool checkTestData(const TestFiles& t, const std::vector<std::string>& data,
                       const std::string& picked);

    // disabled list and questions
    void readDisabled();
    void checkQuestions();
    void checkQuestion(const QuestionKey& q);

    // references and figures
    void checkReferences(const QuestionKey& q);
    void checkFigureList(const std::string& path, const QuestionKey& q);
    void checkFigures();

    // preparability
    void analyseTests();
    void analyseTest(TestFiles& t, int index, int count);
    void simulate(TestAnalysis& a, int index, int count);

    DataRoot root_;
    CheckOptions options_;
    CheckReport report_;
    std::vector<TestFiles> tests_;
    std::set<QuestionKey> listed_;
    /// The pairs the pools consult, in list order.
    std::vector<QuestionKey> disabled_;
    std::set<std::string> usedFigures_;
};

} // namespace atpl::bank
