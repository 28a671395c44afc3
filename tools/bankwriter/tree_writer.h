// Writes data trees in the layout and formats the program reads: catalogue
// files, test definitions, bank indexes, level, points and scrambled text
// files of bank questions, the disabled list, reference folders and disguised
// figures. Tests build the small tree that shows their case with it; the bank
// tools build whole trees with it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace atpl::bank {

/// One field of a line-oriented data file: quoted when it holds a comma, a
/// quote-free text otherwise.
std::string field(std::string_view text);

struct TestData {
    std::string label = "Test";
    std::string highPercent = "30";
    std::string mediumPercent = "40";
    std::string lowPercent = "30";
    std::string lengthCode = "6";
    std::string passMark = "75";
};

struct LinkRow {
    std::string key = "1";
    std::string bank;
    std::string number;
    std::string extra = "0";
};

struct Question {
    std::string level = "Medium";
    std::string points = "1";
    std::string text = "Question";
    std::string answerA = "Answer a";
    std::string answerB = "Answer b";
    std::string answerC = "Answer c";
    std::string answerD = "Answer d"; // empty for a three-answer question
    std::string correct = "a";
};

struct Reference {
    std::string area = "Area of knowledge";
    std::string comments = "Background information";
    std::array<std::string, 11> figures{};
    std::array<std::string, 11> answerFigures{};
};

class TreeWriter {
public:
    explicit TreeWriter(std::filesystem::path root);

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

    /// Writes bytes to a "C:\VAD\..." path, creating its folders. A path that
    /// would leave the root is refused with std::invalid_argument.
    void writeFile(std::string_view path, std::string_view bytes) const;

    void writePrimary(const std::vector<std::string>& areas) const;
    void writeArea(std::string_view area, const std::vector<std::string>& tests) const;
    void writeTestData(std::string_view area, std::string_view test, const TestData& data) const;
    void writeQuestionLink(std::string_view area, std::string_view test,
                           const std::vector<LinkRow>& rows) const;
    /// Level, points and the six scrambled text files of question n of bank.
    void writeQuestion(std::string_view bank, int n, const Question& question) const;
    void writeDisabled(const std::vector<std::pair<int, std::string>>& numberAndBank) const;
    /// The disabled list with each number written as the given text.
    void writeDisabledFields(
        const std::vector<std::pair<std::string, std::string>>& numberAndBank) const;
    /// Area.txt, Comments.txt, FigArray.txt and AnsFigArray.txt of question n,
    /// but for the files named in omit.
    void writeReference(std::string_view bank, int n, const Reference& reference,
                        const std::set<std::string>& omit = {}) const;
    /// A JPEG stored with its first four bytes disguised as "aaaa".
    void writeFigure(std::string_view name, std::string_view jpegBytes) const;

private:
    std::filesystem::path root_;
};

/// The stored form of a figure: the JPEG with its first four bytes replaced by "aaaa".
std::string disguiseFigure(std::string_view jpegBytes);

/// A bank question file as stored: the text scrambled with the program's key.
std::string scrambled(std::string_view text);

} // namespace atpl::bank
