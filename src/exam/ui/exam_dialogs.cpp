/*
 * Builds the exam's small modeless windows from the design constants. ConfirmDialog serves both
 * finish confirmations and takes its object name, client size, left margin and OK button from a
 * ConfirmDesign. WarningDialog is the fixed five-minute warning. Every window is created without a
 * parent, so whoever holds it decides its lifetime. ConfirmDialog leaves both its buttons
 * unconnected for the owner to wire, while WarningDialog's OK hides the window itself.
 */
#include "exam/ui/exam_dialogs.h"

#include "common/ui/layout.h"
#include "exam/ui/exam_dialogs_design.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace atpl::ui {
namespace {

namespace design = dialogs_design;

// The captions as designed; the windows were never given their own.
const QString kDialogCaption = QStringLiteral("Dialog Caption");

// Auto-default is off, so a button that takes focus does not become the one that Enter presses in
// the dialog.
QPushButton* button(QWidget* parent, const char* name, const char* caption, bool bold) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(arial(8.25, bold));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Returned by value, so each ConfirmDialog is built from its own copy of the constant design.
ConfirmDialog::Design dialog1Design() {
    return design::kDialog1;
}

ConfirmDialog::Design dialog2Design() {
    return design::kDialog2;
}

// Only the OK caption comes from the design. The cancel button is always the bold "Revert to
// test", with its width taken from the design.
ConfirmDialog::ConfirmDialog(const Design& designed)
    : QDialog(nullptr), messageBox_(new QPlainTextEdit(this)),
      okButton_(button(this, "OKButton", designed.okCaption, false)),
      cancelButton_(button(this, "CancelButton", "Revert to test", true)) {
    setObjectName(QString::fromLatin1(designed.name));
    setWindowTitle(kDialogCaption);
    // Modeless: show() returns at once and the exam window stays usable while the dialog is up.
    setModal(false);
    setClientSize(this, designed.clientWidth, designed.clientHeight);

    auto* heading = new QLabel(QStringLiteral("Are you sure?"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setFont(arial(18, true));
    setForeColor(heading, design::kHeadingColour);
    place(heading, designed.left, design::kHeadingTop, design::kHeadingWidth,
          design::kHeadingHeight);

    messageBox_->setObjectName(QStringLiteral("Text1"));
    messageBox_->setReadOnly(true);
    // A two-pixel margin keeps the message close to the frame, as in the exam window's own text
    // boxes.
    messageBox_->document()->setDocumentMargin(2);
    messageBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    messageBox_->setFont(arial(9));
    place(messageBox_, designed.left, design::kMessageTop, design::kMessageWidth,
          design::kMessageHeight);

    place(cancelButton_, designed.left, design::kButtonTop, designed.cancelWidth,
          design::kButtonHeight);
    place(okButton_, designed.okLeft, design::kButtonTop, designed.okWidth, design::kButtonHeight);
}

void ConfirmDialog::setMessage(const QString& text) {
    messageBox_->setPlainText(text);
}

QString ConfirmDialog::message() const {
    return messageBox_->toPlainText();
}

WarningDialog::WarningDialog()
    : QDialog(nullptr), okButton_(button(this, "Command1", "OK", false)) {
    setObjectName(QStringLiteral("Dialog4"));
    setWindowTitle(kDialogCaption);
    setModal(false);
    setClientSize(this, design::kWarningWidth, design::kWarningHeight);

    auto* warning =
        new QLabel(QStringLiteral("You have 5 minutes of your allotted time left!"), this);
    warning->setObjectName(QStringLiteral("Label1"));
    warning->setFont(arial(9.75));
    warning->setWordWrap(true);
    place(warning, design::kWarningText);

    place(okButton_, design::kWarningOK);
    // OK only hides the warning, so the same window can be shown again by a later clock tick.
    connect(okButton_, &QPushButton::clicked, this, &QWidget::hide);
}

} // namespace atpl::ui
