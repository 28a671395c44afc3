// Question files teachers write by hand in Moodle's text formats: GIFT and
// Aiken. Their single-answer multiple-choice questions are read as imported
// questions; every other kind is kept with the reason it cannot be imported.
#pragma once

#include "import_writer.h"
#include "imported_question.h"

#include <QByteArray>

#include <string>

namespace atpl::bank {

/// The questions of a GIFT file: "$CATEGORY:" lines name the category of the
/// questions after them, "//" lines are comments, "::name::" names a
/// question, "[html]", "[moodle]", "[plain]" and "[markdown]" set a text's
/// format, "=" marks the correct answer and "~" the others, "#" starts an
/// answer's feedback and "####" the general feedback, and a backslash
/// escapes ~ = # { } : and itself ("\n" is a line break). A file that is not
/// UTF-8 is a SourceError naming the line.
ImportedFile readGift(const QByteArray& bytes, const std::string& fileName);

/// The questions of an Aiken file: the question's lines, then its answers
/// "A) ..." or "A. ...", then "ANSWER: A"; questions apart by blank lines.
ImportedFile readAiken(const QByteArray& bytes, const std::string& fileName);

BankImport importGift(const QByteArray& bytes, const std::string& fileName,
                      const ImportOptions& options = {});
BankImport importAiken(const QByteArray& bytes, const std::string& fileName,
                       const ImportOptions& options = {});

} // namespace atpl::bank
