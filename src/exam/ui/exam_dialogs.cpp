#include "exam/ui/exam_dialogs.h"

#include "common/ui/layout.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace atpl::ui {
namespace {

// The captions as designed; the windows were never given their own.
const QString kDialogCaption = QStringLiteral("Dialog Caption");

QPushButton* button(QWidget* parent, const char* name, const char* caption, bool bold) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(arial(8.25, bold));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ConfirmDialog::Design dialog1Design() {
    return {"Dialog1", 3720, 2505, 120, 1815, 2280, 1215, "Get Result"};
}

ConfirmDialog::Design dialog2Design() {
    return {"Dialog2", 3960, 2595, 240, 1695, 2160, 1575, "Cancel all Tags"};
}

ConfirmDialog::ConfirmDialog(const Design& design)
    : QDialog(nullptr), messageBox_(new QPlainTextEdit(this)),
      okButton_(button(this, "OKButton", design.okCaption, false)),
      cancelButton_(button(this, "CancelButton", "Revert to test", true)) {
    setObjectName(QString::fromLatin1(design.name));
    setWindowTitle(kDialogCaption);
    setModal(false);
    setClientSize(this, design.clientWidth, design.clientHeight);

    auto* label1 = new QLabel(QStringLiteral("Are you sure?"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(arial(18, true));
    setForeColor(label1, 0x0000C0);
    place(label1, design.left, 120, 3495, 495);

    messageBox_->setObjectName(QStringLiteral("Text1"));
    messageBox_->setReadOnly(true);
    messageBox_->document()->setDocumentMargin(2);
    messageBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    messageBox_->setFont(arial(9));
    place(messageBox_, design.left, 840, 3375, 975);

    place(cancelButton_, design.left, 2040, design.cancelWidth, 375);
    place(okButton_, design.okLeft, 2040, design.okWidth, 375);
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
    setClientSize(this, 3405, 1590);

    auto* label1 =
        new QLabel(QStringLiteral("You have 5 minutes of your allotted time left!"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(arial(9.75));
    label1->setWordWrap(true);
    place(label1, 240, 240, 2895, 615);

    place(okButton_, 1080, 960, 1215, 375);
    connect(okButton_, &QPushButton::clicked, this, &QWidget::hide);
}

} // namespace atpl::ui
