#include "content/question_content.h"

#include "common/data_root.h"

namespace atpl {

void UnscrambleText(std::string& text, std::string_view key) {
    const std::size_t k = key.size();
    if (k == 0) {
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^
                                    static_cast<unsigned char>(key[i % k]));
    }
}

std::array<std::string, 6> questionFilePaths(std::string_view bank, std::int16_t number) {
    const std::string base = "C:\\VAD\\QuestionSet\\" + std::string(bank);
    const std::string k = std::to_string(number - 1);
    return {base + "\\Ques\\Question" + k + ".txt", base + "\\Ansa\\Answera" + k + ".txt",
            base + "\\Ansb\\Answerb" + k + ".txt",  base + "\\Ansc\\Answerc" + k + ".txt",
            base + "\\Ansd\\Answerd" + k + ".txt",  base + "\\Correct\\Correct" + k + ".txt"};
}

void LoadQuestionContent(ProgramState& state, const DataRoot& root) {
    const PreparedTest& test = state.preparedTest;
    QuestionContent& content = state.content;
    // Texts left by an earlier pick that failed part-way must not extend this test.
    content = QuestionContent{};
    std::array<std::string*, 6> fields{};
    for (std::size_t p = 0; p < test.level.size(); ++p) {
        if (test.level[p].empty()) {
            break;
        }
        content.workPaths = questionFilePaths(test.bank[p], test.questionNumber[p]);
        fields = {&content.questionText[p], &content.answerA[p], &content.answerB[p],
                  &content.answerC[p],      &content.answerD[p], &content.correctLetter[p]};
        for (std::size_t f = 0; f < fields.size(); ++f) {
            *fields[f] = root.readFile(content.workPaths[f]);
        }
    }
    for (std::size_t p = 0; p < content.questionText.size(); ++p) {
        if (content.questionText[p].empty()) {
            break;
        }
        for (std::string* field :
             {&content.questionText[p], &content.answerA[p], &content.answerB[p],
              &content.answerC[p], &content.answerD[p], &content.correctLetter[p]}) {
            UnscrambleText(*field, kScrambleKey);
        }
    }
}

} // namespace atpl
