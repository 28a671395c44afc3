/*
 * Holds the fixed layout of the result window in twips: the heading and summary labels with their
 * captions and font sizes, and the place of each row box. Every row box takes its left edge and
 * width from its column and its top from the row index.
 */
#include "results/ui/result_window_design.h"

namespace atpl::ui::result_design {
namespace {

const LabelDesign kLabels[] = {
    {1, "Candidate  -", {600, 120, 1695, 375}, 14.25},
    {2, "Practice Candidate", {2280, 120, 5535, 375}, 14.25},
    {3, "Unique Test No.", {8160, 120, 2175, 375}, 14.25},
    {4, "10000", {10440, 120, 975, 375}, 14.25},
    {kHintLabel,
     "Click on an area of knowledge to gain background information on the question.",
     {480, 360, 11055, 375},
     8.25},
    {5, "No.", {600, 720, 375, 255}, 8.25},
    {6, "Area of Knowledge ", {3600, 720, 2055, 255}, 8.25},
    {7, "Topic", {8040, 720, 735, 255}, 8.25},
    {8, "Result", {9480, 720, 855, 255}, 8.25},
    {15, "Ques Bank No.", {10440, 720, 1095, 255}, 8.25},
};

const LabelDesign kSummaryLine[] = {
    {kMarksLabel, "48", {600, 7800, 375, 375}, 14.25},
    {10, "Marks out of a posible", {1080, 7800, 2895, 375}, 14.25},
    {kTotalLabel, "50", {4080, 7800, 495, 375}, 14.25},
    {kPercentageLabel, "99", {4680, 7800, 495, 495}, 14.25},
    {14, "%", {5160, 7800, 375, 495}, 14.25},
    {kVerdictLabel, "Passed", {5640, 7800, 1575, 495}, 14.25},
};

} // namespace

std::span<const LabelDesign> headings() {
    return kLabels;
}

std::span<const LabelDesign> summaryLine() {
    return kSummaryLine;
}

Place rowBox(Column column, int row) {
    // Row 2 has its top at 960 + 240 × 2 = 1440; because a box is 255 high and the rows are 240
    // apart, neighbouring rows overlap by 15 twips.
    return {column.left, kFirstRowTop + kRowPitch * row, column.width, kRowHeight};
}

} // namespace atpl::ui::result_design
