#include "common/ui/qt_services.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTimer>

namespace atpl::ui {

void QtMessages::show(std::string_view text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kProgramTitle),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    // A message may come while a pick keeps the hourglass up; the candidate
    // reads it and clicks OK under the ordinary pointer.
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    box.exec();
    QApplication::restoreOverrideCursor();
}

void QtProgramEnd::endProgram() {
    if (ending_) {
        return;
    }
    ending_ = true;
    QApplication::closeAllWindows();
    QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
}

void QtBusyPointer::setBusy(bool busy) {
    if (busy == busy_) {
        return;
    }
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace atpl::ui
