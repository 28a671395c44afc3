// The design of the exam window Form1: places (twips), fonts and colours of
// its controls, and how the box states and answer layouts the exam logic
// reports look on the screen.
#pragma once

#include "common/ui/layout.h"
#include "exam/exam_session.h"

#include <Qt>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace atpl::ui::exam_design {

// Colours, 0x00BBGGRR; 0x8000000n are system colours.
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlue = 0xFF0000;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kDarkRed = 0x0000C0;
inline constexpr std::uint32_t kOrange = 0x0080FF;
inline constexpr std::uint32_t kDarkGreen = 0x00C000;
inline constexpr std::uint32_t kCurrentBack = 0xFFFF00;
inline constexpr std::uint32_t kAnsweredBack = 0x00FF00;
inline constexpr std::uint32_t kUnansweredBack = kWindowBackground;
inline constexpr std::uint32_t kTaggedText = kDarkRed;
inline constexpr std::uint32_t kPlainText = kBlack;
inline constexpr std::uint32_t kChosenAnswerText = kBlue;
inline constexpr std::uint32_t kChosenAnswerBack = 0x00FF00;
inline constexpr std::uint32_t kAnswerText = kButtonText;
inline constexpr std::uint32_t kAnswerBack = kWhite;

/// The designed client area.
inline constexpr int kClientWidth = 12000;
inline constexpr int kClientHeight = 9000;

/// A control's font: Arial unless said otherwise.
struct FontDesign {
    double points;
    bool bold;
};
inline constexpr FontDesign kTestNameFont{14, true};
inline constexpr double kTutorialPoints = 8.25; // Garamond
inline constexpr FontDesign kQuestionFont{10, false};
inline constexpr FontDesign kAnswerFont{9.75, false};
inline constexpr FontDesign kAnswerButtonFont{9.75, true};
inline constexpr FontDesign kCancelFont{8, false};
inline constexpr FontDesign kCommand7Font{9.75, true};
inline constexpr FontDesign kFiguresFont{9, false};
inline constexpr FontDesign kNumberBoxFont{8, false};

/// The background of the Start faces for each face the flashing shows.
std::uint32_t startColour(StartFace face);

/// The background of a number box in state Current, Answered or Unanswered.
std::uint32_t boxBackground(BoxState state);

/// The window's labels (Label1..Label22): number, caption, place, font, colours.
struct LabelDesign {
    int number;
    const char* caption;
    Place place;
    double points;
    bool bold;
    Qt::Alignment align;
    std::optional<std::uint32_t> fore;
    std::optional<std::uint32_t> back;
};
std::span<const LabelDesign> labels();

/// Line1..Line11: thin frames around the number boxes, the question area and
/// the tutorial.
std::span<const Place> lines();

/// The tutorial lines, in the order they are filled at load.
struct TutorialLine {
    int number; // of its text box: Text1, Text4, Text5, Text6, Text3
    Place place;
    const char* text;
};
std::span<const TutorialLine> tutorialLines();

inline constexpr Place kTestName{1920, 480, 9855, 480};
inline constexpr Place kQuestion{1920, 1200, 9855, 1695};
inline constexpr Place kCancel{120, 8880, 735, 255};
inline constexpr Place kCommand7{2040, 8400, 2775, 495};
inline constexpr Place kFigures{9360, 6840, 2415, 390};
inline constexpr Place kProgress{120, 8280, 9135, 195};
inline constexpr Place kFinishArrow{11520, 7800, 255, 255};

/// Picture1..Picture8: the dots below the answers.
inline constexpr int kDecorationDots = 8;
Place decorationDot(int number);

/// Number box i: three columns of 32 down the left edge.
Place numberBox(int box);

/// Places of the answer boxes and buttons a to d, for four answers (as
/// designed) or three (taller boxes; d is hidden and keeps its place).
struct AnswerPlaces {
    std::array<Place, 4> boxes;
    std::array<Place, 4> buttons;
};
const AnswerPlaces& answerPlaces(bool fourAnswers);

} // namespace atpl::ui::exam_design
