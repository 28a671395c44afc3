#include "common/ui/qt_services.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace atpl {
namespace {

// What the pointer looks like while the box is open, and whether it was the
// program's message box.
struct SeenWhileOpen {
    Qt::CursorShape pointer = Qt::BlankCursor;
    QString title;
    QString text;
};

SeenWhileOpen showWhileBusy(ui::QtMessages& messages, ui::QtBusyPointer& busy) {
    SeenWhileOpen seen;
    busy.setBusy(true);
    // Looks for the box until it is up, for 30 seconds at most; then closes
    // whatever message box there is, so the test fails instead of hanging.
    QTimer closer;
    closer.setSingleShot(true);
    const QDeadlineTimer deadline(30000);
    QObject::connect(&closer, &QTimer::timeout, [&seen, &closer, &deadline] {
        const QCursor* cursor = QApplication::overrideCursor();
        seen.pointer = cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            box->accept();
        } else if (!deadline.hasExpired()) {
            closer.start(10); // the box is not up yet
        } else {
            ADD_FAILURE() << "no modal message box within 30 s";
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* other = qobject_cast<QMessageBox*>(window)) {
                    other->reject();
                }
            }
        }
    });
    closer.start(0);
    messages.show("There is a shortage of low Level Questions in this set.");
    return seen;
}

TEST(QtMessages, AMessageShownWhileBusyHasTheOrdinaryPointerAndLeavesTheHourglass) {
    ui::QtMessages messages;
    ui::QtBusyPointer busy;
    const SeenWhileOpen seen = showWhileBusy(messages, busy);
    EXPECT_EQ(seen.pointer, Qt::ArrowCursor);
    EXPECT_EQ(seen.title, "ATPL Theory Practice");
    EXPECT_EQ(seen.text, "There is a shortage of low Level Questions in this set.");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    busy.setBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace atpl
