// The design of the test selection window Dialog: its client area and the
// places (twips) and fonts of its controls.
#pragma once

#include "common/ui/layout.h"

namespace atpl::ui::selection_design {

inline constexpr int kClientWidth = 5610;
inline constexpr int kClientHeight = 8535;

inline constexpr Place kPicture{360, 240, 4890, 3203}; // Image1
inline constexpr Place kTitle{360, 3540, 4890, 435};   // Text1
inline constexpr Place kHint{360, 4020, 4890, 375};    // Text3
inline constexpr Place kTree{360, 4440, 4890, 375};    // Text2
/// Combo1; its height follows its font.
inline constexpr int kAreasLeft = 840;
inline constexpr int kAreasTop = 5040;
inline constexpr int kAreasWidth = 3975;
inline constexpr Place kTests{840, 5520, 3975, 2190}; // List1
inline constexpr Place kEnd{840, 7920, 1095, 375};    // CancelButton
inline constexpr Place kOK{3000, 7920, 1815, 375};    // OKButton

inline constexpr double kTitlePoints = 14;
inline constexpr double kHintPoints = 9;
inline constexpr double kTreePoints = 7.5;

} // namespace atpl::ui::selection_design
