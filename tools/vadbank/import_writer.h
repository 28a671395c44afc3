// Imported questions as bank sources: the one back end of the Moodle XML,
// GIFT and Aiken readers. It holds every question to the rules a bank
// question must keep, skips what breaks them with the reason, names banks
// after categories, stores pictures as figures, writes a background every
// question can be reviewed with, and gives the banks the tests they can
// supply.
#pragma once

#include "bank_source.h"
#include "imported_question.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace atpl::bank {

struct SkippedQuestion {
    std::string name;
    std::string type;
    std::string reason;
    int line = 0;
};

struct ImportOptions {
    /// Characters Windows-1252 lacks become well-known replacements (Δ as
    /// "delta") instead of skipping their question.
    bool transliterate = false;
};

struct BankImport {
    BankSource source;
    std::vector<SkippedQuestion> skipped;
    /// Things left out or changed on the way (files that are not pictures, ...).
    std::vector<std::string> notes;
    /// One line per generated test, and what the banks without one lack.
    std::vector<std::string> tests;
};

/// The bank source for the questions of a file. A file without one
/// importable question is a SourceError that lists what was skipped; a file
/// too small for a test still gives its banks, in no test.
BankImport writeImport(const ImportedFile& file, const std::string& fileName,
                       const ImportOptions& options = {});

/// The names of a category path as Moodle writes it ("$course$/top/A/B"
/// gives A, B): "//" stands for a slash within a name; the context and "top"
/// are left out.
QStringList categoryPathNames(const QString& path);

/// The line of the first byte that is not UTF-8, or nothing when all are.
std::optional<int> firstBadUtf8Line(const QByteArray& bytes);

/// The skipped questions, one a line: line, name, type, reason.
std::string describeSkipped(const std::vector<SkippedQuestion>& skipped);

/// The background a question without an explanation is given, so that its
/// review has something to show.
std::string missingBackground(const std::string& correctAnswer);

} // namespace atpl::bank
