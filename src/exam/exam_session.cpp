/*
 * Runs the exam on ExamSession and returns ExamUpdate values that the window paints. LoadExam
 * prepares everything in a fixed order: it totals the points, loads the content, draws the shown
 * letters and then makes position 0 current. Each move goes through moveTo. It paints the box
 * being left and sets current. ShowQuestion then draws that position and sets shown, which the
 * clock and the next move read. Indexes into the per-position arrays are clamped or range-checked
 * before use.
 */
#include "exam/exam_session.h"

#include "common/data_root.h"
#include "common/numbers.h"
#include "common/services.h"
#include "content/question_content.h"
#include "preparation/test_files.h"

#include <algorithm>
#include <cmath>

namespace atpl {
namespace {

// Callers pass positions that are already clamped or checked.
std::size_t at(int position) {
    return static_cast<std::size_t>(position);
}

// The current position, kept inside the per-position arrays whatever the state holds.
int currentPosition(const ExamSession& session) {
    return std::clamp<int>(session.current, 0, kMaxPositions - 1);
}

// The button 0..3 of a recorded answer "a".."d"; -1 for none.
int chosenButton(std::string_view given) {
    if (given.size() == 1 && given[0] >= 'a' && given[0] <= 'd') {
        return given[0] - 'a';
    }
    return -1;
}

int draw(RandomSource& random, int choices) {
    // The draw is the floor of next() times the number of choices, clamped into 0..choices-1. With
    // 0.6 and 3 choices, floor(1.8) = 1 gives "b".
    const auto r = static_cast<int>(std::floor(static_cast<double>(random.next()) * choices));
    return std::clamp(r, 0, choices - 1);
}

// Leaving the shown question shows at a glance whether it was answered.
BoxPaint leaveShown(const ExamSession& session) {
    const int shown = std::clamp<int>(session.shown, 0, kMaxPositions - 1);
    return BoxPaint{shown, session.answerGiven[at(shown)].empty() ? BoxState::Unanswered
                                                                  : BoxState::Answered};
}

// The box being left is painted before current changes, and Current is painted last. A click on
// the shown question's own box therefore still ends as Current.
ExamUpdate moveTo(ExamSession& session, const QuestionContent& content, int position) {
    ExamUpdate update;
    update.refillFigures = true;
    update.boxes.push_back(leaveShown(session));
    session.current = static_cast<std::int16_t>(position);
    update.question = ShowQuestion(session, content);
    update.boxes.push_back(BoxPaint{position, BoxState::Current});
    return update;
}

} // namespace

void RecordScreenWidth(ExamSession& session, std::int32_t width) {
    session.screenWidth = width;
}

void LoadExam(ProgramState& state, const DataRoot& root, RandomSource& random) {
    state.exam.flashPhase = 0;
    state.exam.started = 0;
    TotalPoints(state);
    // The content has to be loaded before ShuffleAnswers, which reads correctLetter and answerD.
    LoadQuestionContent(state, root);
    ShuffleAnswers(state, random);
    // Position 0 is made current only after the content is loaded. The time per question is zeroed
    // for the new test.
    state.exam.current = 0;
    state.exam.shown = 0;
    state.exam.secondsShown.fill(0);
}

void TotalPoints(ProgramState& state) {
    ExamSession& session = state.exam;
    session.totalPoints = 0;
    ClearBankIndexLists(state.bankIndex);
    const PreparedTest& test = state.preparedTest;
    for (int p = 0; p < kMaxPositions && !test.level[at(p)].empty(); ++p) {
        // The running sum is rounded after each addition. For example, 1.4 + 1.4 gives 1 and then
        // 2, not 3.
        session.totalPoints = roundToInt32(static_cast<double>(session.totalPoints) +
                                           strictNumber(test.points[at(p)]));
    }
}

void ShuffleAnswers(ProgramState& state, RandomSource& random) {
    const QuestionContent& content = state.content;
    random.reseed();
    for (int p = 0; p <= 500; ++p) {
        random.reseed();
        // Drawing stops at the first position with no correct letter.
        if (content.correctLetter[at(p)].empty()) {
            break;
        }
        int r = 0;
        // With answer d empty, only a to c are drawn, so the correct answer is never placed under
        // the hidden button d.
        if (!content.answerD[at(p)].empty()) {
            r = draw(random, 4);
        } else {
            random.reseed();
            r = draw(random, 3);
        }
        state.exam.shownCorrectLetter[at(p)] = std::string(1, static_cast<char>('a' + r));
    }
}

std::string AllottedMinutesText(const ExamSession& session) {
    // 2LL does the doubling in long long. For example, 45 points gives "90".
    return std::to_string(2LL * session.totalPoints);
}

bool NumberBoxInTest(const QuestionContent& content, int box) {
    return box >= 0 && box < kNumberBoxes && !content.questionText[at(box)].empty();
}

std::string DesignedBoxText(int box) {
    // Boxes 76 to 96 have no designed number.
    return box >= 0 && box < kNumberedBoxes ? std::to_string(box + 1) : std::string();
}

QuestionDisplay ShowQuestion(ExamSession& session, const QuestionContent& content) {
    const int p = currentPosition(session);
    QuestionDisplay display;
    display.recolour = !content.questionText[at(p)].empty();
    if (display.recolour) {
        // The chosen button is set only for a real question. Otherwise it stays at -1.
        display.chosen = chosenButton(session.answerGiven[at(p)]);
    }
    display.questionText = content.questionText[at(p)];
    display.answers = PlaceAnswers({content.answerA[at(p)], content.answerB[at(p)],
                                    content.answerC[at(p)], content.answerD[at(p)]},
                                   content.correctLetter[at(p)], session.shownCorrectLetter[at(p)]);
    // These flags are tested on the placed texts, so they follow the boxes the candidate sees.
    display.answerCEnabled = !display.answers[2].empty();
    display.fourAnswers = !display.answers[3].empty();
    // Recording the shown position lets TickExamClock and leaveShown credit and paint the right
    // question.
    session.shown = static_cast<std::int16_t>(p);
    display.questionNumber = std::to_string(p + 1);
    return display;
}

std::string NumberBoxText(int position, bool tagged) {
    // The star is inserted rather than prepended with "*" + ...: GCC 12 at
    // -O3 warns falsely (-Wrestrict) about the inlined copy of a literal.
    std::string text = std::to_string(position + 1);
    if (tagged) {
        text.insert(text.begin(), '*');
    }
    return text;
}

std::optional<ExamUpdate> StartExam(ExamSession& session, const QuestionContent& content) {
    if (hasStarted(session)) {
        return std::nullopt;
    }
    session.started = 1;
    // This allows the remaining-time warning to appear once per started exam.
    session.warningShown = 0;
    ExamUpdate update;
    update.question = ShowQuestion(session, content);
    // At the start nothing is being left, so only the Current paint is needed.
    update.boxes.push_back(BoxPaint{currentPosition(session), BoxState::Current});
    update.refillFigures = true;
    return update;
}

StartFace FlashStart(ExamSession& session) {
    if (hasStarted(session)) {
        return StartFace::Steady;
    }
    // Each tick turns the face between Bright and Steady until the exam starts.
    if (isBrightPhase(session)) {
        session.flashPhase = 0;
        return StartFace::Steady;
    }
    session.flashPhase = 1;
    return StartFace::Bright;
}

ExamUpdate AnswerButton(ExamSession& session, const QuestionContent& content, char letter) {
    const int p = currentPosition(session);
    ExamUpdate update;
    std::string& given = session.answerGiven[at(p)];
    if (!given.empty()) {
        // Any button withdraws the recorded answer: changing it takes two clicks.
        given.clear();
        update.boxes.push_back(BoxPaint{p, BoxState::Unanswered});
    } else {
        given = std::string(1, letter);
        update.boxes.push_back(BoxPaint{p, BoxState::Answered});
        // Answering a question also takes away its tag, and the box is repainted.
        if (session.tagState[at(p)] == kTagged) {
            update.boxes.push_back(BoxPaint{p, BoxState::Untagged});
            session.tagState[at(p)] = kUntagged;
        }
    }
    update.question = ShowQuestion(session, content);
    return update;
}

ExamUpdate PreviousQuestion(ExamSession& session, const QuestionContent& content) {
    const int p = currentPosition(session);
    if (p <= 0) {
        // An empty ExamUpdate refills nothing, paints nothing and changes no question.
        return {};
    }
    return moveTo(session, content, p - 1);
}

ExamUpdate NextQuestion(ExamSession& session, const QuestionContent& content) {
    const int next = currentPosition(session) + 1;
    // Next stops at the first position with no question text, as well as at the last array slot.
    if (next >= kMaxPositions || content.questionText[at(next)].empty()) {
        return {};
    }
    return moveTo(session, content, next);
}

ExamUpdate NumberBoxClick(ExamSession& session, const QuestionContent& content, int box) {
    // Only the range is checked here. The box may belong to a position with no question.
    if (box < 0 || box >= kMaxPositions) {
        return {};
    }
    return moveTo(session, content, box);
}

ExamUpdate TagClear(ExamSession& session) {
    const int p = currentPosition(session);
    // Any state other than kTagged, including the initial one, becomes tagged.
    const bool tag = session.tagState[at(p)] != kTagged;
    session.tagState[at(p)] = tag ? kTagged : kUntagged;
    ExamUpdate update;
    update.boxes.push_back(BoxPaint{p, tag ? BoxState::Tagged : BoxState::Untagged});
    return update;
}

FigureListResult FillFigureList(ProgramState& state, const DataRoot& root) {
    const int p = currentPosition(state.exam);
    // Unlike the bank files, the reference folder uses the question number as it is, so question
    // 12 reads from the Q12 folder.
    const std::string path =
        referenceFilePath(state.preparedTest.bank[at(p)],
                          std::to_string(state.preparedTest.questionNumber[at(p)]), "FigArray.txt");
    return ReadFigureList(root, path, state.figures, FigureList::Question);
}

} // namespace atpl
