// Finishing the exam: the clock that runs it out, the decision of Finish
// (before Start, with tags left, after the time is up, or asking to confirm)
// and "Cancel all Tags". Changes ExamSession only; the exam window renders
// what these return.
#pragma once

#include "common/records.h"
#include "exam/exam_session.h"

#include <string>
#include <vector>

namespace atpl {

// ---- The clock ----

inline constexpr int kClockIntervalMs = 7500;
inline constexpr double kMinutesPerTick = 0.125;
inline constexpr const char* kTimeIsUp =
    "Your alotted time is ended, please press 'Finish' to see your result";

struct ClockTick {
    bool timeUp = false;
    std::string minutesText;
    /// Percentage of the allotted time used (not set when the time is up).
    float progress = 0;
    bool showWarning = false;
};

/// One tick of the exam clock.
ClockTick TickExamClock(ExamSession& session);

/// The remaining minutes rounded to one decimal place, halves to even, in
/// its shortest text: 119.875 -> "119.9", 119.0 -> "119".
std::string RemainingMinutesText(const ExamSession& session);

// ---- Finishing ----

inline constexpr const char* kClickStartFirst =
    " Click Start and answer questions before clicking Finish.";
inline constexpr const char* kTaggedQuestionsLeft =
    "There is one or more 'tagged' questions still in the list. To continue with the test, click "
    "'Revert to Test'. To remove all tags, click 'Cancel all Tags'.";

enum class FinishStep {
    NotStarted,   // message kClickStartFirst
    TagsLeft,     // the tags-left confirmation with kTaggedQuestionsLeft
    MarkNow,      // the time is up: stop the clock and mark
    AskToConfirm, // the finish confirmation with the remaining minutes
};

struct FinishDecision {
    FinishStep step = FinishStep::NotStarted;
    std::string text;
};

/// RequestFinish's decision.
FinishDecision DecideFinish(const ExamSession& session);

/// "Cancel all Tags": removes every tag; the boxes to restore to their plain look.
std::vector<BoxPaint> CancelAllTags(ExamSession& session);

} // namespace atpl
