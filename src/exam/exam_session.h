// The exam: loading a prepared test into the session, drawing the current
// question with its answers in their drawn places, answering, navigating and
// tagging (the clock and finishing are in finishing.h). Owns ExamSession; reads PreparedTest,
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

/// Question-number boxes of the exam window; positions beyond them have no box.
inline constexpr int kNumberBoxes = 96;
/// Boxes that carry a designed number ("1" to "75").
inline constexpr int kNumberedBoxes = 75;

inline constexpr std::int16_t kTagged = 9;
inline constexpr std::int16_t kUntagged = 8;

inline constexpr int kFlashIntervalMs = 300;

inline constexpr const char* kPleaseClickStart = "Please click 'Start' to proceed.";
inline constexpr const char* kAlreadyStarted = "The exam has already started ";

/// The width of the screen's work area in twips, as the exam and result
/// windows read it when they load.
void RecordScreenWidth(ExamSession& session, std::int32_t width);

// ---- Loading the exam window ----

/// The exam window's load on the records, once the window has fitted itself
/// to the screen: Start waits and flashes from its first phase, the points
/// are totalled, the question content is loaded, the answers get their drawn
/// places and the first question becomes current. A DataError from reading
/// the content comes out before any answer place is drawn.
void LoadExam(ProgramState& state, const DataRoot& root, RandomSource& random);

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
/// The minutes the candidate has for the test: two for every point.
double AllottedMinutes(const ExamSession& session);

/// Whether the number box of position box stands for a question of the test
/// (enabled at load).
bool NumberBoxInTest(const QuestionContent& content, int box);

/// The designed text of the number box of position box: "1" to "75", empty
/// beyond.
std::string DesignedBoxText(int box);

// ---- Question display ----

struct QuestionDisplay {
    /// False for a position without a question: the answer colours stay as they were.
    bool recolour = false;
    /// The button whose answer is recorded (0..3), or -1.
    int chosen = -1;
    std::string questionText;
    /// Texts of the boxes under buttons a to d.
    std::array<std::string, 4> answers;
    /// Button c takes a click only when an answer is shown beside it.
    bool answerCEnabled = true;
    /// False when no answer is shown under d: buttons a to c get taller boxes
    /// and d is hidden.
    bool fourAnswers = true;
    std::string questionNumber;
};

/// ShowQuestion: what the window shows for the current position. Sets
/// ExamSession.shown to it.
QuestionDisplay ShowQuestion(ExamSession& session, const QuestionContent& content);

// ---- Answering, navigation and tagging ----

/// What a question-number box shows about its position. Current, Answered
/// and Unanswered are told by its background; Tagged and Untagged by its text.
enum class BoxState {
    Current,    // the question on the screen
    Answered,   // an answer is recorded (shown at once, also while current)
    Unanswered, // left without an answer, or its answer withdrawn
    Tagged,     // kept for later recall: "*" before the number, in bold
    Untagged,   // the tag taken away: the plain number
};

/// The number a box shows for position, with a "*" before it when tagged.
std::string NumberBoxText(int position, bool tagged);

/// One change to a question-number box. Positions beyond the last box have
/// no box; the window skips them.
struct BoxPaint {
    int box = 0;
    BoxState state = BoxState::Unanswered;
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

/// The two faces of the flashing Start button.
enum class StartFace {
    Steady, // also the face for good once the exam has started
    Bright,
};

/// The face of the Start button at a tick of the flashing timer.
StartFace FlashStart(ExamSession& session);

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

} // namespace atpl
