// The history in whole sessions: a test finished is kept once, the progress
// view shows beside the selection window and hides during the exam, and a
// history that cannot take the attempt costs the candidate one message after
// the result and, where the program can keep it after all, not the attempt.
#include "app/app_controller.h"
#include "history/sqlite_history.h"
#include "review/printout.h"
#include "support/app_session.h"
#include "support/fakes.h"
#include "support/history_printers.h"
#include "support/recording_history.h"
#include "support/temp_tree.h"
#include "support/widgets.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace atpl {
namespace {

using namespace std::chrono_literals;
using test::child;
using test::click;
using test::flushDeletes;
using test::shownWindow;

class NoPrinter final : public ResultPrinter {
public:
    bool print(const std::vector<PrintOperation>&) override { return false; }
};

bool progressShown() {
    QWidget* backdrop = shownWindow("Form5");
    auto* progress = backdrop != nullptr ? backdrop->findChild<QWidget*>("Progress") : nullptr;
    return progress != nullptr && progress->isVisible();
}

/// Messages that note whether the result window was up, and "Are you sure?"
/// gone, when each was shown.
class WatchingMessages final : public Messages {
public:
    void show(std::string_view text) override {
        shown.emplace_back(text);
        resultShown.push_back(shownWindow("Form2") != nullptr && shownWindow("Dialog1") == nullptr);
    }
    std::vector<std::string> shown;
    std::vector<bool> resultShown;
};

class HistorySession : public ::testing::Test {
protected:
    HistorySession() { test::writeSessionTree(tree.writer()); }
    ~HistorySession() override {
        controller.reset();
        flushDeletes();
    }

    void start(History& history) {
        controller =
            std::make_unique<ui::AppController>(state, services, printer, history, wallClock);
        controller->start();
        controller->settleHistory();
    }

    void pickClouds() { test::pickSessionTest("Clouds"); }

    /// Answers the first `correct` questions correctly, then finishes.
    void answerAndFinish(int correct) {
        if (test::startAndAnswerRight(correct)) {
            finish();
        }
    }

    void finish() {
        test::getResult();
        controller->settleHistory();
    }

    void end() { test::endResult(*controller); }

