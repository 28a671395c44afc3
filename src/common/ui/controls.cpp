/*
 * Builds labels and push buttons as children of a window, each with its objectName and a geometry
 * converted from twips by ui::place.
 */
#include "common/ui/controls.h"

#include <QLabel>
#include <QPushButton>

namespace atpl::ui {

QLabel* designedLabel(QWidget* window, const QString& name, const QString& caption,
                      const Place& place, const QFont& font) {
    // The window becomes the parent, so Qt deletes the label with it.
    auto* label = new QLabel(caption, window);
    label->setObjectName(name);
    ui::place(label, place);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* designedButton(QWidget* window, const QString& name, const QString& caption,
                            const Place& place) {
    // No font is set here, so the button keeps the font it inherits from the window.
    auto* button = new QPushButton(caption, window);
    button->setObjectName(name);
    ui::place(button, place);
    return button;
}

} // namespace atpl::ui
