// Reading a data tree back into a bank source, with the program's own readers.
#pragma once

#include "bank_source.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace atpl::bank {

/// Reads a data tree into a source: the catalogue and the tests it lists, every
/// bank under QuestionSet with its reference folders, the disabled list and
/// every figure with its header restored. A listed test or a bank question whose
/// files cannot be read is a SourceError; warn is told of what is left out.
BankSource dumpTree(const std::filesystem::path& root,
                    const std::function<void(const std::string&)>& warn = {});

/// The numbers of the questions a bank folder holds (its Ques files, which
/// are numbered from 0).
std::set<int> bankQuestionNumbers(const std::filesystem::path& bankFolder);

} // namespace atpl::bank
