/*
 * Serialises test-data structures into the files of a data tree. All writing goes through
 * writeFile, which maps a path under the root via DataRoot and refuses any path it cannot map.
 * Text files are CRLF-ended lines of comma-separated values built by field. Question text passes
 * through scrambled, and figures through disguiseFigure, before writing. The writer holds only its
 * root, so calls may come in any order, and each call overwrites its target file whole.
 */
#include "tree_writer.h"

#include "catalogue/catalogue.h"
#include "common/data_root.h"
#include "content/figures.h"
#include "content/question_content.h"
#include "preparation/test_files.h"

#include <fstream>
#include <stdexcept>

namespace atpl::bank {
namespace fs = std::filesystem;

namespace {

// One value per CRLF line, each quoted by field when needed.
std::string lines(const std::vector<std::string>& fields) {
    std::string out;
    for (const auto& f : fields) {
        out += field(f);
        out += "\r\n";
    }
    return out;
}

// All eleven slots go on one comma-separated line; empty slots are written as "" because field
// quotes empty text, so a figure list with only Chart reads Chart,"","",…
std::string elevenFields(const std::array<std::string, 11>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += field(names[i]);
        out += i + 1 < names.size() ? "," : "\r\n";
    }
    return out;
}

} // namespace

// Quotes text that holds a comma, CR or LF, text that is empty, and text with a leading or
// trailing space or tab, so the reader keeps it intact: a,b becomes "a,b" and an empty value
// becomes "". Other text is returned unchanged.
std::string field(std::string_view text) {
    if (text.find_first_of(",\r\n") != std::string_view::npos || text.empty() ||
        text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t') {
        // Appended piece by piece rather than "\"" + ...: GCC 12 at -O3 warns
        // falsely (-Wrestrict) about the inlined copy of a literal into a string.
        std::string quoted;
        quoted.reserve(text.size() + 2);
        quoted.push_back('"');
        quoted.append(text);
        quoted.push_back('"');
        return quoted;
    }
    return std::string(text);
}

std::string scrambled(std::string_view text) {
    std::string bytes(text);
    // Applies the program's UnscrambleText with kScrambleKey to a copy, so writer and reader share
    // one transform.
    UnscrambleText(bytes, kScrambleKey);
    return bytes;
}

std::string disguiseFigure(std::string_view jpegBytes) {
    std::string bytes(jpegBytes);
    // Overwrites at most the first four bytes, so input shorter than four bytes becomes all 'a'.
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
        bytes[i] = 'a';
    }
    return bytes;
}

TreeWriter::TreeWriter(fs::path root) : root_(std::move(root)) {}

void TreeWriter::writeFile(std::string_view path, std::string_view bytes) const {
    // mapExact yields nothing for a path it cannot place under the root, and that case throws
    // before anything is created.
    const auto target = DataRoot(root_).mapExact(path);
    if (!target) {
        throw std::invalid_argument("path outside the data root: " + std::string(path));
    }
    fs::create_directories(target->parent_path());
    // Binary mode keeps the CRLF endings byte for byte, and trunc replaces any earlier content.
    std::ofstream out(*target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so both a failed open and a failed write throw.
    if (!out) {
        throw std::runtime_error("cannot write " + target->string());
    }
}

void TreeWriter::writePrimary(const std::vector<std::string>& areas) const {
    writeFile(kPrimaryAreasPath, lines(areas));
}

void TreeWriter::writeArea(std::string_view area, const std::vector<std::string>& tests) const {
    writeFile(areaFilePath(area), lines(tests));
}

void TreeWriter::writeTestData(std::string_view area, std::string_view test,
                               const TestData& data) const {
    writeFile(testFolderPath(area, test) + "TestData.txt",
              field(data.label) + "," + field(data.highPercent) + "," + field(data.mediumPercent) +
                  "," + field(data.lowPercent) + "," + field(data.lengthCode) + "," +
                  field(data.passMark) + "\r\n");
}

void TreeWriter::writeQuestionLink(std::string_view area, std::string_view test,
                                   const std::vector<LinkRow>& rows) const {
    std::string out;
    for (const auto& row : rows) {
        out += field(row.key) + "," + field(row.bank) + "," + field(row.number) + "," +
               field(row.extra) + "\r\n";
    }
    writeFile(testFolderPath(area, test) + "QuestionLink.txt", out);
}

void TreeWriter::writeQuestion(std::string_view bank, int n, const Question& question) const {
    // Paths are keyed by a 16-bit number.
    const auto number = static_cast<std::int16_t>(n);
    writeFile(levelFilePath(bank, number), field(question.level) + "\r\n");
    writeFile(pointsFilePath(bank, number), field(question.points) + "\r\n");
    const auto paths = questionFilePaths(bank, number);
    // The order of these texts must match the order of the paths from questionFilePaths, because
    // they are paired by index.
    const std::array<const std::string*, 6> texts = {&question.text,    &question.answerA,
                                                     &question.answerB, &question.answerC,
                                                     &question.answerD, &question.correct};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        writeFile(paths[i], scrambled(*texts[i]));
    }
}

void TreeWriter::writeDisabled(
    const std::vector<std::pair<int, std::string>>& numberAndBank) const {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [number, bank] : numberAndBank) {
        fields.emplace_back(std::to_string(number), bank);
    }
    // Numbers are turned into text and passed on, so both forms write the same file format.
    writeDisabledFields(fields);
}

void TreeWriter::writeDisabledFields(
    const std::vector<std::pair<std::string, std::string>>& numberAndBank) const {
    std::string out;
    for (const auto& [number, bank] : numberAndBank) {
        out += field(number) + "," + field(bank) + "\r\n";
    }
    writeFile(kDisabledListPath, out);
}

void TreeWriter::writeReference(std::string_view bank, int n, const Reference& reference,
                                const std::set<std::string>& omit) const {
    const std::string number = std::to_string(n);
    const std::array<std::pair<const char*, std::string>, 4> files = {{
        {"Area.txt", field(reference.area) + "\r\n"},
        {"Comments.txt", field(reference.comments) + "\r\n"},
        {"FigArray.txt", elevenFields(reference.figures)},
        {"AnsFigArray.txt", elevenFields(reference.answerFigures)},
    }};
    for (const auto& [name, bytes] : files) {
        // Each named file is skipped entirely rather than written empty.
        if (!omit.contains(name)) {
            writeFile(referenceFilePath(bank, number, name), bytes);
        }
    }
}

void TreeWriter::writeFigure(std::string_view name, std::string_view jpegBytes) const {
    writeFile(figureFilePath(name), disguiseFigure(jpegBytes));
}

} // namespace atpl::bank
