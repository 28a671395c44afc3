// The figure window Form4: one picture at its natural size, shown without
// blocking the exam or the review.
#pragma once

#include "common/ui/window_flow.h"

#include <QWidget>

#include <string>

class QLabel;

namespace atpl::ui {

class Form4 : public QWidget {
    Q_OBJECT
public:
    explicit Form4(Messages& messages);

    /// Decodes the JPEG and sizes the window to it (picture plus 20 twips wide
    /// and 500 twips high, frame included) in normal state. False when the
    /// bytes are no picture: the picture shown before stays when the header
    /// tells so, and is gone when the picture fails only while decoded (it is
    /// let go first, so that a large figure is never held twice).
    bool loadPicture(const std::string& jpegBytes);

    [[nodiscard]] bool hasPicture() const;

    [[nodiscard]] QLabel* picture() const { return picture_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitToFrame();

    QLabel* picture_; // Image1
    QSize outerSize_; // designed, frame included; invalid before the first picture
    bool waitingForFrame_ = false;
};

/// ShowFigure for both the exam and the references window: owns Form4,
/// created on first use.
class FigureDisplay {
public:
    explicit FigureDisplay(UiContext context) : context_(context) {}
    ~FigureDisplay();
    FigureDisplay(const FigureDisplay&) = delete;
    FigureDisplay& operator=(const FigureDisplay&) = delete;

    /// Shows figure index of list; an empty entry shows
    /// nothing, a missing or broken figure says so.
    void showFigure(FigureList list, int index);

    /// Creates the window without showing it when it does not exist yet, and
    /// raises it when it is visible.
    void bringToFront();

    [[nodiscard]] Form4* window() const { return form4_; }

private:
    Form4* ensureWindow();

    UiContext context_;
    Form4* form4_ = nullptr;
    std::string shownName_; // of the figure in the window, to show it again after a broken one
};

inline constexpr const char* kFigureCannotBeShown = "This figure cannot be shown.";

} // namespace atpl::ui
