#include "exam/ui/exam_window.h"

#include "common/data_root.h"
#include "common/text_codec.h"
#include "common/ui/events.h"
#include "common/ui/layout.h"
#include "content/question_content.h"
#include "exam/ui/exam_dialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

#include <optional>

namespace atpl::ui {
namespace {

const QString kArial = QStringLiteral("Arial");
const QString kGaramond = QStringLiteral("Garamond");
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kBlack = 0x000000;

struct LabelDesign {
    int number;
    const char* caption;
    int left, top, width, height;
    double points;
    bool bold;
    Qt::Alignment align;
    std::optional<std::uint32_t> fore;
    std::optional<std::uint32_t> back;
};

// Label6, Label9 and Label11 to Label15 are colour bands and markers only.
const LabelDesign kLabels[] = {
    {6, "", 0, 0, 12000, 240, 8, false, Qt::AlignLeft, std::nullopt, kBlue},
    {9, "", 1920, 3000, 9855, 45, 8, false, Qt::AlignLeft, std::nullopt, kBlue},
    {11, "", 9240, 3600, 90, 375, 8, false, Qt::AlignLeft, std::nullopt, kBlue},
    {12, "", 9240, 4080, 90, 375, 8, false, Qt::AlignLeft, std::nullopt, kBlue},
    {13, "", 9240, 5040, 90, 375, 8, false, Qt::AlignLeft, std::nullopt, kBlue},
    {14, "", 9240, 5520, 90, 375, 8, false, Qt::AlignLeft, std::nullopt, kBlue},
    {15, "", 9240, 6000, 90, 375, 8, false, Qt::AlignLeft, std::nullopt, kBlue},
    // The question box covers the lower part of this row.
    {3, "Question Number:", 2040, 960, 2175, 375, 8.25, true, Qt::AlignLeft | Qt::AlignTop,
     std::nullopt, std::nullopt},
    {4, "1", 4200, 960, 1455, 375, 8.25, true, Qt::AlignLeft | Qt::AlignTop, std::nullopt,
     std::nullopt},
    {7, "Points for this Question:", 5640, 960, 5295, 375, 8.25, true,
     Qt::AlignRight | Qt::AlignTop, std::nullopt, std::nullopt},
    {8, "1", 11160, 960, 615, 375, 8.25, true, Qt::AlignLeft | Qt::AlignTop, std::nullopt,
     std::nullopt},
    {10, "Select the correct answer from those below", 1920, 3240, 7215, 375, 9.75, true,
     Qt::AlignLeft, std::nullopt, std::nullopt},
    {1, "Tutorial", 9360, 3240, 2415, 375, 9.75, true, Qt::AlignCenter, kWhite, kBlue},
    {16, " Start", 9360, 7440, 1095, 495, 12, true, Qt::AlignLeft, kBlack, kStartSteady},
    {18, "", 9360, 7800, 1095, 255, 8, false, Qt::AlignLeft, std::nullopt, kStartSteady},
    {17, "Finish", 10440, 7440, 1335, 375, 12, true, Qt::AlignCenter, kWhite, 0x0000C0},
    {19, "", 10440, 7800, 1095, 255, 8, false, Qt::AlignLeft, std::nullopt, 0x0000C0},
    {20, "<< Previous Question", 1920, 7680, 3015, 375, 9.75, true, Qt::AlignCenter, kWhite, kBlue},
    {21, "Next Question >>", 4920, 7680, 2895, 375, 9.75, true, Qt::AlignCenter, kWhite, kBlue},
    {22, "Tag / Clear", 7800, 7680, 1335, 375, 9.75, true, Qt::AlignCenter, kBlack, 0x0080FF},
    {5, "", 9360, 8280, 615, 255, 9, true, Qt::AlignRight, std::nullopt, std::nullopt},
    {2, "Minutes Remaining", 9960, 8280, 1935, 255, 9, false, Qt::AlignLeft, std::nullopt,
     std::nullopt},
};

struct Place {
    int left, top, width, height;
};

// Thin frames around the number boxes, the question area and the tutorial.
const Place kLines[] = {
    {1800, 360, 10080, 15}, {1800, 8160, 10080, 15}, {1800, 360, 15, 7815},
    {11880, 360, 15, 7815}, {9300, 3180, 2535, 15},  {9300, 6720, 2535, 15},
    {9300, 3180, 15, 3555}, {11820, 3180, 15, 3555}, {9360, 8580, 2415, 15},
    {360, 360, 15, 7800},   {1620, 360, 15, 7800},
};

struct TutorialLine {
    int number; // Text1, Text4, Text5, Text6, Text3 in the order they are filled
    Place place;
    const char* text;
};

const TutorialLine kTutorialLines[] = {
    {1, {9360, 3600, 2415, 495}, "Answer by clicking the button on the right of the answer."},
    {4,
     {9360, 4080, 2415, 975},
     "Step through the questions by clicking the 'Next' and 'Previous' Question buttons. Go "
     "directly to a question by clicking the question number on the left."},
    {5,
     {9360, 5040, 2415, 495},
     "Graphic figs can be found in the drop-down list below this tutorial."},
    {6,
     {9360, 5520, 2415, 495},
     "The 'Tag/Clear' button marks/un-marks a question for later recall."},
    {3, {9360, 6000, 2415, 495}, "Start the test by clicking the flashing green start button. "},
};

constexpr int kAnswerTops[] = {3600, 4560, 5520, 6480};

// Picture9 carries a small arrow on the Finish button's dark red.
QPixmap finishArrow() {
    QPixmap pixmap(17, 17);
    pixmap.fill(vbColor(0x0000C0));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QPointF arrow[] = {{4, 3}, {13, 8.5}, {4, 14}};
    painter.drawPolygon(arrow, 3);
    return pixmap;
}

QPixmap decorationDot(int index) {
    QPixmap pixmap(17, 17);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vbColor(index % 2 == 0 ? kBlue : 0x00C000));
    painter.drawEllipse(QRectF(2, 2, 13, 13));
    return pixmap;
}

// The exam's small windows open over the middle of the exam window.
void centreOver(QWidget* window, const QWidget* owner) {
    const QRect area = owner->frameGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

QPlainTextEdit* plainTextBox(QWidget* parent, const QString& name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Text boxes keep their text close to the frame.
    box->document()->setDocumentMargin(2);
    return box;
}

} // namespace

Form1::Form1(UiContext context) : QWidget(nullptr, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setClientSize(this, 12000, 9000);
    buildControls();
    connectHandlers();
    installKeyboardLock(this, context_.services.messages);
    load();
}

Form1::~Form1() = default;

QLabel* Form1::label(int number) const {
    return labels_[static_cast<std::size_t>(number)];
}

void Form1::buildControls() {
    for (int i = 0; i < 11; ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        line->setFrameShape(QFrame::Box);
        line->setFrameShadow(QFrame::Plain);
        line->setLineWidth(1);
        const Place& p = kLines[i];
        place(line, p.left, p.top, p.width, p.height);
        line->setMinimumSize(1, 1);
        // A click on a line is a click on the window beneath it.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    for (int i = 1; i <= 8; ++i) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Picture%1").arg(i));
        picture->setPixmap(decorationDot(i));
        place(picture, 5040 + 480 * (i - 1), 8640, 255, 255);
    }
    for (const LabelDesign& d : kLabels) {
        auto* l = new QLabel(QString::fromLatin1(d.caption), this);
        l->setObjectName(QStringLiteral("Label%1").arg(d.number));
        l->setFont(designedFont(kArial, d.points, d.bold));
        l->setAlignment((d.align & Qt::AlignVertical_Mask) != 0 ? d.align
                                                                : d.align | Qt::AlignVCenter);
        if (d.fore) {
            setForeColor(l, *d.fore);
        }
        if (d.back) {
            setBackColor(l, *d.back);
        }
        place(l, d.left, d.top, d.width, d.height);
        labels_[static_cast<std::size_t>(d.number)] = l;
    }
    // The Finish faces show the hand of a button under the pointer.
    for (int number : {17, 19}) {
        label(number)->setCursor(Qt::PointingHandCursor);
    }
    auto* picture9 = new QLabel(this);
    picture9->setObjectName(QStringLiteral("Picture9"));
    picture9->setPixmap(finishArrow());
    place(picture9, 11520, 7800, 255, 255);
    ui::onClick(picture9, [this] { RequestFinish(); });

    text2_ = new QLineEdit(QStringLiteral("Radio Aids to Navigation"), this);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setReadOnly(true);
    text2_->setAlignment(Qt::AlignCenter);
    text2_->setFont(designedFont(kArial, 14, true));
    place(text2_, 1920, 480, 9855, 480);

    for (const TutorialLine& line : kTutorialLines) {
        QPlainTextEdit* box = plainTextBox(this, QStringLiteral("Text%1").arg(line.number));
        box->setFont(designedFont(kGaramond, 8.25));
        place(box, line.place.left, line.place.top, line.place.width, line.place.height);
        textBoxes_[static_cast<std::size_t>(line.number)] = box;
    }

    for (int number = 1; number <= 5; ++number) {
        QPlainTextEdit* box = plainTextBox(this, QStringLiteral("RichTextBox%1").arg(number));
        box->setFont(designedFont(kArial, number == 1 ? 10 : 9.75));
        setBackColor(box, kAnswerBack);
        if (number == 1) {
            place(box, 1920, 1200, 9855, 1695);
        } else {
            place(box, 1920, kAnswerTops[number - 2], 6615, 975);
        }
        richTextBoxes_[static_cast<std::size_t>(number)] = box;
    }

    const char* const captions[] = {"a)", "b)", "c)", "d)"};
    for (int number = 1; number <= 4; ++number) {
        auto* button = new QPushButton(QString::fromLatin1(captions[number - 1]), this);
        button->setObjectName(QStringLiteral("Command%1").arg(number));
        button->setFont(designedFont(kArial, 9.75, true));
        place(button, 8520, kAnswerTops[number - 1], 615, 975);
        commands_[static_cast<std::size_t>(number)] = button;
    }
    commands_[5] = new QPushButton(QStringLiteral("Cancel"), this);
    commands_[5]->setObjectName(QStringLiteral("Command5"));
    commands_[5]->setFont(designedFont(kArial, 8));
    place(commands_[5], 120, 8880, 735, 255);

    auto* command7 = new QPushButton(QStringLiteral("< Previous Question"), this);
    command7->setObjectName(QStringLiteral("Command7"));
    command7->setFont(designedFont(kArial, 9.75, true));
    place(command7, 2040, 8400, 2775, 495);

    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setEditable(true);
    combo1_->setInsertPolicy(QComboBox::NoInsert);
    combo1_->lineEdit()->setReadOnly(true);
    combo1_->setFont(designedFont(kArial, 9));
    place(combo1_, 9360, 6840, 2415, 390);

    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->setTextVisible(false);
    place(progressBar1_, 120, 8280, 9135, 195);

    for (int i = 0; i < kNumberBoxes; ++i) {
        auto* box = new QLabel(QString::fromStdString(DesignedBoxText(i)), this);
        box->setObjectName(arrayName(QStringLiteral("Text7"), i));
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(designedFont(kArial, 8));
        setBackColor(box, kUnansweredBack);
        setForeColor(box, kPlainText);
        place(box, 480 + 360 * (i / 32), 360 + 240 * (i % 32), 375, 285);
        text7_[static_cast<std::size_t>(i)] = box;
    }

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));

    // A click on a control runs that control's handler only, not the window's as well.
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->setAttribute(Qt::WA_NoMousePropagation);
        }
    }
}

