// ATPL Theory Practice: practice for the airline transport pilot licence
// theory examinations.
#include "app/app_controller.h"
#include "app/candidate_name_window.h"
#include "app/command_line.h"
#include "app/history_options.h"
#include "app/results_session.h"
#include "app/start_check.h"
#include "common/data_root.h"
#include "common/random.h"
#include "common/records.h"
#include "common/ui/qt_services.h"
#include "history/sqlite_history.h"
#include "review/ui/qt_result_printer.h"

#include <QApplication>
#include <QSettings>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    // Read before the application object exists, so that --help, --version and
    // a wrong --data answer on any terminal, with or without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const atpl::app::CommandLine commandLine = atpl::app::parseCommandLine(arguments);
    if (commandLine.exitCode) {
        std::fputs(commandLine.output.toLocal8Bit().constData(),
                   commandLine.outputIsError ? stderr : stdout);
        return *commandLine.exitCode;
    }
    // The history's commands open no window, so they need no display.
    if (commandLine.history.endsProgram()) {
        const QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("atpl-practice"));
        const atpl::SqliteHistory storedHistory(atpl::SqliteHistory::defaultPath());
        return atpl::runHistoryCommands(commandLine.history, storedHistory, std::cout, std::cerr)
            .value_or(0);
    }
    if (commandLine.dataDir) {
        if (const auto problem = atpl::app::namedTreeProblem(*commandLine.dataDir)) {
            std::fprintf(stderr, "atpl-practice: %s\n", problem->toLocal8Bit().constData());
            return 1;
        }
    }

    QApplication app(argc, argv);
    atpl::app::identifyProgram();

    atpl::SqliteHistory storedHistory(atpl::SqliteHistory::defaultPath());
    atpl::NoHistory noHistory;
    atpl::History& history =
        commandLine.history.off ? static_cast<atpl::History&>(noHistory) : storedHistory;

    auto state = std::make_unique<atpl::ProgramState>();
    atpl::ui::QtMessages messages;
    atpl::ui::QtProgramEnd programEnd;
    atpl::ui::QtBusyPointer busy;
    atpl::SteadyClock clock;
    atpl::SystemWallClock wallClock;
    atpl::ClockSeededRandom random(clock);
    const atpl::DataRoot dataRoot = atpl::DataRoot::select(
        commandLine.dataDir,
        atpl::app::bundledSampleTree(QCoreApplication::applicationDirPath().toStdString(),
                                     ATPL_SAMPLE_TREE_DIR));
    atpl::Services services{messages, programEnd, busy, random, dataRoot};

    // A school's results server, when one is configured: the name is asked
    // before the first window, and sending never holds a window up.
    const std::unique_ptr<QSettings> settings = atpl::app::openProgramSettings();
    std::unique_ptr<atpl::app::ResultsSender> sender = atpl::app::startResults(
        atpl::app::resolveResults(atpl::app::readStoredResults(*settings), commandLine.results),
        commandLine.history.off ? nullptr : &storedHistory, *settings,
        [&commandLine](
            const atpl::CandidateIdentity& known) -> std::optional<atpl::CandidateIdentity> {
            if (commandLine.checkStart) {
                return std::nullopt; // the check never waits for a person
            }
            atpl::app::CandidateNameWindow window(known);
            if (window.exec() != QDialog::Accepted) {
                return std::nullopt;
            }
            return window.identity();
        },
        atpl::app::makeResultsServer, atpl::app::ResultsSender::logToStandardError);

    int status = 0;
    {
        atpl::ui::QtResultPrinter printer;
        atpl::ui::AppController controller(*state, services, printer, history, wallClock);
        if (sender) {
            controller.afterEachKeep([&sender] { sender->wake(); });
        }
        std::optional<atpl::app::StartCheck> startCheck;
        if (commandLine.checkStart) {
            startCheck.emplace(QStringLiteral("Dialog"), std::chrono::seconds(60));
        }
        controller.start();
        status = QApplication::exec();
        if (startCheck) {
            status = startCheck->result();
        }
    }
    // The history is written; a send still in flight after a short while is
    // left: its attempt waits in the outbox for the next start.
    if (sender && !sender->stop()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
