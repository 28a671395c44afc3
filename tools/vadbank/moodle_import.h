// Question banks from a Moodle XML question file: single-answer multiple-choice
// questions become bank questions, categories become banks, pictures become
// figures, and one primary area gets a test per bank that can supply one.
#pragma once

#include "bank_source.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace atpl::bank {

struct SkippedQuestion {
    std::string name;
    std::string type;
    std::string reason;
    int line = 0;
};

struct MoodleImport {
    BankSource source;
    std::vector<SkippedQuestion> skipped;
    /// Things left out or changed on the way (files that are not pictures, ...).
    std::vector<std::string> notes;
    /// One line per generated test, and per bank that got none.
    std::vector<std::string> tests;
};

/// The bank source for a Moodle XML file. A file that is not such XML, text
/// Windows-1252 cannot hold, or a file without one importable question is a
/// SourceError naming the line or question (and listing what was skipped).
MoodleImport importMoodle(const QByteArray& xml, const std::string& fileName);

/// The skipped questions, one a line: name, type, reason.
std::string describeSkipped(const std::vector<SkippedQuestion>& skipped);

} // namespace atpl::bank