void Form1::connectHandlers() {
    const auto toFront = [this] { bringToolWindowsToFront(); };
    ui::onClick(this, toFront);
    for (int number = 1; number <= 15; ++number) {
        ui::onClick(label(number), toFront);
    }
    for (int number = 1; number <= 8; ++number) {
        ui::onClick(findChild<QLabel*>(QStringLiteral("Picture%1").arg(number)), toFront);
    }
    for (int number = 1; number <= 5; ++number) {
        ui::onClick(richTextBoxes_[static_cast<std::size_t>(number)], toFront);
    }
    for (int number : {1, 4, 5, 6}) {
        ui::onClick(textBoxes_[static_cast<std::size_t>(number)], toFront);
    }
    ui::onClick(text2_, toFront);
    ui::onClick(progressBar1_, toFront);

    ui::onClick(label(16), [this] { Label16_Click(); });
    ui::onClick(label(18), [this] { Label16_Click(); });
    ui::onClick(label(17), [this] { RequestFinish(); });
    ui::onClick(label(19), [this] { RequestFinish(); });
    ui::onClick(label(20), [this] { Label20_Click(); });
    ui::onClick(label(21), [this] { Label21_Click(); });
    ui::onClick(label(22), [this] { Label22_Click(); });
    for (int i = 0; i < kNumberBoxes; ++i) {
        ui::onClick(text7_[static_cast<std::size_t>(i)], [this, i] { Text7_Click(i); });
    }
    const char letters[] = {'a', 'b', 'c', 'd'};
    for (int number = 1; number <= 4; ++number) {
        const char letter = letters[number - 1];
        connect(commands_[static_cast<std::size_t>(number)], &QPushButton::clicked, this,
                [this, letter] { AnswerButton_Click(letter); });
    }
    connect(commands_[5], &QPushButton::clicked, this, &Form1::Command5_Click);

    connect(combo1_, &QComboBox::activated, this, &Form1::Combo1_Click);
    connect(combo1_->lineEdit(), &QLineEdit::textEdited, this, toFront);
    // The text part of the drop-down is not for typing: a click opens the list.
    ui::onClick(combo1_->lineEdit(), [this] { combo1_->showPopup(); });

    connect(timer1_, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(timer2_, &QTimer::timeout, this, &Form1::Timer2_Timer);
}

void Form1::load() {
    ProgramState& state = context_.state;
    ExamSession& session = state.exam;

    for (const TutorialLine& line : kTutorialLines) {
        textBoxes_[static_cast<std::size_t>(line.number)]->setPlainText(
            QString::fromLatin1(line.text));
    }
    session.flashPhase = 0;
    session.started = 0;

    const QScreen* screen = QGuiApplication::primaryScreen();
    const int workAreaPixels = screen != nullptr ? screen->availableGeometry().width() : 0;
    session.screenWidth = pixelsToTwips(workAreaPixels);
    if (session.screenWidth == 12000) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setClientSize(this, 12000, 9000);
    }

    text2_->setText(context_.flow.selectedTestName());

    TotalPoints(state);
    LoadQuestionContent(state, context_.services.dataRoot);
    ShuffleAnswers(state, context_.services.random);

    label(5)->setText(QString::fromStdString(AllottedMinutesText(session)));
    session.current = 0;

    for (int i = 0; i < kNumberBoxes; ++i) {
        QLabel* box = text7_[static_cast<std::size_t>(i)];
        if (NumberBoxInTest(state.content, i)) {
            box->setEnabled(true);
        } else {
            box->clear();
            box->setEnabled(false);
        }
    }
    for (int number : {20, 16, 18, 21, 22}) {
        label(number)->setEnabled(true);
    }
    timer2_->setInterval(kFlashIntervalMs);
    timer2_->start();
}

