// The design of the exam's small windows: the finish confirmations Dialog1
// and Dialog2, which differ only in size, left margin and their OK button,
// and the five-minute warning Dialog4. Places in twips.
#pragma once

#include "common/ui/layout.h"

#include <cstdint>

namespace atpl::ui::dialogs_design {

/// What sets Dialog1 and Dialog2 apart.
struct ConfirmDesign {
    const char* name;
    int clientWidth;
    int clientHeight;
    int left; // of the heading, the message and the "Revert to test" button
    int cancelWidth;
    int okLeft;
    int okWidth;
    const char* okCaption;
};

inline constexpr ConfirmDesign kDialog1{.name = "Dialog1",
                                        .clientWidth = 3720,
                                        .clientHeight = 2505,
                                        .left = 120,
                                        .cancelWidth = 1815,
                                        .okLeft = 2280,
                                        .okWidth = 1215,
                                        .okCaption = "Get Result"};
inline constexpr ConfirmDesign kDialog2{.name = "Dialog2",
                                        .clientWidth = 3960,
                                        .clientHeight = 2595,
                                        .left = 240,
                                        .cancelWidth = 1695,
                                        .okLeft = 2160,
                                        .okWidth = 1575,
                                        .okCaption = "Cancel all Tags"};

/// Shared by both confirmations, measured from their left margin.
inline constexpr int kHeadingTop = 120;
inline constexpr int kHeadingWidth = 3495;
inline constexpr int kHeadingHeight = 495;
inline constexpr std::uint32_t kHeadingColour = 0x0000C0; // dark red
inline constexpr int kMessageTop = 840;
inline constexpr int kMessageWidth = 3375;
inline constexpr int kMessageHeight = 975;
inline constexpr int kButtonTop = 2040;
inline constexpr int kButtonHeight = 375;

/// Dialog4.
inline constexpr int kWarningWidth = 3405;
inline constexpr int kWarningHeight = 1590;
inline constexpr Place kWarningText{240, 240, 2895, 615};
inline constexpr Place kWarningOK{1080, 960, 1215, 375};

} // namespace atpl::ui::dialogs_design
