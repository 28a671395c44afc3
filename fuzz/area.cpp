// Any bytes as the Area.txt of the questions of a marked test: marking and
// paging read the areas of knowledge without failing and stay within the rows
// of a page.
#include "common/errors.h"
#include "content/figures.h"
#include "fuzz_tree.h"
#include "results/results.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = atpl::fuzz::ScratchTree::instance();
    scratch.writer().writeFile(atpl::referenceFilePath("Met", "1", "Area.txt"),
                               std::string(reinterpret_cast<const char*>(data), size));
    auto state = std::make_unique<atpl::ProgramState>();
    // Sixty positions of the same question: three result pages.
    for (std::size_t p = 0; p < 60; ++p) {
        state->preparedTest.level[p] = "Low";
        state->preparedTest.points[p] = "1";
        state->preparedTest.bank[p] = "Met";
        state->preparedTest.questionNumber[p] = 1;
        state->exam.shownCorrectLetter[p] = "a";
        state->exam.answerGiven[p] = p % 2 == 0 ? "a" : "";
    }
    state->exam.totalPoints = 60;
    state->testDefinition.passMark = 75;
    atpl::ResultView view;
    try {
        const atpl::Marking marking = atpl::MarkExam(*state, scratch.root());
        atpl::ShowMarking(marking, view);
        atpl::ShowNextPage(*state, marking, view);
        atpl::ShowNextPage(*state, marking, view);
        atpl::ShowFirstPage(*state, view, scratch.root());
    } catch (const atpl::DataError&) {
        atpl::fuzz::fail("an area file failed the result window");
    }
    if (state->result.marks != 30) {
        atpl::fuzz::fail("an area file changed the marks");
    }
    return 0;
}
