// What a results server that is down costs the candidate: the time from the
// confirmation of the last answer ("Are you sure?" OK) to the result window
// on the screen, over several exams in one session, with no server, with a
// server whose port is closed, and with one that takes the connection but
// never answers (a listening socket on the loopback that is never read).
// Prints the median and the largest in milliseconds, and how many attempts
// were left waiting in the outbox.
// Usage: results_down DATA_ROOT none|closed|silent [EXAMS]
#include "app/app_controller.h"
#include "app/results_sender.h"
#include "app/results_session.h"
#include "common/data_root.h"
#include "common/random.h"
#include "common/ui/qt_services.h"
#include "history/sqlite_history.h"
#include "review/printout.h"
#include "session_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Accepts every print request and reports success, so the session runs with no printer attached.
class NoPrinter final : public atpl::ResultPrinter {
public:
    bool print(const std::vector<atpl::PrintOperation>& /*operations*/) override { return true; }
};

// Returns false and does nothing when the control was not found, so callers can pass a lookup
// result straight in.
bool click(QWidget* widget) {
    if (widget == nullptr) {
        return false;
    }
    QTest::mouseClick(widget, Qt::LeftButton);
    return true;
}

/// The first test of the first area, opened (drawn again when a draw falls short).
QWidget* openSomeTest() {
    // The dialog is looked up again on every try, because after a failed draw the test must be
    // chosen once more. After 20 failed tries the search gives up.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QWidget* dialog = visibleWindow("Dialog");
        auto* combo = control<QComboBox>(dialog, "Combo1");
        auto* list = control<QListWidget>(dialog, "List1");
        if (combo == nullptr || list == nullptr || combo->count() < 2) {
            return nullptr;
        }
        // The first entry asks for an area.
        combo->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices. It is
        // emitted here so the dialog fills the test list as it would for a click.
        emit combo->activated(1);
        if (list->count() == 0) {
            return nullptr;
        }
        list->setCurrentRow(0);
        click(control<QPushButton>(dialog, "OKButton"));
        // Runs the pending deleteLater calls so that windows closed by OK are gone before the
        // top-level widgets are searched.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QWidget* form1 = visibleWindow("Form1")) {
            return form1;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        return fail("usage: results_down DATA_ROOT none|closed|silent [EXAMS]");
    }
    const std::string_view mode = argv[2];
    // Stays -1 unless the silent mode opens a socket, and it is closed at the end only when a
    // socket was opened.
    int silent = -1;
    // A count that is not a number reads as 0 and is raised to 1. Without a count the session runs
    // 10 exams.
    const int exams = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    QString uri;
    if (mode == "closed") {
        uri = QStringLiteral("postgresql://atpl@127.0.0.1:1/atpl");
    } else if (mode == "silent") {
        // The port in the address is left at 0, so bind takes any free loopback port and
        // getsockname reads the chosen port back into the address. The socket listens but never
        // accepts, so connections finish in the kernel backlog and nothing answers.
        silent = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (silent < 0 ||
            ::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(silent, 16) != 0 ||
            ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return fail("no listening socket");
        }
        uri = QStringLiteral("postgresql://atpl@127.0.0.1:%1/atpl").arg(ntohs(address.sin_port));
    } else if (mode != "none") {
        return fail("the mode is none, closed or silent");
    }

    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("history.sqlite"));
    atpl::SqliteHistory history(path);
    std::unique_ptr<atpl::app::ResultsSender> sender;
    // In the none mode there is no address, so nothing is queued and no sender is made. Otherwise
    // the sender reads its outbox from the same SQLite file the history writes.
    if (!uri.isEmpty()) {
        history.queueForServer(true);
        sender = std::make_unique<atpl::app::ResultsSender>(
            std::make_unique<atpl::SqliteOutbox>(path),
            [uri] { return atpl::app::makeResultsServer(uri); },
            atpl::CandidateIdentity{QStringLiteral("Bench"), QStringLiteral("1")},
            [](const std::string&) {});
    }

    auto state = std::make_unique<atpl::ProgramState>();
    ReportedMessages messages;
    QuietEnd end;
    atpl::ui::QtBusyPointer busy;
    atpl::SteadyClock clock;
    atpl::SystemWallClock wallClock;
    atpl::ClockSeededRandom random(clock);
    const atpl::DataRoot root{std::filesystem::path(argv[1])};
    atpl::Services services{messages, end, busy, random, root};
    NoPrinter printer;
    std::vector<double> ms;
    QElapsedTimer session;
    session.start();
    {
        atpl::ui::AppController controller(*state, services, printer, history, wallClock);
        if (sender) {
            // Wakes the sender after every kept attempt, so sending runs while the result window
            // is coming up.
            controller.afterEachKeep([&sender] { sender->wake(); });
        }
        controller.start();
        // Lets the controller's first dialog appear before openSomeTest searches for it.
        QApplication::processEvents();
        for (int exam = 0; exam < exams; ++exam) {
            QWidget* form1 = openSomeTest();
            if (form1 == nullptr) {
                return fail("no test prepared");
            }
            // These clicks lead to the confirmation dialog. The clock starts only after its OK
            // button is found, so each time covers just the confirmation up to the painted result
            // window.
            click(control<QLabel>(form1, "Label16"));
            click(control<QPushButton>(form1, "Command2"));
            click(control<QLabel>(form1, "Label17"));
            QPushButton* ok = control<QPushButton>(visibleWindow("Dialog1"), "OKButton");
            if (ok == nullptr) {
                return fail("no confirmation");
            }
            QElapsedTimer timer;
            timer.start();
            click(ok);
            QWidget* form2 = visibleWindow("Form2");
            if (form2 == nullptr) {
                return fail("no result window");
            }
            // On the screen: painted once.
            form2->repaint();
            ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            click(control<QPushButton>(form2, "Command2")); // End
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Settled inside the block, before the controller is destroyed at its closing brace.
        controller.settleHistory();
    }
    const double sessionMs = static_cast<double>(session.nsecsElapsed()) / 1e6;
    QElapsedTimer closing;
    closing.start();
    // With no sender there is nothing to stop. Otherwise the time stop takes is measured
    // separately from the session.
    const bool stopped = !sender || sender->stop();
    const double closingMs = static_cast<double>(closing.nsecsElapsed()) / 1e6;
    // Sorted for the median. ms always holds one time per exam, since every loop either pushes a
    // time or returns, so it is never empty. With 10 exams the median is ms[5], the upper of the
    // two middle times.
    std::sort(ms.begin(), ms.end());
    std::printf("%s: result window median %.2f ms, largest %.2f ms over %d exams (session %.0f "
                "ms); %zu of %zu attempts waiting; closing waited %.0f ms, sender %s\n",
                std::string(mode).c_str(), ms[ms.size() / 2], ms.back(), exams, sessionMs,
                atpl::SqliteOutbox(path).waiting().size(), history.attempts(QString(), 0).size(),
                closingMs, stopped ? "ended" : "left to end with its send");
    // Flushed here because _Exit below does not flush stdio buffers.
    std::fflush(stdout);
    if (silent >= 0) {
        ::close(silent);
    }
    if (!stopped) {
        // _Exit skips destructors, so the process ends without waiting for a sender that is still
        // in a send.
        std::_Exit(0);
    }
    return 0;
}
