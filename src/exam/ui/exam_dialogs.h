// The small windows of the exam: the finish confirmations Dialog1 and
// Dialog2 and the five-minute warning Dialog4. All are modeless and owned by
// the exam window, which connects their buttons.
#pragma once

#include "exam/ui/exam_dialogs_design.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace atpl::ui {

/// Dialog1 ("Get Result") and Dialog2 ("Cancel all Tags"): "Are you sure?",
/// a message, and two buttons.
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    using Design = dialogs_design::ConfirmDesign;

    explicit ConfirmDialog(const Design& designed);

    void setMessage(const QString& text);
    [[nodiscard]] QString message() const;
    [[nodiscard]] QPushButton* okButton() const { return okButton_; }
    [[nodiscard]] QPushButton* cancelButton() const { return cancelButton_; }

private:
    QPlainTextEdit* messageBox_; // Text1
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

ConfirmDialog::Design dialog1Design();
ConfirmDialog::Design dialog2Design();

/// Dialog4: "You have 5 minutes of your allotted time left!" with OK.
class WarningDialog : public QDialog {
    Q_OBJECT
public:
    WarningDialog();
    [[nodiscard]] QPushButton* okButton() const { return okButton_; }

private:
    QPushButton* okButton_; // Command1
};

} // namespace atpl::ui
