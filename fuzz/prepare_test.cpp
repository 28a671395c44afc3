// Any TestData.txt, QuestionLink.txt, Level and Points texts and Disabled.txt
// (split at the file marker) through the whole preparation, then the exam's
// load: a prepared test or a data error or a shortage that ends the program,
// and a prepared test always within its 101 positions with known levels.
#include "common/errors.h"
#include "common/numbers.h"
#include "content/question_content.h"
#include "exam/exam_session.h"
#include "fuzz_tree.h"
#include "preparation/preparation.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = atpl::fuzz::ScratchTree::instance();
    const auto files = atpl::fuzz::splitFiles(data, size, 6);
    scratch.clear();
    const auto& w = scratch.writer();
    w.writeFile(atpl::testFolderPath("Met", "T") + "TestData.txt", files[0]);
    w.writeFile(atpl::testFolderPath("Met", "T") + "QuestionLink.txt", files[1]);
    w.writeFile(atpl::kDisabledListPath, files[4]);
    // Questions 1..12 of bank Met: levels and points from the input, in turn.
    for (std::int16_t n = 1; n <= 12; ++n) {
        const std::string& level = n % 3 == 0 ? files[5] : files[2];
        w.writeFile(atpl::levelFilePath("Met", n), level);
        w.writeFile(atpl::pointsFilePath("Met", n), files[3]);
        for (const auto& path : atpl::questionFilePaths("Met", n)) {
            w.writeFile(path, "q");
        }
    }

    auto state = std::make_unique<atpl::ProgramState>();
    state->preparedTest.area = "Met";
    atpl::fuzz::QuietSeams seams(scratch.root());
    atpl::PrepareOutcome outcome{};
    try {
        outcome = atpl::PrepareTest(*state, seams.services, "T");
    } catch (const atpl::DataError&) {
        return 0;
    }
    if (outcome == atpl::PrepareOutcome::Ended) {
        if (!seams.ended || seams.messages != 1) {
            atpl::fuzz::fail("a shortage without its message and end");
        }
        return 0;
    }
    const auto& test = state->preparedTest;
    for (std::size_t p = 0; p < test.level.size() && !test.level[p].empty(); ++p) {
        if (test.level[p] != "High" && test.level[p] != "Medium" && test.level[p] != "Low") {
            atpl::fuzz::fail("a position with an unknown level");
        }
    }
    try {
        atpl::TotalPoints(*state);
        atpl::LoadQuestionContent(*state, scratch.root());
        atpl::ShuffleAnswers(*state, seams);
    } catch (const atpl::DataError&) {
    }
    return 0;
}
