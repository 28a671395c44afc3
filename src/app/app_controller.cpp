#include "app/app_controller.h"

namespace atpl::ui {
namespace {

template <typename Window> void discard(QPointer<Window>& window) {
    if (window) {
        window->hide();
        window->deleteLater();
    }
    window = nullptr;
}

} // namespace

AppController::AppController(ProgramState& state, Services& services, ResultPrinter& printer)
    : context_{state, services, *this}, printer_(printer), figures_(context_) {}

AppController::~AppController() {
    delete form2_;
    delete form1_;
    delete dialog_;
    delete form5_;
}

void AppController::start() {
    form5_ = new Form5(context_);
    openSelection();
}

void AppController::openSelection() {
    dialog_ = new Dialog(context_, *form5_);
    // When the list of areas cannot be read the dialog has said so and the
    // program is ending; the event loop closes it.
    dialog_->load();
}

QString AppController::selectedTestName() const {
    return dialog_ ? dialog_->selectedTestName() : QString();
}

void AppController::openExam() {
    context_.state.exam.elapsedMinutes = 0;
    // The exam window reads the chosen test's name from the selection window
    // while it loads, so the selection window closes only afterwards.
    auto* exam = new Form1(context_);
    form1_ = exam;
    exam->show();
    exam->repaint();
    discard(dialog_);
}

void AppController::bringToolWindowsToFront() {
    figures_.bringToFront();
    if (form1_) {
        form1_->bringDialog1ToFront();
    }
}

void AppController::bringFigureWindowToFront() {
    figures_.bringToFront();
}

void AppController::showFigure(std::int16_t listKind, int index) {
    figures_.showFigure(listKind, index);
}

void AppController::markExam() {
    if (!form2_) {
        form2_ = new Form2(context_, printer_);
    }
    form2_->markExam();
}

QString AppController::examTestName() const {
    return form1_ ? form1_->testName() : QString();
}

void AppController::startNewTest() {
    if (dialog_) {
        dialog_->clearAreas();
    }
    discard(form1_);
    discard(form2_);
    discard(dialog_);
    openSelection();
}

} // namespace atpl::ui
