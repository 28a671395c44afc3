// Any bytes as Primary.txt and as an area's test list: the lists stay within
// their 201 entries or the reading fails with a data error.
#include "catalogue/catalogue.h"
#include "common/errors.h"
#include "fuzz_tree.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = atpl::fuzz::ScratchTree::instance();
    const auto files = atpl::fuzz::splitFiles(data, size, 2);
    scratch.writer().writeFile(atpl::kPrimaryAreasPath, files[0]);
    scratch.writer().writeFile(atpl::areaFilePath("Met"), files[1]);
    auto catalogue = std::make_unique<atpl::Catalogue>();
    try {
        atpl::ReadPrimaryAreas(*catalogue, scratch.root());
    } catch (const atpl::DataError&) {
    }
    (void)atpl::shownEntries(catalogue->areas);
    try {
        atpl::ReadAreaTests(*catalogue, scratch.root(), "Met");
    } catch (const atpl::DataError&) {
        for (const auto& test : catalogue->tests) {
            if (!test.empty()) {
                atpl::fuzz::fail("a failed area file left tests behind");
            }
        }
    }
    if (atpl::shownEntries(catalogue->tests).size() > 201) {
        atpl::fuzz::fail("more than 201 tests shown");
    }
    return 0;
}