QString Form1::testName() const {
    return text2_->text();
}

void Form1::bringToolWindowsToFront() {
    context_.flow.bringToolWindowsToFront();
}

void Form1::bringDialog1ToFront() {
    ConfirmDialog* dialog = ensureDialog1();
    if (dialog->isVisible()) {
        dialog->raise();
    }
}

bool Form1::passRunningGate() {
    bringToolWindowsToFront();
    if (!timer1_->isActive()) {
        context_.services.messages.show(kPleaseClickStart);
        return false;
    }
    return true;
}

void Form1::apply(const ExamUpdate& update) {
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
    if (paint.box < 0 || paint.box >= kNumberBoxes) {
        return;
    }
    QLabel* box = text7_[static_cast<std::size_t>(paint.box)];
    if (paint.back) {
        setBackColor(box, *paint.back);
    }
    if (paint.look) {
        setForeColor(box, paint.look->foreColor);
        setBold(box, paint.look->bold);
        box->setText(QString::fromStdString(paint.look->text));
    }
}

void Form1::render(const QuestionDisplay& display) {
    if (display.recolour) {
        for (int i = 0; i < 4; ++i) {
            QPlainTextEdit* box = richTextBoxes_[static_cast<std::size_t>(i) + 2];
            const bool chosen = i == display.chosen;
            setForeColor(box, chosen ? kChosenAnswerText : kAnswerText);
            setBackColor(box, chosen ? kChosenAnswerBack : kAnswerBack);
        }
    }
    richTextBoxes_[1]->setPlainText(displayText(display.questionText));
    for (std::size_t i = 0; i < 4; ++i) {
        richTextBoxes_[i + 2]->setPlainText(displayText(display.answers[i]));
    }
    commands_[3]->setEnabled(display.command3Enabled);

    const AnswerLayout& l = display.layout;
    place(richTextBoxes_[2], 1920, kAnswerTops[0], 6615, l.box2Height);
    place(richTextBoxes_[3], 1920, l.box3Top, 6615, l.box3Height);
    place(richTextBoxes_[4], 1920, l.box4Top, 6615, l.box4Height);
    richTextBoxes_[5]->setVisible(l.fourAnswers);
    place(commands_[1], 8520, kAnswerTops[0], 615, l.command1Height);
    place(commands_[2], 8520, l.command2Top, 615, l.command2Height);
    place(commands_[3], 8520, l.command3Top, 615, l.command3Height);
    commands_[4]->setVisible(l.fourAnswers);

    label(4)->setText(QString::fromStdString(display.questionNumber));
}

