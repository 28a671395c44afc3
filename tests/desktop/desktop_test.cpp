// The windows on a real X display with a real window manager: each is framed,
// the frame takes nothing of the designed inside, the finish confirmation
// stays in front of the exam window when the candidate clicks in it, and the
// figure window holds its picture with no empty band. Real clicks come from
// xdotool, the stacking order from the window manager, pixels from the screen.
// The progress view, at screens from 1024x768 to 2560x1600 at scale 2 (the
// screen resized by RandR, each size in a process of its own), stays beside
// the selection window and shows every text whole.
#include "app/app_controller.h"
#include "app/command_line.h"
#include "common/ui/layout.h"
#include "content/ui/figure_window.h"
#include "review/printout.h"
#include "support/fakes.h"
#include "support/jpeg.h"
#include "support/needs.h"
#include "support/recording_history.h"
#include "support/temp_tree.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <array>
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

/// The screen of the display resized to width x height through RandR; false
/// when the display cannot take that size.
bool resizeScreen(int width, int height) {
    const QString query = run(QStringLiteral("xrandr"), {});
    // "screen connected 1600x1200+0+0 ..." names the one output of the display.
    QString output;
    for (const QString& line : query.split('\n')) {
        if (line.contains(QStringLiteral(" connected"))) {
            output = line.section(' ', 0, 0);
            break;
        }
    }
    if (output.isEmpty()) {
        return false;
    }
    const QString mode = QStringLiteral("%1x%2").arg(width).arg(height);
    if (!query.contains(QRegularExpression(QStringLiteral("^\\s+%1\\s").arg(mode),
                                           QRegularExpression::MultilineOption))) {
        // A mode of that size; a virtual screen keeps no timings.
        QProcess::execute(QStringLiteral("xrandr"),
                          {QStringLiteral("--newmode"), mode, QStringLiteral("0"),
                           QString::number(width), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("0"), QString::number(height), QStringLiteral("0"),
                           QStringLiteral("0"), QStringLiteral("0")});
        QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--addmode"), output, mode});
    }
    return QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--output"), output,
                                                        QStringLiteral("--mode"), mode}) == 0;
}

struct ScreenCase {
    int width;
    int height;
    int scale;
};

constexpr std::array<ScreenCase, 5> kScreens{
    {{1024, 768, 1}, {1280, 1024, 1}, {1920, 1080, 1}, {1280, 1024, 2}, {2560, 1600, 2}}};

TEST(Desktop, ProgressViewFitsBesideTheSelectionAtEverySize) {
    const QSize before = QGuiApplication::primaryScreen()->geometry().size();
    for (const ScreenCase& screen : kScreens) {
        const QString name = QStringLiteral("%1x%2 at scale %3")
                                 .arg(screen.width)
                                 .arg(screen.height)
                                 .arg(screen.scale);
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(resizeScreen(screen.width, screen.height))
            << "the display cannot take this size (scripts/setup-desktop.sh makes it 2560x1600)";
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(screen.scale));
        environment.insert(QStringLiteral("ATPL_PROGRESS_SCREEN"),
                           QStringLiteral("%1x%2").arg(screen.width).arg(screen.height));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=Desktop.DISABLED_ProgressViewAtThisSize")});
        const bool finished = child.waitForFinished(3 * kDeadlineMs);
        if (!finished) {
            child.kill();
            child.waitForFinished(kDeadlineMs);
        }
        const QString said = QString::fromUtf8(child.readAll());
        EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
            << said.toStdString();
    }
    resizeScreen(before.width(), before.height());
}

/// A small history: a day of attempts at one test, a few at a test with a
/// long name in another primary area, an area of knowledge never answered
/// correctly.
void addHistory(test::RecordingHistory& history) {
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    const std::array<QString, 3> areas{QStringLiteral("General Navigation"),
                                       QStringLiteral("Radio Navigation Aids"),
                                       QStringLiteral("Meteorology")};
    for (int n = 0; n < 12; ++n) {
        Attempt attempt;
        attempt.finishedAt = start.addSecs(n < 8 ? n * 3600 : (n - 6) * 86400);
        const bool radio = n % 3 == 2;
        attempt.primaryArea =
            radio ? QStringLiteral("Radio Navigation") : QStringLiteral("Navigation");
        attempt.testName = radio ? QStringLiteral("Radio Navigation Aids and Procedures")
                                 : QStringLiteral("Charts");
        attempt.passMark = radio ? 70 : 75;
        attempt.totalPoints = 20;
        attempt.marks = 6 + n;
        attempt.percentage = attempt.marks * 5;
        attempt.verdict = attempt.percentage >= attempt.passMark ? QStringLiteral("Passed")
                                                                 : QStringLiteral("Failed");
        for (int q = 0; q < 6; ++q) {
            QuestionRecord question;
            question.position = q;
            question.areaOfKnowledge = areas[static_cast<std::size_t>(q % 3)];
            question.outcome = q % 3 == 2 || (q + n) % 4 == 0 ? QStringLiteral("Wrong")
                                                              : QStringLiteral("Correct");
            attempt.questions.push_back(question);
        }
        history.add(attempt);
    }
}

/// The texts a chart draws: its title and its axes' labels, each wholly
/// inside the chart.
QStringList chartTexts(QChartView* view) {
    QStringList texts;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            text != nullptr && text->isVisible()) {
            // The text, within the margin its item keeps around it.
            const auto margin = static_cast<int>(text->document()->documentMargin());
            const QRect drawn = view->mapFromScene(text->sceneBoundingRect())
                                    .boundingRect()
                                    .adjusted(margin, margin, -margin, -margin);
            EXPECT_TRUE(view->viewport()->rect().contains(drawn))
                << text->toPlainText().toStdString() << " is cut at the chart's edge: " << drawn.x()
                << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " in "
                << view->viewport()->width() << "x" << view->viewport()->height();
            // Lines broken where the room ends read as one text.
            texts << text->toPlainText().simplified();
        }
    }
    return texts;
}

