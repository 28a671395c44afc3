#include "exam/exam_session.h"

#include "common/data_root.h"
#include "common/numbers.h"
#include "common/services.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace atpl {
namespace {

std::size_t at(int position) {
    return static_cast<std::size_t>(position);
}

// The current position, kept inside the per-position arrays whatever the state holds.
int currentPosition(const ExamSession& session) {
    return std::clamp<int>(session.current, 0, kMaxPositions - 1);
}

int letterIndex(std::string_view letter) {
    if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'd') {
        return letter[0] - 'a';
    }
    return -1;
}

int draw(RandomSource& random, int choices) {
    const auto r = static_cast<int>(std::floor(static_cast<double>(random.next()) * choices));
    return std::clamp(r, 0, choices - 1);
}

BoxPaint background(int box, std::uint32_t colour) {
    return BoxPaint{box, colour, std::nullopt};
}

// Leaving the shown question shows at a glance whether it was answered.
BoxPaint leaveShown(const ExamSession& session) {
    const int shown = std::clamp<int>(session.shown, 0, kMaxPositions - 1);
    return background(shown,
                      session.answerGiven[at(shown)].empty() ? kUnansweredBack : kAnsweredBack);
}

ExamUpdate moveTo(ExamSession& session, const QuestionContent& content, int position) {
    ExamUpdate update;
    update.refillFigures = true;
    update.boxes.push_back(leaveShown(session));
    session.current = static_cast<std::int16_t>(position);
    update.question = ShowQuestion(session, content);
    update.boxes.push_back(background(position, kCurrentBack));
    return update;
}

} // namespace

void TotalPoints(ProgramState& state) {
    ExamSession& session = state.exam;
    session.totalPoints = 0;
    for (std::size_t i = 0; i <= 500; ++i) {
        state.bankIndex.level[i].clear();
        state.bankIndex.points[i].clear();
    }
    const PreparedTest& test = state.preparedTest;
    for (int p = 0; p < kMaxPositions && !test.level[at(p)].empty(); ++p) {
        session.totalPoints = roundToInt32(static_cast<double>(session.totalPoints) +
                                           strictNumber(test.points[at(p)]));
    }
}

