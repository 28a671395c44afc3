/*
 * Builds the result window from the design tables and keeps a ResultView that the results
 * functions fill and render() copies into the row boxes, summary labels and buttons. markExam
 * marks anew and stores the Marking that paging, printing and review then read. Clicking an area
 * box reviews that row into the references window, reusing an open one or opening a new one;
 * double-clicking raises it or opens one. "End" clears the records and hands over to the flow.
 * form3_ refers either to this window's own pointer or to a caller's, and only the own one is
 * deleted here.
 */
#include "results/ui/result_window.h"

#include "common/text_codec.h"
#include "common/ui/controls.h"
#include "common/ui/events.h"
#include "common/ui/layout.h"
#include "exam/exam_session.h"
#include "results/ui/result_window_design.h"
#include "review/printout.h"
#include "review/review.h"
#include "review/ui/references_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace atpl::ui {
namespace {

namespace design = result_design;

// The object name is "Label" followed by the design number, so number 16 gives Label16; the font
// size comes from the design's points.
QLabel* makeLabel(QWidget* window, const design::LabelDesign& label) {
    return designedLabel(window, QStringLiteral("Label%1").arg(label.number),
                         QString::fromLatin1(label.caption), label.place, arial(label.points));
}

// Row boxes only display marking output, so they are read-only; rowBox places them by column and
// row index.
QLineEdit* makeRowBox(QWidget* window, const QString& name, int row, design::Column column) {
    auto* box = new QLineEdit(window);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setTextMargins(0, 0, 0, 0);
    ui::place(box, design::rowBox(column, row));
    return box;
}

QPushButton* makeButton(QWidget* window, const design::ButtonDesign& button) {
    return designedButton(window, QString::fromLatin1(button.name),
                          QString::fromLatin1(button.caption), button.place);
}

/// A text wider than its designed label (three-digit marks) widens the label
/// into the gap before the next one rather than being cut off.
void showSummary(QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
    // minimumWidth holds the designed width set in buildControls, so a short text keeps that width
    // and a longer one grows to its size hint.
    label->resize(std::max(label->minimumWidth(), label->sizeHint().width()), label->height());
}

} // namespace

// Binds form3_ to this window's own pointer, which the destructor is then allowed to delete.
Form2::Form2(UiContext context, ResultPrinter& printer, QString testName)
    : Form2(context, printer, std::move(testName), ownReferences_) {}

Form2::Form2(UiContext context, ResultPrinter& printer, QString testName,
             QPointer<Form3>& references)
    : QWidget(nullptr, Qt::Window), context_(context), printer_(printer),
      testName_(std::move(testName)), form3_(references) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setFont(arial(design::kWindowPoints));
    // render() reads the boxes and labels created here, so they must exist before the first
    // render.
    buildControls();
    installKeyboardLock(this, context_.services.messages);
    Form_Load();
    // Shows the view's initial texts: the padded row numbers and the designed summary values "48",
    // "50", "99" and "Passed".
    render();
}

