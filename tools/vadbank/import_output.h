// Writing an import's source folder: whole or not at all, and never over a
// file the importer did not write itself.
#pragma once

#include "bank_source.h"

#include <filesystem>

namespace atpl::bank {

/// The list of the files an import wrote, kept in the folder it wrote.
inline constexpr const char* kImportRecord = ".vadbank-import";

/// Writes the source into out, which must be absent or empty. With replace,
/// out may instead hold an earlier import: every file in it must be one that
/// import recorded, else the import is refused naming the first other file.
/// The folder is written beside out and moved into place when complete, so a
/// failed import leaves out as it was.
void writeImportFolder(const BankSource& source, const std::filesystem::path& out, bool replace);

} // namespace atpl::bank
