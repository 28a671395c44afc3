// The readable form of a whole data tree, as maintainers edit it: the
// catalogue of areas and tests with their definitions and question lists, the
// disabled list, one file per question bank, and the figures. Texts are held
// as the tree stores them (Windows-1252 bytes, line breaks as CR LF); the
// source files are UTF-8 YAML with plain line breaks.
//
// Layout of a source folder:
//   catalogue.yaml      primary areas, their tests, the disabled list
//   banks/<bank>.yaml   the questions of one bank
//   figures/<name>.jpg  figures, as plain JPEG files
#pragma once

#include "tree_writer.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace atpl::bank {

/// A source or tree that cannot be turned into the other form; the message
/// names the file and, where known, the place in it.
class SourceError : public std::runtime_error {
public:
    explicit SourceError(const std::string& what) : std::runtime_error(what) {}
};

struct SourceQuestion {
    int number = 0;
    Question content;
    Reference reference;
    /// Reference files that are not written ("Area.txt", "Comments.txt",
    /// "FigArray.txt", "AnsFigArray.txt"): kept for trees that lack them.
    std::set<std::string> omitted;
    /// The texts' line breaks are stored exactly as written (a tree with bare
    /// LF or CR); otherwise every line break is stored as CR LF.
    bool rawLineBreaks = false;
};

struct SourceBank {
    std::string name;
    std::vector<SourceQuestion> questions;
};

struct SourceTest {
    std::string name;
    TestData data;
    std::vector<LinkRow> links;
    /// "TestData.txt" and/or "QuestionLink.txt" when the tree lacks them.
    std::set<std::string> omitted;
};

/// An entry of Primary.txt; an entry without a category file (the prompt
/// "Select primary area") has no tests.
struct SourceArea {
    std::string name;
    bool hasCategoryFile = false;
    std::vector<SourceTest> tests;
};

struct BankSource {
    std::vector<SourceArea> primary;
    /// Number and bank of each disabled question; no Disabled.txt when absent.
    std::optional<std::vector<std::pair<std::string, std::string>>> disabled;
    std::vector<SourceBank> banks;
    /// Figure name -> the JPEG's bytes with their true header.
    std::map<std::string, std::string> figures;
};

/// Reads a source folder. Figures are looked for in SOURCE/figures and then
/// in each of extraFigureDirs (figures generated elsewhere).
BankSource readSourceDir(const std::filesystem::path& dir,
                         const std::vector<std::filesystem::path>& extraFigureDirs = {});

/// Writes a source folder (which must not exist or be empty).
void writeSourceDir(const BankSource& source, const std::filesystem::path& dir);

/// UTF-8 text from a source file as the tree stores it: Windows-1252, and line
/// breaks as CR LF unless raw. Text that Windows-1252 cannot hold is refused.
std::string treeText(std::string_view utf8, bool rawLineBreaks, const std::string& where);

/// The inverse of treeText.
std::string sourceText(std::string_view stored, bool rawLineBreaks);

/// True when every line break of the text is a CR LF pair.
bool onlyCrLfBreaks(std::string_view stored);

} // namespace atpl::bank
