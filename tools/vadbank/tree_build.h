// Turning a bank source into a data tree, and writing a source folder, each
// atomically: built beside the target and moved into place when complete.
#pragma once

#include "bank_source.h"

#include <filesystem>
#include <string_view>

namespace atpl::bank {

/// Writes the whole tree for the source at root. The tree is built in a
/// temporary folder beside root and moved into place only when complete, so a
/// failed build leaves root as it was. A root that exists and is not empty is
/// refused unless replace is set, and even then only when it holds nothing but
/// a data tree's folders.
void buildTree(const BankSource& source, const std::filesystem::path& root, bool replace);

/// Writes every file of the source into the (empty) folder root.
void writeTree(const BankSource& source, const std::filesystem::path& root);

/// Writes a source folder atomically like buildTree; out must not exist or be
/// empty. When replacing is offered (the caller has --force), replace lets it
/// replace a folder that holds nothing but catalogue.yaml, banks and figures.
void writeSourceAtomically(const BankSource& source, const std::filesystem::path& out,
                           bool replaceOffered = false, bool replace = false);

/// True when the text, written as one field of a data file, reads back the same.
bool fieldKeepsText(std::string_view text);

} // namespace atpl::bank
