// Controls as the windows are designed: a name, a place in twips, a font. The
// windows build their controls from their design tables through these.
#pragma once

#include "common/ui/layout.h"

#include <QString>

class QFont;
class QLabel;
class QPushButton;
class QWidget;

namespace atpl::ui {

/// A label with its caption at the top left of its place.
QLabel* designedLabel(QWidget* window, const QString& name, const QString& caption,
                      const Place& place, const QFont& font);

/// A push button; it takes the window's font unless the caller sets its own.
QPushButton* designedButton(QWidget* window, const QString& name, const QString& caption,
                            const Place& place);

} // namespace atpl::ui
