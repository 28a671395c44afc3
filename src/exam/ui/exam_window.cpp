/*
 * Builds and drives the exam window. The constructor runs buildControls, then connectHandlers,
 * then load: controls are created from the exam_design places, then wired to handlers, then
 * filled, and the exam is loaded into the shared ProgramState. Each handler forwards to an
 * exam-logic function on context_.state and renders what comes back (an ExamUpdate, BoxPaint list,
 * ClockTick or FinishDecision) through apply, paintBox and render. Timer1 is the exam clock, and
 * whether it is active is what passRunningGate checks. The three small dialogs are created on
 * first use and centred over the window.
 */
#include "exam/ui/exam_window.h"

#include "common/text_codec.h"
#include "common/ui/events.h"
#include "common/ui/layout.h"
#include "exam/finishing.h"
#include "exam/ui/exam_dialogs.h"
#include "exam/ui/exam_window_design.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

#include <utility>

namespace atpl::ui {
namespace {

namespace design = exam_design;

// Font family of the tutorial text boxes.
const QString kGaramond = QStringLiteral("Garamond");

// The call is qualified because an unqualified arial inside this namespace would find only this
// overload.
QFont arial(const design::FontDesign& font) {
    return ui::arial(font.points, font.bold);
}

// Picture9 carries a small arrow on the Finish button's dark red.
QPixmap finishArrow() {
    // A 17 by 17 square filled with the Finish dark red, with a white triangle pointing right and
    // centred vertically at y = 8.5.
    QPixmap pixmap(17, 17);
    pixmap.fill(vbColor(design::kDarkRed));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QPointF arrow[] = {{4, 3}, {13, 8.5}, {4, 14}};
    painter.drawPolygon(arrow, 3);
    return pixmap;
}

// Colours alternate with the index: even is blue and odd is dark green. buildControls starts at 1,
// so Picture1 is dark green and Picture2 blue.
QPixmap decorationDot(int index) {
    QPixmap pixmap(17, 17);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vbColor(index % 2 == 0 ? design::kBlue : design::kDarkGreen));
    painter.drawEllipse(QRectF(2, 2, 13, 13));
    return pixmap;
}

// The exam's small windows open over the middle of the exam window.
void centreOver(QWidget* window, const QWidget* owner) {
    // Moves the window so its centre lands on the centre of the owner's frame. For example, a 200
    // by 100 window over an owner centred at (500, 400) goes to (400, 350).
    const QRect area = owner->frameGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

QPlainTextEdit* plainTextBox(QWidget* parent, const QString& name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Words too long for the width break anywhere, so the text always wraps inside the box and
    // never needs the hidden horizontal scroll bar.
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Text boxes keep their text close to the frame.
    box->document()->setDocumentMargin(2);
    return box;
}

} // namespace

Form1::Form1(UiContext context, QString testName)
    : QWidget(nullptr, Qt::Window), context_(context), testName_(std::move(testName)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setClientSize(this, design::kClientWidth, design::kClientHeight);
    buildControls();
    connectHandlers();
    // The keyboard lock is installed before load, so it is in place even if loading throws.
    installKeyboardLock(this, context_.services.messages);
    load();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    // Lines are named Line1, Line2 and so on in the design's order.
    int lineNumber = 0;
    for (const Place& place : design::lines()) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line%1").arg(++lineNumber));
        line->setFrameShape(QFrame::Box);
        line->setFrameShadow(QFrame::Plain);
        line->setLineWidth(1);
        ui::place(line, place);
        // The minimum size keeps a line designed with zero width or height from vanishing.
        line->setMinimumSize(1, 1);
        // A click on a line is a click on the window beneath it.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    for (int i = 1; i <= design::kDecorationDots; ++i) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Picture%1").arg(i));
        picture->setPixmap(decorationDot(i));
        place(picture, design::decorationDot(i));
        toFrontOnly_.push_back(picture);
    }
    // Indexed directly by label number, so slot 0 stays null.
    std::array<QLabel*, 23> labels{}; // by number
    for (const design::LabelDesign& d : design::labels()) {
        auto* l = new QLabel(QString::fromLatin1(d.caption), this);
        l->setObjectName(QStringLiteral("Label%1").arg(d.number));
        l->setFont(arial(d.points, d.bold));
        // A designed alignment without a vertical part gets vertical centring. AlignRight becomes
        // AlignRight | AlignVCenter, while AlignTop is kept as it is.
        l->setAlignment((d.align & Qt::AlignVertical_Mask) != 0 ? d.align
                                                                : d.align | Qt::AlignVCenter);
        if (d.fore) {
            setForeColor(l, *d.fore);
        }
        if (d.back) {
            setBackColor(l, *d.back);
        }
        place(l, d.place);
        labels[static_cast<std::size_t>(d.number)] = l;
    }
    // Labels 1 to 15 do nothing on a click but bring the tool windows up.
    for (int number = 1; number <= 15; ++number) {
        toFrontOnly_.push_back(labels[static_cast<std::size_t>(number)]);
    }
    questionNumberLabel_ = labels[4];
    minutesLabel_ = labels[5];
    startFaces_ = {labels[16], labels[18]};
    finishFaces_ = {labels[17], labels[19]};
    previousLabel_ = labels[20];
    nextLabel_ = labels[21];
    tagLabel_ = labels[22];
    // The Finish faces show the hand of a button under the pointer.
    for (QLabel* face : finishFaces_) {
        face->setCursor(Qt::PointingHandCursor);
    }
    auto* picture9 = new QLabel(this);
    picture9->setObjectName(QStringLiteral("Picture9"));
    picture9->setPixmap(finishArrow());
    place(picture9, design::kFinishArrow);
    // The arrow is a third way to reach RequestFinish, beside the two Finish faces.
    ui::onClick(picture9, [this] { RequestFinish(); });

