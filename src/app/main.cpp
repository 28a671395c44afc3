// ATPL Theory Practice: practice for the airline transport pilot licence
// theory examinations.
#include "app/app_controller.h"
#include "common/data_root.h"
#include "common/random.h"
#include "common/records.h"
#include "common/ui/qt_services.h"
#include "review/ui/qt_result_printer.h"

#include <QApplication>
#include <QDir>

#include <filesystem>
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("atpl-practice"));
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
    atpl::ui::AppController controller(*state, services, printer);
    controller.start();
    return QApplication::exec();
}
