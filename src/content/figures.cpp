/*
 * Builds the paths of reference and figure files and reads figure lists and figure images into the
 * FigureViewer record. ReadFigureList fills one of the two name arrays from a field file and
 * returns the "Fig." captions for non-empty names; LoadFigure records the selection and then reads
 * the named image through ReadFigure. Every read failure surfaces as an incomplete list or an
 * empty optional rather than an exception. ListedFigures and RestoreListedFigures copy a list's
 * names out and back so a caller can put a list back after a temporary read.
 */
#include "content/figures.h"

#include "common/data_root.h"
#include "common/errors.h"
#include "common/field_reader.h"

#include <algorithm>

namespace atpl {

std::string referenceFilePath(std::string_view bank, std::string_view numberText,
                              std::string_view fileName) {
    // Paths are joined verbatim: bank "X", number "12" and file "a.txt" give
    // C:\VAD\Refs\XRef\Q12\a.txt.
    std::string path = "C:\\VAD\\Refs\\";
    path.append(bank).append("Ref\\Q").append(numberText).append("\\").append(fileName);
    return path;
}

std::string figureFilePath(std::string_view name) {
    // A name "n" becomes the figure folder, a backslash, then "n.jpg".
    return std::string(kFigureFolder) + "\\" + std::string(name) + ".jpg";
}

FigureListResult ReadFigureList(const DataRoot& root, std::string_view path,
                                std::array<std::string, 501>& names) {
    FigureListResult result;
    try {
        FieldReader reader = openFieldFile(root, path);
        // Exactly eleven fields fill names[0..10]; entries above 10 keep whatever they held
        // before.
        for (int i = 0; i <= 10; ++i) {
            names[static_cast<std::size_t>(i)] = reader.readField();
            if (!names[static_cast<std::size_t>(i)].empty()) {
                // Captions are one-based by slot: slot 0 gives "Fig.1". Empty slots get no
                // caption, so with gaps a caption's position in items no longer equals its slot.
                result.items.push_back("Fig." + std::to_string(i + 1));
            }
        }
        result.complete = true;
    } catch (const DataError&) {
        result.complete = false;
    }
    return result;
}

bool RestoreFigureHeader(std::string& bytes) {
    // A file shorter than four bytes is refused and left as it is.
    if (bytes.size() < 4) {
        return false;
    }
    // The first four bytes are replaced by fixed values whatever the file holds there.
    bytes[0] = static_cast<char>(0xFF);
    bytes[1] = static_cast<char>(0xD8);
    bytes[2] = static_cast<char>(0xFF);
    bytes[3] = static_cast<char>(0xE0);
    return true;
}

FigureListResult ReadFigureList(const DataRoot& root, std::string_view path, FigureViewer& viewer,
                                FigureList list) {
    return ReadFigureList(
        root, path, list == FigureList::Question ? viewer.questionFigures : viewer.answerFigures);
}

FigureListNames ListedFigures(const FigureViewer& viewer, FigureList list) {
    const auto& from = list == FigureList::Question ? viewer.questionFigures : viewer.answerFigures;
    FigureListNames names;
    // Copies the first names.size() entries of the chosen list.
    std::copy_n(from.begin(), names.size(), names.begin());
    return names;
}

void RestoreListedFigures(FigureViewer& viewer, FigureList list, const FigureListNames& names) {
    auto& to = list == FigureList::Question ? viewer.questionFigures : viewer.answerFigures;
    // Writes from slot 0 for names.size() entries; later slots keep their values.
    std::copy(names.begin(), names.end(), to.begin());
}

std::string FigureName(const FigureViewer& viewer, FigureList list, int index) {
    const auto& names =
        list == FigureList::Question ? viewer.questionFigures : viewer.answerFigures;
    // An index outside the array gives an empty name, which LoadFigure treats as no figure.
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) {
        return {};
    }
    return names[static_cast<std::size_t>(index)];
}

std::optional<std::string> LoadFigure(FigureViewer& viewer, const DataRoot& root, FigureList list,
                                      int index) {
    // The selection and list kind are recorded even when the slot turns out empty.
    viewer.selectedIndex = std::to_string(index);
    // The enum's values store 1 for the question's list and 0 for the answers'.
    viewer.listKind = static_cast<std::int16_t>(list);
    const std::string name = FigureName(viewer, list, index);
    if (name.empty()) {
        return std::nullopt;
    }
    return ReadFigure(root, name);
}

std::optional<std::string> ReadFigure(const DataRoot& root, std::string_view name) {
    try {
        // Any DataError from reading the file becomes an empty optional below.
        std::string bytes = root.readFile(figureFilePath(name));
        if (!RestoreFigureHeader(bytes)) {
            return std::nullopt;
        }
        return bytes;
    } catch (const DataError&) {
        return std::nullopt;
    }
}

} // namespace atpl
