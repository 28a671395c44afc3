// One question as an exchange file holds it, whichever format it came in
// (Moodle XML, GIFT, Aiken): its texts already plain, its pictures still as
// the file gave them. The readers fill it; one writer turns the questions
// into banks, figures and tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace atpl::bank {

/// A picture a text shows or embeds; no bytes when the file does not hold it.
struct ImportedPicture {
    QString name;                    // the name it came with, without folder
    std::optional<QByteArray> bytes; // as stored in the file (PNG, GIF, JPEG, ...)
    std::string what;                // how notes name it ("the file map.png")
};

struct ImportedQuestion {
    std::string name;
    std::string type; // the kind as the file names it ("multichoice", "truefalse", ...)
    int line = 0;
    /// The names of the question's category, outermost first; "" for none.
    QStringList category;
    /// Set by the reader when the question cannot be imported whatever the rules say.
    std::optional<std::string> skip;

    QString text;                  // line breaks as LF
    QStringList answers;           // in file order
    std::vector<double> fractions; // each answer's credit in percent
    QString background;            // the explanation shown after answering; empty when none
    std::optional<QString> level;  // from a tag, as written
    std::optional<QString> points; // from a tag, as written
    std::optional<QString> area;   // from a tag, as written
    std::optional<double> defaultGrade;
    std::optional<int> number; // the number the file gives it, when a whole number

    std::vector<ImportedPicture> figures;       // shown with the question
    std::vector<ImportedPicture> answerFigures; // shown with the answers or the explanation
    /// Empty answers that only show a picture (the writer skips such questions).
    std::vector<bool> answerOnlyPicture;
    /// What the format carries that a bank question cannot: said in the summary.
    std::vector<std::string> dropped;
};

/// What a reader gives the writer: the questions in file order and what it
/// noticed about the file as a whole.
struct ImportedFile {
    std::vector<ImportedQuestion> questions;
    std::vector<std::string> notes;
};

/// Notes what a bank question cannot keep of the answers' scoring: credit
/// given to answers other than the correct one, and feedback on single answers.
inline void noteDroppedScoring(ImportedQuestion& q, bool partialCredit, bool answerFeedback) {
    if (partialCredit) {
        q.dropped.emplace_back("partial or negative credit of other answers dropped; only the "
                               "correct answer scores");
    }
    if (answerFeedback) {
        q.dropped.emplace_back("feedback on single answers dropped; the background is the "
                               "general feedback");
    }
}

} // namespace atpl::bank
