// Any text as a path the program builds from names read out of data files:
// whatever it maps to or finds lies inside the data root.
#include "common/data_root.h"
#include "common/errors.h"
#include "fuzz_tree.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const atpl::fuzz::ScratchTree& tree() {
    static const atpl::fuzz::ScratchTree& scratch = []() -> const atpl::fuzz::ScratchTree& {
        auto& t = atpl::fuzz::ScratchTree::instance();
        t.writer().writeFile("C:\\VAD\\TestSets\\Categories\\Primary.txt", "Met\r\n");
        t.writer().writeFile("C:\\VAD\\QuestionSet\\Met\\Level\\Level0.txt", "High");
        t.writer().writeFile("C:\\VAD\\FigFiles\\f.jpg", "aaaa");
        return t;
    }();
    return scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = tree();
    const std::string name(reinterpret_cast<const char*>(data), size);
    const atpl::DataRoot& root = scratch.root();
    // The name as a bank, a figure and a whole path.
    for (const std::string& path :
         {"C:\\VAD\\QuestionSet\\" + name + "\\Level\\Level0.txt",
          "C:\\VAD\\FigFiles\\" + name + ".jpg", "C:\\VAD\\TestSets\\" + name, name}) {
        if (const auto mapped = root.mapExact(path)) {
            if (!atpl::fuzz::isInside(*mapped, root.directory())) {
                atpl::fuzz::fail("a mapped path leaves the root");
            }
        }
        if (const auto found = root.locate(path)) {
            if (!atpl::fuzz::isInside(*found, root.directory())) {
                atpl::fuzz::fail("a located path leaves the root");
            }
        }
        try {
            (void)root.readFile(path, 64);
        } catch (const atpl::DataError&) {
        }
    }
    return 0;
}
