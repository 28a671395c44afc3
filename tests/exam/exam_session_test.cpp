/*
 * Tests the exam logic against a `ProgramState` or a bare `ExamSession`, with no screen involved.
 * Answer shuffling and placement decide which stored answer sits under each button, and
 * `ShowQuestion` turns that placement into display text. Answering, tagging and navigation return
 * box repaints for the screen to apply. The clock tests drive `TickExamClock` one 7.5-second tick
 * at a time, and `DecideFinish` turns the start, tag and time state into the next step. Most
 * fixture tests call `makeTest`, and `start` where the exam must be running, before acting.
 */
#include "common/errors.h"
#include "content/question_content.h"
#include "exam/exam_session.h"
#include "exam/finishing.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace atpl {
namespace {

// Lets int loop counters and positions index the state's containers without an implicit sign
// conversion.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Copies the four placement letters into a string, so a whole permutation compares in one
// expectation.
std::string placed(const std::array<char, 4>& placement) {
    return {placement.begin(), placement.end()};
}

TEST(AnswerPlacement, SwapsTheCorrectAnswerUnderTheDrawnButton) {
    struct Case {
        const char* name;
        const char* correct;
        const char* shown;
        const char* expected; // stored letter under buttons a to d
    };
    // Only the correct and drawn letters trade places. For correct b drawn d, the result is
    // a,d,c,b: button b holds stored d and button d holds stored b. A correct letter carrying a
    // line break, and an empty draw, both leave the identity order.
    const Case cases[] = {
        {"same letter", "c", "c", "abcd"},
        {"b shown under d", "b", "d", "adcb"},
        {"d shown under a", "d", "a", "dbca"},
        {"three answers, a under c", "a", "c", "cbad"},
        {"correct letter with a line break", "a\r\n", "b", "abcd"},
        {"nothing drawn", "b", "", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placed(AnswerPlacement(c.correct, c.shown)), c.expected);
    }
}

// Fixture sharing one `ProgramState`; each test fills it through `makeTest` before exercising the
// exam functions.
class ExamLogic : public ::testing::Test {
protected:
    // A test of n questions; question i has answers "Ai".."Di" and correct letter a.
    void makeTest(int n, bool fourAnswers = true) {
        for (int i = 0; i < n; ++i) {
            const std::string k = std::to_string(i);
            state.preparedTest.level[at(i)] = "Medium";
            state.preparedTest.points[at(i)] = "1";
            state.content.questionText[at(i)] = "Q" + k;
            state.content.answerA[at(i)] = "A" + k;
            state.content.answerB[at(i)] = "B" + k;
            state.content.answerC[at(i)] = "C" + k;
            // An empty D text makes a three-answer question.
            state.content.answerD[at(i)] = fourAnswers ? "D" + k : "";
            state.content.correctLetter[at(i)] = "a";
            // The drawn letter matches the correct one, so each placement starts as the identity
            // until a test changes it.
            state.exam.shownCorrectLetter[at(i)] = "a";
        }
    }
    // `ASSERT` stops the test if the exam fails to start. `StartExam` gives no value on a second
    // start.
    void start() { ASSERT_TRUE(StartExam(state.exam, state.content).has_value()); }
    ProgramState state;
};

TEST_F(ExamLogic, ShowQuestionPlacesAnswersColoursAndLayout) {
    makeTest(2);
    state.content.answerD[1].clear();
    state.content.correctLetter[0] = "b";
    // Correct b drawn under d puts stored answer D0 under button b and B0 under button d. The
    // given answer c stays at index 2.
    state.exam.shownCorrectLetter[0] = "d";
    state.exam.answerGiven[0] = "c";

    QuestionDisplay four = ShowQuestion(state.exam, state.content);
    EXPECT_TRUE(four.recolour);
    EXPECT_EQ(four.chosen, 2);
    EXPECT_EQ(four.questionText, "Q0");
    EXPECT_EQ(four.answers, (std::array<std::string, 4>{"A0", "D0", "C0", "B0"}));
    EXPECT_TRUE(four.fourAnswers);
    EXPECT_EQ(four.questionNumber, "1");

    state.exam.current = 1;
    // Correct a drawn under c swaps A1 and C1. The empty D slot stays last, with C still enabled.
    state.exam.shownCorrectLetter[1] = "c";
    QuestionDisplay three = ShowQuestion(state.exam, state.content);
    EXPECT_EQ(three.chosen, -1);
    EXPECT_EQ(three.answers, (std::array<std::string, 4>{"C1", "B1", "A1", ""}));
    EXPECT_TRUE(three.answerCEnabled);
    EXPECT_FALSE(three.fourAnswers);
    // `ShowQuestion` records the displayed position in `shown`. `questionNumber` counts from one.
    EXPECT_EQ(state.exam.shown, 1);
    EXPECT_EQ(three.questionNumber, "2");

    state.exam.current = 2; // the first position after the test
    QuestionDisplay none = ShowQuestion(state.exam, state.content);
    EXPECT_FALSE(none.recolour);
    EXPECT_TRUE(none.questionText.empty());
    EXPECT_FALSE(none.answerCEnabled);
}

TEST_F(ExamLogic, TotalPointsRoundsTheRunningSumHalvesToEven) {
    struct Case {
        const char* name;
        std::vector<std::string> points;
        std::int32_t total;
    };
    const Case cases[] = {
        {"forty one-point questions", std::vector<std::string>(40, "1"), 40},
        {"101 questions", std::vector<std::string>(101, "3"), 303},
        {"half rounds down to even", {"2.5"}, 2},
        {"half rounds up to even", {"1.5", "1"}, 3},
        {"each addition is rounded", {"0.5", "0.5", "0.5"}, 0},
        {"blanks around a number", {" 2 "}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramState s;
        // Entries at bank index 500 and below are emptied as work lists, while 501 survives. This
        // shows `TotalPoints` clears those lists as well as summing.
        s.bankIndex.level[500] = "High";
        s.bankIndex.points[7] = "3";
        s.bankIndex.level[501] = "Low";
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            s.preparedTest.level[i] = "Low";
            s.preparedTest.points[i] = c.points[i];
        }
        // Every addition is rounded half to even. 1.5 becomes 2, then 2 + 1 = 3, and three halves
        // stay at 0 because each 0.5 rounds back down.
        TotalPoints(s);
        EXPECT_EQ(s.exam.totalPoints, c.total);
        EXPECT_TRUE(s.bankIndex.level[500].empty());
        EXPECT_TRUE(s.bankIndex.points[7].empty());
        EXPECT_EQ(s.bankIndex.level[501], "Low"); // beyond the emptied work lists
    }
    ProgramState bad;
    bad.preparedTest.level[0] = "Low";
    bad.preparedTest.points[0] = "two";
    // Points text that does not parse as a number throws `DataError` instead of counting as zero.
    EXPECT_THROW(TotalPoints(bad), DataError);
}

TEST_F(ExamLogic, ShuffleDrawsAToDForFourAnswersAndAToCForThree) {
    makeTest(6);
    for (int i : {4, 5}) {
        state.content.answerD[at(i)].clear();
    }
    // An empty correct letter stops the shuffle at position 6, even though an answer D text
    // follows it.
    state.content.correctLetter[6] = ""; // ends the loop even with text behind it
    state.content.answerD[6] = "x";
    // The expected letters match the floor of the draw times the answer count. For example, 0.3334
    // × 3 = 1.0002 gives b. 0.99999994f is the largest float below 1, so the top draw still lands
    // on d for four answers and on c for three.
    test::ScriptedRandom random({0.0f, 0.2499f, 0.5f, 0.99999994f, 0.3334f, 0.99999994f});
    ShuffleAnswers(state, random);
    const char* expected[] = {"a", "a", "c", "d", "b", "c"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(state.exam.shownCorrectLetter[at(i)], expected[i]) << i;
    }
    EXPECT_EQ(state.exam.shownCorrectLetter[6], "");
    EXPECT_EQ(random.drawn, 6);
    // Once before the loop, once per position looked at, once more per three-answer question.
    EXPECT_EQ(random.reseeds, 1 + 7 + 2);
}

TEST_F(ExamLogic, AnsweringRecordsWithdrawsAndTakesTheTagAway) {
    makeTest(3);
    start();
    state.exam.current = 2;
    // On an untagged position, `TagClear` tags it.
    TagClear(state.exam);
    EXPECT_EQ(state.exam.tagState[2], kTagged);

    // Answering repaints two boxes, answered and untagged, and drops the tag. `chosen` is the
    // button index, so b is 1.
    ExamUpdate answered = AnswerButton(state.exam, state.content, 'b');
    EXPECT_EQ(state.exam.answerGiven[2], "b");
    ASSERT_EQ(answered.boxes.size(), 2u);
    EXPECT_EQ(answered.boxes[0].state, BoxState::Answered);
    EXPECT_EQ(answered.boxes[1].state, BoxState::Untagged);
    EXPECT_EQ(state.exam.tagState[2], kUntagged);
    EXPECT_EQ(answered.question->chosen, 1);

    // With an answer recorded, the next press clears it and repaints the box unanswered. The press
    // after that records d.
    ExamUpdate withdrawn = AnswerButton(state.exam, state.content, 'd');
    EXPECT_EQ(state.exam.answerGiven[2], "");
    EXPECT_EQ(withdrawn.boxes.at(0).state, BoxState::Unanswered);
    EXPECT_EQ(withdrawn.question->chosen, -1);
    AnswerButton(state.exam, state.content, 'd');
    EXPECT_EQ(state.exam.answerGiven[2], "d");
}

TEST_F(ExamLogic, NavigationStopsAtBothEndsAndRecoloursTheLeftBox) {
    makeTest(101);
    start();
    // At position 0, going back returns no question and leaves `current` unchanged.
    EXPECT_FALSE(PreviousQuestion(state.exam, state.content).question.has_value());
    EXPECT_EQ(state.exam.current, 0);

    state.exam.answerGiven[0] = "a";
    ExamUpdate next = NextQuestion(state.exam, state.content);
    // Moving forward repaints the box being left, here answered, then the new one as current.
    EXPECT_TRUE(next.refillFigures);
    ASSERT_EQ(next.boxes.size(), 2u);
    EXPECT_EQ(next.boxes[0].box, 0);
    EXPECT_EQ(next.boxes[0].state, BoxState::Answered);
    EXPECT_EQ(next.boxes[1].box, 1);
    EXPECT_EQ(next.boxes[1].state, BoxState::Current);

    // Clicking the box already on screen still repaints it, first from its own answer state and
    // then as current.
    ExamUpdate same = NumberBoxClick(state.exam, state.content, 1);
    EXPECT_EQ(same.boxes[0].state, BoxState::Unanswered);
    EXPECT_EQ(same.boxes[1].state, BoxState::Current);

    // A 101-question test reaches its last position and no further.
    state.exam.current = 99;
    // `shown` is set alongside `current`, as display would have left it.
    state.exam.shown = 99;
    NextQuestion(state.exam, state.content);
    EXPECT_EQ(state.exam.current, 100);
    // Position 100 is the last of 101 questions; going forward from it returns no question.
    EXPECT_FALSE(NextQuestion(state.exam, state.content).question.has_value());
    EXPECT_EQ(state.exam.current, 100);
    TagClear(state.exam);
    EXPECT_EQ(state.exam.tagState[100], kTagged);

    ExamUpdate previous = PreviousQuestion(state.exam, state.content);
    EXPECT_EQ(state.exam.current, 99);
    // The first repaint is the box being left, 100.
    EXPECT_EQ(previous.boxes[0].box, 100);
}

TEST_F(ExamLogic, TagLookAndFlashing) {
    // A tagged box gets a leading star, and boxes are numbered from one.
    EXPECT_EQ(NumberBoxText(2, true), "*3");
    EXPECT_EQ(NumberBoxText(2, false), "3");

    makeTest(1);
    // Before the start, `FlashStart` alternates Bright and Steady on each call. Once started, it
    // stays Steady.
    EXPECT_EQ(FlashStart(state.exam), StartFace::Bright);
    EXPECT_EQ(FlashStart(state.exam), StartFace::Steady);
    EXPECT_EQ(FlashStart(state.exam), StartFace::Bright);
    start();
    EXPECT_EQ(FlashStart(state.exam), StartFace::Steady);
    EXPECT_EQ(FlashStart(state.exam), StartFace::Steady);
    EXPECT_FALSE(StartExam(state.exam, state.content).has_value());
}

TEST(ExamClock, SixtyPointsCountDownWarnAndRunOut) {
    ExamSession session;
    // Each point allows two minutes, so 60 points give 120 minutes, or 960 ticks of 0.125 minutes.
    session.totalPoints = 60;
    // The display keeps one decimal, halves go to even and a trailing zero is dropped. 119.875
    // shows 119.9, 119.25 shows 119.2 and 119.0 shows 119.
    const char* firstTicks[] = {"119.9", "119.8", "119.6", "119.5",
                                "119.4", "119.2", "119.1", "119"};
    std::vector<int> warnings;
    for (int n = 1; n <= 960; ++n) {
        const ClockTick tick = TickExamClock(session);
        if (n <= 8) {
            EXPECT_EQ(tick.minutesText, firstTicks[n - 1]) << n;
        }
        if (tick.showWarning) {
            warnings.push_back(n);
        }
        if (n == 480) {
            EXPECT_FLOAT_EQ(tick.progress, 50.0f);
        }
        if (n == 959) {
            EXPECT_EQ(tick.minutesText, "0.1");
            EXPECT_FALSE(tick.timeUp);
        }
        if (n == 960) {
            EXPECT_TRUE(tick.timeUp);
            EXPECT_EQ(tick.minutesText, "0");
            EXPECT_EQ(session.timeUp, 1);
        }
    }
    // Only tick 920 warns, when exactly 5 minutes remain. Tick 919 shows 5.1.
    EXPECT_EQ(warnings, std::vector<int>{920});
    TickExamClock(session); // every later tick is time-up again
    EXPECT_EQ(session.timeUp, 1);
    // Ticks keep adding time after it is up, so 961 ticks give 120.125 minutes.
    EXPECT_DOUBLE_EQ(session.elapsedMinutes, 120.125);
}

TEST(ExamClock, EachTickGoesToTheQuestionOnScreenUntilTheTimeIsUp) {
    ExamSession session;
    session.totalPoints = 1; // two minutes: sixteen ticks
    session.shown = 0;
    for (int n = 0; n < 4; ++n) {
        TickExamClock(session);
    }
    session.shown = 100; // the last position
    for (int n = 0; n < 14; ++n) {
        TickExamClock(session); // two of them after the time is up
    }
    // Four ticks of 7.5 seconds give 30 seconds. Question 100 gets 12 ticks, including the one
    // that reaches time-up, which makes 90 seconds. The two later ticks add nothing.
    EXPECT_DOUBLE_EQ(session.secondsShown[0], 30.0);
    EXPECT_DOUBLE_EQ(session.secondsShown[100], 90.0);
    EXPECT_DOUBLE_EQ(session.secondsShown[1], 0.0);
}

TEST(ExamClock, ShortTestsWarnByTheRoundedDisplay) {
    struct Case {
        const char* name;
        std::int32_t points;
        int warningTick;
        const char* warningText;
    };
    const Case cases[] = {
        {"one point", 1, 1, "1.9"},
        {"two points", 2, 1, "3.9"},
        {"three points: 5.125 shows 5.1 and waits", 3, 8, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExamSession session;
        session.totalPoints = c.points;
        int tickNumber = 0;
        ClockTick tick;
        do {
            tick = TickExamClock(session);
            ++tickNumber;
        } while (!tick.showWarning && !tick.timeUp && tickNumber < 1000);
        EXPECT_EQ(tickNumber, c.warningTick);
        EXPECT_EQ(tick.minutesText, c.warningText);
    }
    ExamSession empty; // no points: the first tick is already time-up
    EXPECT_TRUE(TickExamClock(empty).timeUp);
}

TEST(FinishDecision, RefusesHoldsBackMarksOrAsks) {
    // 10 points with 19.875 minutes elapsed leave 0.125 minutes, which is shown as 0.1.
    const std::string confirm = "You Still have 0.1 minutes of your alotted time to go. To "
                                "continue with the test, click 'Revert to Test', to proceed to "
                                "the result, click 'Get Result'. ";
    struct Case {
        const char* name;
        std::int16_t started;
        int taggedPosition; // -1 for none
        std::int16_t timeUp;
        FinishStep step;
        std::string text;
    };
    const Case cases[] = {
        {"not started, tags and time not looked at", 0, 3, 1, FinishStep::NotStarted,
         kClickStartFirst},
        {"tagged while time remains", 1, 0, 0, FinishStep::TagsLeft, kTaggedQuestionsLeft},
        {"tagged after time is up", 1, 75, 1, FinishStep::TagsLeft, kTaggedQuestionsLeft},
        {"tagged beyond box 75", 1, 90, 0, FinishStep::TagsLeft, kTaggedQuestionsLeft},
        {"time up", 1, -1, 1, FinishStep::MarkNow, ""},
        {"one tick before the end", 1, -1, 0, FinishStep::AskToConfirm, confirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExamSession session;
        session.totalPoints = 10;
        session.elapsedMinutes = 19.875;
        session.started = c.started;
        session.timeUp = c.timeUp;
        // An untagged box never blocks finishing; only `kTagged` does.
        session.tagState[1] = kUntagged;
        if (c.taggedPosition >= 0) {
            session.tagState[at(c.taggedPosition)] = kTagged;
        }
        const FinishDecision decision = DecideFinish(session);
        EXPECT_EQ(decision.step, c.step);
        EXPECT_EQ(decision.text, c.text);
    }
    ExamSession whole;
    whole.started = 1;
    whole.totalPoints = 30;
    whole.elapsedMinutes = 48;
    // 30 points give 60 minutes, so 48 elapsed leaves 12, shown without a decimal.
    EXPECT_EQ(DecideFinish(whole).text.substr(0, 19), "You Still have 12 m");
}

TEST(FinishDecision, CancelAllTagsRestoresOnlyTaggedBoxes) {
    ExamSession session;
    session.tagState[2] = kTagged;
    session.tagState[4] = kUntagged;
    session.tagState[80] = kTagged;
    // Only boxes that were tagged get a repaint, in position order; every tag ends up untagged.
    const std::vector<BoxPaint> paints = CancelAllTags(session);
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].box, 2);
    EXPECT_EQ(paints[0].state, BoxState::Untagged);
    EXPECT_EQ(paints[1].box, 80);
    EXPECT_EQ(session.tagState[2], kUntagged);
    EXPECT_EQ(session.tagState[4], kUntagged);
    EXPECT_EQ(session.tagState[80], kUntagged);
    // A fresh session is not started, so the tag state is not looked at.
    EXPECT_EQ(DecideFinish(session).step, FinishStep::NotStarted);
}

} // namespace
} // namespace atpl
