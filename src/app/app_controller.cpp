#include "app/app_controller.h"

#include "catalogue/catalogue.h"
#include "common/data_root.h"
#include "common/errors.h"
#include "common/text_codec.h"
#include "content/question_content.h"
#include "preparation/missed_practice.h"
#include "preparation/selection.h"
#include "preparation/test_files.h"

#include <QDateTime>
#include <QEvent>
#include <QLocale>
#include <QTimer>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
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

// Runs a job once, soon after the window is first painted (or after a second
// if it is not painted by then): what can wait for it does not slow the
// window's first appearance.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> job)
        : QObject(window), job_(std::move(job)) {
        window->installEventFilter(this);
        QTimer::singleShot(std::chrono::seconds(1), this, [this] { run(); });
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QMetaObject::invokeMethod(
                this, [this] { run(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run() {
        if (job_) {
            std::exchange(job_, nullptr)();
            deleteLater();
        }
    }

    std::function<void()> job_;
};

// The list as the view shows it; questions gone from their banks, or
// disabled since, leave it, as they would leave the practice. A question that
// cannot be read is listed by its bank and number.
QStringList missedEntries(std::vector<MissedQuestion>& missed, const DataRoot& root) {
    QStringList entries;
    const auto disabledList = std::make_unique<DisabledList>();
    LoadDisabledList(*disabledList, root);
    const DisabledQuestions disabled(*disabledList);
    std::erase_if(missed, [&](const MissedQuestion& question) {
        // A number no bank can hold (from a foreign history) is never listed.
        if (question.number < 1 || question.number > std::numeric_limits<std::int16_t>::max()) {
            return true;
        }
        const std::string bank = toWindows1252(question.bank);
        const auto number = static_cast<std::int16_t>(question.number);
        if (disabled.contains(bank, number) || !root.locate(questionFilePaths(bank, number)[0])) {
            return true;
        }
        QString line;
        try {
            line = fromWindows1252(QuestionFirstLine(root, bank, number));
        } catch (const DataError&) {
            line = QStringLiteral("%1 question %2").arg(question.bank).arg(question.number);
        }
        entries << QStringLiteral("%1\nMissed %2 of %3 times \u00B7 %4 \u00B7 last %5")
                       .arg(line)
                       .arg(question.timesMissed)
                       .arg(question.timesSeen)
                       .arg(question.areaOfKnowledge.isEmpty() ? QStringLiteral("no area known")
                                                               : question.areaOfKnowledge)
                       .arg(QLocale().toString(question.lastMissed.toLocalTime().date(),
                                               QLocale::ShortFormat));
        return false;
    });
    return entries;
}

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
    practising_ = false;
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
        // The history is read once the window is on the screen: on a machine
        // with little to spare, reading a long history beside it slowed the
        // window's first appearance.
        firstProgressPending_ = true;
        new AfterFirstPaint(dialog_, [this] { showFirstProgress(); });
    }
}

void AppController::showFirstProgress() {
    if (firstProgressPending_) {
        showProgress(QString());
    }
}

void AppController::settleHistory() {
    showFirstProgress();
    keeper_.settle();
}

void AppController::showProgress(const QString& primaryArea) {
    firstProgressPending_ = false;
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
        QObject::connect(progress_, &ProgressView::practiseAsked, progress_,
                         [this] { practiseMissed(); });
    }
    progress_->showFigures(figures.figures, primaryArea);
    progressArea_ = primaryArea;
    missed_ = primaryArea.isEmpty() ? std::vector<MissedQuestion>{} : figures.missed;
    progress_->showMissed(missedEntries(missed_, context_.services.dataRoot));
    progress_->placeBeside(dialog_->frameGeometry());
    progress_->show();
}

void AppController::practiseMissed() {
    Services& services = context_.services;
    std::vector<BankQuestion> questions;
    for (const MissedQuestion& question : missed_) {
        questions.push_back(
            {toWindows1252(question.bank), static_cast<std::int16_t>(question.number)});
    }
    const std::string area = toWindows1252(progressArea_);
    try {
        if (PrepareMissedPractice(context_.state, services.dataRoot, area, questions) == 0) {
            // Every one has left its bank, or been disabled, since the list was drawn.
            showProgress(progressArea_);
            return;
        }
        practising_ = true;
        openExam(fromWindows1252(missedPracticeName(area)));
    } catch (const std::exception&) {
        practising_ = false;
        services.messages.show(kTestSetNotPrepared);
    }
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
    Attempt attempt =
        BuildAttempt(context_.state, marking, testName,
                     QDateTime::fromSecsSinceEpoch(wallClock_.secondsSinceEpoch(), Qt::UTC));
    attempt.practice = practising_;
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
