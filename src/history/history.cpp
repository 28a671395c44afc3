/*
 * Turns a marked exam into an Attempt, draws progress figures from a list of attempts, and writes
 * attempts as CSV. BuildAttempt copies the marking summary and one QuestionRecord per attempted
 * question out of ProgramState, decoding the stored Windows-1252 texts. ComputeProgress groups
 * attempts into one line per test and ranks areas of knowledge over the most recent attempts. The
 * CSV writers emit one row per question, and every text field goes through writeCsvField for
 * quoting.
 */
#include "history/history.h"

#include "common/records.h"
#include "common/text_codec.h"
#include "content/question_content.h"
#include "exam/exam_session.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <tuple>
#include <utility>

namespace atpl {
namespace {

/// The stored answer behind the letter the candidate chose at position p,
/// empty when none was chosen.
QString storedAnswerChosen(const ProgramState& state, std::size_t p) {
    // Only a single letter a to d counts as a choice; anything else, including an empty string,
    // yields an empty result.
    const std::string& given = state.exam.answerGiven[p];
    if (given.size() != 1 || given[0] < 'a' || given[0] > 'd') {
        return QStringLiteral("");
    }
    // placement is indexed by the shown letter. Shown "c" reads placement[2], which is taken as
    // the stored letter behind it.
    const std::array<char, 4> placement =
        AnswerPlacement(state.content.correctLetter[p], state.exam.shownCorrectLetter[p]);
    return QString(QChar::fromLatin1(placement[static_cast<std::size_t>(given[0] - 'a')]));
}

QString latin1(std::string_view text) {
    // The explicit length means text need not be NUL-terminated.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void writeCsvField(std::ostream& out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // The check runs on the UTF-8 bytes, so multibyte characters never force quotes. Only a comma,
    // a double quote or a line break does.
    const bool quoted =
        bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r');
    if (!quoted) {
        out << bytes.toStdString();
        return;
    }
    out << '"';
    for (const char c : bytes) {
        out << c;
        // Each quote inside is doubled: He said "hi" is written as "He said ""hi""".
        if (c == '"') {
            out << '"';
        }
    }
    out << '"';
}

} // namespace

Attempt BuildAttempt(const ProgramState& state, const Marking& marking, const QString& testName,
                     const QDateTime& finishedAt) {
    Attempt attempt;
    // The round trip through seconds since the epoch drops any milliseconds and stores the time in
    // UTC.
    attempt.finishedAt = QDateTime::fromSecsSinceEpoch(finishedAt.toSecsSinceEpoch(), Qt::UTC);
    attempt.primaryArea = fromWindows1252(state.preparedTest.area);
    attempt.testName = testName;
    attempt.passMark = state.testDefinition.passMark;
    attempt.totalPoints = marking.possible;
    attempt.marks = marking.marks;
    attempt.percentage = marking.percentage;
    attempt.verdict = latin1(verdictText(marking.verdict));
    // The clock's last tick may pass the end of the allotted time.
    attempt.minutesUsed = std::min(state.exam.elapsedMinutes, AllottedMinutes(state.exam));
    const PreparedTest& test = state.preparedTest;
    for (std::size_t p = 0; p < marking.questions.size(); ++p) {
        const MarkedQuestion& question = marking.questions[p];
        // Unattempted positions get no record, so positions in attempt.questions can have gaps.
        // Each record keeps its test position p.
        if (question.outcome == Outcome::None) {
            continue;
        }
        // Field order follows QuestionRecord: position, bank (from the topic), number, level,
        // points, area, outcome, chosen and seconds.
        attempt.questions.push_back({static_cast<int>(p), fromWindows1252(question.topic),
                                     question.bankNumber, fromWindows1252(test.level[p]),
                                     fromWindows1252(test.points[p]),
                                     fromWindows1252(question.area.value_or(std::string())),
                                     latin1(outcomeText(question.outcome)),
                                     storedAnswerChosen(state, p), state.exam.secondsShown[p]});
    }
    return attempt;
}

std::string notKeptMessage(const NotKept& failure) {
    return "The result of this test was not kept in your history: " + failure.reason +
           "\n\nThe result, the review and the printout are not affected.";
}

ProgressFigures ComputeProgress(const std::vector<Attempt>& attempts) {
    ProgressFigures figures;
    // The map takes a (practice, name, area) key to that test's index in figures.tests, in order
    // of first appearance.
    std::map<std::tuple<bool, QString, QString>, std::size_t> testIndex;
    int order = 0;
    for (const Attempt& attempt : attempts) {
        auto [at, added] = testIndex.try_emplace(
            {attempt.practice, attempt.testName, attempt.primaryArea}, figures.tests.size());
        if (added) {
            figures.tests.push_back({attempt.testName, attempt.primaryArea, {}, attempt.practice});
        }
        // order counts across all attempts, not per test. Points stay oldest first because the
        // attempts come in that order.
        figures.tests[at->second].points.push_back({order++, attempt.finishedAt, attempt.percentage,
                                                    attempt.passMark, attempt.marks,
                                                    attempt.totalPoints, attempt.verdict});
    }
    // The sort puts non-practice tests first, since false sorts before true. testIndex is not used
    // after this, so moving the entries does no harm.
    std::sort(figures.tests.begin(), figures.tests.end(),
              [](const TestProgress& a, const TestProgress& b) {
                  return std::tie(a.practice, a.testName, a.primaryArea) <
                         std::tie(b.practice, b.testName, b.primaryArea);
              });

    std::map<QString, AreaShare> shares;
    // The last min(size, 10) attempts are used. With 4 attempts all 4 count.
    const std::size_t recent = std::min(attempts.size(), std::size_t{kRecentAttempts});
    for (auto it = attempts.end() - static_cast<std::ptrdiff_t>(recent); it != attempts.end();
         ++it) {
        for (const QuestionRecord& question : it->questions) {
            if (question.areaOfKnowledge.isEmpty()) {
                continue;
            }
            // Every entry is created here and counted at once, so no share has zero questions in
            // the comparator.
            AreaShare& share = shares[question.areaOfKnowledge];
            share.area = question.areaOfKnowledge;
            ++share.questions;
            share.correct += question.outcome == latin1(outcomeText(Outcome::Correct)) ? 1 : 0;
        }
    }
    for (auto& [area, share] : shares) {
        figures.areas.push_back(share);
    }
    // Shares compared exactly, without dividing.
    std::sort(figures.areas.begin(), figures.areas.end(),
              [](const AreaShare& a, const AreaShare& b) {
                  // Cross-multiplying compares correct/questions without rounding. 1/2 and 2/4
                  // give 4 on both sides and so are equal; the tie then puts 2/4 first because it
                  // rests on more questions.
                  const long long left = 1LL * a.correct * b.questions;
                  const long long right = 1LL * b.correct * a.questions;
                  if (left != right) {
                      return left < right;
                  }
                  if (a.questions != b.questions) {
                      return a.questions > b.questions;
                  }
                  return a.area < b.area;
              });
    return figures;
}

void WriteHistoryCsvHeader(std::ostream& out) {
    out << "attempt,finished_at,primary_area,test_name,pass_mark,total_points,marks,percentage,"
           "verdict,minutes_used,no,bank,number,level,points,area_of_knowledge,outcome,"
           "answer_chosen,seconds_shown,practice,uid,revision\n";
}

void WriteHistoryCsvRows(const Attempt& attempt, std::ostream& out) {
    // An attempt without questions writes no rows at all.
    for (const QuestionRecord& question : attempt.questions) {
        out << attempt.id << ',' << attempt.finishedAt.toString(Qt::ISODate).toStdString() << ',';
        writeCsvField(out, attempt.primaryArea);
        out << ',';
        writeCsvField(out, attempt.testName);
        out << ',' << attempt.passMark << ',' << attempt.totalPoints << ',' << attempt.marks << ','
            << attempt.percentage << ',';
        writeCsvField(out, attempt.verdict);
        // The column is 1-based, so position 0 is written as 1.
        out << ',' << QString::number(attempt.minutesUsed).toStdString() << ','
            << question.position + 1 << ',';
        writeCsvField(out, question.bank);
        out << ',' << question.number << ',';
        writeCsvField(out, question.level);
        out << ',';
        writeCsvField(out, question.points);
        out << ',';
        writeCsvField(out, question.areaOfKnowledge);
        out << ',';
        writeCsvField(out, question.outcome);
        out << ',';
        // Empty for attempts kept before these were recorded.
        writeCsvField(out, question.chosen.value_or(QString()));
        out << ',';
        // A missing time leaves the field empty between its commas.
        if (question.seconds) {
            out << QString::number(*question.seconds).toStdString();
        }
        out << ',' << (attempt.practice ? 1 : 0) << ',';
        writeCsvField(out, attempt.uid);
        out << ',' << attempt.revision << '\n';
    }
}

// The header is written once, before any rows.
void WriteHistoryCsv(const std::vector<Attempt>& attempts, std::ostream& out) {
    WriteHistoryCsvHeader(out);
    for (const Attempt& attempt : attempts) {
        WriteHistoryCsvRows(attempt, out);
    }
}

} // namespace atpl
