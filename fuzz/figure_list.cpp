// Any bytes as a question's figure list: at most eleven entries, each naming a
// non-empty field, and never a failure outside the list reader.
#include "content/figures.h"
#include "fuzz_tree.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = atpl::fuzz::ScratchTree::instance();
    const std::string path = atpl::referenceFilePath("Met", "1", "FigArray.txt");
    scratch.writer().writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    auto names = std::make_unique<std::array<std::string, 501>>();
    const atpl::FigureListResult result = atpl::ReadFigureList(scratch.root(), path, *names);
    if (result.items.size() > 11) {
        atpl::fuzz::fail("more than eleven figures listed");
    }
    for (std::size_t i = 11; i < names->size(); ++i) {
        if (!(*names)[i].empty()) {
            atpl::fuzz::fail("a name written beyond the eleventh entry");
        }
    }
    return 0;
}
