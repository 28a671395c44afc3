// The printout on the system's default printer, drawn through Qt.
#pragma once

#include "review/printout.h"

#include <QString>

namespace atpl::ui {

class QtResultPrinter final : public ResultPrinter {
public:
    /// documentName names the print job (and the file of a printer that prints to files).
    explicit QtResultPrinter(QString documentName = QStringLiteral("Result Statistics"))
        : documentName_(std::move(documentName)) {}

    [[nodiscard]] bool print(const std::vector<PrintOperation>& operations) override;

private:
    QString documentName_;
};

} // namespace atpl::ui
