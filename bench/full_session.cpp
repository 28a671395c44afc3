// A whole session through the program's own windows and wiring, driven by
// clicks: pick the largest full test, take the exam with every figure shown,
// finish, page through the result, review a question with its figures, print,
// and end. Prints, in kilobytes, the peak resident memory (for comparison with
// a window showing the same figure), the resident memory at the end with the
// last figure still shown, and once the figure window is closed.
// Usage: full_session DATA_ROOT
#include "app/app_controller.h"
#include "common/data_root.h"
#include "common/random.h"
#include "common/ui/qt_services.h"
#include "peak_memory.h"
#include "review/printout.h"
#include "session_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// The printout laid out and kept, as far as the program's part goes.
class HeldPrinter final : public atpl::ResultPrinter {
public:
    bool print(const std::vector<atpl::PrintOperation>& operations) override {
        held = operations;
        return true;
    }
    std::vector<atpl::PrintOperation> held;
};

bool click(QWidget* widget) {
    if (widget == nullptr) {
        return false;
    }
    QTest::mouseClick(widget, Qt::LeftButton);
    QApplication::processEvents();
    return true;
}

void showEveryFigure(QComboBox* combo) {
    for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        QApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        return fail("no data root given");
    }
    auto state = std::make_unique<atpl::ProgramState>();
    ReportedMessages messages;
    QuietEnd end;
    atpl::ui::QtBusyPointer busy;
    atpl::SteadyClock clock;
    atpl::ClockSeededRandom random(clock);
    const atpl::DataRoot root{std::filesystem::path(argv[1])};
    atpl::Services services{messages, end, busy, random, root};
    HeldPrinter printer;
    atpl::ui::AppController controller(*state, services, printer);
    controller.start();
    QApplication::processEvents();

    // Pick: the full test may draw more questions than a test holds; pick again.
    QWidget* form1 = nullptr;
    for (int attempt = 0; attempt < 20 && form1 == nullptr; ++attempt) {
        QWidget* dialog = visibleWindow("Dialog");
        auto* combo = control<QComboBox>(dialog, "Combo1");
        auto* list = control<QListWidget>(dialog, "List1");
        if (combo == nullptr || list == nullptr) {
            return fail("no selection window");
        }
        combo->setCurrentText(QStringLiteral("Largest"));
        emit combo->activated(combo->currentIndex());
        const auto items = list->findItems(QStringLiteral("Full"), Qt::MatchExactly);
        if (items.isEmpty()) {
            return fail("no test to pick");
        }
        list->setCurrentItem(items.front());
        click(control<QPushButton>(dialog, "OKButton"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form1 = visibleWindow("Form1");
    }
    if (form1 == nullptr) {
        return fail("no test prepared");
    }

    // The exam: every question answered, every listed figure shown.
    click(control<QLabel>(form1, "Label16"));
    for (int p = 0; p < atpl::kMaxPositions &&
                    !state->content.questionText[static_cast<std::size_t>(p)].empty();
         ++p) {
        showEveryFigure(control<QComboBox>(form1, "Combo1"));
        click(control<QPushButton>(form1, p % 2 == 0 ? "Command1" : "Command2"));
        click(control<QLabel>(form1, "Label21"));
    }
    click(control<QLabel>(form1, "Label17"));
    if (!click(control<QPushButton>(visibleWindow("Dialog1"), "OKButton"))) {
        return fail("no confirmation");
    }

    // Results: review the first row with its figures, page on, print, end.
    QWidget* form2 = visibleWindow("Form2");
    if (!click(control<QLineEdit>(form2, "Text1(0)"))) {
        return fail("no result window");
    }
    QWidget* form3 = visibleWindow("Form3");
    showEveryFigure(control<QComboBox>(form3, "Combo1"));
    showEveryFigure(control<QComboBox>(form3, "Combo2"));
    click(control<QPushButton>(form2, "Command3"));
    click(control<QPushButton>(form2, "Command4"));
    click(control<QPushButton>(form2, "Command1"));
    if (printer.held.empty()) {
        return fail("nothing printed");
    }
    click(control<QPushButton>(form2, "Command2"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (visibleWindow("Dialog") == nullptr) {
        return fail("no new selection window");
    }

    const long kb = peakResidentKb();
    QWidget* form4 = visibleWindow("Form4");
    if (form4 == nullptr) {
        return fail("no figure shown");
    }
    const long shown = residentKb();
    form4->close();
    QApplication::processEvents();
    std::printf("%ld %ld %ld\n", kb, shown, residentKb());
    return kb > 0 ? 0 : 1;
}
