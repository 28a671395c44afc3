#include "review/ui/references_window.h"

#include "common/text_codec.h"
#include "common/ui/controls.h"
#include "common/ui/events.h"
#include "common/ui/layout.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace atpl::ui {
namespace {

template <typename Control>
Control* makeControl(QWidget* window, const char* name, Place place, const QFont& font) {
    auto* control = new Control(window);
    control->setObjectName(QString::fromLatin1(name));
    ui::place(control, place);
    control->setFont(font);
    return control;
}

QLabel* makeLabel(QWidget* window, const QString& name, const char* caption, Place place,
                  double size) {
    return designedLabel(window, name, QString::fromLatin1(caption), place, arial(size, true));
}

QPlainTextEdit* makeTextBox(QWidget* window, const char* name, Place place) {
    auto* box = makeControl<QPlainTextEdit>(window, name, place, arial(12, false));
    box->setReadOnly(true);
    return box;
}

QLineEdit* makeLine(QWidget* window, const char* name, Place place) {
    auto* line = makeControl<QLineEdit>(window, name, place, arial(11.25, true));
    line->setReadOnly(true);
    return line;
}

QComboBox* makeCombo(QWidget* window, const char* name, Place place) {
    auto* combo = makeControl<QComboBox>(window, name, place, arial(11.25, true));
    // The list shows a title that is none of its entries.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setReadOnly(true);
    return combo;
}

void fillCombo(QComboBox* combo, const GraphicsList& list) {
    combo->clear();
    for (const std::string& entry : list.entries) {
        combo->addItem(QString::fromStdString(entry));
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(fromWindows1252(list.text));
}

} // namespace

Form3::Form3(UiContext context, std::string_view bankNumberText)
    : QWidget(nullptr, Qt::Window), context_(context),
      richTextBox2_(makeTextBox(this, "RichTextBox2", {7080, 480, 8055, 7815})),
      richTextBox3_(makeTextBox(this, "RichTextBox3", {240, 360, 6615, 2055})),
      text1_(makeLine(this, "Text1", {240, 8520, 3735, 390})),
      text2_(makeLine(this, "Text2", {4080, 8520, 2775, 375})),
      combo1_(makeCombo(this, "Combo1", {3720, 2520, 3135, 390})),
      combo2_(makeCombo(this, "Combo2", {11280, 8520, 3855, 390})) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("References"));
    setClientSize(this, 15405, 9060);

    makeLabel(this, QStringLiteral("Label3"), "Question", {240, 0, 4575, 375}, 12);
    makeLabel(this, QStringLiteral("Label2"), "Background information ", {7080, 120, 4575, 255},
              12);
    makeLabel(this, QStringLiteral("Label1"), "References", {8280, 8160, 4575, 255}, 12);
    static constexpr std::array<const char*, 4> kLetters{"a)", "b)", "c)", "d)"};
    static constexpr std::array<int, 4> kLetterTops{3600, 4920, 6120, 7440};
    for (int i = 0; i < 4; ++i) {
        const auto at = static_cast<std::size_t>(i);
        makeLabel(this, QStringLiteral("Label%1").arg(5 + i), kLetters[at],
                  {240, kLetterTops[at], 255, 375}, 14.25);
        const QString boxName = QStringLiteral("RichTextBox%1").arg(4 + i);
        answerBoxes_[at] =
            makeTextBox(this, boxName.toLatin1().constData(), {600, 3120 + 1320 * i, 6255, 1215});
    }

    auto* command1 =
        makeControl<QPushButton>(this, "Command1", {7920, 8520, 2775, 435}, arial(12, true));
    command1->setText(QStringLiteral("Close"));
    connect(command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(combo1_, &QComboBox::activated, this, [this](int index) { chooseFigure(1, index); });
    connect(combo2_, &QComboBox::activated, this, [this](int index) { chooseFigure(0, index); });

    installKeyboardLock(this, context_.services.messages);
    fillGraphics(bankNumberText);
}

void Form3::fillGraphics(std::string_view bankNumberText) {
    const DataRoot& root = context_.services.dataRoot;
    fillCombo(combo2_, FillAnswerGraphics(context_.state, root, bankNumberText));
    fillCombo(combo1_, FillQuestionGraphics(context_.state, root, bankNumberText));
}

void Form3::showReview(const ReviewDisplay& review) {
    richTextBox2_->setPlainText(displayText(review.comments));
    richTextBox3_->setPlainText(displayText(review.question));
    for (std::size_t i = 0; i < answerBoxes_.size(); ++i) {
        answerBoxes_[i]->setPlainText(displayText(review.answers[i]));
    }
    text1_->setText(fromWindows1252(review.yourAnswer));
    text2_->setText(fromWindows1252(review.correctAnswer));
    show();
    raise();
    activateWindow();
}

void Form3::chooseFigure(std::int16_t listKind, int index) {
    context_.flow.bringFigureWindowToFront();
    if (index >= 0) {
        context_.flow.showFigure(listKind, index);
    }
}

void Form3::Command1_Click() {
    open_ = false;
    hide();
    deleteLater();
}

} // namespace atpl::ui
