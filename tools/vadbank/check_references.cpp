// The reference checks: each question's area of knowledge, background and
// figure lists, and every figure file of the tree.
#include "ascii_lower.h"
#include "checker.h"

#include "common/errors.h"
#include "common/field_reader.h"
#include "common/text_codec.h"
#include "content/figures.h"
#include "review/review.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <array>

namespace atpl::bank {
namespace fs = std::filesystem;

void Checker::checkReferences(const QuestionKey& q) {
    // The number is written in decimal to build each reference path.
    const std::string number = std::to_string(q.number);
    for (const char* file : {"Area.txt", "Comments.txt"}) {
        const std::string path = referenceFilePath(q.bank, number, file);
        // Only the first field is judged. Empty text and a failed read give separate faults, and
        // the failed read names what the program then shows.
        try {
            auto reader = openFieldFile(root_, path);
            if (reader.readField().empty()) {
                fault(path, "empty text (" + describe(q) + ")");
            }
        } catch (const DataError&) {
            fault(path, "missing, unreadable or empty (" + describe(q) + "): " +
                            (std::string(file) == "Area.txt"
                                 ? std::string("the result shows an empty area of knowledge")
                                 : "the review shows \"" + std::string(kNoReference) + "\""));
        }
    }
    for (const char* file : {"FigArray.txt", "AnsFigArray.txt"}) {
        checkFigureList(referenceFilePath(q.bank, number, file), q);
    }
}

// Records every figure a list names in usedFigures_, which checkFigures reads. All questions must
// therefore be checked before the figure folder is.
void Checker::checkFigureList(const std::string& path, const QuestionKey& q) {
    if (!root_.locate(path)) {
        fault(path, "missing (" + describe(q) + "): the figure list shows no title");
        return;
    }
    std::array<std::string, 501> names{};
    const auto result = ReadFigureList(root_, path, names);
    if (!result.complete) {
        // A short list is faulted, but the names it did yield are still examined.
        fault(path, "fewer than 11 fields: the figure list shows no title");
    }
    bool gap = false;
    // Only the first 11 names are examined. After a run of empty fields, one fault goes to the
    // next name: "", "", "F1" faults F1 once.
    for (std::size_t i = 0; i < 11; ++i) {
        const auto& name = names[i];
        if (name.empty()) {
            gap = true;
            continue;
        }
        if (gap) {
            fault(path, "figure \"" + name +
                            "\" follows an empty field: its entry opens the wrong figure");
            gap = false;
        }
        usedFigures_.insert(name);
        const auto file = figureFilePath(name);
        if (!root_.locate(file)) {
            fault(path, "names figure \"" + name + "\", but " + file + " is missing");
        }
    }
}

void Checker::checkFigures() {
    const auto folder = root_.locate(kFigureFolder);
    if (!folder) {
        return;
    }
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be listed yields no files instead of throwing.
    for (const auto& entry : fs::directory_iterator(*folder, ec)) {
        files.push_back(entry.path());
    }
    // Sorting makes the report's order of figure files stable.
    std::sort(files.begin(), files.end());
    std::set<std::string> usedLower;
    for (const auto& name : usedFigures_) {
        // Used names are decoded and lowercased, so the match with file names ignores case.
        usedLower.insert(fromWindows1252(name).toLower().toStdString());
    }
    for (const auto& file : files) {
        // The path is rebuilt with a backslash and Windows-1252 name bytes, the form
        // root_.readFile is given.
        const std::string path = std::string(kFigureFolder) + "\\" +
                                 toWindows1252(QString::fromStdString(file.filename().string()));
        // The lowercased extension lets ".JPG" pass. Files skipped here are never tested for use.
        const std::string ext = asciiLower(file.extension().string());
        if (!fs::is_regular_file(file) || ext != ".jpg") {
            note(path, "not a figure file (.jpg): never shown");
            continue;
        }
        std::string bytes;
        try {
            bytes = root_.readFile(path);
        } catch (const DataError&) {
            fault(path, "unreadable");
            continue;
        }
        // compare with a count of 4 on a shorter file compares all of it, so a file under 4 bytes
        // fails.
        if (bytes.compare(0, 4, "aaaa") != 0) {
            fault(path, "the header is not disguised (the file does not begin with \"aaaa\")");
        }
        // fromRawData does not copy, so bytes must outlive the decode, as it does within this
        // expression.
        const bool shown =
            RestoreFigureHeader(bytes) &&
            !QImage::fromData(
                 QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), "JPG")
                 .isNull();
        if (!shown) {
            fault(path, "with its header restored it is not a JPEG the program can show");
        }
        // A file counts as used when its stem, lowercased, equals a used name, lowercased.
        if (!usedLower.contains(
                QString::fromStdString(file.stem().string()).toLower().toStdString())) {
            fault(path, "no question uses this figure");
        }
    }
}

} // namespace atpl::bank
