// A folder written whole or not at all: filled as a hidden sibling, then moved
// into place; a failure on the way leaves whatever was there as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace atpl::bank {

struct FolderReplacement {
    /// --force was given: a folder that is not empty may be replaced.
    bool replace = false;
    /// Said after the folder's name when it is not empty and may not be replaced.
    std::string notEmpty;
    /// Why a folder that is not empty must stay, or nothing when it may go.
    std::function<std::optional<std::string>(const std::filesystem::path&)> whyKeep;
    /// Names the hidden sibling it is filled in ("building", "importing").
    std::string work;
};

/// Fills a new folder through fill and puts it at requested, replacing what is
/// there only as how allows. Throws SourceError, with nothing changed.
void writeFolderWhole(const std::filesystem::path& requested, const FolderReplacement& how,
                      const std::function<void(const std::filesystem::path&)>& fill);

} // namespace atpl::bank
