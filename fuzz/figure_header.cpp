// Any bytes as a stored figure file: the figure is loaded with its start bytes
// put back in memory and decoded as the figure window does; the file itself
// is never changed.
#include "content/figures.h"
#include "fuzz_tree.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& scratch = atpl::fuzz::ScratchTree::instance();
    const std::string stored(reinterpret_cast<const char*>(data), size);
    scratch.writer().writeFile(atpl::figureFilePath("Fig"), stored);

    std::string restored = stored;
    const bool ok = atpl::RestoreFigureHeader(restored);
    if (ok != (size >= 4) || restored.size() != size ||
        (ok && restored.compare(4, std::string::npos, stored, 4) != 0)) {
        atpl::fuzz::fail("the header restore touched more than the start bytes");
    }

    atpl::FigureViewer viewer;
    viewer.questionFigures[0] = "Fig";
    const auto loaded = atpl::LoadFigure(viewer, scratch.root(), atpl::FigureList::Question, 0);
    if (loaded.has_value() != ok || (loaded && *loaded != restored)) {
        atpl::fuzz::fail("the loaded figure differs from the restored bytes");
    }
    if (scratch.root().readFile(atpl::figureFilePath("Fig")) != stored) {
        atpl::fuzz::fail("the figure file was changed");
    }
    if (loaded) {
        QImage picture;
        (void)picture.loadFromData(reinterpret_cast<const uchar*>(loaded->data()),
                                   static_cast<int>(loaded->size()), "JPG");
    }
    return 0;
}
