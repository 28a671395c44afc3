// The shared records of the program: every window and procedure reads and
// writes these plain structs, which live in one ProgramState for the whole
// run. Texts are byte strings exactly as stored in the data files (Windows-1252);
// windows decode them for display.
//
// Owners: catalogue/ writes Catalogue and Backdrop; preparation/ writes
// TestDefinition, BankIndex, DisabledList, LevelPool, SelectionTotals and
// PreparedTest; content/ writes QuestionContent and FigureViewer; exam/ writes
// ExamSession; results/ writes TestResult (and resets every record but
// FigureViewer at "End"); review/ writes ReviewSelection and ReviewContent.
// Another folder that changes a record at its moment calls its owner's
// procedure (ClearBankIndexLists, ReadFigureList, RestoreListedFigures,
// LoadFigure, RecordWorkPath, RecordScreenWidth). The one outside writer is preparation/, which
// sets ExamSession.elapsedMinutes to 0 when a test is prepared.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace atpl {

/// A test has at most 101 questions: positions 0..100.
inline constexpr int kMaxPositions = 101;

struct Catalogue {
    std::array<std::string, 201> areas{};
    std::array<std::string, 201> tests{};
};

struct Backdrop {
    std::int16_t width = 0;
    std::int16_t height = 0;
};

struct TestDefinition {
    std::string label;
    std::string highPercent;
    std::string mediumPercent;
    std::string lowPercent;
    std::string lengthCode;
    std::int16_t passMark = 0;
    std::int16_t lengthIndex = 0;
    std::int16_t minutes = 0;
};

struct BankIndex {
    std::array<std::int16_t, 2001> key{};
    std::array<std::string, 2001> bank{};
    std::array<std::int16_t, 2001> number{};
    std::array<std::int16_t, 2001> extra{};
    std::array<std::string, 1501> level{};
    std::array<std::string, 1501> points{};
};

struct DisabledList {
    std::array<std::int16_t, 1501> number{};
    std::array<std::string, 1501> bank{};
};

/// Candidates of one level and the pool indexes drawn from them.
struct LevelPool {
    std::array<std::string, 501> level{};
    std::array<std::string, 501> points{};
    std::array<std::string, 501> bank{};
    std::array<std::int16_t, 501> questionNumber{};
    std::int16_t count = 0;
    std::array<std::int16_t, 101> draws{};
    std::int16_t duplicates = 0;
};

struct LevelTotals {
    std::int16_t total = 0; // points of the whole index at this level
    double target = 0;
    double runningSum = 0;
    double overshoot = 0;
    double picks = 0;
};

struct SelectionTotals {
    LevelTotals high;
    LevelTotals medium;
    LevelTotals low;
    double pointsTarget = 0;
};

struct LevelPools {
    LevelPool high;
    LevelPool medium;
    LevelPool low;
};

struct PreparedTest {
    std::array<std::string, kMaxPositions> level{};
    std::array<std::string, kMaxPositions> points{};
    std::array<std::string, kMaxPositions> bank{};
    std::array<std::int16_t, kMaxPositions> questionNumber{};
    std::string area;
    std::int16_t lastIndex = 0;
    double removedCount = 0;
};

struct QuestionContent {
    std::array<std::string, 1501> questionText{};
    std::array<std::string, 1501> answerA{};
    std::array<std::string, 1501> answerB{};
    std::array<std::string, 1501> answerC{};
    std::array<std::string, 1501> answerD{};
    std::array<std::string, 1501> correctLetter{};
    /// Paths of the six files of the position being read (question, a, b, c, d, correct).
    std::array<std::string, 6> workPaths{};
};

struct ExamSession {
    std::int16_t current = 0;
    std::int16_t shown = 0;
    std::array<std::string, kMaxPositions> answerGiven{};
    /// 9 = tagged; any other value = not tagged. Covers every position of a test.
    std::array<std::int16_t, kMaxPositions> tagState{};
    std::array<std::string, 501> shownCorrectLetter{};
    std::int16_t started = 0;
    std::int16_t flashPhase = 0;
    std::int32_t totalPoints = 0;
    std::int32_t screenWidth = 0;
    double elapsedMinutes = 0;
    /// Seconds of the exam clock each position was on screen, up to the time
    /// allotted.
    std::array<double, kMaxPositions> secondsShown{};
    std::int16_t timeUp = 0;
    std::int16_t warningShown = 0;
};

/// The figure list a chosen figure comes from; FigureViewer.listKind keeps it
/// as 1 (the question's) or 0 (the answers').
enum class FigureList : std::int16_t { Answers = 0, Question = 1 };

struct FigureViewer {
    std::array<std::string, 501> questionFigures{};
    std::string selectedIndex;
    std::array<std::string, 501> answerFigures{};
    std::int16_t listKind = 0;
};

struct TestResult {
    std::array<std::string, 501> outcome{};
    std::array<std::string, kMaxPositions> answerGiven{};
    std::array<std::string, 501> correctLetter{};
    std::int16_t questionCount = 0;
    std::int16_t marks = 0;
    std::array<std::string, 501> areaOfKnowledge{};
    std::string areaText;
    std::int16_t page = 0;
    std::int16_t thirdPagePending = 0;
};

struct ReviewSelection {
    std::int16_t row = 0;
    std::int16_t questionIndex = 0;
};

struct ReviewContent {
    std::string questionText;
    std::string answerA;
    std::string answerB;
    std::string answerC;
    std::string answerD;
    std::string comments;
};

// The yes-or-no fields of the records hold 1 for yes and 0 for no; they are
// read through these.

/// Start has been clicked.
[[nodiscard]] inline bool hasStarted(const ExamSession& session) {
    return session.started == 1;
}
/// The clock has run out.
[[nodiscard]] inline bool isTimeUp(const ExamSession& session) {
    return session.timeUp == 1;
}
/// The five-minute warning has been shown for this exam.
[[nodiscard]] inline bool warningWasShown(const ExamSession& session) {
    return session.warningShown == 1;
}
/// The flashing Start button shows its bright face.
[[nodiscard]] inline bool isBrightPhase(const ExamSession& session) {
    return session.flashPhase == 1;
}
/// The next "Next Page" shows the third result page.
[[nodiscard]] inline bool thirdPageIsPending(const TestResult& result) {
    return result.thirdPagePending == 1;
}
/// The list the figure last chosen came from.
[[nodiscard]] inline FigureList chosenList(const FigureViewer& viewer) {
    return viewer.listKind == 1 ? FigureList::Question : FigureList::Answers;
}

/// Everything the program remembers during a run. One instance, passed by reference.
struct ProgramState {
    Catalogue catalogue;
    Backdrop backdrop;
    TestDefinition testDefinition;
    BankIndex bankIndex;
    DisabledList disabledList;
    LevelPools pools;
    SelectionTotals selection;
    PreparedTest preparedTest;
    QuestionContent content;
    ExamSession exam;
    FigureViewer figures;
    TestResult result;
    ReviewSelection reviewSelection;
    ReviewContent reviewContent;
};

} // namespace atpl
