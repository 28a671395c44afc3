// Any bytes as a test's TestData.txt: six fields read or a data error, and the
// length always one of the six known ones.
#include "common/errors.h"
#include "fuzz_tree.h"
#include "preparation/test_files.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = atpl::fuzz::ScratchTree::instance();
    scratch.writer().writeFile(atpl::testFolderPath("Met", "T") + "TestData.txt",
                               std::string(reinterpret_cast<const char*>(data), size));
    atpl::TestDefinition definition;
    try {
        atpl::ReadTestDefinition(definition, scratch.root(), "Met", "T");
    } catch (const atpl::DataError&) {
        return 0;
    }
    if (definition.lengthIndex < 1 || definition.lengthIndex > 6 || definition.minutes < 30 ||
        definition.minutes > 150) {
        atpl::fuzz::fail("a length outside the known ones");
    }
    return 0;
}
