// What a question's level, points and correct letter must hold for the
// program to draw and mark it. Building refuses a source that breaks them,
// and the importers hold their questions to the same rules.
#pragma once

#include "tree_writer.h"

#include <optional>
#include <string>
#include <string_view>

namespace atpl::bank {

/// Why the level text would keep the question from ever being drawn, or nothing.
std::optional<std::string> levelFault(std::string_view level);

/// Why the points text could not be counted when a test is prepared, or nothing.
std::optional<std::string> pointsFault(std::string_view points);

/// Why the stored correct letter could not name an answer of the question, or nothing.
std::optional<std::string> correctFault(const Question& question);

} // namespace atpl::bank
