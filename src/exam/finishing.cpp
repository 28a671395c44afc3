/*
 * Keeps the exam clock and decides what Get Result does. TickExamClock runs once per timer tick:
 * it credits the tick to the question on screen and advances elapsedMinutes. It then sets timeUp,
 * computes the progress and the remaining-minutes text, and raises the remaining-time warning
 * once. DecideFinish checks, in order, that the exam has started, that no tag is left and whether
 * the time is up. CancelAllTags lets finishing go ahead by clearing every tag and returning the
 * boxes to repaint.
 */
#include "exam/finishing.h"

#include "common/numbers.h"

#include <cmath>

namespace atpl {

double AllottedMinutes(const ExamSession& session) {
    // For example, 30 points gives 60 minutes.
    return 2.0 * session.totalPoints;
}

std::string RemainingMinutesText(const ExamSession& session) {
    return oneDecimalText(AllottedMinutes(session) - session.elapsedMinutes);
}

ClockTick TickExamClock(ExamSession& session) {
    // The tick's time goes to the question on screen while it ran.
    if (session.elapsedMinutes < AllottedMinutes(session) && session.shown >= 0 &&
        session.shown < kMaxPositions) {
        // Time is credited only while the allotted time lasts and only to a valid shown position.
        session.secondsShown[static_cast<std::size_t>(session.shown)] += kMinutesPerTick * 60.0;
    }
    session.elapsedMinutes += kMinutesPerTick;
    ClockTick tick;
    const double allotted = AllottedMinutes(session);
    // With zero points the allotted time is 0, so this returns before the division below.
    if (session.elapsedMinutes >= allotted) {
        session.timeUp = 1;
        tick.timeUp = true;
        // Built from a character, not assigned from "0": GCC 12 at -O3 warns falsely
        // (-Wrestrict) about the inlined copy of a literal into a string.
        tick.minutesText = std::string(1, '0');
        return tick;
    }
    // The progress is the elapsed share of the allotted time in percent. For example, 15 minutes
    // with 30 points gives 15 * 100 / 30 / 2 = 25.
    tick.progress = static_cast<float>(session.elapsedMinutes * 100.0 /
                                       static_cast<double>(session.totalPoints) / 2.0);
    const double remaining = allotted - session.elapsedMinutes;
    tick.minutesText = oneDecimalText(remaining);
    session.timeUp = 0;
    // The rounded display decides: 5.125 shows 5.1 and gives no warning yet.
    const double remainingTenths = std::nearbyint(remaining * 10.0);
    // The warning appears once, when the shown remaining time is 5.0 or less.
    if (remainingTenths <= 50.0 && !warningWasShown(session)) {
        tick.showWarning = true;
        session.warningShown = 1;
    }
    return tick;
}

FinishDecision DecideFinish(const ExamSession& session) {
    if (!hasStarted(session)) {
        return {FinishStep::NotStarted, kClickStartFirst};
    }
    // Tags are checked before the time, so a tagged question still blocks finishing when the time
    // is up.
    for (std::int16_t state : session.tagState) {
        if (state == kTagged) {
            return {FinishStep::TagsLeft, kTaggedQuestionsLeft};
        }
    }
    if (isTimeUp(session)) {
        return {FinishStep::MarkNow, {}};
    }
    return {FinishStep::AskToConfirm,
            "You Still have " + RemainingMinutesText(session) +
                " minutes of your alotted time to go. To continue with the test, click 'Revert to "
                "Test', to proceed to the result, click 'Get Result'. "};
}

std::vector<BoxPaint> CancelAllTags(ExamSession& session) {
    std::vector<BoxPaint> paints;
    // Each tagged position is untagged and reported in ascending order.
    for (int i = 0; i < kMaxPositions; ++i) {
        auto& state = session.tagState[static_cast<std::size_t>(i)];
        if (state == kTagged) {
            paints.push_back(BoxPaint{i, BoxState::Untagged});
            state = kUntagged;
        }
    }
    return paints;
}

} // namespace atpl
