// Any bytes as a QuestionLink.txt, a Level file and a Points file (split at
// the file marker): the bank index is read within its bounds or fails with a
// data error, and its rows end at the first empty bank.
#include "common/errors.h"
#include "fuzz_tree.h"
#include "preparation/test_files.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = atpl::fuzz::ScratchTree::instance();
    const auto files = atpl::fuzz::splitFiles(data, size, 3);
    scratch.clear();
    scratch.writer().writeFile(atpl::testFolderPath("Met", "T") + "QuestionLink.txt", files[0]);
    // The same Level and Points text for the first questions of two banks.
    for (const char* bank : {"Met", "Nav"}) {
        for (std::int16_t n = 1; n <= 3; ++n) {
            scratch.writer().writeFile(atpl::levelFilePath(bank, n), files[1]);
            scratch.writer().writeFile(atpl::pointsFilePath(bank, n), files[2]);
        }
    }
    auto index = std::make_unique<atpl::BankIndex>();
    try {
        atpl::ReadBankIndex(*index, scratch.root(), "Met", "T");
    } catch (const atpl::DataError&) {
        return 0;
    }
    bool ended = false;
    for (std::size_t k = 0; k < index->bank.size(); ++k) {
        ended = ended || index->bank[k].empty();
        if (ended && k < index->level.size() && !index->level[k].empty()) {
            atpl::fuzz::fail("a level read for a row after the end of the index");
        }
    }
    return 0;
}
