/*
 * Builds and drives the references window Form3. The constructor creates each control at its
 * designed place and font, wires the close button and both figure drop-downs, and then fills the
 * drop-downs for the reviewed question. fillGraphics reads both lists and keeps a copy of their
 * figure names, so chooseFigure can put those names back into the shared viewer before it shows a
 * figure. showReview fills the boxes and brings the window up. Closing the window hides it and
 * schedules its deletion.
 */
#include "review/ui/references_window.h"

#include "common/text_codec.h"
#include "common/ui/controls.h"
#include "common/ui/events.h"
#include "common/ui/layout.h"
#include "review/ui/references_window_design.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace atpl::ui {
namespace {

namespace design = references_design;

template <typename Control>
Control* makeControl(QWidget* window, const char* name, const Place& place, const QFont& font) {
    // The control is a child of window, which owns it and deletes it.
    auto* control = new Control(window);
    control->setObjectName(QString::fromLatin1(name));
    ui::place(control, place);
    control->setFont(font);
    return control;
}

QPlainTextEdit* makeTextBox(QWidget* window, const QString& name, const Place& place) {
    auto* box = new QPlainTextEdit(window);
    box->setObjectName(name);
    ui::place(box, place);
    box->setFont(arial(design::kTextPoints));
    box->setReadOnly(true);
    return box;
}

QLineEdit* makeLine(QWidget* window, const char* name, const Place& place) {
    auto* line = makeControl<QLineEdit>(window, name, place, arial(design::kLinePoints, true));
    line->setReadOnly(true);
    return line;
}

QComboBox* makeCombo(QWidget* window, const char* name, const Place& place) {
    auto* combo = makeControl<QComboBox>(window, name, place, arial(design::kLinePoints, true));
    // The list shows a title that is none of its entries.
    combo->setEditable(true);
    // NoInsert keeps typed text out of the entries, and the read-only line edit stops the title
    // from being edited.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setReadOnly(true);
    return combo;
}

void fillCombo(QComboBox* combo, const GraphicsList& list) {
    combo->clear();
    for (const std::string& entry : list.entries) {
        combo->addItem(QString::fromStdString(entry));
    }
    // No entry is selected, so the edit text shows the title. The title is empty when the list was
    // read only in part.
    combo->setCurrentIndex(-1);
    combo->setEditText(fromWindows1252(list.text));
}

} // namespace

Form3::Form3(UiContext context, std::string_view bankNumberText)
    : QWidget(nullptr, Qt::Window), context_(context),
      commentsBox_(makeTextBox(this, QStringLiteral("RichTextBox2"), design::kComments)),
      questionBox_(makeTextBox(this, QStringLiteral("RichTextBox3"), design::kQuestion)),
      yourAnswerLine_(makeLine(this, "Text1", design::kYourAnswer)),
      correctAnswerLine_(makeLine(this, "Text2", design::kCorrectAnswer)),
      questionGraphics_(makeCombo(this, "Combo1", design::kQuestionGraphics)),
      answerGraphics_(makeCombo(this, "Combo2", design::kAnswerGraphics)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("References"));
    setClientSize(this, design::kClientWidth, design::kClientHeight);

    for (const design::Heading& heading : design::kHeadings) {
        designedLabel(this, QStringLiteral("Label%1").arg(heading.number),
                      QString::fromLatin1(heading.caption), heading.place,
                      arial(design::kHeadingPoints, true));
    }
    static constexpr std::array<const char*, 4> kLetters{"a)", "b)", "c)", "d)"};
    // Letter i and answer box i share one index. Box 0 is RichTextBox4 with its top at 3120, and
    // box 3 is RichTextBox7 with its top at 7080.
    for (int i = 0; i < 4; ++i) {
        const auto at = static_cast<std::size_t>(i);
        designedLabel(this, QStringLiteral("Label%1").arg(5 + i), QString::fromLatin1(kLetters[at]),
                      design::letter(i), arial(design::kLetterPoints, true));
        answerBoxes_[at] =
            makeTextBox(this, QStringLiteral("RichTextBox%1").arg(4 + i), design::answerBox(i));
    }

    auto* closeButton = makeControl<QPushButton>(this, "Command1", design::kClose,
                                                 arial(design::kClosePoints, true));
    closeButton->setText(QStringLiteral("Close"));
    connect(closeButton, &QPushButton::clicked, this, &Form3::Command1_Click);
    // activated fires only when the user makes a choice, so filling a list programmatically shows
    // no figure.
    connect(questionGraphics_, &QComboBox::activated, this,
            [this](int index) { chooseFigure(FigureList::Question, index); });
    connect(answerGraphics_, &QComboBox::activated, this,
            [this](int index) { chooseFigure(FigureList::Answers, index); });

    installKeyboardLock(this, context_.services.messages);
    // The figure lists are filled last, once every control exists.
    fillGraphics(bankNumberText);
}

void Form3::fillGraphics(std::string_view bankNumberText) {
    const DataRoot& root = context_.services.dataRoot;
    // Each fill call rewrites the viewer's names for its own list. Both lists are read before the
    // names are copied, so each copy matches its drop-down.
    fillCombo(answerGraphics_, FillAnswerGraphics(context_.state, root, bankNumberText));
    fillCombo(questionGraphics_, FillQuestionGraphics(context_.state, root, bankNumberText));
    questionFigures_ = ListedFigures(context_.state.figures, FigureList::Question);
    answerFigures_ = ListedFigures(context_.state.figures, FigureList::Answers);
}

void Form3::showReview(const ReviewDisplay& review) {
    commentsBox_->setPlainText(displayText(review.comments));
    questionBox_->setPlainText(displayText(review.question));
    for (std::size_t i = 0; i < answerBoxes_.size(); ++i) {
        answerBoxes_[i]->setPlainText(displayText(review.answers[i]));
    }
    yourAnswerLine_->setText(fromWindows1252(review.yourAnswer));
    correctAnswerLine_->setText(fromWindows1252(review.correctAnswer));
    show();
    raise();
    activateWindow();
}

void Form3::chooseFigure(FigureList list, int index) {
    // The figure window comes to the front even when no entry is chosen.
    context_.flow.bringFigureWindowToFront();
    if (index >= 0) {
        // The figures this window listed, even when the exam window or a new
        // test has filled the shared lists since.
        RestoreListedFigures(context_.state.figures, list,
                             list == FigureList::Question ? questionFigures_ : answerFigures_);
        context_.flow.showFigure(list, index);
    }
}

void Form3::Command1_Click() {
    open_ = false;
    hide();
    // The widget is destroyed once control returns to the event loop; open() already reads false
    // before that.
    deleteLater();
}

} // namespace atpl::ui
