// What marking hands forward: the marks, the marks possible, the whole-number
// percentage, the verdict and, per test position, the outcome, the area of
// knowledge, the topic and the number in the bank. The result window renders
// it, the printout prints it and the history keeps it; nobody reads these
// back from a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atpl {

enum class Outcome : std::uint8_t {
    None, // the position holds no question
    Correct,
    Wrong,
    NoAttempt,
};

enum class Verdict : std::uint8_t { Passed, Failed };

/// The text an outcome is shown, printed and kept as: "Correct", "Wrong",
/// "No Attempt", or empty for a position without a question.
[[nodiscard]] std::string_view outcomeText(Outcome outcome);

/// "Passed" or "Failed".
[[nodiscard]] std::string_view verdictText(Verdict verdict);

/// One test position as marked.
struct MarkedQuestion {
    Outcome outcome = Outcome::None;
    /// The first field of the question's Area.txt, read once at marking;
    /// nothing when it is missing or holds no field.
    std::optional<std::string> area;
    std::string topic;           // the bank folder
    std::int16_t bankNumber = 0; // the question's number in its bank

    bool operator==(const MarkedQuestion&) const = default;
};

/// One marking of the exam.
struct Marking {
    std::int16_t marks = 0;
    std::int32_t possible = 0;
    int percentage = 0; // rounded down
    Verdict verdict = Verdict::Failed;
    /// Per test position, from 0 to the last question of the test.
    std::vector<MarkedQuestion> questions;

    /// The question at position; a position without a question (past the
    /// test's end) gives an empty entry.
    [[nodiscard]] const MarkedQuestion& at(std::size_t position) const;

    bool operator==(const Marking&) const = default;
};

} // namespace atpl
