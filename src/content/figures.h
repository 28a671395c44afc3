// Figure lists and figure files. A question lists up to 11 figures in its
// reference folder; each figure is a JPEG kept in FigFiles with its first four
// bytes disguised as "aaaa". The start bytes are put back in memory only: the
// figure files are never written.
#pragma once

#include "common/records.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atpl {

class DataRoot;

/// "C:\VAD\Refs\" + bank + "Ref\Q" + number + "\" + fileName
std::string referenceFilePath(std::string_view bank, std::string_view numberText,
                              std::string_view fileName);

/// The folder holding every figure file.
inline constexpr std::string_view kFigureFolder = "C:\\VAD\\FigFiles";

/// "C:\VAD\FigFiles\" + name + ".jpg"
std::string figureFilePath(std::string_view name);

/// What a figure list file gave: the drop-down entries ("Fig.1" ... "Fig.11")
/// and whether all 11 fields were read. Entries added before a failure stay.
struct FigureListResult {
    std::vector<std::string> items;
    bool complete = false;
};

/// Reads the 11 fields of a figure list file into names[0..10] (names read
/// before a failure stay; the others keep what they held).
FigureListResult ReadFigureList(const DataRoot& root, std::string_view path,
                                std::array<std::string, 501>& names);

/// The fields of a figure list file.
inline constexpr std::size_t kFigureListFields = 11;
using FigureListNames = std::array<std::string, kFigureListFields>;

/// The names a figure list file filled into list of the viewer.
FigureListNames ListedFigures(const FigureViewer& viewer, FigureList list);

/// Puts names back as the entries a figure list file fills in list.
void RestoreListedFigures(FigureViewer& viewer, FigureList list, const FigureListNames& names);

/// Reads a figure list file into list of the viewer, as above.
FigureListResult ReadFigureList(const DataRoot& root, std::string_view path, FigureViewer& viewer,
                                FigureList list);

/// Puts the JPEG start bytes FF D8 FF E0 back at the start of a stored figure.
/// False when the bytes are too short to hold them.
bool RestoreFigureHeader(std::string& bytes);

/// The figure name at index of list; empty for an empty entry or an index
/// outside the list.
std::string FigureName(const FigureViewer& viewer, FigureList list, int index);

/// The restored bytes of the figure file of that name; nothing when it is
/// missing or too short.
std::optional<std::string> ReadFigure(const DataRoot& root, std::string_view name);

/// The restored bytes of the figure at index of list, recording the choice
/// in FigureViewer. Nothing when the entry is empty or the file is missing.
std::optional<std::string> LoadFigure(FigureViewer& viewer, const DataRoot& root, FigureList list,
                                      int index);

} // namespace atpl
