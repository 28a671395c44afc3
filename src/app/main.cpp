// ATPL Theory Practice: practice for the airline transport pilot licence
// theory examinations.
#include "app/app_controller.h"
#include "app/history_options.h"
#include "common/data_root.h"
#include "common/random.h"
#include "common/records.h"
#include "common/ui/qt_services.h"
#include "history/sqlite_history.h"
#include "review/ui/qt_result_printer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <filesystem>
#include <iostream>
#include <memory>

namespace {

// The sample banks installed beside the program, else those of the build tree.
std::filesystem::path bundledSampleTree() {
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath("../share/atpl-practice/sample-tree");
    if (QDir(installed).exists()) {
        return std::filesystem::path(QDir::cleanPath(installed).toStdString());
    }
    return std::filesystem::path(ATPL_SAMPLE_TREE_DIR);
}

} // namespace

int main(int argc, char** argv) {
    // The history's commands and the help open no window, so they need no display.
    std::unique_ptr<QCoreApplication> app;
    if (atpl::endsBeforeWindows(argc, argv)) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("atpl-practice"));

    QCommandLineParser parser;
    parser.addHelpOption();
    atpl::addHistoryOptions(parser);
    parser.process(*app);
    const atpl::HistoryOptions historyOptions = atpl::historyOptionsFrom(parser);
    atpl::SqliteHistory storedHistory(atpl::SqliteHistory::defaultPath());
    if (const std::optional<int> code =
            atpl::runHistoryCommands(historyOptions, storedHistory, std::cout, std::cerr)) {
        return *code;
    }
    atpl::NoHistory noHistory;
    atpl::History& history =
        historyOptions.off ? static_cast<atpl::History&>(noHistory) : storedHistory;

    QApplication::setApplicationDisplayName(QString::fromUtf8(atpl::ui::kProgramTitle));

    auto state = std::make_unique<atpl::ProgramState>();
    atpl::ui::QtMessages messages;
    atpl::ui::QtProgramEnd programEnd;
    atpl::ui::QtBusyPointer busy;
    atpl::SteadyClock clock;
    atpl::ClockSeededRandom random(clock);
    const atpl::DataRoot dataRoot = atpl::DataRoot::fromEnvironment(bundledSampleTree());
    atpl::Services services{messages, programEnd, busy, random, dataRoot};

    atpl::ui::QtResultPrinter printer;
    atpl::ui::AppController controller(*state, services, printer, history);
    controller.start();
    return QApplication::exec();
}
