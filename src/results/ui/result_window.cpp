#include "results/ui/result_window.h"

#include "common/text_codec.h"
#include "common/ui/events.h"
#include "common/ui/layout.h"
#include "review/printout.h"
#include "review/review.h"
#include "review/ui/qt_result_printer.h"
#include "review/ui/references_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace atpl::ui {
namespace {

constexpr std::uint32_t kBlue = 0xFF0000;

QFont arial(double size, bool bold = false) {
    return designedFont(QStringLiteral("Arial"), size, bold);
}

QLabel* makeLabel(QWidget* window, int number, const char* caption, std::array<int, 4> place,
                  double size) {
    auto* label = new QLabel(QString::fromLatin1(caption), window);
    label->setObjectName(QStringLiteral("Label%1").arg(number));
    ui::place(label, place[0], place[1], place[2], place[3]);
    label->setFont(arial(size));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit* makeRowBox(QWidget* window, const QString& name, int row, int left, int width) {
    auto* box = new QLineEdit(window);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setTextMargins(0, 0, 0, 0);
    ui::place(box, left, 960 + 240 * row, width, 255);
    return box;
}

QPushButton* makeButton(QWidget* window, const char* name, const char* caption,
                        std::array<int, 4> place) {
    auto* button = new QPushButton(QString::fromLatin1(caption), window);
    button->setObjectName(QString::fromLatin1(name));
    ui::place(button, place[0], place[1], place[2], place[3]);
    return button;
}

/// A label of the summary line; its designed width is the least it takes.
QLabel* makeSummaryLabel(QWidget* window, int number, const char* caption,
                         std::array<int, 4> place) {
    QLabel* label = makeLabel(window, number, caption, place, 14.25);
    label->setMinimumWidth(label->width());
    return label;
}

/// A text wider than its designed label (three-digit marks) widens the label
/// into the gap before the next one rather than being cut off.
void showSummary(QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
    label->resize(std::max(label->minimumWidth(), label->sizeHint().width()), label->height());
}

} // namespace

Form2::Form2(UiContext context) : Form2(context, *new QtResultPrinter) {
    ownPrinter_.reset(&printer_);
}

Form2::Form2(UiContext context, ResultPrinter& printer)
    : QWidget(nullptr, Qt::Window), context_(context), printer_(printer) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setFont(arial(8.25));

    makeLabel(this, 1, "Candidate  -", {600, 120, 1695, 375}, 14.25);
    makeLabel(this, 2, "Practice Candidate", {2280, 120, 5535, 375}, 14.25);
    makeLabel(this, 3, "Unique Test No.", {8160, 120, 2175, 375}, 14.25);
    makeLabel(this, 4, "10000", {10440, 120, 975, 375}, 14.25);
    QLabel* hint = makeLabel(
        this, 16, "Click on an area of knowledge to gain background information on the question.",
        {480, 360, 11055, 375}, 8.25);
    setForeColor(hint, kBlue);
    makeLabel(this, 5, "No.", {600, 720, 375, 255}, 8.25);
    makeLabel(this, 6, "Area of Knowledge ", {3600, 720, 2055, 255}, 8.25);
    makeLabel(this, 7, "Topic", {8040, 720, 735, 255}, 8.25);
    makeLabel(this, 8, "Result", {9480, 720, 855, 255}, 8.25);
    makeLabel(this, 15, "Ques Bank No.", {10440, 720, 1095, 255}, 8.25);

    for (int row = 0; row < kResultRows; ++row) {
        const auto at = static_cast<std::size_t>(row);
        text2_[at] = makeRowBox(this, arrayName(QStringLiteral("Text2"), row), row, 480, 495);
        text1_[at] = makeRowBox(this, arrayName(QStringLiteral("Text1"), row), row, 960, 6495);
        text1_[at]->setCursor(Qt::PointingHandCursor);
        onClick(text1_[at], [this, row] { Text1_Click(row); });
        onDoubleClick(text1_[at], [this, row] { Text1_DblClick(row); });
        static constexpr std::array<std::array<int, 2>, 3> kText3Columns{
            {{7440, 1815}, {9240, 1215}, {10440, 975}}};
        for (std::size_t column = 0; column < kText3Columns.size(); ++column) {
            const int index = row + kResultRows * static_cast<int>(column);
            text3_[static_cast<std::size_t>(index)] =
                makeRowBox(this, arrayName(QStringLiteral("Text3"), index), row,
                           kText3Columns[column][0], kText3Columns[column][1]);
        }
    }

