// How the windows reach each other. Each window gets the program state, the
// seams and this flow; the program's wiring (app/) implements it and owns the
// windows. Two windows hold another's class: the exam window owns its small
// dialogs, and the result window opens the references window into a slot the
// wiring owns.
#pragma once

#include "common/records.h"
#include "common/services.h"

#include <QString>

#include <cstdint>

namespace atpl::ui {

class WindowFlow {
public:
    virtual ~WindowFlow() = default;

    /// Loads and shows the exam window on the prepared test testName, then
    /// closes the selection window. A failure while loading the question
    /// content is thrown back to the caller and leaves the selection window
    /// open.
    virtual void openExam(const QString& testName) = 0;

    /// Brings the figure window, then the finish confirmation, to the front.
    virtual void bringToolWindowsToFront() = 0;

    /// Brings the figure window alone to the front (creating it hidden when
    /// it does not exist yet).
    virtual void bringFigureWindowToFront() = 0;

    /// Shows figure index of the question's or the answers' figure list.
    virtual void showFigure(FigureList list, int index) = 0;

    /// Marks the exam on testName and shows the result window over the exam
    /// window.
    virtual void markExam(const QString& testName) = 0;

    /// "End" of the result window: closes the test's windows and opens the
    /// selection window afresh.
    virtual void startNewTest() = 0;
};

/// What every window is built with.
struct UiContext {
    ProgramState& state;
    Services& services;
    WindowFlow& flow;
};

} // namespace atpl::ui