    test::TempTree tree;
    ProgramState state;
    test::FakeServices fakes{tree.root()};
    WatchingMessages messages;
    Services services{messages, fakes.programEnd, fakes.busy, fakes.random, fakes.dataRoot};
    NoPrinter printer;
    test::SetWallClock wallClock;
    std::unique_ptr<ui::AppController> controller;
};

TEST_F(HistorySession, TheHistoryIsReadOnceTheSelectionWindowIsPainted) {
    test::RecordingHistory history;
    Attempt earlier;
    earlier.primaryArea = QStringLiteral("Meteorology");
    earlier.testName = QStringLiteral("Clouds");
    earlier.finishedAt = QDateTime(QDate(2026, 11, 2), QTime(9, 0), Qt::UTC);
    history.add(earlier);
    controller = std::make_unique<ui::AppController>(state, services, printer, history, wallClock);
    controller->start();
    EXPECT_EQ(history.readCalls, 0); // the window first
    // Nobody asks for the view: it comes once the window has been painted.
    EXPECT_TRUE(test::waitUntil([] { return progressShown(); }));
    EXPECT_EQ(history.readCalls, 1);
    controller.reset(); // before the history it keeps
}

TEST_F(HistorySession, AFinishedTestIsKeptOnceAndShownBesideTheSelection) {
    test::RecordingHistory history;
    start(history);
    EXPECT_FALSE(progressShown()); // nothing kept yet: the backdrop stays plain

    pickClouds();
    wallClock.seconds = QDateTime(QDate(2026, 11, 3), QTime(9, 30, 15), Qt::UTC).toSecsSinceEpoch();
    answerAndFinish(12);
    ASSERT_NE(shownWindow("Form2"), nullptr);
    EXPECT_FALSE(progressShown());
    ASSERT_EQ(history.kept().size(), 1U);
    const Attempt kept = history.kept().front();
    EXPECT_EQ(kept.primaryArea, "Meteorology");
    EXPECT_EQ(kept.testName, "Clouds");
    EXPECT_EQ(kept.passMark, 75);
    EXPECT_EQ(kept.totalPoints, 15);
    EXPECT_EQ(kept.marks, 12);
    EXPECT_EQ(kept.percentage, 80);
    EXPECT_EQ(kept.verdict, "Passed");
    EXPECT_EQ(kept.finishedAt, QDateTime(QDate(2026, 11, 3), QTime(9, 30, 15), Qt::UTC));
    ASSERT_EQ(kept.questions.size(), 15U);
    for (std::size_t p = 0; p < kept.questions.size(); ++p) {
        const QuestionRecord& q = kept.questions[p];
        EXPECT_EQ(q.position, static_cast<int>(p));
        EXPECT_EQ(q.bank, "Met");
        EXPECT_EQ(q.areaOfKnowledge, QStringLiteral("Clouds %1").arg(q.number));
        EXPECT_EQ(q.outcome, p < 12 ? "Correct" : "No Attempt");
        // The stored answer chosen, whatever place it was shown in.
        ASSERT_TRUE(q.chosen);
        EXPECT_EQ(*q.chosen,
                  p < 12 ? QString::fromStdString(state.content.correctLetter[p]).left(1) : "");
        EXPECT_TRUE(q.seconds);
    }

    // "First Page" marks again in the result window: nothing more is kept.
    child<QPushButton>(shownWindow("Form2"), "Command4")->click();
    controller->settleHistory();
    EXPECT_EQ(history.keepCalls, 1);
    // Finishing the same exam again rewrites its attempt.
    finish();
    EXPECT_EQ(history.keepCalls, 2);
    EXPECT_EQ(history.kept().size(), 1U);

    end();
    ASSERT_NE(shownWindow("Dialog"), nullptr);
    EXPECT_TRUE(progressShown());
    pickClouds();
    EXPECT_FALSE(progressShown()); // hidden while the exam runs
    EXPECT_TRUE(messages.shown.empty());
    controller.reset(); // before the history it keeps
}

TEST_F(HistorySession, NoWindowWaitsForTheHistory) {
    // A history that takes as long as the test wants, as a file another copy
    // holds locked does.
    test::RecordingHistory history;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    history.onKeep = [released] { released.wait_for(10s); };
    start(history);
    pickClouds();
    QWidget* form1 = shownWindow("Form1");
    ASSERT_NE(form1, nullptr);
    click(child<QLabel>(form1, "Label16")); // Start
    click(child<QLabel>(form1, "Label17"));
    click(child<QPushButton>(shownWindow("Dialog1"), "OKButton")); // Get Result

    QWidget* form2 = shownWindow("Form2");
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(child<QLabel>(form2, "Label13")->text(), "Failed");
    EXPECT_EQ(shownWindow("Dialog1"), nullptr);
    EXPECT_TRUE(history.kept().empty());
    click(child<QPushButton>(form2, "Command2")); // End
    flushDeletes();
    EXPECT_NE(shownWindow("Dialog"), nullptr);

    release.set_value();
    controller->settleHistory();
    EXPECT_EQ(history.kept().size(), 1U);
    EXPECT_TRUE(progressShown());
    EXPECT_TRUE(messages.shown.empty());
    controller.reset(); // before the history it keeps
}

TEST_F(HistorySession, WithoutAHistoryNothingIsKeptOrShown) {
    NoHistory history;
    start(history);
    pickClouds();
    answerAndFinish(3);
    ASSERT_NE(shownWindow("Form2"), nullptr);
    end();
    EXPECT_FALSE(progressShown());
    EXPECT_TRUE(messages.shown.empty());
    controller.reset(); // before the history it keeps
}

TEST_F(HistorySession, AHistoryThatCannotTakeTheAttemptCostsOneMessageAfterTheResult) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> prepare;
        std::string messageStarts;
        std::string messageHas;
        std::size_t keptAtOnce;     // attempts in the file once the result is up
        std::size_t keptAfterwards; // once the file is free and the selection is back
    };
    const std::string notKept = "The result of this test was not kept in your history: ";
    const std::string held = "The result of this test is not in your history yet: ";
    const std::vector<Case> cases{
        {"damaged",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(2048, 'x'));
         },
         "The history file ", "and the result of this test starts a new history", 1, 1},
        {"folder_cannot_be_made",
         [](const QString& path) {
             QDir().rmdir(QFileInfo(path).absolutePath());
             QFile file(QFileInfo(path).absolutePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         notKept, "cannot be created", 0, 0},
        {"locked", nullptr, held, "is in use by another program", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString path = home.filePath("atpl-practice/history.sqlite");
        QDir().mkpath(QFileInfo(path).absolutePath());
        SqliteHistory history(path, 100ms);
        std::optional<QSqlDatabase> locker;
        if (c.prepare) {
            c.prepare(path);
        } else {
            Attempt earlier;
            earlier.finishedAt = QDateTime::currentDateTimeUtc();
            ASSERT_TRUE(history.keep(earlier, std::nullopt).id);
            locker = QSqlDatabase::addDatabase("QSQLITE", "locker");
            locker->setDatabaseName(path);
            ASSERT_TRUE(locker->open());
            QSqlQuery(*locker).exec("BEGIN EXCLUSIVE");
        }
        const auto keptInTheFile = [&] {
            std::size_t kept = 0;
            SqliteHistory reader(path, 100ms);
            for (const Attempt& a : reader.attempts(QString(), 0)) {
                kept += a.testName == "Clouds" || a.testName.isEmpty() ? 1 : 0;
            }
            return kept;
        };
        messages.shown.clear();
        messages.resultShown.clear();

        start(history);
        pickClouds();
        answerAndFinish(12);

        QWidget* form2 = shownWindow("Form2");
        ASSERT_NE(form2, nullptr);
        EXPECT_EQ(child<QLabel>(form2, "Label9")->text(), "12");
        EXPECT_EQ(child<QLabel>(form2, "Label12")->text(), "80");
        EXPECT_EQ(child<QLabel>(form2, "Label13")->text(), "Passed");
        ASSERT_EQ(messages.shown.size(), 1U);
        EXPECT_EQ(messages.resultShown, std::vector<bool>{true});
        EXPECT_EQ(messages.shown.front().rfind(c.messageStarts, 0), 0U) << messages.shown.front();
        EXPECT_NE(messages.shown.front().find(c.messageHas), std::string::npos)
            << messages.shown.front();
        if (!locker) {
            EXPECT_EQ(keptInTheFile(), c.keptAtOnce);
        }
        // The review and the printout go on as ever: the printer here says no.
        click(child<QPushButton>(form2, "Command1"));
        EXPECT_EQ(messages.shown.size(), 2U);

        if (locker) {
            QSqlQuery(*locker).exec("ROLLBACK");
            locker->close();
            locker.reset();
            QSqlDatabase::removeDatabase("locker");
        }
        end();
        EXPECT_NE(shownWindow("Dialog"), nullptr);
        EXPECT_EQ(keptInTheFile(), c.keptAfterwards);
        controller.reset();
        flushDeletes();
    }
}

} // namespace
} // namespace atpl
