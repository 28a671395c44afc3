// The windows on a real X display with a real window manager: each is framed,
// the frame takes nothing of the designed inside, the finish confirmation
// stays in front of the exam window when the candidate clicks in it, and the
// figure window holds its picture with no empty band. Real clicks come from
// xdotool, the stacking order from the window manager, pixels from the screen.
#include "app/app_controller.h"
#include "app/command_line.h"
#include "common/ui/layout.h"
#include "content/ui/figure_window.h"
#include "review/printout.h"
#include "support/fakes.h"
#include "support/jpeg.h"
#include "support/temp_tree.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace atpl {
namespace {

constexpr int kDeadlineMs = 10000;

class NoPrinter final : public ResultPrinter {
public:
    bool print(const std::vector<PrintOperation>&) override { return false; }
};

QWidget* visibleWindow(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name) && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(kDeadlineMs)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// Waits until the window manager has framed the window and its place and
/// size have stopped changing.
void waitForFrame(QWidget* window) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kDeadlineMs))
        << window->objectName().toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }, kDeadlineMs))
        << window->objectName().toStdString() << " has no frame";
    // Still for a fifth of a second: the window manager has done with it.
    QElapsedTimer clock;
    clock.start();
    QRect last;
    int stillFor = 0;
    while (stillFor < 5) {
        ASSERT_LT(clock.elapsed(), kDeadlineMs) << "the window keeps moving";
        QTest::qWait(40);
        const QRect now = window->frameGeometry().united(window->geometry());
        stillFor = now == last ? stillFor + 1 : 0;
        last = now;
    }
}

QImage screenOf(QWidget* window) {
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    return window->screen()
        ->grabWindow(0, origin.x(), origin.y(), window->width(), window->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

/// The window has its designed inside, wholly on the screen, with the frame
/// around it and over none of it: along every edge of the inside the screen
/// shows exactly what the window draws.
void expectFramedWhole(QWidget* window, QSize designedInside) {
    SCOPED_TRACE(window->objectName().toStdString());
    EXPECT_EQ(window->size(), designedInside);
    const QRect frame = window->frameGeometry();
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    EXPECT_TRUE(frame.contains(inside) && frame != inside);
    EXPECT_TRUE(window->screen()->geometry().contains(frame));
    // The window manager shows the designed caption, nothing added.
    const QString shownName =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                      QStringLiteral("_NET_WM_NAME")});
    EXPECT_EQ(shownName.section(QLatin1Char('='), 1).trimmed().toStdString(),
              '"' + window->windowTitle().toStdString() + '"');

    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = screenOf(window);
    ASSERT_EQ(drawn.size(), shown.size());
    constexpr int kEdge = 4;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const bool edge =
                x < kEdge || y < kEdge || x >= shown.width() - kEdge || y >= shown.height() - kEdge;
            if (edge && drawn.pixel(x, y) != shown.pixel(x, y)) {
                ADD_FAILURE() << "the screen differs from the window at " << x << "," << y;
                return;
            }
        }
    }
}

/// The client windows from bottom to top, as the window manager stacks them.
QStringList stackingOrder() {
    const QString line =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QStringList ids;
    for (const QString& part : line.section('#', 1).split(',', Qt::SkipEmptyParts)) {
        ids.append(QString::number(part.trimmed().toULongLong(nullptr, 16)));
    }
    return ids;
}

bool isAbove(QWidget* upper, QWidget* lower) {
    const QStringList order = stackingOrder();
    const auto up = order.indexOf(QString::number(upper->winId()));
    const auto low = order.indexOf(QString::number(lower->winId()));
    return up >= 0 && low >= 0 && up > low;
}

struct ReleaseCounter final : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
    int count = 0;
};

