// Designed places, sizes and colours of the windows: twips (1440 an inch)
// converted at the screen's logical DPI, colours 0x00BBGGRR with the system
// colours 0x8000000n taken from the palette.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

class QWidget;

namespace atpl::ui {

/// Pixels for a length in twips at the primary screen's logical DPI.
int twipsToPixels(int twips);
/// Twips for a length in pixels.
int pixelsToTwips(int pixels);

/// A control's designed left, top, width and height (twips).
struct Place {
    int left, top, width, height;
};

/// Places a control at its designed left, top, width and height (twips).
void place(QWidget* widget, int left, int top, int width, int height);
void place(QWidget* widget, const Place& designed);
/// Gives a window its designed client area (twips).
void setClientSize(QWidget* window, int width, int height);

/// The exam and result windows fill a work area exactly as wide as their
/// design and keep their designed 12000 x 9000 twips on any other. Returns
/// the width of the primary screen's work area in twips.
int fitToWorkArea(QWidget* window);

inline constexpr std::uint32_t kWindowBackground = 0x80000005;
inline constexpr std::uint32_t kButtonText = 0x80000012;

/// The colour a 0x00BBGGRR value stands for; system colours come from the palette.
QColor vbColor(std::uint32_t value, const QWidget* widget = nullptr);

/// Background and text colour as the candidate sees them (palette roles).
void setBackColor(QWidget* widget, std::uint32_t value);
void setForeColor(QWidget* widget, std::uint32_t value);
QColor backColor(const QWidget* widget);
QColor foreColor(const QWidget* widget);

void setBold(QWidget* widget, bool bold);

/// A designed font: "Arial" or "Garamond" with metric-compatible fallbacks.
QFont designedFont(const QString& family, double pointSize, bool bold = false);
QFont arial(double pointSize, bool bold = false);

/// The objectName of element index of a control array: "Text7(3)".
QString arrayName(const QString& name, int index);

} // namespace atpl::ui