    // The designed name is only a placeholder here; load replaces it with testName_.
    testNameBox_ = new QLineEdit(QStringLiteral("Radio Aids to Navigation"), this);
    testNameBox_->setObjectName(QStringLiteral("Text2"));
    testNameBox_->setReadOnly(true);
    testNameBox_->setAlignment(Qt::AlignCenter);
    testNameBox_->setFont(arial(design::kTestNameFont));
    place(testNameBox_, design::kTestName);

    std::size_t tutorial = 0;
    for (const design::TutorialLine& line : design::tutorialLines()) {
        QPlainTextEdit* box = plainTextBox(this, QStringLiteral("Text%1").arg(line.number));
        box->setFont(designedFont(kGaramond, design::kTutorialPoints));
        place(box, line.place);
        // Filled in design order, which gives the field order Text1, Text4, Text5, Text6, Text3.
        tutorialBoxes_[tutorial++] = box;
    }

    questionBox_ = plainTextBox(this, QStringLiteral("RichTextBox1"));
    questionBox_->setFont(arial(design::kQuestionFont));
    setBackColor(questionBox_, design::kAnswerBack);
    place(questionBox_, design::kQuestion);
    // The controls start in the four-answer layout; render moves them again for each question.
    const design::AnswerPlaces& designed = design::answerPlaces(true);
    for (std::size_t i = 0; i < answerBoxes_.size(); ++i) {
        QPlainTextEdit* box = plainTextBox(this, QStringLiteral("RichTextBox%1").arg(i + 2));
        box->setFont(arial(design::kAnswerFont));
        setBackColor(box, design::kAnswerBack);
        place(box, designed.boxes[i]);
        answerBoxes_[i] = box;
    }

