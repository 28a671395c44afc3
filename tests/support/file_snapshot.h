// What a folder holds, to prove that something left it as it was: every file
// and folder under it by path relative to it, with a file's bytes and the
// time each was last written.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace atpl::test {

struct FileState {
    bool folder = false;
    std::string bytes;
    std::filesystem::file_time_type written;
};

using FileSnapshot = std::map<std::string, FileState>;

inline FileSnapshot snapshotFiles(const std::filesystem::path& root) {
    FileSnapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        FileState state{!entry.is_regular_file(), {}, entry.last_write_time()};
        if (!state.folder) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            state.bytes = bytes.str();
        }
        files[std::filesystem::relative(entry.path(), root).generic_string()] = std::move(state);
    }
    return files;
}

/// What differs between two snapshots: the files and folders added, removed
/// or changed, in path order. Content compares the files' bytes alone (for a
/// copy); Everything also their write times (for the same folder later).
enum class Compare { Content, Everything };

inline std::vector<std::string> differences(const FileSnapshot& before, const FileSnapshot& after,
                                            Compare compare) {
    std::vector<std::string> differing;
    for (const auto& [path, state] : before) {
        const auto other = after.find(path);
        if (other == after.end() || other->second.folder != state.folder ||
            other->second.bytes != state.bytes ||
            (compare == Compare::Everything && other->second.written != state.written)) {
            differing.push_back(path);
        }
    }
    for (const auto& [path, state] : after) {
        if (!before.contains(path)) {
            differing.push_back(path);
        }
    }
    return differing;
}

} // namespace atpl::test