    command1_ = makeButton(this, "Command1", "Print ", {7440, 7680, 1095, 495});
    command3_ = makeButton(this, "Command3", "Next Page", {8760, 7680, 1215, 495});
    command4_ = makeButton(this, "Command4", "First Page", {8760, 7680, 1215, 495});
    command2_ = makeButton(this, "Command2", "End", {10200, 7680, 1215, 480});
    connect(command1_, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(command3_, &QPushButton::clicked, this, &Form2::Command3_Click);
    connect(command4_, &QPushButton::clicked, this, &Form2::Command4_Click);

    label9_ = makeSummaryLabel(this, 9, "48", {600, 7800, 375, 375});
    makeLabel(this, 10, "Marks out of a posible", {1080, 7800, 2895, 375}, 14.25);
    label11_ = makeSummaryLabel(this, 11, "50", {4080, 7800, 495, 375});
    label12_ = makeSummaryLabel(this, 12, "99", {4680, 7800, 495, 495});
    makeLabel(this, 14, "%", {5160, 7800, 375, 495}, 14.25);
    label13_ = makeSummaryLabel(this, 13, "Passed", {5640, 7800, 1575, 495});

    installKeyboardLock(this, context_.services.messages);
    Form_Load();
    render();
}

Form2::~Form2() {
    delete form3_.data();
}

void Form2::Form_Load() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen != nullptr ? pixelsToTwips(screen->availableGeometry().width()) : 0;
    context_.state.exam.screenWidth = width;
    if (width == 12000) {
        setWindowState(Qt::WindowMaximized);
    } else {
        setClientSize(this, 12000, 9000);
    }
}

void Form2::render() {
    for (std::size_t row = 0; row < kResultRows; ++row) {
        text1_[row]->setText(fromWindows1252(view_.area[row]));
        text2_[row]->setText(fromWindows1252(view_.number[row]));
    }
    for (std::size_t i = 0; i < text3_.size(); ++i) {
        text3_[i]->setText(fromWindows1252(view_.text3[i]));
    }
    showSummary(label9_, view_.label9);
    showSummary(label11_, view_.label11);
    showSummary(label12_, view_.label12);
    showSummary(label13_, view_.label13);
    command1_->setVisible(view_.printVisible);
    command2_->setVisible(view_.endVisible);
    command3_->setVisible(view_.nextPageVisible);
    command4_->setVisible(view_.firstPageVisible);
}

void Form2::showInFront() {
    show();
    raise();
    activateWindow();
}

void Form2::markExam() {
    // Finishing again while a later page is shown starts over on page 0, so
    // the numbers and the reviewed positions match the rows again.
    if (context_.state.result.page != 0) {
        ShowFirstPage(context_.state, view_, context_.services.dataRoot);
    } else {
        MarkExam(context_.state, view_, context_.services.dataRoot);
    }
    render();
    showInFront();
}

Form3* Form2::references() const {
    return form3_ != nullptr && form3_->open() ? form3_.data() : nullptr;
}

Form3* Form2::openReferences(std::string_view bankNumberText) {
    // A window discarded by "Close" may not be deleted yet; it is never reused.
    form3_ = new Form3(context_, bankNumberText);
    return form3_;
}

void Form2::Command1_Click() {
    view_.endVisible = true;
    render();
    bool printed = false;
    try {
        printed = printer_.print(PrintResultStatistics(context_.state,
                                                       toWindows1252(context_.flow.examTestName()),
                                                       view_.label12, view_.label13));
    } catch (const std::exception&) {
        printed = false;
    }
    if (!printed) {
        context_.services.messages.show(kPrinterSetUp);
    }
}

void Form2::Command2_Click() {
    ClearFinishedTest(context_.state);
    context_.flow.startNewTest();
}

void Form2::Command3_Click() {
    ShowNextPage(context_.state, view_, context_.services.dataRoot);
    render();
}

void Form2::Command4_Click() {
    ShowFirstPage(context_.state, view_, context_.services.dataRoot);
    render();
    showInFront();
}

void Form2::Text1_Click(int row) {
    const auto at = static_cast<std::size_t>(row);
    const ReviewedRow boxes{view_.number[at], view_.topic(row), view_.bankNumber(row)};
    try {
        const ReviewDisplay review =
            ReviewQuestion(context_.state, context_.services.dataRoot, row, boxes);
        // A window already open lists the figures of the question now reviewed.
        if (Form3* open = references()) {
            open->fillGraphics(boxes.bankNumber);
            open->showReview(review);
        } else {
            openReferences(boxes.bankNumber)->showReview(review);
        }
    } catch (const std::exception&) {
        context_.services.messages.show(kNoReference);
    }
}

void Form2::Text1_DblClick(int /*row*/) {
    Form3* window = references();
    if (window == nullptr) {
        const int reviewed = context_.state.reviewSelection.row;
        const bool onPage = reviewed >= 0 && reviewed < kResultRows;
        openReferences(onPage ? view_.bankNumber(reviewed) : std::string());
        return;
    }
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace atpl::ui