    const char* const captions[] = {"a)", "b)", "c)", "d)"};
    for (std::size_t i = 0; i < answerButtons_.size(); ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        button->setFont(arial(design::kAnswerButtonFont));
        place(button, designed.buttons[i]);
        answerButtons_[i] = button;
    }
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("Command5"));
    cancelButton_->setFont(arial(design::kCancelFont));
    place(cancelButton_, design::kCancel);

    auto* command7 = new QPushButton(QStringLiteral("< Previous Question"), this);
    command7->setObjectName(QStringLiteral("Command7"));
    command7->setFont(arial(design::kCommand7Font));
    place(command7, design::kCommand7);

    figureList_ = new QComboBox(this);
    figureList_->setObjectName(QStringLiteral("Combo1"));
    // Editable, but the line edit is read-only. This lets the combo show a caption that is not one
    // of its items while nobody can type into it. NoInsert keeps any edit text out of the list.
    figureList_->setEditable(true);
    figureList_->setInsertPolicy(QComboBox::NoInsert);
    figureList_->lineEdit()->setReadOnly(true);
    figureList_->setFont(arial(design::kFiguresFont));
    place(figureList_, design::kFigures);

    timeUsedBar_ = new QProgressBar(this);
    timeUsedBar_->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar runs from 0 to 100, matching ClockTick.progress as a percentage.
    timeUsedBar_->setRange(0, 100);
    timeUsedBar_->setValue(0);
    timeUsedBar_->setTextVisible(false);
    place(timeUsedBar_, design::kProgress);

    for (int i = 0; i < kNumberBoxes; ++i) {
        // Every number box starts with its designed text and the unanswered colours. load clears
        // and disables the boxes outside the test.
        auto* box = new QLabel(QString::fromStdString(DesignedBoxText(i)), this);
        box->setObjectName(arrayName(QStringLiteral("Text7"), i));
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(arial(design::kNumberBoxFont));
        setBackColor(box, design::kUnansweredBack);
        setForeColor(box, design::kPlainText);
        place(box, design::numberBox(i));
        numberBoxes_[static_cast<std::size_t>(i)] = box;
    }

    // Both timers are created stopped; load and Label16_Click set their intervals as they start
    // them.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));

    // A click on a control runs that control's handler only, not the window's as well.
    for (QObject* child : children()) {
        // Only direct child widgets get this attribute. The combo's inner line edit and the
        // parentless dialogs are not affected.
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->setAttribute(Qt::WA_NoMousePropagation);
        }
    }
}

