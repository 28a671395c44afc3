// Comma-separated values as the history export and the statistics write
// them: fields in double quotes where they hold a comma, a quote or a line
// break, a quote doubled inside them, lines ended by LF or CR LF.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace atpl::cohort {

/// Text that is not such CSV; the message names the line.
class CsvError : public std::runtime_error {
public:
    explicit CsvError(const std::string& what) : std::runtime_error(what) {}
};

/// The records of text, each a list of fields. An empty last line is no
/// record. Throws CsvError for a quote left open or text after a closing
/// quote.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text);

/// field as a CSV field, quoted when it must be.
std::string CsvField(std::string_view field);

} // namespace atpl::cohort
