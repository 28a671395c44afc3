// Any bytes as Disabled.txt: the reading never fails outward and never writes
// beyond the list.
#include "fuzz_tree.h"
#include "preparation/test_files.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = atpl::fuzz::ScratchTree::instance();
    scratch.writer().writeFile(atpl::kDisabledListPath,
                               std::string(reinterpret_cast<const char*>(data), size));
    auto list = std::make_unique<atpl::DisabledList>();
    atpl::LoadDisabledList(*list, scratch.root());
    return 0;
}