void Form2::buildControls() {
    for (const design::LabelDesign& heading : design::headings()) {
        QLabel* label = makeLabel(this, heading);
        if (heading.number == design::kHintLabel) {
            setForeColor(label, design::kHintColour);
        }
    }

    // Three columns share the Text3 name, offset by 27 and 54, so Text3(i + 27) is row i's outcome
    // and Text3(i + 54) its bank number.
    for (int row = 0; row < kResultRows; ++row) {
        const auto at = static_cast<std::size_t>(row);
        numberBoxes_[at] =
            makeRowBox(this, arrayName(QStringLiteral("Text2"), row), row, design::kNumberColumn);
        areaBoxes_[at] =
            makeRowBox(this, arrayName(QStringLiteral("Text1"), row), row, design::kAreaColumn);
        areaBoxes_[at]->setCursor(Qt::PointingHandCursor);
        // row is captured by value, so each box reviews its own row.
        onClick(areaBoxes_[at], [this, row] { Text1_Click(row); });
        onDoubleClick(areaBoxes_[at], [this, row] { Text1_DblClick(row); });
        topicBoxes_[at] =
            makeRowBox(this, arrayName(QStringLiteral("Text3"), row), row, design::kTopicColumn);
        outcomeBoxes_[at] = makeRowBox(this, arrayName(QStringLiteral("Text3"), row + kResultRows),
                                       row, design::kOutcomeColumn);
        bankNumberBoxes_[at] =
            makeRowBox(this, arrayName(QStringLiteral("Text3"), row + 2 * kResultRows), row,
                       design::kBankNumberColumn);
    }

    printButton_ = makeButton(this, design::kPrint);
    nextPageButton_ = makeButton(this, design::kNextPage);
    firstPageButton_ = makeButton(this, design::kFirstPage);
    endButton_ = makeButton(this, design::kEnd);
    connect(printButton_, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(endButton_, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(nextPageButton_, &QPushButton::clicked, this, &Form2::Command3_Click);
    connect(firstPageButton_, &QPushButton::clicked, this, &Form2::Command4_Click);

    for (const design::LabelDesign& part : design::summaryLine()) {
        QLabel* label = makeLabel(this, part);
        QLabel** written = nullptr;
        switch (part.number) {
        case design::kMarksLabel:
            written = &marksLabel_;
            break;
        case design::kTotalLabel:
            written = &totalLabel_;
            break;
        case design::kPercentageLabel:
            written = &percentageLabel_;
            break;
        case design::kVerdictLabel:
            written = &verdictLabel_;
            break;
        default:
            break;
        }
        // Only the four labels that marking rewrites are kept; their designed width becomes the
        // least showSummary may give them.
        if (written != nullptr) {
            label->setMinimumWidth(label->width());
            *written = label;
        }
    }
}

Form2::~Form2() {
    // A references window owned by the caller is left alone, since it outlives this window.
    if (&form3_ == &ownReferences_) {
        delete ownReferences_.data();
    }
}

void Form2::Form_Load() {
    RecordScreenWidth(context_.state.exam, fitToWorkArea(this));
}

void Form2::render() {
    for (std::size_t row = 0; row < kResultRows; ++row) {
        // The view holds Windows-1252 text, so each value is decoded before it reaches a box.
        areaBoxes_[row]->setText(fromWindows1252(view_.area[row]));
        numberBoxes_[row]->setText(fromWindows1252(view_.number[row]));
        topicBoxes_[row]->setText(fromWindows1252(view_.topic[row]));
        outcomeBoxes_[row]->setText(fromWindows1252(view_.outcome[row]));
        bankNumberBoxes_[row]->setText(fromWindows1252(view_.bankNumber[row]));
    }
    showSummary(marksLabel_, view_.marks);
    showSummary(totalLabel_, view_.total);
    showSummary(percentageLabel_, view_.percentage);
    showSummary(verdictLabel_, view_.verdict);
    printButton_->setVisible(view_.printVisible);
    endButton_->setVisible(view_.endVisible);
    nextPageButton_->setVisible(view_.nextPageVisible);
    firstPageButton_->setVisible(view_.firstPageVisible);
}

void Form2::showInFront() {
    show();
    raise();
    activateWindow();
}

const Marking& Form2::markExam() {
    // Finishing again while a later page is shown starts over on page 0, so
    // the numbers and the reviewed positions match the rows again.
    if (context_.state.result.page != 0) {
        // ShowFirstPage resets page and thirdPagePending and numbers the rows 1 to 27 without
        // padding before it marks.
        marking_ = ShowFirstPage(context_.state, view_, context_.services.dataRoot);
    } else {
        // On page 0 ShowMarking leaves the row numbers untouched, so the first display keeps the
        // padded numbers set by the ResultView constructor.
        marking_ = MarkExam(context_.state, context_.services.dataRoot);
        ShowMarking(marking_, view_);
    }
    render();
    showInFront();
    return marking_;
}

Form3* Form2::references() const {
    // QPointer turns null once the window is deleted; open() also rules out a window that was
    // closed but not yet deleted.
    return form3_ != nullptr && form3_->open() ? form3_.data() : nullptr;
}

Form3* Form2::openReferences(std::string_view bankNumberText) {
    // A window discarded by "Close" may not be deleted yet; it is never reused.
    form3_ = new Form3(context_, bankNumberText);
    return form3_;
}

void Form2::Command1_Click() {
    // The view is rendered again before printing so that the End button shows while the print
    // runs.
    view_.endVisible = true;
    render();
    bool printed = false;
    try {
        // print reports failure by returning false or by throwing; both end in the kPrinterSetUp
        // message.
        printed = printer_.print(
            PrintResultStatistics(marking_, context_.state.result, toWindows1252(testName_)));
    } catch (const std::exception&) {
        printed = false;
    }
    if (!printed) {
        context_.services.messages.show(kPrinterSetUp);
    }
}

void Form2::Command2_Click() {
    // The records are cleared before the flow starts the next test, which lays itself out over
    // empty records.
    ClearFinishedTest(context_.state);
    context_.flow.startNewTest();
}

void Form2::Command3_Click() {
    // Advances the page, fills its rows from the stored marking and loads its areas; the third
    // page follows only when more than 54 questions were marked.
    ShowNextPage(context_.state, marking_, view_);
    render();
}

void Form2::Command4_Click() {
    // Marking again replaces the stored marking, so printing and review use the fresh one.
    marking_ = ShowFirstPage(context_.state, view_, context_.services.dataRoot);
    render();
    showInFront();
}

void Form2::Text1_Click(int row) {
    const auto at = static_cast<std::size_t>(row);
    // The review gets the texts the row shows, so a row without a question passes an empty number,
    // topic and bank number.
    const ReviewedRow boxes{view_.number[at], view_.topic[at], view_.bankNumber[at]};
    try {
        const ReviewDisplay review =
            ReviewQuestion(context_.state, context_.services.dataRoot, row, boxes);
        // A window already open lists the figures of the question now reviewed.
        if (Form3* open = references()) {
            // The figure list is refilled for the newly reviewed bank number before the review
            // text is shown.
            open->fillGraphics(boxes.bankNumber);
            open->showReview(review);
        } else {
            openReferences(boxes.bankNumber)->showReview(review);
        }
    } catch (const std::exception&) {
        // Any exception from the review or from opening the window ends in the kNoReference
        // message.
        context_.services.messages.show(kNoReference);
    }
}

void Form2::Text1_DblClick(int /*row*/) {
    Form3* window = references();
    if (window == nullptr) {
        const int reviewed = context_.state.reviewSelection.row;
        // A row outside 0 to 26 (for example -1 before any review) opens the window with an empty
        // bank number.
        const bool onPage = reviewed >= 0 && reviewed < kResultRows;
        openReferences(onPage ? view_.bankNumber[static_cast<std::size_t>(reviewed)]
                              : std::string());
        return;
    }
    // A window that is open but hidden stays hidden; only a visible one is brought to the front.
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace atpl::ui
