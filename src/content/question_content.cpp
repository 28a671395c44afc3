/*
 * Turns the scrambled bank files of a prepared test into readable question texts and decides where
 * each answer is shown. questionFilePaths gives the six files of a question; LoadQuestionContent
 * reads them for each position into QuestionContent and then XORs every text with kScrambleKey
 * through UnscrambleText. QuestionFirstLine reads only the question file, for a quick look at one
 * question. AnswerPlacement and PlaceAnswers work on texts that have already been loaded: the
 * stored correct answer trades places with the letter drawn for it.
 */
#include "content/question_content.h"

#include "common/data_root.h"

#include <utility>

namespace atpl {
namespace {

// The six texts of position p in the order of their files.
std::array<std::string*, 6> itemsOf(QuestionContent& content, std::size_t p) {
    // The order matches questionFilePaths, so index f pairs file f with its text;
    // LoadQuestionContent relies on this.
    return {&content.questionText[p], &content.answerA[p], &content.answerB[p],
            &content.answerC[p],      &content.answerD[p], &content.correctLetter[p]};
}

// 0..3 for "a".."d"; -1 for anything else.
int letterIndex(std::string_view letter) {
    // Only a single lower-case letter counts, so "A" or "a\r\n" gives -1.
    if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'd') {
        return letter[0] - 'a';
    }
    return -1;
}

} // namespace

void UnscrambleText(std::string& text, std::string_view key) {
    const std::size_t k = key.size();
    // An empty key leaves the text as it is and avoids taking i % 0.
    if (k == 0) {
        return;
    }
    // The key index wraps: with a 3-byte key, byte 3 of the text uses key byte 0 again.
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^
                                    static_cast<unsigned char>(key[i % k]));
    }
}

std::array<std::string, 6> questionFilePaths(std::string_view bank, std::int16_t number) {
    const std::string base = std::string(kQuestionBanksFolder) + "\\" + std::string(bank);
    // The bank files count from zero, so question number 1 reads Question0.txt.
    const std::string k = std::to_string(number - 1);
    return {base + "\\Ques\\Question" + k + ".txt", base + "\\Ansa\\Answera" + k + ".txt",
            base + "\\Ansb\\Answerb" + k + ".txt",  base + "\\Ansc\\Answerc" + k + ".txt",
            base + "\\Ansd\\Answerd" + k + ".txt",  base + "\\Correct\\Correct" + k + ".txt"};
}

std::string QuestionFirstLine(const DataRoot& root, std::string_view bank, std::int16_t number) {
    std::string text = root.readFile(questionFilePaths(bank, number)[0]);
    UnscrambleText(text, kScrambleKey);
    // With no line break, end is npos and substr takes the whole text.
    const std::size_t end = text.find_first_of("\r\n");
    std::string line = text.substr(0, end);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // For example, "  Q1 \r\n" gives first 2 and last 3, so a length of 2 and the result "Q1". A
    // line of blanks only returns empty above.
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

void LoadQuestionContent(ProgramState& state, const DataRoot& root) {
    const PreparedTest& test = state.preparedTest;
    QuestionContent& content = state.content;
    // Texts left by an earlier pick that failed part-way must not extend this test.
    content = QuestionContent{};
    std::size_t positions = 0;
    // A position counts as used only while its level is non-empty; the first empty level ends the
    // test.
    for (; positions < test.level.size() && !test.level[positions].empty(); ++positions) {
        const std::size_t p = positions;
        // These are overwritten for each position, so after a failed read they hold the paths of
        // the position that failed.
        content.workPaths = questionFilePaths(test.bank[p], test.questionNumber[p]);
        const auto items = itemsOf(content, p);
        for (std::size_t f = 0; f < items.size(); ++f) {
            *items[f] = root.readFile(content.workPaths[f]);
        }
    }
    // Every position read is unscrambled, also those behind an empty question
    // file, so that no question is ever shown in its stored form.
    for (std::size_t p = 0; p < positions; ++p) {
        for (std::string* item : itemsOf(content, p)) {
            UnscrambleText(*item, kScrambleKey);
        }
    }
}

std::array<char, 4> AnswerPlacement(std::string_view correctLetter,
                                    std::string_view shownCorrectLetter) {
    std::array<char, 4> placement{'a', 'b', 'c', 'd'};
    const int c = letterIndex(correctLetter);
    const int s = letterIndex(shownCorrectLetter);
    if (c >= 0 && s >= 0) {
        // For example, correct "b" and shown "d" give c = 1 and s = 3, so the placement is {a, d,
        // c, b}: button d shows stored b.
        std::swap(placement[static_cast<std::size_t>(c)], placement[static_cast<std::size_t>(s)]);
    }
    return placement;
}

std::array<std::string, 4> PlaceAnswers(const std::array<std::string, 4>& stored,
                                        std::string_view correctLetter,
                                        std::string_view shownCorrectLetter) {
    const std::array<char, 4> placement = AnswerPlacement(correctLetter, shownCorrectLetter);
    std::array<std::string, 4> boxes;
    for (std::size_t x = 0; x < boxes.size(); ++x) {
        // placement[x] names the stored answer that goes under button x.
        boxes[x] = stored[static_cast<std::size_t>(placement[x] - 'a')];
    }
    return boxes;
}

void RecordWorkPath(QuestionContent& content, std::size_t file, const std::string& path) {
    // at() throws std::out_of_range for a file index above 5 instead of writing past the six
    // paths.
    content.workPaths.at(file) = path;
}

} // namespace atpl
