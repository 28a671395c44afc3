// Whole sessions with a school's results server in memory: each finished test
// reaches it once, as marked last, under the candidate's name; the result
// window is up while the server still holds the send; and the small window
// that asks for the name.
#include "app/app_controller.h"
#include "app/candidate_name_window.h"
#include "app/results_sender.h"
#include "history/sqlite_history.h"
#include "support/app_session.h"
#include "support/fake_results_server.h"
#include "support/fakes.h"
#include "support/widgets.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace atpl {
namespace {

using namespace std::chrono_literals;
using test::child;
using test::click;
using test::flushDeletes;
using test::shownWindow;

class ResultsSession : public ::testing::Test {
protected:
    ResultsSession() {
        test::writeSessionTree(tree.writer());
        history.queueForServer(true);
    }
    ~ResultsSession() override {
        server.release();
        controller.reset();
        flushDeletes();
        sender.reset();
    }

    void start() {
        sender = std::make_unique<app::ResultsSender>(
            std::make_unique<SqliteOutbox>(path), [this] { return server.make(); }, who,
            [](const std::string&) {});
        controller =
            std::make_unique<ui::AppController>(state, fakes.services, printer, history, wallClock);
        controller->afterEachKeep([this] { sender->wake(); });
        controller->start();
        controller->settleHistory();
    }

    void takeClouds(int correct) {
        test::pickSessionTest("Clouds");
        if (test::startAndAnswerRight(correct)) {
            finish();
        }
    }

    void finish() { test::getResult(); }

    void end() { test::endResult(*controller); }

    test::TempTree tree;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("history.sqlite"));
    SqliteHistory history{path};
    ProgramState state;
    test::FakeServices fakes{tree.root()};
    test::RecordingPrinter printer;
    test::SetWallClock wallClock;
    test::FakeResultsServer server;
    CandidateIdentity who{QStringLiteral("Ann Lee"), QStringLiteral("17")};
    std::unique_ptr<app::ResultsSender> sender;
    std::unique_ptr<ui::AppController> controller;
};

TEST_F(ResultsSession, EachFinishedTestArrivesOnceAsMarkedLast) {
    start();
    takeClouds(12);
    ASSERT_NE(shownWindow("Form2"), nullptr);
    controller->settleHistory();
    ASSERT_TRUE(sender->settle(10s));
    end();
    takeClouds(3);
    controller->settleHistory();
    ASSERT_TRUE(sender->settle(10s));
    end();

    const std::vector<Attempt> kept = history.attempts(QString(), 10);
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(server.stored(),
              (std::set<std::pair<QString, int>>{{kept[0].uid, 0}, {kept[1].uid, 0}}));
    for (const auto& sent : server.sent()) {
        EXPECT_EQ(sent.who, who);
    }
    EXPECT_EQ(server.sent().size(), 2U);
    EXPECT_TRUE(SqliteOutbox(path).waiting().empty());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(ResultsSession, TheResultWindowIsUpWhileTheServerHoldsTheSend) {
    server.hold();
    start();
    takeClouds(2);
    controller->settleHistory(); // kept; the send is held on the sender's own thread
    ASSERT_TRUE(server.waitUntilHolding(10s));
    QWidget* form2 = shownWindow("Form2");
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(child<QLabel>(form2, "Label13")->text(), "Failed");
    end();
    EXPECT_NE(shownWindow("Dialog"), nullptr);
    EXPECT_EQ(SqliteOutbox(path).waiting().size(), 1U);

    server.release();
    ASSERT_TRUE(sender->settle(10s));
    EXPECT_TRUE(SqliteOutbox(path).waiting().empty());
    EXPECT_EQ(server.stored().size(), 1U);
}

TEST(CandidateNameWindow, OffersOkOnceANameIsGivenAndFitsASmallScreen) {
    app::CandidateNameWindow window({QString(), QStringLiteral("17")});
    window.show();
    EXPECT_EQ(window.objectName(), "CandidateName");
    EXPECT_EQ(window.windowTitle(), "ATPL Theory Practice");
    auto* buttons = window.findChild<QDialogButtonBox*>(QStringLiteral("Buttons"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("NameField"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("   "));
    EXPECT_FALSE(ok->isEnabled());
    name->setText(QStringLiteral("  Ann   Lee "));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(window.identity(), (CandidateIdentity{"Ann Lee", "17"}));
    ok->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // 1024x768 at twice the usual scale leaves 512x384.
    EXPECT_LE(window.sizeHint().width(), 512);
    EXPECT_LE(window.sizeHint().height(), 384);
}

} // namespace
} // namespace atpl
