/*
 * Checks the three source fields a question needs to be drawn and marked, each giving a message
 * for the maintainer or nothing when the field passes. The level rule defers to the preparation
 * code's own poolLevel, so it accepts exactly what drawing accepts.
 */
#include "question_rules.h"

#include "common/numbers.h"
#include "preparation/selection.h"

#include <cmath>

namespace atpl::bank {

std::optional<std::string> levelFault(std::string_view level) {
    if (poolLevel(level)) {
        return std::nullopt;
    }
    return "level \"" + std::string(level) +
           "\" is not exactly High, Medium or Low: the question would never be drawn";
}

std::optional<std::string> pointsFault(std::string_view points) {
    // The points of a level are summed as a 16-bit number.
    const auto value = parseNumber(points);
    // A text that does not parse fails, as do 0, 2.5 and 40000; "12" passes.
    if (value && *value >= 1 && *value <= 32767 && *value == std::floor(*value)) {
        return std::nullopt;
    }
    return "points \"" + std::string(points) + "\" are not a whole number from 1 to 32767";
}

std::optional<std::string> correctFault(const Question& question) {
    const std::string& c = question.correct;
    if (c.size() != 1 || c[0] < 'a' || c[0] > 'd') {
        return "correct \"" + c + "\" is not one of a, b, c, d";
    }
    // The letter indexes this array, so 'a' picks answerA and 'd' answerD; the range check above
    // keeps the index within 0 to 3.
    const std::string* answers[] = {&question.answerA, &question.answerB, &question.answerC,
                                    &question.answerD};
    if (answers[c[0] - 'a']->empty()) {
        return "correct names answer " + c + ", which is empty";
    }
    return std::nullopt;
}

} // namespace atpl::bank
