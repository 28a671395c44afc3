// The program's wiring: owns the windows, implements the ways they reach each
// other, and opens the selection window at start and for every new test.
#pragma once

#include "app/history_keeper.h"
#include "catalogue/ui/selection_window.h"
#include "common/random.h"
#include "common/ui/window_flow.h"
#include "content/ui/figure_window.h"
#include "exam/ui/exam_window.h"
#include "history/history.h"
#include "history/ui/progress_view.h"
#include "results/ui/result_window.h"
#include "review/printout.h"
#include "review/ui/references_window.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace atpl::ui {

class AppController final : public WindowFlow {
public:
    /// printer prints the result statistics; it outlives the controller.
    /// Without a history nothing is kept and no progress is shown.
    AppController(ProgramState& state, Services& services, ResultPrinter& printer);
    /// history keeps every test marked by finishing, stamped with the time
    /// of wallClock; both outlive the controller.
    AppController(ProgramState& state, Services& services, ResultPrinter& printer, History& history,
                  const WallClock& wallClock);
    ~AppController() override;
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    /// Shows the backdrop and the selection window.
    void start();

    void openExam(const QString& testName) override;
    void bringToolWindowsToFront() override;
    void bringFigureWindowToFront() override;
    void showFigure(FigureList list, int index) override;
    void markExam(const QString& testName) override;
    void startNewTest() override;

    [[nodiscard]] Dialog* dialog() const { return dialog_; }
    [[nodiscard]] Form1* form1() const { return form1_; }
    [[nodiscard]] Form2* form2() const { return form2_; }
    /// The references window while it is open, whether or not a result
    /// window is.
    [[nodiscard]] Form3* references() const;
    [[nodiscard]] Form5* form5() const { return form5_; }
    /// Made when there is a history to show.
    [[nodiscard]] ProgressView* progress() const { return progress_; }

    /// Waits until the history has done what it was asked and its results are
    /// on the windows; the selection window's first reading is asked at once
    /// if it still waits for the window to be painted.
    void settleHistory();
    /// hook runs on the history's thread after each attempt kept (a results
    /// sender's wake); whatever it calls outlives the controller.
    void afterEachKeep(std::function<void()> hook) { keeper_.afterEachKeep(std::move(hook)); }
    [[nodiscard]] FigureDisplay& figures() { return figures_; }

private:
    void openSelection();
    void keepAttempt(const QString& testName, const Marking& marking);
    void showProgress(const QString& primaryArea);
    /// The progress view of every area, unless a view was asked for since.
    void showFirstProgress();
    void drawProgress(const HistoryKeeper::Figures& figures, const QString& primaryArea);
    /// Prepares the practice test of the missed questions shown and opens it.
    void practiseMissed();

    UiContext context_;
    ResultPrinter& printer_;
    NoHistory noHistory_;
    HistoryKeeper keeper_;
    SystemWallClock systemClock_;
    const WallClock& wallClock_;
    QPointer<ProgressView> progress_;
    QString progressArea_;               // the primary area the view shows
    std::vector<MissedQuestion> missed_; // as listed in the view
    bool practising_ = false;            // the exam open is a practice test
    bool firstProgressPending_ = false;  // until the selection window is painted
    FigureDisplay figures_;
    QPointer<Form5> form5_;
    QPointer<Dialog> dialog_;
    QPointer<Form1> form1_;
    QPointer<Form2> form2_;
    /// The references window: from the first review until its own "Close",
    /// over a new test's selection window too.
    QPointer<Form3> references_;
};

} // namespace atpl::ui
