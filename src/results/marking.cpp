/*
 * Gives outcomes and verdicts their display text, and reads a marking's positions with a fallback
 * past the end.
 */
#include "results/marking.h"

namespace atpl {

std::string_view outcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Correct:
        return "Correct";
    case Outcome::Wrong:
        return "Wrong";
    case Outcome::NoAttempt:
        return "No Attempt";
    case Outcome::None:
        break;
    }
    return {};
}

std::string_view verdictText(Verdict verdict) {
    return verdict == Verdict::Passed ? "Passed" : "Failed";
}

const MarkedQuestion& Marking::at(std::size_t position) const {
    // One shared empty entry (Outcome::None) answers every position past the last question.
    static const MarkedQuestion kNone;
    return position < questions.size() ? questions[position] : kNone;
}

} // namespace atpl
