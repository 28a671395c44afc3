/*
 * Gives each TempTree a directory of its own under the system temporary directory, and deletes it
 * with all its contents when the tree is destroyed.
 */
#include "support/temp_tree.h"

#include <atomic>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>

namespace atpl::test {
namespace {

// The process id, a shared counter and a random number keep names apart across processes and
// trees. create_directory returns false for an existing name, and the loop then tries another.
std::filesystem::path freshDirectory() {
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("atpl-test-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + "-" + std::to_string(device()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            return candidate;
        }
    }
}

} // namespace

// root_ is declared before writer_, so the writer gets the created path.
TempTree::TempTree() : root_(freshDirectory()), writer_(root_) {}

// The error_code overload keeps a failed removal from throwing.
TempTree::~TempTree() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

} // namespace atpl::test
