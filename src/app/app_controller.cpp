#include "app/app_controller.h"

#include <QDateTime>
#include <QEvent>

namespace atpl::ui {
namespace {

// Closing the selection or exam window from its title bar ends the program,
// as its "End" and "Cancel" buttons do; otherwise only the backdrop would be
// left on the screen.
class EndOnClose : public QObject {
public:
    EndOnClose(QWidget* window, ProgramEnd& programEnd) : QObject(window), end_(programEnd) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Close && !end_.ending()) {
            end_.endProgram();
        }
        return false;
    }

private:
    ProgramEnd& end_;
};

template <typename Window> void discard(QPointer<Window>& window) {
    if (window) {
        window->hide();
        window->deleteLater();
    }
    window = nullptr;
}

} // namespace

AppController::AppController(ProgramState& state, Services& services, ResultPrinter& printer)
    : context_{state, services, *this}, printer_(printer), history_(noHistory_),
      figures_(context_) {}

AppController::AppController(ProgramState& state, Services& services, ResultPrinter& printer,
                             History& history)
    : context_{state, services, *this}, printer_(printer), history_(history), figures_(context_) {}

AppController::~AppController() {
    delete form2_;
    delete form1_;
    delete dialog_;
    delete form5_;
}

void AppController::start() {
    form5_ = new Form5(context_);
    progress_ = new ProgressView(form5_);
    openSelection();
}

void AppController::openSelection() {
    dialog_ = new Dialog(context_, *form5_);
    new EndOnClose(dialog_, context_.services.programEnd);
    // When the list of areas cannot be read the dialog has said so and the
    // program is ending; the event loop closes it.
    if (dialog_->load()) {
        QObject::connect(dialog_, &Dialog::areaChosen, dialog_,
                         [this](const QString& area) { showProgress(area); });
        showProgress(QString());
    }
}

void AppController::showProgress(const QString& primaryArea) {
    // With nothing kept at all the backdrop stays plain.
    if (history_.attempts(QString(), 0).empty()) {
        progress_->hide();
        return;
    }
    progress_->showFigures(ComputeProgress(history_.attempts(primaryArea, kRecentAttempts)),
                           primaryArea);
    progress_->placeBeside(dialog_->frameGeometry());
    progress_->show();
}

void AppController::openExam(const QString& testName) {
    keptAttempt_.reset();
    progress_->hide();
    auto* exam = new Form1(context_, testName);
    form1_ = exam;
    new EndOnClose(exam, context_.services.programEnd);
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

void AppController::markExam(const QString& testName) {
    if (!form2_) {
        form2_ = new Form2(context_, printer_, testName);
    }
    keepAttempt(testName, form2_->markExam());
}

void AppController::keepAttempt(const QString& testName, const Marking& marking) {
    // "First Page" marks again inside the result window and never comes here.
    const Attempt attempt =
        BuildAttempt(context_.state, marking, testName, QDateTime::currentDateTimeUtc());
    const KeepOutcome kept = history_.keep(attempt, keptAttempt_);
    if (kept.id) {
        keptAttempt_ = kept.id;
    }
    if (kept.failure) {
        context_.services.messages.show(notKeptMessage(*kept.failure));
    }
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
