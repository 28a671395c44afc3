// The questions a candidate keeps missing, in a whole session: missed in a
// test, listed beside the selection window, practised in the exam window as
// any test, and gone from the list once answered right on two days; missed
// again, back on it. The days pass on the wall clock the program stamps
// every finished test with.
#include "support/app_session.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

namespace atpl {
namespace {

using test::child;
using test::click;
using test::flushDeletes;
using test::shownWindow;

class MissedSession : public ::testing::Test, public test::AppSession {
protected:
    MissedSession() : AppSession(KeepingHistory{}) {
        // Noon on a day in November, local time.
        clock.seconds =
            QDateTime(QDate(2026, 11, 2), QTime(12, 0), Qt::LocalTime).toSecsSinceEpoch();
    }

    void chooseMeteorology() {
        QWidget* dialog = shownWindow("Dialog");
        ASSERT_NE(dialog, nullptr);
        auto* combo = child<QComboBox>(dialog, "Combo1");
        test::choose(combo, combo->findText(QStringLiteral("Meteorology")));
        controller->settleHistory();
    }

    /// The entries of "Questions you keep missing", none when it is not shown.
    [[nodiscard]] QStringList listed() const {
        auto* progress = shownWindow("Form5")->findChild<QWidget*>("Progress");
        if (progress == nullptr || !progress->isVisible()) {
            return {};
        }
        auto* list = child<QListWidget>(progress, "MissedQuestions");
        auto* button = child<QPushButton>(progress, "PractiseMissed");
        EXPECT_EQ(list->isVisible(), button->isVisible());
        if (!list->isVisible()) {
            return {};
        }
        EXPECT_EQ(button->text(), "Practise these");
        QStringList entries;
        for (int i = 0; i < list->count(); ++i) {
            entries << list->item(i)->text();
        }
        return entries;
    }

    void practise() {
        click(child<QPushButton>(shownWindow("Form5")->findChild<QWidget*>("Progress"),
                                 "PractiseMissed"));
        flushDeletes();
    }

    /// Answers the first `correct` questions right, leaves the rest, finishes
    /// and ends the result window.
    void answerFinishAndEnd(int correct) {
        QWidget* form1 = shownWindow("Form1");
        ASSERT_NE(form1, nullptr);
        click(child<QLabel>(form1, "Label16")); // Start
        for (int p = 0; p < correct; ++p) {
            click(child<QPushButton>(form1, test::correctAnswerButton(*state, p)));
            click(child<QLabel>(form1, "Label21")); // Next
        }
        click(child<QLabel>(form1, "Label17"));                        // Finish
        click(child<QPushButton>(shownWindow("Dialog1"), "OKButton")); // Get Result
        controller->settleHistory();
        ASSERT_NE(shownWindow("Form2"), nullptr);
        click(child<QPushButton>(shownWindow("Form2"), "Command2")); // End
        flushDeletes();
        controller->settleHistory();
    }
};

TEST_F(MissedSession, MissedPractisedAndMasteredOnTwoDays) {
    chooseMeteorology();
    EXPECT_TRUE(listed().isEmpty());

    test::pickSessionTest("Clouds");
    answerFinishAndEnd(0);
    std::set<int> missedFirst;
    const Attempt first = history.kept().back();
    for (const QuestionRecord& question : first.questions) {
        missedFirst.insert(question.number);
    }
    ASSERT_EQ(missedFirst.size(), 15U);
    chooseMeteorology();
    QStringList entries = listed();
    ASSERT_EQ(entries.size(), 15);
    for (const QString& entry : entries) {
        // The first line of the question as the candidate reads it.
        const int number = entry.section(' ', 1, 1).section('\n', 0, 0).toInt();
        EXPECT_TRUE(missedFirst.contains(number)) << entry.toStdString();
        EXPECT_TRUE(entry.startsWith(QStringLiteral("Question %1\nMissed 1 of 1 times \u00B7 "
                                                    "Clouds %1 \u00B7 last ")
                                         .arg(number)))
            << entry.toStdString();
    }

    // Practised in the exam window like any test, and kept as practice.
    for (int day = 0; day < 2; ++day) {
        SCOPED_TRACE(day);
        practise();
        QWidget* form1 = shownWindow("Form1");
        ASSERT_NE(form1, nullptr);
        EXPECT_EQ(child<QLineEdit>(form1, "Text2")->text(), "Missed questions: Meteorology");
        EXPECT_EQ(child<QLabel>(form1, "Label5")->text(), "30"); // 15 points
        answerFinishAndEnd(15);
        const Attempt practice = history.kept().back();
        EXPECT_TRUE(practice.practice);
        EXPECT_EQ(practice.testName, "Missed questions: Meteorology");
        EXPECT_EQ(practice.passMark, 75);
        EXPECT_EQ(practice.percentage, 100);
        chooseMeteorology();
        if (day == 0) {
            // Right on one day only: still listed.
            entries = listed();
            ASSERT_EQ(entries.size(), 15);
            EXPECT_TRUE(entries.front().contains("Missed 1 of 2 times"))
                << entries.front().toStdString();
            // The next practice is a day later.
            clock.seconds += 24 * 3600;
        }
    }
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(history.kept().size(), 3U);

    // Missed again, a question comes back, ahead of those missed once.
    test::pickSessionTest("Clouds");
    answerFinishAndEnd(0);
    int again = 0;
    const Attempt missedAgain = history.kept().back();
    for (const QuestionRecord& question : missedAgain.questions) {
        again += missedFirst.contains(question.number) ? 1 : 0;
    }
    chooseMeteorology();
    entries = listed();
    ASSERT_EQ(entries.size(), 15);
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].contains("Missed 2 of 4 times"), i < again)
            << i << " " << entries[i].toStdString();
    }
}

TEST_F(MissedSession, DisabledQuestionsLeaveTheList) {
    test::pickSessionTest("Clouds");
    answerFinishAndEnd(0);
    std::vector<std::pair<int, std::string>> missed;
    const Attempt first = history.kept().back();
    for (const QuestionRecord& question : first.questions) {
        missed.emplace_back(question.number, "Met");
    }
    ASSERT_EQ(missed.size(), 15U);

    // Two disabled by the bank's maintainer: neither is listed any more.
    tree.writer().writeDisabled({missed[0], missed[1]});
    chooseMeteorology();
    const QStringList entries = listed();
    ASSERT_EQ(entries.size(), 13);
    for (const QString& entry : entries) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(entry.startsWith(QStringLiteral("Question %1\n").arg(missed[i].first)))
                << entry.toStdString();
        }
    }

    // Every one disabled: nothing is left to practise, and nothing offers it.
    tree.writer().writeDisabled(missed);
    chooseMeteorology();
    EXPECT_TRUE(listed().isEmpty());
}

} // namespace
} // namespace atpl