void ShuffleAnswers(ProgramState& state, RandomSource& random) {
    const QuestionContent& content = state.content;
    random.reseed();
    for (int p = 0; p <= 500; ++p) {
        random.reseed();
        if (content.correctLetter[at(p)].empty()) {
            break;
        }
        int r = 0;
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
    return std::to_string(2LL * session.totalPoints);
}

bool NumberBoxInTest(const QuestionContent& content, int box) {
    return box >= 0 && box < kNumberBoxes && !content.questionText[at(box)].empty();
}

std::string DesignedBoxText(int box) {
    return box >= 0 && box < kNumberedBoxes ? std::to_string(box + 1) : std::string();
}

std::array<char, 4> AnswerPlacement(std::string_view correctLetter,
                                    std::string_view shownCorrectLetter) {
    std::array<char, 4> placement{'a', 'b', 'c', 'd'};
    const int c = letterIndex(correctLetter);
    const int s = letterIndex(shownCorrectLetter);
    if (c >= 0 && s >= 0) {
        std::swap(placement[at(c)], placement[at(s)]);
    }
    return placement;
}

AnswerLayout LayoutFor(bool fourAnswers) {
    if (fourAnswers) {
        return AnswerLayout{};
    }
    AnswerLayout layout;
    layout.fourAnswers = false;
    layout.box2Height = 1335;
    layout.box3Top = 4900;
    layout.box3Height = 1300;
    layout.box4Top = 6200;
    layout.box4Height = 1300;
    layout.command1Height = 1300;
    layout.command2Top = 4900;
    layout.command2Height = 1300;
    layout.command3Top = 6200;
    layout.command3Height = 1300;
    return layout;
}

QuestionDisplay ShowQuestion(ExamSession& session, const QuestionContent& content) {
    const int p = currentPosition(session);
    QuestionDisplay display;
    display.recolour = !content.questionText[at(p)].empty();
    if (display.recolour) {
        display.chosen = letterIndex(session.answerGiven[at(p)]);
    }
    display.questionText = content.questionText[at(p)];
    const std::array<const std::string*, 4> stored{&content.answerA[at(p)], &content.answerB[at(p)],
                                                   &content.answerC[at(p)],
                                                   &content.answerD[at(p)]};
    const auto placement =
        AnswerPlacement(content.correctLetter[at(p)], session.shownCorrectLetter[at(p)]);
    for (std::size_t x = 0; x < 4; ++x) {
        display.answers[x] = *stored[at(placement[x] - 'a')];
    }
    display.command3Enabled = !display.answers[2].empty();
    display.layout = LayoutFor(!display.answers[3].empty());
    session.shown = static_cast<std::int16_t>(p);
    display.questionNumber = std::to_string(p + 1);
    return display;
}

NumberBoxLook TagLook(int position, bool tagged) {
    if (tagged) {
        // The star is inserted rather than prepended with "*" + ...: GCC 12 at
        // -O3 warns falsely (-Wrestrict) about the inlined copy of a literal.
        std::string text = std::to_string(position + 1);
        text.insert(text.begin(), '*');
        return NumberBoxLook{std::move(text), true, kTaggedText};
    }
    return NumberBoxLook{std::to_string(position + 1), false, kPlainText};
}

std::optional<ExamUpdate> StartExam(ExamSession& session, const QuestionContent& content) {
    if (session.started == 1) {
        return std::nullopt;
    }
    session.started = 1;
    session.warningShown = 0;
    ExamUpdate update;
    update.question = ShowQuestion(session, content);
    update.boxes.push_back(background(currentPosition(session), kCurrentBack));
    update.refillFigures = true;
    return update;
}

std::uint32_t FlashStart(ExamSession& session) {
    if (session.started != 0) {
        return kStartSteady;
    }
    if (session.flashPhase != 0) {
        session.flashPhase = 0;
        return kStartSteady;
    }
    session.flashPhase = 1;
    return kStartBright;
}

ExamUpdate AnswerButton(ExamSession& session, const QuestionContent& content, char letter) {
    const int p = currentPosition(session);
    ExamUpdate update;
    std::string& given = session.answerGiven[at(p)];
    if (!given.empty()) {
        // Any button withdraws the recorded answer: changing it takes two clicks.
        given.clear();
        update.boxes.push_back(background(p, kUnansweredBack));
    } else {
        given = std::string(1, letter);
        update.boxes.push_back(background(p, kAnsweredBack));
        if (session.tagState[at(p)] == kTagged) {
            update.boxes.push_back(BoxPaint{p, std::nullopt, TagLook(p, false)});
            session.tagState[at(p)] = kUntagged;
        }
    }
    update.question = ShowQuestion(session, content);
    return update;
}

ExamUpdate PreviousQuestion(ExamSession& session, const QuestionContent& content) {
    const int p = currentPosition(session);
    if (p <= 0) {
        return {};
    }
    return moveTo(session, content, p - 1);
}

ExamUpdate NextQuestion(ExamSession& session, const QuestionContent& content) {
    const int next = currentPosition(session) + 1;
    if (next >= kMaxPositions || content.questionText[at(next)].empty()) {
        return {};
    }
    return moveTo(session, content, next);
}

ExamUpdate NumberBoxClick(ExamSession& session, const QuestionContent& content, int box) {
    if (box < 0 || box >= kMaxPositions) {
        return {};
    }
    return moveTo(session, content, box);
}

ExamUpdate TagClear(ExamSession& session) {
    const int p = currentPosition(session);
    const bool tag = session.tagState[at(p)] != kTagged;
    session.tagState[at(p)] = tag ? kTagged : kUntagged;
    ExamUpdate update;
    update.boxes.push_back(BoxPaint{p, std::nullopt, TagLook(p, tag)});
    return update;
}

FigureListResult FillFigureList(ProgramState& state, const DataRoot& root) {
    const int p = currentPosition(state.exam);
    const std::string path =
        referenceFilePath(state.preparedTest.bank[at(p)],
                          std::to_string(state.preparedTest.questionNumber[at(p)]), "FigArray.txt");
    return ReadFigureList(root, path, state.figures.questionFigures);
}

} // namespace atpl
