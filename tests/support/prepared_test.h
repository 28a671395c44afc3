// The one builder of prepared tests for the tests: questions placed at
// positions, optionally written to a tree first, and optionally answered.
#pragma once

#include "common/records.h"
#include "support/temp_tree.h"

#include <functional>
#include <string>
#include <string_view>

namespace atpl::test {

/// Puts question number of bank, of the given level and points, at position
/// of the prepared test.
inline void placeQuestion(PreparedTest& test, int position, std::string_view bank, int number,
                          std::string_view level = "Medium", std::string_view points = "1") {
    const auto p = static_cast<std::size_t>(position);
    test.level[p] = std::string(level);
    test.points[p] = std::string(points);
    test.bank[p] = std::string(bank);
    test.questionNumber[p] = static_cast<std::int16_t>(number);
}

/// Writes count questions of bank (numbers 1..count, each as adjust leaves the
/// writer's default question) and prepares them in that order as the test.
inline void writePreparedTest(const TempTree& tree, PreparedTest& test, std::string_view bank,
                              int count,
                              const std::function<void(int, bank::Question&)>& adjust = {}) {
    for (int i = 0; i < count; ++i) {
        bank::Question q;
        if (adjust) {
            adjust(i, q);
        }
        tree.writer().writeQuestion(bank, i + 1, q);
        placeQuestion(test, i, bank, i + 1, q.level, q.points);
    }
}

/// Prepares count questions of points each, position i holding question i + 1
/// of bank, all shown with the correct answer under "a", and answers them
/// after pattern: 'C' correct, 'W' wrong, 'N' not answered; positions beyond
/// the pattern are answered correctly. For marking, review and printout tests.
inline void answeredTest(ProgramState& state, int count, std::string_view pattern = {},
                         std::string_view points = "2", std::string_view bank = "Met") {
    for (int i = 0; i < count; ++i) {
        const auto p = static_cast<std::size_t>(i);
        placeQuestion(state.preparedTest, i, bank, i + 1, "Medium", points);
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
