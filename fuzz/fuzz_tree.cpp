/*
 * Backs the shared fuzz helpers. The scratch tree is made once per process in a fresh temporary
 * directory, and an exit handler removes it, while clear empties it between inputs. splitFiles
 * cuts one input into a fixed number of files, isInside compares paths lexically, and fail aborts
 * with a report.
 */
#include "fuzz_tree.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace atpl::fuzz {
namespace fs = std::filesystem;

namespace {

fs::path makeScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "atpl-fuzz-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern holds the created directory's name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        fail("cannot create the scratch tree");
    }
    return fs::path(pattern);
}

fs::path* scratchToRemove = nullptr;

void removeScratch() {
    if (scratchToRemove != nullptr) {
        std::error_code ec;
        fs::remove_all(*scratchToRemove, ec);
    }
}

} // namespace

ScratchTree::ScratchTree(fs::path directory)
    : directory_(std::move(directory)), root_(directory_), writer_(directory_) {}

ScratchTree& ScratchTree::instance() {
    static ScratchTree tree(makeScratchDirectory());
    // The flag makes the exit handler register once. The tree is built before that registration,
    // so the handler runs before the tree's destructor while directory_ still exists.
    static bool registered = false;
    if (!registered) {
        registered = true;
        scratchToRemove = &tree.directory_;
        std::atexit(removeScratch);
    }
    return tree;
}

void ScratchTree::clear() const {
    std::error_code ec;
    // Errors go into ec and are ignored, so a missing directory simply clears nothing.
    for (const auto& entry : fs::directory_iterator(directory_, ec)) {
        fs::remove_all(entry.path(), ec);
    }
}

std::vector<std::string> splitFiles(const std::uint8_t* data, std::size_t size, std::size_t count) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> files;
    std::size_t start = 0;
    // The loop stops one part short of count so the last part keeps the rest, markers included.
    // With count 3, "a M b M c M d" gives "a", "b" and "c M d".
    while (files.size() + 1 < count) {
        const std::size_t marker = input.find(kFileMarker, start);
        if (marker == std::string_view::npos) {
            break;
        }
        files.emplace_back(input.substr(start, marker - start));
        start = marker + kFileMarker.size();
    }
    if (start <= input.size()) {
        files.emplace_back(input.substr(start));
    }
    // Pads with empty strings when the input held fewer markers than count requires.
    files.resize(count);
    return files;
}

bool isInside(const fs::path& path, const fs::path& directory) {
    // Lexical, as the scratch tree holds no links: a name too long for the
    // file system cannot be resolved, yet it stays where it is written.
    const fs::path full = path.lexically_normal();
    const fs::path base = directory.lexically_normal();
    auto b = base.begin();
    auto p = full.begin();
    // Every component of the base must match in turn. The first component past it must not be
    // "..", which would climb back out.
    for (; b != base.end(); ++b, ++p) {
        if (p == full.end() || *p != *b) {
            return false;
        }
    }
    return p == full.end() || *p != "..";
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

} // namespace atpl::fuzz