void Form1::connectHandlers() {
    // One shared handler for every control whose click only brings the tool windows up.
    const auto toFront = [this] { bringToolWindowsToFront(); };
    // A click on the window's own background.
    ui::onClick(this, toFront);
    for (QWidget* control : toFrontOnly_) {
        ui::onClick(control, toFront);
    }
    ui::onClick(questionBox_, toFront);
    for (QPlainTextEdit* box : answerBoxes_) {
        ui::onClick(box, toFront);
    }
    // Every tutorial line but the last (Text3).
    for (std::size_t i = 0; i + 1 < tutorialBoxes_.size(); ++i) {
        ui::onClick(tutorialBoxes_[i], toFront);
    }
    ui::onClick(testNameBox_, toFront);
    ui::onClick(timeUsedBar_, toFront);

    for (QLabel* face : startFaces_) {
        ui::onClick(face, [this] { Label16_Click(); });
    }
    for (QLabel* face : finishFaces_) {
        ui::onClick(face, [this] { RequestFinish(); });
    }
    ui::onClick(previousLabel_, [this] { Label20_Click(); });
    ui::onClick(nextLabel_, [this] { Label21_Click(); });
    ui::onClick(tagLabel_, [this] { Label22_Click(); });
    // i is captured by value, so each box reports its own index.
    for (int i = 0; i < kNumberBoxes; ++i) {
        ui::onClick(numberBoxes_[static_cast<std::size_t>(i)], [this, i] { Text7_Click(i); });
    }
    const char letters[] = {'a', 'b', 'c', 'd'};
    for (std::size_t i = 0; i < answerButtons_.size(); ++i) {
        const char letter = letters[i];
        connect(answerButtons_[i], &QPushButton::clicked, this,
                [this, letter] { AnswerButton_Click(letter); });
    }
    connect(cancelButton_, &QPushButton::clicked, this, &Form1::Command5_Click);

    // activated fires only when the user chooses an entry, and it passes that entry's index.
    connect(figureList_, &QComboBox::activated, this, &Form1::Combo1_Click);
    // A change of the drop-down's text (the figure list filled or emptied, an
    // entry chosen) brings the tool windows up, as a click does.
    connect(figureList_, &QComboBox::editTextChanged, this, toFront);
    // The text part of the drop-down is not for typing: a click opens the list.
    ui::onClick(figureList_->lineEdit(), [this] { figureList_->showPopup(); });

    connect(timer1_, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(timer2_, &QTimer::timeout, this, &Form1::Timer2_Timer);
}

void Form1::load() {
    std::size_t tutorial = 0;
    for (const design::TutorialLine& line : design::tutorialLines()) {
        // The tutorial text comes straight from the design, in the same order the boxes were
        // created.
        tutorialBoxes_[tutorial++]->setPlainText(QString::fromLatin1(line.text));
    }
    ProgramState& state = context_.state;
    // The width returned by fitToWorkArea is recorded in the session before LoadExam runs.
    RecordScreenWidth(state.exam, fitToWorkArea(this));
    testNameBox_->setText(testName_);

    LoadExam(state, context_.services.dataRoot, context_.services.random);

    // Before Start, the label shows the allotted time.
    minutesLabel_->setText(QString::fromStdString(AllottedMinutesText(state.exam)));
    for (int i = 0; i < kNumberBoxes; ++i) {
        QLabel* box = numberBoxes_[static_cast<std::size_t>(i)];
        // Boxes the test uses are enabled. The rest are emptied and disabled, so their clicks
        // never reach Text7_Click.
        if (NumberBoxInTest(state.content, i)) {
            box->setEnabled(true);
        } else {
            box->clear();
            box->setEnabled(false);
        }
    }
    // These are the same labels that lockAtTimeUp disables.
    for (QLabel* label : {previousLabel_, startFaces_[0], startFaces_[1], nextLabel_, tagLabel_}) {
        label->setEnabled(true);
    }
    // The Start flasher runs from load on, whether or not the exam has started.
    timer2_->setInterval(kFlashIntervalMs);
    timer2_->start();
}

void Form1::bringToolWindowsToFront() {
    context_.flow.bringToolWindowsToFront();
}

void Form1::bringDialog1ToFront() {
    ConfirmDialog* dialog = ensureDialog1();
    // A hidden Dialog1 stays hidden; it is only raised when already shown.
    if (dialog->isVisible()) {
        dialog->raise();
    }
}

bool Form1::passRunningGate() {
    // The tool windows come up even when the click is refused.
    bringToolWindowsToFront();
    // The clock being active stands for "started". It stays active after the time is up, but stops
    // once the exam is marked.
    if (!timer1_->isActive()) {
        context_.services.messages.show(kPleaseClickStart);
        return false;
    }
    return true;
}

void Form1::apply(const ExamUpdate& update) {
    // The figure list is refilled before boxes are painted and the question is rendered.
    if (update.refillFigures) {
        fillFigureList();
    }
    for (const BoxPaint& paint : update.boxes) {
        paintBox(paint);
    }
    if (update.question) {
        render(*update.question);
    }
}

void Form1::paintBox(const BoxPaint& paint) {
    // Indices outside 0 to kNumberBoxes - 1 are ignored.
    if (paint.box < 0 || paint.box >= kNumberBoxes) {
        return;
    }
    QLabel* box = numberBoxes_[static_cast<std::size_t>(paint.box)];
    // The background states change only the background. The tag states change only the text
    // colour, weight and caption, so one box can be both answered and tagged.
    switch (paint.state) {
    case BoxState::Current:
    case BoxState::Answered:
    case BoxState::Unanswered:
        setBackColor(box, design::boxBackground(paint.state));
        return;
    case BoxState::Tagged:
    case BoxState::Untagged: {
        const bool tagged = paint.state == BoxState::Tagged;
        setForeColor(box, tagged ? design::kTaggedText : design::kPlainText);
        setBold(box, tagged);
        box->setText(QString::fromStdString(NumberBoxText(paint.box, tagged)));
        return;
    }
    }
}

void Form1::render(const QuestionDisplay& display) {
    // Without recolour, the answer boxes keep the colours they already had.
    if (display.recolour) {
        for (std::size_t i = 0; i < answerBoxes_.size(); ++i) {
            const bool chosen = static_cast<int>(i) == display.chosen;
            setForeColor(answerBoxes_[i], chosen ? design::kChosenAnswerText : design::kAnswerText);
            setBackColor(answerBoxes_[i], chosen ? design::kChosenAnswerBack : design::kAnswerBack);
        }
    }
    questionBox_->setPlainText(displayText(display.questionText));
    for (std::size_t i = 0; i < answerBoxes_.size(); ++i) {
        answerBoxes_[i]->setPlainText(displayText(display.answers[i]));
    }
    answerButtons_[2]->setEnabled(display.answerCEnabled);

    const design::AnswerPlaces& places = design::answerPlaces(display.fourAnswers);
    // Only the first three boxes and buttons move. The fourth keeps its four-answer place from
    // buildControls and is simply hidden in the three-answer layout.
    for (std::size_t i = 0; i < 3; ++i) {
        place(answerBoxes_[i], places.boxes[i]);
    }
    answerBoxes_[3]->setVisible(display.fourAnswers);
    for (std::size_t i = 0; i < 3; ++i) {
        place(answerButtons_[i], places.buttons[i]);
    }
    answerButtons_[3]->setVisible(display.fourAnswers);

    questionNumberLabel_->setText(QString::fromStdString(display.questionNumber));
}

void Form1::fillFigureList() {
    // Cleared first, so a refill never adds to the entries of the previous question.
    figureList_->clear();
    const FigureListResult list = FillFigureList(context_.state, context_.services.dataRoot);
    for (const std::string& item : list.items) {
        figureList_->addItem(fromWindows1252(item));
    }
    // No entry is selected, so the edit text set next is what the drop-down shows.
    figureList_->setCurrentIndex(-1);
    // A question without a complete figure list shows an empty drop-down text.
    figureList_->setEditText(list.complete ? QStringLiteral("Graphic Figures") : QString());
}

void Form1::showStartFace(StartFace face) {
    for (QLabel* label : startFaces_) {
        // Both Start faces always share one colour.
        setBackColor(label, design::startColour(face));
    }
}

void Form1::Label16_Click() {
    bringToolWindowsToFront();
    ExamSession& session = context_.state.exam;
    const auto update = StartExam(session, context_.state.content);
    // StartExam returns nothing once the exam has started, so a second click shows kAlreadyStarted
    // and leaves the clock alone.
    if (!update) {
        context_.services.messages.show(kAlreadyStarted);
        return;
    }
    apply(*update);
    // The label is set again after the start, from the session that StartExam changed.
    minutesLabel_->setText(QString::fromStdString(AllottedMinutesText(session)));
    timer1_->setInterval(kClockIntervalMs);
    timer1_->start();
}

void Form1::Timer2_Timer() {
    showStartFace(FlashStart(context_.state.exam));
}

void Form1::AnswerButton_Click(char letter) {
    if (!passRunningGate()) {
        return;
    }
    apply(AnswerButton(context_.state.exam, context_.state.content, letter));
}

void Form1::Label20_Click() {
    if (!passRunningGate()) {
        return;
    }
    apply(PreviousQuestion(context_.state.exam, context_.state.content));
}

void Form1::Label21_Click() {
    if (!passRunningGate()) {
        return;
    }
    apply(NextQuestion(context_.state.exam, context_.state.content));
}

void Form1::Label22_Click() {
    if (!passRunningGate()) {
        return;
    }
    apply(TagClear(context_.state.exam));
}

void Form1::Text7_Click(int index) {
    if (!passRunningGate()) {
        return;
    }
    apply(NumberBoxClick(context_.state.exam, context_.state.content, index));
}

void Form1::Combo1_Click(int index) {
    bringToolWindowsToFront();
    // An index of -1 means no entry, and it opens no figure.
    if (index >= 0) {
        context_.flow.showFigure(FigureList::Question, index);
    }
}

void Form1::Timer1_Timer() {
    const ClockTick tick = TickExamClock(context_.state.exam);
    if (tick.timeUp) {
        lockAtTimeUp();
        if (dialog4_) {
            dialog4_->hide();
        }
        minutesLabel_->setText(QStringLiteral("0"));
        // The clock keeps ticking under the message: one message at a time.
        if (!timeUpMessageOpen_) {
            timeUpMessageOpen_ = true;
            const QPointer<Form1> self(this);
            context_.services.messages.show(kTimeIsUp);
            if (self) {
                timeUpMessageOpen_ = false;
            }
        }
        return;
    }
    // The cast truncates, so 37.9 percent shows as 37.
    timeUsedBar_->setValue(static_cast<int>(tick.progress));
    minutesLabel_->setText(QString::fromStdString(tick.minutesText));
    if (tick.showWarning) {
        // Each tick with showWarning reuses the one warning window and brings it to the front.
        WarningDialog* warning = ensureDialog4();
        warning->show();
        warning->raise();
    }
}

// The Finish faces, Picture9 and Cancel stay enabled, so the exam can still be finished or left
// after the time is up.
void Form1::lockAtTimeUp() {
    for (QPushButton* button : answerButtons_) {
        button->setEnabled(false);
    }
    for (QLabel* label : {previousLabel_, nextLabel_, tagLabel_, startFaces_[0], startFaces_[1]}) {
        label->setEnabled(false);
    }
    for (QLabel* box : numberBoxes_) {
        box->setEnabled(false);
    }
}

void Form1::RequestFinish() {
    bringToolWindowsToFront();
    const FinishDecision decision = DecideFinish(context_.state.exam);
    switch (decision.step) {
    case FinishStep::NotStarted:
        // This text goes to the message service as it is; the dialog texts below are decoded from
        // Windows-1252 first.
        context_.services.messages.show(decision.text);
        return;
    case FinishStep::TagsLeft: {
        ConfirmDialog* dialog = ensureDialog2();
        dialog->setMessage(fromWindows1252(decision.text));
        dialog->show();
        dialog->raise();
        return;
    }
    case FinishStep::MarkNow:
        // The clock is stopped before marking, so no tick follows and passRunningGate refuses from
        // then on.
        timer1_->stop();
        context_.flow.markExam(testName_);
        return;
    case FinishStep::AskToConfirm: {
        ConfirmDialog* dialog = ensureDialog1();
        dialog->setMessage(fromWindows1252(decision.text));
        dialog->show();
        dialog->raise();
        return;
    }
    }
}

void Form1::Dialog1_OKButton_Click() {
    timer1_->stop();
    // markExam may delete this window. The QPointer lets the code touch dialog1_, which this
    // window owns, only if the window still exists.
    const QPointer<Form1> self(this);
    context_.flow.markExam(testName_);
    if (self && dialog1_) {
        dialog1_->hide();
    }
}

void Form1::Dialog2_OKButton_Click() {
    // Repaints every box the cancel returned. The dialog is then hidden and the exam goes on.
    for (const BoxPaint& paint : CancelAllTags(context_.state.exam)) {
        paintBox(paint);
    }
    dialog2_->hide();
}

void Form1::Command5_Click() {
    context_.services.programEnd.endProgram();
}

ConfirmDialog* Form1::ensureDialog1() {
    // Built once and centred only at creation, so a later move of the exam window does not
    // re-centre it. Its cancel button just hides it.
    if (!dialog1_) {
        dialog1_ = std::make_unique<ConfirmDialog>(dialog1Design());
        centreOver(dialog1_.get(), this);
        connect(dialog1_->okButton(), &QPushButton::clicked, this, &Form1::Dialog1_OKButton_Click);
        connect(dialog1_->cancelButton(), &QPushButton::clicked, dialog1_.get(), &QWidget::hide);
    }
    return dialog1_.get();
}

ConfirmDialog* Form1::ensureDialog2() {
    if (!dialog2_) {
        dialog2_ = std::make_unique<ConfirmDialog>(dialog2Design());
        centreOver(dialog2_.get(), this);
        connect(dialog2_->okButton(), &QPushButton::clicked, this, &Form1::Dialog2_OKButton_Click);
        connect(dialog2_->cancelButton(), &QPushButton::clicked, dialog2_.get(), &QWidget::hide);
    }
    return dialog2_.get();
}

WarningDialog* Form1::ensureDialog4() {
    // Its OK button is already connected to hide inside WarningDialog, so nothing is wired here.
    if (!dialog4_) {
        dialog4_ = std::make_unique<WarningDialog>();
        centreOver(dialog4_.get(), this);
    }
    return dialog4_.get();
}

} // namespace atpl::ui