/// A real click with the pointer at a global place.
void realClick(QPoint at) {
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

/// A place on the window's own background (no control there) that the other
/// window does not cover.
std::optional<QPoint> bareSpot(QWidget* window, QWidget* other) {
    for (int y = 5; y < window->height(); y += 10) {
        for (int x = 5; x < window->width(); x += 10) {
            const QPoint global = window->mapToGlobal(QPoint(x, y));
            if (window->childAt(x, y) == nullptr && !other->frameGeometry().contains(global)) {
                return global;
            }
        }
    }
    return std::nullopt;
}

void writeTree(const bank::TreeWriter& writer) {
    writer.writePrimary({"Select primary area", "Navigation"});
    writer.writeArea("Navigation", {"Charts"});
    bank::TestData data;
    data.highPercent = "0";
    data.mediumPercent = "100";
    data.lowPercent = "0";
    data.lengthCode = "4";
    data.passMark = "75";
    writer.writeTestData("Navigation", "Charts", data);
    std::vector<bank::LinkRow> rows;
    for (int n = 1; n <= 20; ++n) {
        rows.push_back({"1", "Nav", std::to_string(n), "0"});
        bank::Question q;
        q.text = "Question " + std::to_string(n);
        q.correct = "b";
        writer.writeQuestion("Nav", n, q);
        bank::Reference ref;
        ref.figures[0] = "Chart";
        writer.writeReference("Nav", n, ref);
    }
    writer.writeQuestionLink("Navigation", "Charts", rows);
    writer.writeFigure("Chart", test::makeJpeg(420, 300));
}

TEST(Desktop, WindowsAreFramedWholeAndStackedAsDesigned) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    test::TempTree tree;
    writeTree(tree.writer());
    ProgramState state;
    test::FakeServices fakes{tree.root()};
    NoPrinter printer;
    ui::AppController controller(state, fakes.services, printer);
    controller.start();

    // The selection window.
    QWidget* dialog = visibleWindow("Dialog");
    ASSERT_NE(dialog, nullptr);
    waitForFrame(dialog);
    expectFramedWhole(dialog, QSize(ui::twipsToPixels(5610), ui::twipsToPixels(8535)));
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
    combo->setCurrentText(QStringLiteral("Navigation"));
    combo->activated(combo->currentIndex());
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("List1"));
    list->setCurrentRow(0);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);

    // The exam window, started, with the finish confirmation open.
    QWidget* form1 = visibleWindow("Form1");
    ASSERT_NE(form1, nullptr);
    waitForFrame(form1);
    expectFramedWhole(form1, QSize(ui::twipsToPixels(12000), ui::twipsToPixels(9000)));
    QTest::mouseClick(form1->findChild<QLabel*>(QStringLiteral("Label16")), Qt::LeftButton);
    QTest::mouseClick(form1->findChild<QLabel*>(QStringLiteral("Label17")), Qt::LeftButton);
    QWidget* dialog1 = visibleWindow("Dialog1");
    ASSERT_NE(dialog1, nullptr);
    waitForFrame(dialog1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return isAbove(dialog1, form1); }, kDeadlineMs));

    // A real click in the exam window raises it; the confirmation comes back on top.
    const auto spot = bareSpot(form1, dialog1);
    ASSERT_TRUE(spot.has_value());
    ReleaseCounter releases;
    form1->installEventFilter(&releases);
    realClick(*spot);
    // The window manager raises the exam window on the click; the click
    // handler puts the confirmation back on top, and there it stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return releases.count > 0; }, kDeadlineMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return isAbove(dialog1, form1); }, kDeadlineMs))
        << stackingOrder().join(' ').toStdString();
    for (int sample = 0; sample < 5; ++sample) {
        QTest::qWait(100);
        EXPECT_TRUE(isAbove(dialog1, form1)) << stackingOrder().join(' ').toStdString();
    }

    // The figure window: the picture fills the inside, the frame holds the rest.
    controller.showFigure(FigureList::Question, 0);
    auto* form4 = qobject_cast<ui::Form4*>(visibleWindow("Form4"));
    ASSERT_NE(form4, nullptr);
    waitForFrame(form4);
    const QSize picture(420, 300);
    EXPECT_EQ(form4->picture()->geometry(), QRect(QPoint(0, 0), picture));
    expectFramedWhole(form4, picture);
    const QImage shot = screenOf(form4);
    // Every row and column of the inside shows the picture's colour: no band.
    const QColor pictureColour(30, 90, 160);
    const auto close = [&](QColor c) {
        return std::abs(c.red() - pictureColour.red()) < 12 &&
               std::abs(c.green() - pictureColour.green()) < 12 &&
               std::abs(c.blue() - pictureColour.blue()) < 12;
    };
    for (int y = 0; y < shot.height(); ++y) {
        ASSERT_TRUE(close(shot.pixelColor(shot.width() / 2, y)))
            << "row " << y << " of " << shot.height();
    }
    for (int x = 0; x < shot.width(); ++x) {
        ASSERT_TRUE(close(shot.pixelColor(x, shot.height() / 2)))
            << "column " << x << " of " << shot.width();
    }
}

} // namespace
} // namespace atpl

int main(int argc, char** argv) {
    const char* display = std::getenv("ATPL_TEST_DISPLAY");
    if (display == nullptr || *display == '\0') {
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string(ci) == "true") {
            std::fprintf(stderr, "no desktop to test on: scripts/setup-desktop.sh did not start "
                                 "one (ATPL_TEST_DISPLAY is not set)\n");
            return 1;
        }
        std::fprintf(stderr, "skipped: no desktop to test on (run scripts/setup-desktop.sh and "
                             "set ATPL_TEST_DISPLAY to the display it prints)\n");
        return 77;
    }
    ::setenv("DISPLAY", display, 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    atpl::app::identifyProgram(); // as the program names itself
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
