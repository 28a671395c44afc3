// The printed result statistics: a title, the summary line, column headings
// and one row for every question not answered correctly, over at most two
// pages of 45 rows. The layout is built as a list of printer operations in
// twips from the top-left corner of the page; a ResultPrinter carries them
// out.
#pragma once

#include "common/records.h"
#include "results/marking.h"

#include <string>
#include <string_view>
#include <vector>

namespace atpl {

inline constexpr const char* kPrinterSetUp =
    "Please check your printer set-up. A default printer must be installed before the "
    "print button can be used.";

struct PrintOperation {
    enum class Kind {
        CurrentX,  // value: twips from the left edge of the page
        CurrentY,  // value: twips from the top edge of the page
        FontSize,  // value: points
        FontBold,  // value: 1 bold, 0 not
        DrawWidth, // value: line width in printer dots
        Print,     // text at the current X and Y, as a line of its own
        Line,      // from (value, y1) to (x2, y2)
        NewPage,
        EndDoc,
    };
    Kind kind = Kind::EndDoc;
    int value = 0;
    std::string text; // Windows-1252, as stored
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    bool operator==(const PrintOperation&) const = default;
};

/// The operations of the printout of marking for the test testName. The
/// Description column holds the areas of knowledge the result window has
/// shown so far (result.areaOfKnowledge). A second page is begun only when a
/// row follows the 45 rows of the first.
std::vector<PrintOperation> PrintResultStatistics(const Marking& marking, const TestResult& result,
                                                  std::string_view testName);

/// A printed text where it lands: page (0-based), place, size and boldness.
struct PrintedText {
    int page = 0;
    int x = 0;
    int y = 0;
    int size = 0;
    bool bold = false;
    std::string text;

    bool operator==(const PrintedText&) const = default;
};

/// Follows the operations as a printer would and lists every printed text.
std::vector<PrintedText> printedTexts(const std::vector<PrintOperation>& operations);

/// Carries out a printout on a printer.
class ResultPrinter {
public:
    virtual ~ResultPrinter() = default;
    /// False when there is no printer or the printout failed; a failed
    /// printout is cancelled, never sent half-built.
    [[nodiscard]] virtual bool print(const std::vector<PrintOperation>& operations) = 0;
};

} // namespace atpl
