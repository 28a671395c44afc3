// Question banks from a Moodle XML question file: single-answer multiple-choice
// questions become bank questions, categories become banks, pictures become
// figures, and the banks get the tests they can supply.
#pragma once

#include "import_writer.h"
#include "imported_question.h"

#include <QByteArray>

#include <string>

namespace atpl::bank {

/// The questions of a Moodle XML file as imported questions. A file that is
/// not such XML (with the line at fault), or a text nested deeper than a
/// reader follows (naming the question), is a SourceError.
ImportedFile readMoodleXml(const QByteArray& xml, const std::string& fileName);

/// The bank source for a Moodle XML file (readMoodleXml, then writeImport).
BankImport importMoodle(const QByteArray& xml, const std::string& fileName,
                        const ImportOptions& options = {});

} // namespace atpl::bank
