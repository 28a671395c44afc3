// Whole sessions through the program's own wiring (AppController) on a small
// data tree, with fake seams and a recording printer.
#pragma once

#include "app/app_controller.h"
#include "support/fakes.h"
#include "support/recording_history.h"
#include "support/temp_tree.h"

#include <memory>

class QPushButton;

namespace atpl::test {

/// One area, "Meteorology", with two tests: "Clouds" (30 minutes: 15 Medium
/// points from a bank of 30 one-point questions whose correct answer is b)
/// and "Broken", whose bank index is missing. Question n reads "Question n";
/// its answers are "Wrong a n", "Right n" (b), "Wrong c n" and "Wrong d n".
/// It has the area of knowledge "Clouds n", lists the figures Chart (a
/// picture), Gone (no file) and Broken (no picture) for its question, and
/// Chart for its answer.
void writeSessionTree(const bank::TreeWriter& writer);

/// Chooses Meteorology and test in the shown selection window and clicks OK.
void pickSessionTest(const char* test);

/// Starts the shown exam and answers its first `correct` questions right,
/// going on to the next after each. False, and a failure, when no exam window
/// is shown.
[[nodiscard]] bool startAndAnswerRight(int correct);

/// Finishes the shown exam and confirms "Are you sure?" (Get Result).
void getResult();

/// Ends the shown result window and waits for the history to settle.
void endResult(ui::AppController& controller);

/// The exam window's answer button beside the box that shows "Right n" for
/// the "Question n" it shows: found from the texts on the screen alone, not
/// from what the program holds to be correct. A failure and nullptr when no
/// box, or more than one, shows it.
[[nodiscard]] QPushButton* rightAnswerButton(const QWidget* form1);

/// The exam's answer button under which position shows the answer the
/// program records as correct; for trees whose answers say nothing of it.
[[nodiscard]] const char* correctAnswerButton(const ProgramState& state, int position);

/// The program on a session tree, started.
struct AppSession {
    /// Asks for the program that keeps every finished test in `history`,
    /// stamped with the time `clock` is set to.
    struct KeepingHistory {};

    AppSession();
    explicit AppSession(KeepingHistory);
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    /// Chooses Meteorology and test in the shown selection window and clicks OK.
    void pick(const char* test) const;
    TempTree tree;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    FakeServices fakes{tree.root()};
    RecordingPrinter printer;
    RecordingHistory history;
    SetWallClock clock;
    std::unique_ptr<ui::AppController> controller;
};

} // namespace atpl::test