void Form1::fillFigureList() {
    combo1_->clear();
    const FigureListResult list = FillFigureList(context_.state, context_.services.dataRoot);
    for (const std::string& item : list.items) {
        combo1_->addItem(fromWindows1252(item));
    }
    combo1_->setCurrentIndex(-1);
    // A question without a complete figure list shows an empty drop-down text.
    combo1_->setEditText(list.complete ? QStringLiteral("Graphic Figures") : QString());
}

void Form1::Label16_Click() {
    bringToolWindowsToFront();
    ExamSession& session = context_.state.exam;
    const auto update = StartExam(session, context_.state.content);
    if (!update) {
        context_.services.messages.show(kAlreadyStarted);
        return;
    }
    apply(*update);
    label(5)->setText(QString::fromStdString(AllottedMinutesText(session)));
    timer1_->setInterval(kClockIntervalMs);
    timer1_->start();
}

void Form1::Timer2_Timer() {
    const std::uint32_t colour = FlashStart(context_.state.exam);
    setBackColor(label(16), colour);
    setBackColor(label(18), colour);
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
    if (index >= 0) {
        context_.flow.showFigure(1, index);
    }
}

void Form1::Timer1_Timer() {
    const ClockTick tick = Timer1Tick(context_.state.exam);
    if (tick.timeUp) {
        lockAtTimeUp();
        if (dialog4_) {
            dialog4_->hide();
        }
        label(5)->setText(QStringLiteral("0"));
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
    progressBar1_->setValue(static_cast<int>(tick.progress));
    label(5)->setText(QString::fromStdString(tick.minutesText));
    if (tick.showWarning) {
        WarningDialog* warning = ensureDialog4();
        warning->show();
        warning->raise();
    }
}

void Form1::lockAtTimeUp() {
    for (int number = 1; number <= 4; ++number) {
        commands_[static_cast<std::size_t>(number)]->setEnabled(false);
    }
    for (int number : {20, 21, 22, 16, 18}) {
        label(number)->setEnabled(false);
    }
    for (QLabel* box : text7_) {
        box->setEnabled(false);
    }
}

void Form1::RequestFinish() {
    bringToolWindowsToFront();
    const FinishDecision decision = DecideFinish(context_.state.exam);
    switch (decision.step) {
    case FinishStep::NotStarted:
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
        timer1_->stop();
        context_.flow.markExam();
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
    const QPointer<Form1> self(this);
    context_.flow.markExam();
    if (self && dialog1_) {
        dialog1_->hide();
    }
}

void Form1::Dialog2_OKButton_Click() {
    for (const BoxPaint& paint : CancelAllTags(context_.state.exam)) {
        paintBox(paint);
    }
    dialog2_->hide();
}

void Form1::Command5_Click() {
    context_.services.programEnd.endProgram();
}

ConfirmDialog* Form1::ensureDialog1() {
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
    if (!dialog4_) {
        dialog4_ = std::make_unique<WarningDialog>();
        centreOver(dialog4_.get(), this);
    }
    return dialog4_.get();
}

} // namespace atpl::ui
