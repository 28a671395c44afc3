// The design of the references window Form3: its client area and the places
// (twips) and font sizes of its controls.
#pragma once

#include "common/ui/layout.h"

#include <array>

namespace atpl::ui::references_design {

inline constexpr int kClientWidth = 15405;
inline constexpr int kClientHeight = 9060;

inline constexpr Place kComments{7080, 480, 8055, 7815};         // RichTextBox2
inline constexpr Place kQuestion{240, 360, 6615, 2055};          // RichTextBox3
inline constexpr Place kYourAnswer{240, 8520, 3735, 390};        // Text1
inline constexpr Place kCorrectAnswer{4080, 8520, 2775, 375};    // Text2
inline constexpr Place kQuestionGraphics{3720, 2520, 3135, 390}; // Combo1
inline constexpr Place kAnswerGraphics{11280, 8520, 3855, 390};  // Combo2
inline constexpr Place kClose{7920, 8520, 2775, 435};            // Command1

/// Headings Label3, Label2, Label1, in the order they are built.
struct Heading {
    int number;
    const char* caption;
    Place place;
};
inline constexpr std::array<Heading, 3> kHeadings{{
    {3, "Question", {240, 0, 4575, 375}},
    {2, "Background information ", {7080, 120, 4575, 255}},
    {1, "References", {8280, 8160, 4575, 255}},
}};

/// The letters a) to d) (Label5..8) beside the answer boxes RichTextBox4..7.
inline constexpr Place letter(int i) {
    constexpr std::array<int, 4> kTops{3600, 4920, 6120, 7440};
    return {240, kTops[static_cast<std::size_t>(i)], 255, 375};
}
inline constexpr Place answerBox(int i) {
    return {600, 3120 + 1320 * i, 6255, 1215};
}

inline constexpr double kHeadingPoints = 12;
inline constexpr double kLetterPoints = 14.25;
inline constexpr double kTextPoints = 12;
inline constexpr double kLinePoints = 11.25;
inline constexpr double kClosePoints = 12;

} // namespace atpl::ui::references_design