// Run by the test above, once for each size, in a process of its own.
TEST(Desktop, DISABLED_ProgressViewAtThisSize) {
    const QStringList size = qEnvironmentVariable("ATPL_PROGRESS_SCREEN").split('x');
    ASSERT_EQ(size.size(), 2);
    const double scale = qEnvironmentVariableIntValue("QT_SCALE_FACTOR");
    const QSize pixels(size[0].toInt(), size[1].toInt());
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry().size() * scale, pixels);

    test::TempTree tree;
    writeTree(tree.writer());
    ProgramState state;
    test::FakeServices fakes{tree.root()};
    NoPrinter printer;
    test::RecordingHistory history;
    addHistory(history);
    test::SetWallClock wallClock;
    ui::AppController controller(state, fakes.services, printer, history, wallClock);
    controller.start();
    controller.settleHistory();

    QWidget* dialog = visibleWindow("Dialog");
    ASSERT_NE(dialog, nullptr);
    waitForFrame(dialog);
    QWidget* backdrop = visibleWindow("Form5");
    ASSERT_NE(backdrop, nullptr);
    auto* progress = backdrop->findChild<QWidget*>(QStringLiteral("Progress"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return progress != nullptr && progress->isVisible(); }, kDeadlineMs));
    QTest::qWait(200); // laid out and drawn
    const QString shots = qEnvironmentVariable("ATPL_DESKTOP_SHOTS");
    if (!shots.isEmpty()) {
        screen->grabWindow(0).save(QDir(shots).filePath(QStringLiteral("progress-%1x%2-scale%3.png")
                                                            .arg(pixels.width())
                                                            .arg(pixels.height())
                                                            .arg(scale)));
    }

    // Beside the selection window, on the screen, and using the room there is.
    const QRect view(progress->mapToGlobal(QPoint(0, 0)), progress->size());
    const QRect selection = dialog->frameGeometry();
    EXPECT_FALSE(view.intersects(selection));
    EXPECT_TRUE(screen->geometry().contains(view));
    const QRect whole = screen->geometry();
    const std::array<QRect, 4> rooms{
        QRect(QPoint(selection.right() + 1, whole.top()), whole.bottomRight()),
        QRect(whole.topLeft(), QPoint(selection.left() - 1, whole.bottom())),
        QRect(QPoint(whole.left(), selection.bottom() + 1), whole.bottomRight()),
        QRect(whole.topLeft(), QPoint(whole.right(), selection.top() - 1))};
    int room = 0;
    for (const QRect& free : rooms) {
        if (free.isValid()) {
            room = std::max(room, std::min(free.width(), 1100) * std::min(free.height(), 760));
        }
    }
    EXPECT_GE(view.width() * view.height(), room / 2)
        << view.width() << "x" << view.height() << " of " << room;

    // Every label shows its text whole, inside the view.
    for (QLabel* label : progress->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) {
            continue;
        }
        SCOPED_TRACE(label->text().toStdString());
        const bool fits = label->wordWrap()
                              ? label->heightForWidth(label->width()) <= label->height()
                              : label->sizeHint().width() <= label->width();
        EXPECT_TRUE(fits) << label->width() << "x" << label->height();
        EXPECT_TRUE(
            progress->rect().contains(QRect(label->mapTo(progress, QPoint(0, 0)), label->size())));
    }
    // The legend names every test whole.
    auto* legend = progress->findChild<QLabel*>(QStringLiteral("Legend"));
    ASSERT_NE(legend, nullptr);
    QTextDocument legendText;
    legendText.setHtml(legend->text());
    const QString legendShown = legendText.toPlainText().replace(QChar(0xa0), ' ');
    for (const char* test :
         {"Charts (Navigation)", "Radio Navigation Aids and Procedures (Radio Navigation)"}) {
        EXPECT_TRUE(legendShown.contains(QLatin1String(test))) << legendShown.toStdString();
    }
    // No chart cuts a title or a label short; every area is named with its value.
    auto* percentages = progress->findChild<QChartView*>(QStringLiteral("Percentages"));
    auto* areas = progress->findChild<QChartView*>(QStringLiteral("Areas"));
    ASSERT_NE(percentages, nullptr);
    ASSERT_NE(areas, nullptr);
    for (QChartView* chart : {percentages, areas}) {
        if (!chart->isVisible()) {
            continue;
        }
        SCOPED_TRACE(chart->objectName().toStdString());
        const QStringList texts = chartTexts(chart);
        EXPECT_FALSE(texts.isEmpty());
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
                << text.toStdString();
        }
    }
    // Where the view is too narrow for the chart, the areas are told in words.
    auto* inWords = progress->findChild<QLabel*>(QStringLiteral("AreasInWords"));
    ASSERT_NE(inWords, nullptr);
    QTextDocument wordsText;
    wordsText.setHtml(inWords->text());
    const QString areaTexts =
        areas->isVisible() ? chartTexts(areas).join('\n') : wordsText.toPlainText().simplified();
    for (const char* area : {"General Navigation", "Radio Navigation Aids", "Meteorology"}) {
        EXPECT_TRUE(areaTexts.contains(QLatin1String(area))) << areaTexts.toStdString();
    }
    EXPECT_TRUE(areaTexts.contains(QStringLiteral("0 % of"))) << areaTexts.toStdString();
}

} // namespace
} // namespace atpl

int main(int argc, char** argv) {
    const char* display = std::getenv("ATPL_TEST_DISPLAY");
    if (display == nullptr || *display == '\0') {
        if (atpl::test::underCi()) {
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
