#include "app/app_controller.h"

#include <QDateTime>
#include <QEvent>

#include <functional>
#include <utility>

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

// The progress view stays beside the selection window when that is moved or
// resized.
class KeepBeside : public QObject {
public:
    KeepBeside(QWidget* window, std::function<void()> place)
        : QObject(window), place_(std::move(place)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            place_();
        }
        return false;
    }

private:
    std::function<void()> place_;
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
    : context_{state, services, *this}, printer_(printer), keeper_(noHistory_),
      wallClock_(systemClock_), figures_(context_) {}

AppController::AppController(ProgramState& state, Services& services, ResultPrinter& printer,
                             History& history, const WallClock& wallClock)
    : context_{state, services, *this}, printer_(printer), keeper_(history), wallClock_(wallClock),
      figures_(context_) {}

AppController::~AppController() {
    delete form2_;
    delete references_;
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
    new EndOnClose(dialog_, context_.services.programEnd);
    // When the list of areas cannot be read the dialog has said so and the
    // program is ending; the event loop closes it.
    if (dialog_->load()) {
        QObject::connect(dialog_, &Dialog::areaChosen, dialog_,
                         [this](const QString& area) { showProgress(area); });
        new KeepBeside(dialog_, [this] {
            if (progress_ && progress_->isVisible() && dialog_) {
                progress_->placeBeside(dialog_->frameGeometry());
            }
        });
        showProgress(QString());
    }
}

void AppController::showProgress(const QString& primaryArea) {
    // Drawn when the history has been read; the selection window is up first.
    keeper_.read(primaryArea, [this, primaryArea](const HistoryKeeper::Figures& figures) {
        drawProgress(figures, primaryArea);
    });
}

void AppController::drawProgress(const HistoryKeeper::Figures& figures,
                                 const QString& primaryArea) {
    if (!dialog_ || !dialog_->isVisible()) {
        return;
    }
    // With nothing kept at all the backdrop stays plain, and no chart is made.
    if (!figures.anythingKept) {
        if (progress_) {
            progress_->hide();
        }
        return;
    }
    if (!progress_) {
        progress_ = new ProgressView(form5_);
    }
    progress_->showFigures(figures.figures, primaryArea);
    progress_->placeBeside(dialog_->frameGeometry());
    progress_->show();
}

void AppController::openExam(const QString& testName) {
    keeper_.newExam();
    if (progress_) {
        progress_->hide();
    }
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

void AppController::showFigure(FigureList list, int index) {
    figures_.showFigure(list, index);
}

void AppController::markExam(const QString& testName) {
    if (!form2_) {
        form2_ = new Form2(context_, printer_, testName, references_);
    }
    keepAttempt(testName, form2_->markExam());
}

void AppController::keepAttempt(const QString& testName, const Marking& marking) {
    // "First Page" marks again inside the result window and never comes here.
    const Attempt attempt =
        BuildAttempt(context_.state, marking, testName,
                     QDateTime::fromSecsSinceEpoch(wallClock_.secondsSinceEpoch(), Qt::UTC));
    // What befell it is said once "Are you sure?" has gone and the result
    // window is up.
    keeper_.keep(attempt,
                 [this](const std::string& message) { context_.services.messages.show(message); });
}

Form3* AppController::references() const {
    return references_ != nullptr && references_->open() ? references_.data() : nullptr;
}

void AppController::startNewTest() {
    if (dialog_) {
        dialog_->clearAreas();
    }
    // The exam window's small dialogs go with it; the references window
    // stays, with what it showed, over the new selection until its "Close".
    discard(form1_);
    discard(form2_);
    discard(dialog_);
    openSelection();
    if (Form3* open = references(); open != nullptr && open->isVisible()) {
        open->raise();
    }
}

} // namespace atpl::ui
