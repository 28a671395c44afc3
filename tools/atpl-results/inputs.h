// The candidates' histories as the report reads them: history files
// (history.sqlite, read from a copy so the file itself is never opened) and
// the CSV the program exports with --export-history.
#pragma once

#include "item_statistics.h"

#include <QStringList>

#include <stdexcept>
#include <string>

namespace atpl::cohort {

/// An input that cannot be read; the message names the file.
class InputError : public std::runtime_error {
public:
    explicit InputError(const std::string& what) : std::runtime_error(what) {}
};

/// The attempts of one history export; throws InputError naming the line.
std::vector<Attempt> ReadHistoryCsv(const std::string& text, const std::string& fileName);

/// Every attempt of a history file. The file and its journal are copied into
/// a folder of our own and read there: a write cut short is rolled back in
/// the copy, and the file is never changed. Throws InputError.
std::vector<Attempt> ReadHistoryFile(const QString& path);

/// One candidate per file, named by the file's name without its extension,
/// or by its folder and name where two files share a name. A file whose
/// first bytes are SQLite's is a history file; any other is read as CSV.
std::vector<Candidate> ReadCandidates(const QStringList& paths);

} // namespace atpl::cohort
