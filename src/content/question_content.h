// Question content and figures: the readable texts of every question of the
// prepared test, unscrambled from the bank files, and the figure lists and
// figure files. Reads PreparedTest; writes QuestionContent and FigureViewer.
#pragma once

#include "common/records.h"

#include <array>
#include <string>
#include <string_view>

namespace atpl {

class DataRoot;

/// The fixed key of the bank files.
inline constexpr std::string_view kScrambleKey = "QorvandelTimx";

/// XORs every byte of text with the key, the key restarting at its first byte
/// for every text. Applied twice it gives back its input, so the same routine
/// scrambles the bank files.
void UnscrambleText(std::string& text, std::string_view key);

/// The six bank file paths of question number n of bank (files numbered n - 1),
/// in the order question, a, b, c, d, correct.
std::array<std::string, 6> questionFilePaths(std::string_view bank, std::int16_t number);

/// The first line of the text of question number of bank as the candidate
/// reads it: unscrambled, without its line break and surrounding blanks. A
/// missing or unreadable file is a DataError.
std::string QuestionFirstLine(const DataRoot& root, std::string_view bank, std::int16_t number);

/// Reads and unscrambles the six files of every position of the prepared test.
/// A missing or unreadable file is a DataError; positions read before it keep
/// their still-scrambled text.
/// Notes path as the work path of file (0 question, 1..4 answers a to d, 5
/// correct letter) before it is read.
void RecordWorkPath(QuestionContent& content, std::size_t file, const std::string& path);

void LoadQuestionContent(ProgramState& state, const DataRoot& root);

/// The stored letter shown under each button a to d: the stored correct
/// letter and the letter it is shown under change places, every other letter
/// stays. A letter that is not a to d on either side (a stored letter with a
/// line end, nothing drawn) leaves every answer in its stored place, so every
/// box is always written.
std::array<char, 4> AnswerPlacement(std::string_view correctLetter,
                                    std::string_view shownCorrectLetter);

/// The stored answers a to d in the places the candidate sees them; the exam
/// and the review both place answers through it.
std::array<std::string, 4> PlaceAnswers(const std::array<std::string, 4>& stored,
                                        std::string_view correctLetter,
                                        std::string_view shownCorrectLetter);

} // namespace atpl
