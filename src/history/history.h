// The candidate's history: one attempt kept for every test marked by
// finishing, and the progress figures drawn from the attempts. Keeps the
// Marking that marking hands forward with PreparedTest, TestDefinition and
// ExamSession; writes nothing of the program's records. The attempts are kept by a History
// (sqlite_history.h for the real one); the progress view shows the figures.
#pragma once

#include "results/marking.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace atpl {

struct ProgramState;

/// One question of an attempt. Texts are as the candidate saw them.
struct QuestionRecord {
    int position = 0; // 0-based test position
    QString bank;
    int number = 0; // number in its bank
    QString level;
    QString points;
    QString areaOfKnowledge; // empty when its Area.txt could not be read
    QString outcome;         // "Correct", "Wrong" or "No Attempt"
    /// The stored answer ("a" to "d") the candidate chose, empty for none;
    /// nothing for attempts kept before it was recorded.
    std::optional<QString> chosen;
    /// Seconds of the exam clock the question was on screen; nothing for
    /// attempts kept before it was recorded.
    std::optional<double> seconds;

    bool operator==(const QuestionRecord&) const = default;
};

/// One marked test.
struct Attempt {
    std::int64_t id = 0;  // given by the history when kept
    QDateTime finishedAt; // UTC, to the second
    QString primaryArea;
    QString testName;
    int passMark = 0;
    int totalPoints = 0;
    int marks = 0;
    int percentage = 0; // whole percent, as shown
    QString verdict;    // "Passed" or "Failed"
    double minutesUsed = 0;
    std::vector<QuestionRecord> questions;
    /// A practice test of missed questions rather than a catalogue's test.
    bool practice = false;
    /// The attempt's own id wherever it is sent (a UUID without braces), given
    /// once when it is first kept; empty until then.
    QString uid;
    /// How often the same exam was marked again after it was first kept.
    int revision = 0;

    bool operator==(const Attempt&) const = default;
};

/// The attempt just marked: the summary of marking and every question of the
/// test with its area of knowledge.
Attempt BuildAttempt(const ProgramState& state, const Marking& marking, const QString& testName,
                     const QDateTime& finishedAt);

/// Why an attempt was not kept, in words for the candidate.
struct NotKept {
    std::string reason;
};

/// What keeping an attempt came to: its id, the reason it was not kept, or
/// nothing at all when the history is switched off. An attempt the file
/// could not take at once but that the history holds to write later has an
/// id below zero; a further marking passes it back like any other. notice
/// says, for the candidate, what befell an attempt that was kept or held.
struct KeepOutcome {
    std::optional<std::int64_t> id;
    std::optional<NotKept> failure;
    std::optional<std::string> notice;
};

/// The candidate's attempts.
class History {
public:
    virtual ~History() = default;

    /// Keeps attempt in one step. A further marking of the same exam passes the
    /// id it was kept under, so the exam stays one attempt.
    virtual KeepOutcome keep(const Attempt& attempt, std::optional<std::int64_t> replacing) = 0;

    /// The attempts of primaryArea (of every area when it is empty), oldest
    /// first; only the last withQuestions of them carry their questions.
    /// Nothing when no history is kept or it cannot be read.
    [[nodiscard]] virtual std::vector<Attempt> attempts(const QString& primaryArea,
                                                        int withQuestions) const = 0;

    /// Whether any attempt is kept, in any area.
    [[nodiscard]] virtual bool anythingKept() const { return !attempts(QString(), 0).empty(); }

    /// Writes the attempts held since the file could not take them; true
    /// when none is left held.
    virtual bool keepHeld() { return true; }
};

/// The attempts kept but not yet delivered to a results server.
class Outbox {
public:
    virtual ~Outbox() = default;

    /// The attempts waiting, oldest first, each with its questions as marked
    /// last; nothing when the history cannot be read.
    [[nodiscard]] virtual std::vector<Attempt> waiting() const = 0;

    /// The server has revision of the attempt uid: it waits no longer, unless
    /// it was marked again meanwhile. False when that could not be noted (it
    /// is then sent again, which the server takes as already stored).
    virtual bool delivered(const QString& uid, int revision) = 0;
};

/// The history of --no-history: keeps nothing, reads nothing, says nothing.
class NoHistory final : public History {
public:
    KeepOutcome keep(const Attempt& /*attempt*/,
                     std::optional<std::int64_t> /*replacing*/) override {
        return {};
    }
    [[nodiscard]] std::vector<Attempt> attempts(const QString& /*primaryArea*/,
                                                int /*withQuestions*/) const override {
        return {};
    }
};

/// The message after the result window when an attempt was not kept.
std::string notKeptMessage(const NotKept& failure);

/// The attempts the share of each area of knowledge is taken over.
inline constexpr int kRecentAttempts = 10;

/// The percentages of one test of one primary area over time, with its pass
/// mark.
struct TestProgress {
    struct Point {
        int order = 0; // the attempt's place among all those given, oldest first
        QDateTime finishedAt;
        int percentage = 0;
        int passMark = 0;
        int marks = 0;
        int totalPoints = 0;
        QString verdict;
        bool operator==(const Point&) const = default;
    };
    QString testName;
    QString primaryArea;
    std::vector<Point> points; // oldest first
    bool practice = false;     // a line of practice tests, apart from the catalogue's

    bool operator==(const TestProgress&) const = default;
};

/// The share of questions answered correctly in one area of knowledge.
struct AreaShare {
    QString area;
    int correct = 0;
    int questions = 0;

    [[nodiscard]] double share() const { return questions == 0 ? 0.0 : 1.0 * correct / questions; }
    bool operator==(const AreaShare&) const = default;
};

struct ProgressFigures {
    std::vector<TestProgress> tests; // by name, then primary area
    std::vector<AreaShare> areas;    // weakest first
};

/// The figures of the progress view from attempts oldest first (as
/// History::attempts gives them): every attempt's percentage per test of a
/// primary area (tests of the same name in two areas are two tests; the
/// catalogue's tests by name, then the practice tests by name, each its own
/// line even where a name is the same), and
/// the areas of knowledge over the last ten attempts ranked by share
/// answered correctly, weakest first; equal shares resting on more questions
/// come first, then by name. Questions without an area are not ranked.
ProgressFigures ComputeProgress(const std::vector<Attempt>& attempts);

/// Every question of every attempt as CSV, one row per question with its
/// attempt's fields, header first. Columns are only ever added at the end, so
/// that readers of older exports find every column where it was.
void WriteHistoryCsv(const std::vector<Attempt>& attempts, std::ostream& out);

/// The header of the CSV, and the rows of one attempt, for writing the CSV
/// an attempt at a time.
void WriteHistoryCsvHeader(std::ostream& out);
void WriteHistoryCsvRows(const Attempt& attempt, std::ostream& out);

} // namespace atpl
