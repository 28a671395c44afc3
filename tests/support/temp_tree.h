// A data tree in a fresh temporary directory, removed with the object.
#pragma once

#include "tree_writer.h"

#include <filesystem>

namespace atpl::test {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    [[nodiscard]] const bank::TreeWriter& writer() const { return writer_; }

private:
    std::filesystem::path root_;
    bank::TreeWriter writer_;
};

} // namespace atpl::test
