// A prepared and answered test in the records, for marking, review and
// printout tests: position i holds question i + 1 of one bank.
#pragma once

#include "common/records.h"

#include <string>
#include <string_view>

namespace atpl::test {

/// Prepares count questions of points each, all shown with the correct answer
/// under "a", and answers them after pattern: 'C' correct, 'W' wrong, 'N' not
/// answered; positions beyond the pattern are answered correctly.
inline void answeredTest(ProgramState& state, int count, std::string_view pattern = {},
                         std::string_view points = "2", std::string_view bank = "Met") {
    for (int i = 0; i < count; ++i) {
        const auto p = static_cast<std::size_t>(i);
        state.preparedTest.level[p] = "Medium";
        state.preparedTest.points[p] = std::string(points);
        state.preparedTest.bank[p] = std::string(bank);
        state.preparedTest.questionNumber[p] = static_cast<std::int16_t>(i + 1);
        state.content.questionText[p] = "Question";
        state.content.correctLetter[p] = "a";
        state.exam.shownCorrectLetter[p] = "a";
        const char mark = p < pattern.size() ? pattern[p] : 'C';
        state.exam.answerGiven[p] = mark == 'C' ? "a" : mark == 'W' ? "b" : "";
    }
    state.exam.totalPoints = static_cast<std::int32_t>(count * std::stod(std::string(points)));
    state.testDefinition.passMark = 75;
}

/// A pattern of count marks, all 'C' but the given 1-based question numbers.
inline std::string allCorrectBut(int count, std::initializer_list<std::pair<int, char>> others) {
    std::string pattern(static_cast<std::size_t>(count), 'C');
    for (const auto& [number, mark] : others) {
        pattern[static_cast<std::size_t>(number - 1)] = mark;
    }
    return pattern;
}

} // namespace atpl::test
