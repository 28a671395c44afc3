/*
 * Holds the fixed layout tables of the exam window and hands them out read-only: label designs,
 * frame lines and tutorial texts as spans over static arrays, and the number-box, decoration-dot
 * and answer places as values computed from an index. Places are in twips, like the header's other
 * places. Colours follow the header's 0x00BBGGRR form. The two state functions turn the Start face
 * and a number box's state into a background colour. Callers only read these tables, so the order
 * of calls does not matter.
 */
#include "exam/ui/exam_window_design.h"

namespace atpl::ui::exam_design {
namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kTopLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kTopRight = Qt::AlignRight | Qt::AlignTop;
constexpr auto kNone = std::nullopt;

// Label6, Label9 and Label11 to Label15 are colour bands and markers only.
const LabelDesign kLabels[] = {
    {6, "", {0, 0, 12000, 240}, 8, false, kLeft, kNone, kBlue},
    {9, "", {1920, 3000, 9855, 45}, 8, false, kLeft, kNone, kBlue},
    {11, "", {9240, 3600, 90, 375}, 8, false, kLeft, kNone, kBlue},
    {12, "", {9240, 4080, 90, 375}, 8, false, kLeft, kNone, kBlue},
    {13, "", {9240, 5040, 90, 375}, 8, false, kLeft, kNone, kBlue},
    {14, "", {9240, 5520, 90, 375}, 8, false, kLeft, kNone, kBlue},
    {15, "", {9240, 6000, 90, 375}, 8, false, kLeft, kNone, kBlue},
    // The question box covers the lower part of this row.
    {3, "Question Number:", {2040, 960, 2175, 375}, 8.25, true, kTopLeft, kNone, kNone},
    {4, "1", {4200, 960, 1455, 375}, 8.25, true, kTopLeft, kNone, kNone},
    {7, "Points for this Question:", {5640, 960, 5295, 375}, 8.25, true, kTopRight, kNone, kNone},
    {8, "1", {11160, 960, 615, 375}, 8.25, true, kTopLeft, kNone, kNone},
    {10,
     "Select the correct answer from those below",
     {1920, 3240, 7215, 375},
     9.75,
     true,
     kLeft,
     kNone,
     kNone},
    {1, "Tutorial", {9360, 3240, 2415, 375}, 9.75, true, Qt::AlignCenter, kWhite, kBlue},
    {16, " Start", {9360, 7440, 1095, 495}, 12, true, kLeft, kBlack, kDarkGreen},
    {18, "", {9360, 7800, 1095, 255}, 8, false, kLeft, kNone, kDarkGreen},
    {17, "Finish", {10440, 7440, 1335, 375}, 12, true, Qt::AlignCenter, kWhite, kDarkRed},
    {19, "", {10440, 7800, 1095, 255}, 8, false, kLeft, kNone, kDarkRed},
    {20,
     "<< Previous Question",
     {1920, 7680, 3015, 375},
     9.75,
     true,
     Qt::AlignCenter,
     kWhite,
     kBlue},
    {21, "Next Question >>", {4920, 7680, 2895, 375}, 9.75, true, Qt::AlignCenter, kWhite, kBlue},
    {22, "Tag / Clear", {7800, 7680, 1335, 375}, 9.75, true, Qt::AlignCenter, kBlack, kOrange},
    {5, "", {9360, 8280, 615, 255}, 9, true, Qt::AlignRight, kNone, kNone},
    {2, "Minutes Remaining", {9960, 8280, 1935, 255}, 9, false, kLeft, kNone, kNone},
};

// Each line is a Place with one side 15 twips wide, so it draws as a thin horizontal or vertical
// rule.
const Place kLines[] = {
    {1800, 360, 10080, 15}, {1800, 8160, 10080, 15}, {1800, 360, 15, 7815},
    {11880, 360, 15, 7815}, {9300, 3180, 2535, 15},  {9300, 6720, 2535, 15},
    {9300, 3180, 15, 3555}, {11820, 3180, 15, 3555}, {9360, 8580, 2415, 15},
    {360, 360, 15, 7800},   {1620, 360, 15, 7800},
};

// The entries are in the order the header's comment gives for the text boxes, not in number order.
const TutorialLine kTutorialLines[] = {
    {1, {9360, 3600, 2415, 495}, "Answer by clicking the button on the right of the answer."},
    {4,
     {9360, 4080, 2415, 975},
     "Step through the questions by clicking the 'Next' and 'Previous' Question buttons. Go "
     "directly to a question by clicking the question number on the left."},
    {5,
     {9360, 5040, 2415, 495},
     "Graphic figs can be found in the drop-down list below this tutorial."},
    {6,
     {9360, 5520, 2415, 495},
     "The 'Tag/Clear' button marks/un-marks a question for later recall."},
    {3, {9360, 6000, 2415, 495}, "Start the test by clicking the flashing green start button. "},
};

constexpr AnswerPlaces kFourAnswers{
    {{{1920, 3600, 6615, 975},
      {1920, 4560, 6615, 975},
      {1920, 5520, 6615, 975},
      {1920, 6480, 6615, 975}}},
    {{{8520, 3600, 615, 975},
      {8520, 4560, 615, 975},
      {8520, 5520, 615, 975},
      {8520, 6480, 615, 975}}},
};

// The three boxes are taller (1300 to 1335 instead of 975). The d entries are the same as in
// kFourAnswers, so the hidden d keeps its designed place.
constexpr AnswerPlaces kThreeAnswers{
    {{{1920, 3600, 6615, 1335},
      {1920, 4900, 6615, 1300},
      {1920, 6200, 6615, 1300},
      {1920, 6480, 6615, 975}}},
    {{{8520, 3600, 615, 1300},
      {8520, 4900, 615, 1300},
      {8520, 6200, 615, 1300},
      {8520, 6480, 615, 975}}},
};

} // namespace

std::uint32_t startColour(StartFace face) {
    // Bright gives full green in the 0x00BBGGRR form, against the darker kDarkGreen for the other
    // face.
    return face == StartFace::Bright ? 0x00FF00 : kDarkGreen;
}

std::uint32_t boxBackground(BoxState state) {
    switch (state) {
    case BoxState::Current:
        return kCurrentBack;
    case BoxState::Answered:
        return kAnsweredBack;
    case BoxState::Unanswered:
    // Tagged and Untagged fall through to the unanswered background, as does any value outside the
    // listed cases.
    case BoxState::Tagged:
    case BoxState::Untagged:
        break;
    }
    return kUnansweredBack;
}

std::span<const LabelDesign> labels() {
    return kLabels;
}

std::span<const Place> lines() {
    return kLines;
}

std::span<const TutorialLine> tutorialLines() {
    return kTutorialLines;
}

Place decorationDot(int number) {
    // number is 1-based, with dots 480 twips apart: dot 1 is at x 5040 and dot 8 at 5040 + 480 * 7
    // = 8400.
    return {5040 + 480 * (number - 1), 8640, 255, 255};
}

Place numberBox(int box) {
    // box / 32 picks the column and box % 32 the row. Box 33 gives column 1, row 1, so it sits at
    // (480 + 360, 360 + 240) = (840, 600). Nothing here limits box to three columns.
    return {480 + 360 * (box / 32), 360 + 240 * (box % 32), 375, 285};
}

const AnswerPlaces& answerPlaces(bool fourAnswers) {
    return fourAnswers ? kFourAnswers : kThreeAnswers;
}

} // namespace atpl::ui::exam_design
