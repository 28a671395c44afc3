// The design of the result window Form2: places (twips), captions and fonts
// of its labels, row boxes, summary line and buttons.
#pragma once

#include "common/ui/layout.h"

#include <array>
#include <cstdint>
#include <span>

namespace atpl::ui::result_design {

inline constexpr std::uint32_t kHintColour = 0xFF0000; // blue
inline constexpr double kWindowPoints = 8.25;

/// A fixed label: object name number, caption, place, font size.
struct LabelDesign {
    int number;
    const char* caption;
    Place place;
    double points;
};

/// The headings above the rows, Label16 (the hint) among them.
std::span<const LabelDesign> headings();
inline constexpr int kHintLabel = 16;

/// The summary line in the order it is built: marks, "Marks out of a
/// posible", total, percentage, "%", verdict.
std::span<const LabelDesign> summaryLine();
/// The summary labels that marking writes; their designed width is the least
/// they take.
inline constexpr int kMarksLabel = 9;
inline constexpr int kTotalLabel = 11;
inline constexpr int kPercentageLabel = 12;
inline constexpr int kVerdictLabel = 13;

/// Row boxes, 255 twips high, one row every 240 twips from the top of row 0.
inline constexpr int kFirstRowTop = 960;
inline constexpr int kRowPitch = 240;
inline constexpr int kRowHeight = 255;
/// Left and width of each column: No. (Text2), Area of Knowledge (Text1),
/// Topic, Result and Ques Bank No. (Text3, Text3 + 27, Text3 + 54).
struct Column {
    int left, width;
};
inline constexpr Column kNumberColumn{480, 495};
inline constexpr Column kAreaColumn{960, 6495};
inline constexpr Column kTopicColumn{7440, 1815};
inline constexpr Column kOutcomeColumn{9240, 1215};
inline constexpr Column kBankNumberColumn{10440, 975};

/// The place of row's box in column.
Place rowBox(Column column, int row);

/// Command1 to Command4.
struct ButtonDesign {
    const char* name;
    const char* caption;
    Place place;
};
inline constexpr ButtonDesign kPrint{"Command1", "Print ", {7440, 7680, 1095, 495}};
inline constexpr ButtonDesign kEnd{"Command2", "End", {10200, 7680, 1215, 480}};
inline constexpr ButtonDesign kNextPage{"Command3", "Next Page", {8760, 7680, 1215, 495}};
inline constexpr ButtonDesign kFirstPage{"Command4", "First Page", {8760, 7680, 1215, 495}};

} // namespace atpl::ui::result_design
