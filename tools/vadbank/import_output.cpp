/*
 * Writes an import's source folder through writeFolderWhole and leaves in it a record of the files
 * written. A later import with replace uses that record to tell whether the folder still holds
 * only import output. The fill callback writes the source into the hidden work folder, lists every
 * file below it and stores the list as the record. Before any replacement, notAnImport reads the
 * record back and compares it with the files on disk.
 */
#include "import_output.h"

#include "folder_swap.h"

#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace atpl::bank {
namespace {

/// Every file and folder below dir, relative to it, in the form the record holds.
std::set<std::string> entriesBelow(const fs::path& dir, std::set<std::string>* folders = nullptr) {
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string relative = it->path().lexically_relative(dir).generic_string();
        // A symbolic link, even one to a folder, is listed as a file, and the iterator does not
        // descend into it.
        if (it->is_directory() && !it->is_symlink()) {
            if (folders != nullptr) {
                folders->insert(relative);
            }
        } else {
            files.insert(relative);
        }
    }
    return files;
}

std::set<std::string> recorded(const fs::path& dir) {
    std::set<std::string> files;
    std::ifstream in(dir / kImportRecord);
    std::string line;
    // One generic path per line, and blank lines are ignored. A record that cannot be opened gives
    // an empty set.
    while (std::getline(in, line)) {
        if (!line.empty()) {
            files.insert(line);
        }
    }
    return files;
}

/// Why out may not be replaced, or nothing when it holds only an earlier import.
std::optional<std::string> notAnImport(const fs::path& out) {
    if (!fs::exists(out / kImportRecord)) {
        return out.string() + ": not written by an import (it has no " + kImportRecord +
               "); refusing to replace it";
    }
    const auto mine = recorded(out);
    std::set<std::string> folders;
    // The record never lists itself, so it is excepted here.
    for (const auto& file : entriesBelow(out, &folders)) {
        if (file != kImportRecord && !mine.contains(file)) {
            return (out / file).string() +
                   ": not written by the earlier import; refusing to replace the folder";
        }
    }
    for (const auto& folder : folders) {
        // Only "banks" and "figures" pass. Any other folder, even one nested such as "banks/x",
        // refuses the replacement.
        if (folder != "banks" && folder != "figures") {
            return (out / folder).string() +
                   ": a folder the earlier import did not write; refusing to replace the folder";
        }
    }
    return std::nullopt;
}

} // namespace

void writeImportFolder(const BankSource& source, const fs::path& requested, bool replace) {
    // Normalised here as well, so the error below names the same path that writeFolderWhole
    // writes.
    fs::path out = fs::absolute(requested).lexically_normal();
    if (!out.has_filename()) {
        out = out.parent_path();
    }
    FolderReplacement how;
    how.replace = replace;
    how.notEmpty = ": not empty (use --force to replace an earlier import)";
    how.whyKeep = notAnImport;
    how.work = "importing";
    writeFolderWhole(out, how, [&](const fs::path& temp) {
        writeSourceDir(source, temp);
        std::string record;
        // Listed before the record is written, so the record does not name itself.
        for (const auto& file : entriesBelow(temp)) {
            record += file + "\n";
        }
        std::ofstream(temp / kImportRecord, std::ios::binary) << record;
        // Writing through an ofstream throws nothing, so the file's existence is checked
        // afterwards. The error names the final path rather than the hidden work folder.
        if (!fs::exists(temp / kImportRecord)) {
            throw SourceError((out / kImportRecord).string() + ": cannot be written");
        }
    });
}

} // namespace atpl::bank
