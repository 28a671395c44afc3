// The small window that asks the candidate, once, for the name and number
// their results are sent under, before the first window of a session with a
// results server and no name known.
#pragma once

#include "history/results_server.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;

namespace atpl::app {

class CandidateNameWindow final : public QDialog {
public:
    /// known fills the fields (a number given without a name).
    explicit CandidateNameWindow(const CandidateIdentity& known, QWidget* parent = nullptr);

    /// What the fields hold, trimmed; OK is offered once the name is not empty.
    [[nodiscard]] CandidateIdentity identity() const;

private:
    QLineEdit* name_;
    QLineEdit* number_;
    QDialogButtonBox* buttons_;
};

} // namespace atpl::app
