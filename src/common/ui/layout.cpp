/*
 * Converts the designed twips to pixels at the primary screen's logical DPI and maps 0x00BBGGRR
 * and system colour values to QColors. Places, client sizes and the exam window's fit to the work
 * area all go through twipsToPixels. Colour setters write palette roles so labels, text boxes and
 * buttons pick the colour up whatever role they paint with. designedFont adds fallback families
 * where the named font may be missing.
 */
#include "common/ui/layout.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace atpl::ui {
namespace {

// Without a primary screen the conversions fall back to 96 DPI.
double logicalDpi() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->logicalDotsPerInchX();
    }
    return 96.0;
}

// Active and Inactive are always set so the colour holds when the window loses focus; Disabled
// only when asked.
void applyRole(QWidget* widget, QPalette::ColorRole role, const QColor& colour,
               bool disabledToo = true) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    if (disabledToo) {
        palette.setColor(QPalette::Disabled, role, colour);
    }
    widget->setPalette(palette);
}

} // namespace

int twipsToPixels(int twips) {
    // At 96 DPI, 1440 twips give 96 pixels and the designed 12000 x 9000 twips give 800 x 600;
    // lround rounds half away from zero.
    return static_cast<int>(std::lround(twips * logicalDpi() / 1440.0));
}

int pixelsToTwips(int pixels) {
    // Rounding both ways means a round trip may not return the start: at 96 DPI one pixel is 15
    // twips.
    return static_cast<int>(std::lround(pixels * 1440.0 / logicalDpi()));
}

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                        twipsToPixels(height));
}

void place(QWidget* widget, const Place& designed) {
    place(widget, designed.left, designed.top, designed.width, designed.height);
}

void setClientSize(QWidget* window, int width, int height) {
    window->resize(twipsToPixels(width), twipsToPixels(height));
}

// The work area must equal the design exactly: at 96 DPI an 800-pixel area gives 12000 twips and
// the window is maximized, while 801 pixels give 12015 twips and the fixed size. At 120 DPI a
// 1000-pixel area also gives 12000.
int fitToWorkArea(QWidget* window) {
    constexpr int kDesignedWidth = 12000;
    constexpr int kDesignedHeight = 9000;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the width is 0, which leads to the designed size.
    const int width = pixelsToTwips(screen != nullptr ? screen->availableGeometry().width() : 0);
    if (width == kDesignedWidth) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    } else {
        setClientSize(window, kDesignedWidth, kDesignedHeight);
    }
    // The measured width is returned in both cases, so the caller can keep it.
    return width;
}

QColor vbColor(std::uint32_t value, const QWidget* widget) {
    // The high bit marks a system colour whose low byte picks the palette role; any index not
    // listed falls back to the Window role.
    if ((value & 0x80000000u) != 0) {
        const QPalette palette =
            widget != nullptr ? QApplication::palette(widget) : QApplication::palette();
        switch (value & 0xFFu) {
        case 0x05: // window background
            return palette.color(QPalette::Base);
        case 0x08: // window text
            return palette.color(QPalette::Text);
        case 0x0F: // button face
            return palette.color(QPalette::Button);
        case 0x12: // button text
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    // A plain value keeps red in the low byte: 0x000000FF gives pure red and 0x00FF0000 pure blue;
    // the top byte is ignored.
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

void setBackColor(QWidget* widget, std::uint32_t value) {
    const QColor colour = vbColor(value, widget);
    // Without autoFillBackground a plain widget would not paint its Window role and the colour
    // would not show.
    widget->setAutoFillBackground(true);
    applyRole(widget, QPalette::Window, colour);
    // Base and Button are set too, so text boxes and buttons take the same background as labels.
    applyRole(widget, QPalette::Base, colour);
    applyRole(widget, QPalette::Button, colour);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        // A scroll area paints through its viewport, which needs its own autoFill to show the
        // colour.
        area->viewport()->setAutoFillBackground(true);
    }
}

void setForeColor(QWidget* widget, std::uint32_t value) {
    const QColor colour = vbColor(value, widget);
    // A disabled control keeps the greyed text of the platform, so a locked
    // exam looks locked.
    applyRole(widget, QPalette::WindowText, colour, false);
    // Text and ButtonText cover text boxes and buttons as WindowText covers labels.
    applyRole(widget, QPalette::Text, colour, false);
    applyRole(widget, QPalette::ButtonText, colour, false);
}

QColor backColor(const QWidget* widget) {
    // Reads the role the widget actually paints its background with, in its current colour group.
    return widget->palette().color(widget->backgroundRole());
}

QColor foreColor(const QWidget* widget) {
    // The control's own text colour; while it is disabled the platform greys it.
    return widget->palette().color(QPalette::Active, widget->foregroundRole());
}

void setBold(QWidget* widget, bool bold) {
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

QFont designedFont(const QString& family, double pointSize, bool bold) {
    QFont font(family);
    // The family match ignores case; any other family keeps only the name given.
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Helvetica")});
    } else if (family.compare(QLatin1String("Garamond"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({QStringLiteral("Garamond"), QStringLiteral("EB Garamond"),
                          QStringLiteral("EB Garamond 12"), QStringLiteral("Liberation Serif")});
    }
    // Point size is fractional, so designed sizes such as 8.25 are kept.
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont arial(double pointSize, bool bold) {
    return designedFont(QStringLiteral("Arial"), pointSize, bold);
}

QString arrayName(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

} // namespace atpl::ui
