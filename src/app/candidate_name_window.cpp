/*
 * Builds the modal name window: two line edits filled from the known identity, an explanation, and
 * OK and Cancel buttons stacked in one column. OK is enabled only while the trimmed name is not
 * empty, and this is checked again on every edit of the name field. identity() reads both fields
 * back simplified, so a caller whose exec() returned Accepted gets what was typed without outer or
 * doubled spaces.
 */
#include "app/candidate_name_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace atpl::app {

CandidateNameWindow::CandidateNameWindow(const CandidateIdentity& known, QWidget* parent)
    : QDialog(parent), name_(new QLineEdit(known.name, this)),
      number_(new QLineEdit(known.number, this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setObjectName(QStringLiteral("CandidateName"));
    setWindowTitle(QStringLiteral("ATPL Theory Practice"));
    setModal(true);

    auto* explanation = new QLabel(
        QStringLiteral("Your school's results server keeps the result of every test you finish. "
                       "Enter your name and candidate number as your school knows them; they "
                       "are asked only once."),
        this);
    explanation->setObjectName(QStringLiteral("Explanation"));
    explanation->setWordWrap(true);
    name_->setObjectName(QStringLiteral("NameField"));
    name_->setMaxLength(200);
    number_->setObjectName(QStringLiteral("NumberField"));
    number_->setMaxLength(50);
    buttons_->setObjectName(QStringLiteral("Buttons"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Name:"), name_);
    fields->addRow(QStringLiteral("Candidate n&umber:"), number_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(fields);
    layout->addWidget(buttons_);
    // Narrow enough for a 1024x768 screen at twice the usual scale.
    explanation->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    setMaximumWidth(fontMetrics().averageCharWidth() * 60);

    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    // The test goes through identity(), so a name of spaces alone counts as empty. simplified()
    // turns "   " into "", and OK stays disabled. The number field plays no part in it.
    const auto offerOk = [this, ok] { ok->setEnabled(!identity().name.isEmpty()); };
    // Run once before any edit. A window opened with a known name offers OK at once, and one
    // opened without a name starts with OK disabled.
    offerOk();
    connect(name_, &QLineEdit::textChanged, this, offerOk);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CandidateIdentity CandidateNameWindow::identity() const {
    return {name_->text().simplified(), number_->text().simplified()};
}

} // namespace atpl::app
