// The exam: loading a prepared test into the session, drawing the current
// question with its answers in their drawn places, answering, navigating,
// tagging, the clock and finishing. Owns ExamSession; reads PreparedTest,
// QuestionContent and the figure lists of content/. The functions here change
// the records and return small values that the exam window renders.
#pragma once

#include "common/records.h"
#include "content/figures.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atpl {

class DataRoot;
class RandomSource;

/// Question-number boxes Text7(0..95); positions beyond them have no box.
inline constexpr int kNumberBoxes = 96;
/// Boxes that carry a designed number ("1" to "75").
inline constexpr int kNumberedBoxes = 75;

inline constexpr std::int16_t kTagged = 9;
inline constexpr std::int16_t kUntagged = 8;

// Colours of the exam window, 0x00BBGGRR; 0x8000000n are system colours.
inline constexpr std::uint32_t kCurrentBack = 0xFFFF00;
inline constexpr std::uint32_t kAnsweredBack = 0x00FF00;
inline constexpr std::uint32_t kUnansweredBack = 0x80000005;
inline constexpr std::uint32_t kTaggedText = 0x0000C0;
inline constexpr std::uint32_t kPlainText = 0x000000;
inline constexpr std::uint32_t kChosenAnswerText = 0xFF0000;
inline constexpr std::uint32_t kChosenAnswerBack = 0x00FF00;
inline constexpr std::uint32_t kAnswerText = 0x80000012;
inline constexpr std::uint32_t kAnswerBack = 0xFFFFFF;
inline constexpr std::uint32_t kStartSteady = 0x00C000;
inline constexpr std::uint32_t kStartBright = 0x00FF00;

inline constexpr const char* kPleaseClickStart = "Please click 'Start' to proceed.";
inline constexpr const char* kAlreadyStarted = "The exam has already started ";

// ---- Loading the exam window ----

/// Sums the points of every position of the test into ExamSession.totalPoints,
/// rounding the running sum to a whole number (halves to even) after each
/// addition, and empties the work lists 0..500 of BankIndex that the next
/// preparation relies on. A points text that is not a number is a DataError.
void TotalPoints(ProgramState& state);

/// Draws for every question the button under which its correct answer is
/// shown: a to d for four answers, a to c when answer d is empty. The
/// generator is re-seeded from the clock before every draw.
void ShuffleAnswers(ProgramState& state, RandomSource& random);

/// The minutes shown before the start: 2 x totalPoints.
std::string AllottedMinutesText(const ExamSession& session);

/// Whether Text7(box) stands for a question of the test (enabled at load).
bool NumberBoxInTest(const QuestionContent& content, int box);

/// The designed text of Text7(box): "1" to "75", empty beyond.
std::string DesignedBoxText(int box);

// ---- Question display ----

/// The stored letter shown under each button a to d: the correct letter C and
/// the drawn letter S change places, every other letter stays. A letter that
/// is not a to d on either side leaves every answer in its stored place, so
/// every box is always written.
std::array<char, 4> AnswerPlacement(std::string_view correctLetter,
                                    std::string_view shownCorrectLetter);

struct AnswerLayout {
    bool fourAnswers = true;
    int box2Height = 975;
    int box3Top = 4560;
    int box3Height = 975;
    int box4Top = 5520;
    int box4Height = 975;
    int command1Height = 975;
    int command2Top = 4560;
    int command2Height = 975;
    int command3Top = 5520;
    int command3Height = 975;
};

/// Three answers get taller boxes and buttons a to c; four the designed ones.
AnswerLayout LayoutFor(bool fourAnswers);

struct QuestionDisplay {
    /// False for a position without a question: the answer colours stay as they were.
    bool recolour = false;
    /// The button whose answer is recorded (0..3), or -1.
    int chosen = -1;
    std::string questionText;
    /// Texts of the boxes under buttons a to d.
    std::array<std::string, 4> answers;
    bool command3Enabled = true;
    AnswerLayout layout;
    std::string questionNumber;
};

/// ShowQuestion: what the window shows for the current position. Sets
/// ExamSession.shown to it.
QuestionDisplay ShowQuestion(ExamSession& session, const QuestionContent& content);

// ---- Answering, navigation and tagging ----

struct NumberBoxLook {
    std::string text;
    bool bold = false;
    std::uint32_t foreColor = kPlainText;
};

/// Text, weight and colour of the box of position i with or without a tag.
NumberBoxLook TagLook(int position, bool tagged);

/// One change to a question-number box. Positions beyond Text7(95) have no
/// box; the window skips them.
struct BoxPaint {
    int box = 0;
    std::optional<std::uint32_t> back;
    std::optional<NumberBoxLook> look;
};

/// What a click changes on the window: the figure list of the new current
/// question, the number boxes in the order listed, and the question.
struct ExamUpdate {
    bool refillFigures = false;
    std::vector<BoxPaint> boxes;
    std::optional<QuestionDisplay> question;
};

/// Start: nothing when the exam has already started (the window says so).
std::optional<ExamUpdate> StartExam(ExamSession& session, const QuestionContent& content);

/// Background of the Start labels at a tick of the flashing timer.
std::uint32_t FlashStart(ExamSession& session);

/// An answer button (letter 'a' to 'd'): records the letter, or withdraws
/// whatever answer is recorded.
ExamUpdate AnswerButton(ExamSession& session, const QuestionContent& content, char letter);

/// Previous: nothing at the first question.
ExamUpdate PreviousQuestion(ExamSession& session, const QuestionContent& content);

/// Next: nothing at the last question.
ExamUpdate NextQuestion(ExamSession& session, const QuestionContent& content);

/// A click on the question-number box of position box.
ExamUpdate NumberBoxClick(ExamSession& session, const QuestionContent& content, int box);

/// Tag / Clear: tags the current question or takes its tag away.
ExamUpdate TagClear(ExamSession& session);

/// The figure list of the current question, read into FigureViewer.questionFigures.
FigureListResult FillFigureList(ProgramState& state, const DataRoot& root);

// ---- The clock ----

inline constexpr int kClockIntervalMs = 7500;
inline constexpr int kFlashIntervalMs = 300;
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

/// One tick of Timer1.
ClockTick Timer1Tick(ExamSession& session);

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
    TagsLeft,     // Dialog2 with kTaggedQuestionsLeft
    MarkNow,      // the time is up: stop the clock and mark
    AskToConfirm, // Dialog1 with the remaining minutes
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
