// Turning a bank source into a data tree and a data tree back into a source.
#pragma once

#include "bank_source.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace atpl::bank {

/// Writes the whole tree for the source at root. The tree is built in a
/// temporary folder beside root and moved into place only when complete, so a
/// failed build leaves root as it was. A root that exists and is not empty is
/// refused unless replace is set, and even then only when it holds nothing but
/// a data tree's folders.
void buildTree(const BankSource& source, const std::filesystem::path& root, bool replace);

/// Writes every file of the source into the (empty) folder root.
void writeTree(const BankSource& source, const std::filesystem::path& root);

/// Reads a data tree into a source: the catalogue and the tests it lists, every
/// bank under QuestionSet with its reference folders, the disabled list and
/// every figure with its header restored. A listed test or a bank question whose
/// files cannot be read is a SourceError; warn is told of what is left out.
BankSource dumpTree(const std::filesystem::path& root,
                    const std::function<void(const std::string&)>& warn = {});

/// Writes a source folder atomically like buildTree; out must not exist or be
/// empty. When replacing is offered (the caller has --force), replace lets it
/// replace a folder that holds nothing but catalogue.yaml, banks and figures.
void writeSourceAtomically(const BankSource& source, const std::filesystem::path& out,
                           bool replaceOffered = false, bool replace = false);

/// The numbers of the questions a bank folder holds (its Ques files, which
/// are numbered from 0).
std::set<int> bankQuestionNumbers(const std::filesystem::path& bankFolder);

/// True when the text, written as one field of a data file, reads back the same.
bool fieldKeepsText(std::string_view text);

} // namespace atpl::bank
