// Readable failures for the history's records.
#pragma once

#include "history/history.h"

#include <ostream>
#include <string>

namespace atpl {

// GoogleTest finds this through argument-dependent lookup in namespace atpl, so a failed
// comparison prints the record's fields; an unset chosen answer or seconds prints as "-".
inline void PrintTo(const QuestionRecord& q, std::ostream* os) {
    *os << "{" << q.position << ", " << q.bank.toStdString() << ", " << q.number << ", "
        << q.level.toStdString() << ", " << q.points.toStdString() << ", "
        << q.areaOfKnowledge.toStdString() << ", " << q.outcome.toStdString() << ", "
        << (q.chosen ? q.chosen->toStdString() : "-") << ", "
        << (q.seconds ? std::to_string(*q.seconds) : "-") << "}";
}

// The finish time keeps its milliseconds, so attempts less than a second apart still print
// differently; every question record follows through the overload above.
inline void PrintTo(const Attempt& a, std::ostream* os) {
    *os << "{id " << a.id << ", " << a.finishedAt.toString(Qt::ISODateWithMs).toStdString() << ", "
        << a.primaryArea.toStdString() << ", " << a.testName.toStdString() << ", pass "
        << a.passMark << ", " << a.marks << "/" << a.totalPoints << ", " << a.percentage << "%, "
        << a.verdict.toStdString() << ", " << a.minutesUsed << " min, [";
    for (const QuestionRecord& q : a.questions) {
        PrintTo(q, os);
    }
    *os << "]" << (a.practice ? ", practice" : "") << "}";
}

// Printed as area then correct/questions, for example {Met, 3/5}.
inline void PrintTo(const AreaShare& s, std::ostream* os) {
    *os << "{" << s.area.toStdString() << ", " << s.correct << "/" << s.questions << "}";
}

} // namespace atpl
