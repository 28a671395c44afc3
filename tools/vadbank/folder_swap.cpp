/*
 * Replaces a folder all at once. It checks whether the target may be replaced, has the caller fill
 * a new hidden sibling, and then swaps that sibling into place with renames. siblingName gives
 * both the work folder and the parking place for the old folder unique names beside the target, so
 * every rename stays inside one parent folder. When a step fails, writeFolderWhole undoes its own
 * earlier steps before it rethrows.
 */
#include "folder_swap.h"

#include "bank_source.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

namespace fs = std::filesystem;

namespace atpl::bank {
namespace {

/// A hidden sibling no other writer (another process, or this one again) picks.
fs::path siblingName(const fs::path& target, const std::string& tag) {
    // Shared by every call in the process; together with the process id and the clock reading it
    // keeps apart two names made in the same instant.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // Appended piece by piece rather than "." + ...: GCC 12 at -O3 warns falsely
    // (-Wrestrict) about the inlined copy of a literal into a string.
    std::string name(1, '.');
    name += target.filename().string();
    name += '.';
    name += tag;
    name += '-';
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(stamp);
    name += '-';
    name += std::to_string(counter++);
    return target.parent_path() / name;
}

} // namespace

void writeFolderWhole(const fs::path& requested, const FolderReplacement& how,
                      const std::function<void(const fs::path&)>& fill) {
    // A trailing separator leaves an empty file name after normalising ("a/b/"), so the parent is
    // taken to name "a/b" itself.
    fs::path out = fs::absolute(requested).lexically_normal();
    if (!out.has_filename()) {
        out = out.parent_path();
    }
    if (out == out.root_path()) {
        throw SourceError(out.string() + ": refusing to write to the file system's root");
    }
    std::error_code ec;
    const bool exists = fs::exists(out, ec);
    if (exists) {
        if (!fs::is_directory(out, ec)) {
            throw SourceError(out.string() + ": exists and is not a folder");
        }
        if (!fs::is_empty(out, ec)) {
            if (!how.replace) {
                throw SourceError(out.string() + how.notEmpty);
            }
            if (const auto why = how.whyKeep(out)) {
                throw SourceError(*why);
            }
        }
    }
    fs::create_directories(out.parent_path());
    // Created in the same parent as out, so the renames below never move a folder to another
    // parent.
    const fs::path temp = siblingName(out, how.work);
    try {
        fs::create_directory(temp);
        fill(temp);
    } catch (...) {
        fs::remove_all(temp, ec);
        throw;
    }
    if (exists) {
        const fs::path old = siblingName(out, "old");
        // The old folder is set aside rather than deleted first, so it can be renamed back if
        // moving the new one in fails.
        fs::rename(out, old);
        try {
            fs::rename(temp, out);
        } catch (...) {
            fs::rename(old, out, ec);
            fs::remove_all(temp, ec);
            throw;
        }
        fs::remove_all(old, ec);
    } else {
        fs::rename(temp, out);
    }
}

} // namespace atpl::bank
