// Any Comments.txt, FigArray.txt, AnsFigArray.txt and question text (split at
// the file marker) through the review of a marked question: the review shows
// them or fails with a data error, and the figure lists stay within eleven.
#include "review/review.h"
#include "common/errors.h"
#include "content/figures.h"
#include "content/question_content.h"
#include "fuzz_tree.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = atpl::fuzz::ScratchTree::instance();
    const auto files = atpl::fuzz::splitFiles(data, size, 4);
    const auto& w = scratch.writer();
    w.writeFile(atpl::referenceFilePath("Met", "1", "Comments.txt"), files[0]);
    w.writeFile(atpl::referenceFilePath("Met", "1", "FigArray.txt"), files[1]);
    w.writeFile(atpl::referenceFilePath("Met", "1", "AnsFigArray.txt"), files[2]);
    const auto paths = atpl::questionFilePaths("Met", 1);
    for (const auto& path : paths) {
        w.writeFile(path, files[3]);
    }

    auto state = std::make_unique<atpl::ProgramState>();
    state->preparedTest.level[0] = "Low";
    state->preparedTest.points[0] = "1";
    state->preparedTest.bank[0] = "Met";
    state->preparedTest.questionNumber[0] = 1;
    state->exam.shownCorrectLetter[0] = "b";
    state->result.answerGiven[0] = "c";
    state->result.correctLetter[0] = "b";
    state->result.outcome[0] = "Wrong";
    state->result.questionCount = 1;
    try {
        atpl::LoadQuestionContent(*state, scratch.root());
        (void)atpl::ReviewQuestion(*state, scratch.root(), 0, {"1", "Met", "1"});
    } catch (const atpl::DataError&) {
    }
    const auto question = atpl::FillQuestionGraphics(*state, scratch.root(), "1");
    const auto answer = atpl::FillAnswerGraphics(*state, scratch.root(), "1");
    if (question.entries.size() > 11 || answer.entries.size() > 11) {
        atpl::fuzz::fail("more than eleven figures listed");
    }
    return 0;
}
