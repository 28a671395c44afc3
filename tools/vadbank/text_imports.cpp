/*
 * Reads GIFT and Aiken question files into imported questions and passes them to writeImport for
 * the bank source. Both readers first turn the bytes into plain lines, then cut the lines into one
 * chunk per question and parse each chunk, recording the first line of the chunk as the question's
 * line. A question that is not single-answer multiple choice is still returned, with its type and
 * a skip reason, so the import can report it.
 */
#include "text_imports.h"

#include "html_text.h"

#include "common/numbers.h"

#include <QRegularExpression>

#include <cmath>

namespace atpl::bank {
namespace {

/// The text of a file as lines without their line ends; a file that is not
/// UTF-8 is refused with the line at fault.
QStringList fileLines(const QByteArray& bytes, const std::string& fileName) {
    // The message names the file and line, as in "q.gift:12: not UTF-8 text".
    if (const auto line = firstBadUtf8Line(bytes)) {
        throw SourceError(fileName + ":" + std::to_string(*line) + ": not UTF-8 text");
    }
    QString text = QString::fromUtf8(bytes);
    // A leading byte order mark is dropped so it does not become part of the first line's text.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    // CRLF is replaced first so a Windows line end gives one break, not two; a lone CR then counts
    // as a line end too.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\r', '\n');
    return text.split('\n');
}

QString nameFromText(const QString& text) {
    QString name = text.simplified();
    // Whitespace runs collapse to single spaces first; a longer name keeps its first 40 characters
    // followed by "...".
    return name.size() > 40 ? name.left(40) + "..." : name;
}

// ---- GIFT ------------------------------------------------------------------

/// The index of the first of the characters not escaped by a backslash, from `from`.
qsizetype unescapedIndex(const QString& text, const QString& characters, qsizetype from = 0) {
    for (qsizetype i = from; i < text.size(); ++i) {
        // A backslash skips the character after it, so an escaped brace or answer mark is never
        // found.
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (characters.contains(text[i])) {
            return i;
        }
    }
    return -1;
}

QString unescaped(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escaped n becomes a line break and the listed GIFT marks lose their backslash; any
        // other backslash, including a trailing one, is kept as written.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (QStringLiteral("~=#{}:\\").contains(next)) {
                out += next;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

/// A GIFT text with its optional format prefix, as plain text.
HtmlText giftText(QString text, const QString& defaultFormat = QStringLiteral("moodle")) {
    text = text.trimmed();
    QString format = defaultFormat;
    // A leading prefix such as "[html]" overrides the default format and is cut from the text.
    static const QRegularExpression prefix(QStringLiteral(R"(^\[(html|moodle|plain|markdown)\])"));
    if (const auto match = prefix.match(text); match.hasMatch()) {
        format = match.captured(1);
        text = text.mid(match.capturedLength()).trimmed();
    }
    return formattedText(unescaped(text), format);
}

struct GiftAnswer {
    bool correct = false; // written with "="
    std::optional<double> weight;
    QString text;
    QString feedback;
};

/// One GIFT question (its lines joined) as an imported question.
ImportedQuestion giftQuestion(const QString& chunk, int line, const QStringList& category) {
    ImportedQuestion q;
    q.line = line;
    q.category = category;
    q.type = "multichoice";
    QString rest = chunk.trimmed();
    if (rest.startsWith(QLatin1String("::"))) {
        // The name sits between two "::" pairs; without a closing pair the text stays whole and
        // unnamed.
        const qsizetype close = rest.indexOf(QLatin1String("::"), 2);
        if (close > 0) {
            q.name = unescaped(rest.mid(2, close - 2)).trimmed().toStdString();
            rest = rest.mid(close + 2);
        }
    }
    const qsizetype open = unescapedIndex(rest, QStringLiteral("{"));
    // The closing brace is searched for only after the opening one.
    const qsizetype close = open < 0 ? -1 : unescapedIndex(rest, QStringLiteral("}"), open + 1);
    // No brace at all makes a description; an opening brace without a closing one is skipped with
    // its own reason.
    if (open < 0 || close < 0) {
        q.type = "description";
        q.skip =
            open < 0 ? "a description (it has no answers)" : "its answers are not closed with }";
        if (q.name.empty()) {
            q.name = nameFromText(unescaped(rest)).toStdString();
        }
        return q;
    }
    // Text after the answers makes a missing-word question: the answers stand in a gap.
    QString before = rest.left(open).trimmed();
    // For "The capital is {=Paris ~Rome} of France." the question text becomes "The capital is
    // _____ of France.".
    const QString after = rest.mid(close + 1).trimmed();
    QString block = rest.mid(open + 1, close - open - 1).trimmed();
    static const QRegularExpression formatPrefix(
        QStringLiteral(R"(^\[(html|moodle|plain|markdown)\])"));
    QString format = QStringLiteral("moodle");
    // The prefix found before the answers sets the format for the question text and, through
    // giftText, for its answers and feedback.
    if (const auto match = formatPrefix.match(before); match.hasMatch()) {
        format = match.captured(1);
        before = before.mid(match.capturedLength());
    }
    const QString questionText = after.isEmpty() ? before : before + " _____ " + after;
    const HtmlText text = formattedText(unescaped(questionText.trimmed()), format);
    q.text = text.text;
    if (q.name.empty()) {
        q.name = nameFromText(text.text).toStdString();
    }
    for (const auto& image : text.images) {
        q.figures.push_back({image, std::nullopt, "the picture " + image.toStdString()});
    }

    // Everything after "####" is general feedback, kept as the background and cut off the answer
    // block.
    if (const qsizetype general = block.indexOf(QLatin1String("####")); general >= 0) {
        q.background = giftText(block.mid(general + 4), format).text;
        block = block.left(general).trimmed();
    }
    // The checks run in order: an empty block is an essay, a leading "#" numerical, then
    // true/false, and only then are answers split.
    if (block.isEmpty()) {
        q.type = "essay";
        q.skip = "essay questions are not multiple choice";
        return q;
    }
    if (block.startsWith('#')) {
        q.type = "numerical";
        q.skip = "numerical questions are not multiple choice";
        return q;
    }
    // Matches blocks such as "T", "false" or "TRUE#well done", ignoring case.
    static const QRegularExpression trueFalse(QStringLiteral(R"(^(T|F|TRUE|FALSE)\s*(#|$))"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (trueFalse.match(block).hasMatch()) {
        q.type = "truefalse";
        q.skip = "true/false questions are not multiple choice";
        return q;
    }
    std::vector<GiftAnswer> answers;
    // Each answer runs from one unescaped "=" or "~" to the next; "=A ~B ~C" gives three answers.
    for (qsizetype at = unescapedIndex(block, QStringLiteral("=~")); at >= 0;) {
        const qsizetype next = unescapedIndex(block, QStringLiteral("=~"), at + 1);
        QString part = block.mid(at + 1, next < 0 ? -1 : next - at - 1).trimmed();
        GiftAnswer answer;
        answer.correct = block[at] == '=';
        // A weight such as "%50%" or "%-25%" leads the answer and is cut off before its text is
        // read.
        static const QRegularExpression weight(QStringLiteral(R"(^%(-?[0-9]+(\.[0-9]+)?)%)"));
        if (const auto match = weight.match(part); match.hasMatch()) {
            answer.weight = parseNumber(match.captured(1).toStdString());
            part = part.mid(match.capturedLength());
        }
        // Text before the first unescaped "#" is the answer; the rest is its feedback.
        const qsizetype hash = unescapedIndex(part, QStringLiteral("#"));
        answer.text = hash < 0 ? part : part.left(hash);
        answer.feedback = hash < 0 ? QString() : part.mid(hash + 1);
        answers.push_back(std::move(answer));
        at = next;
    }
    bool anyWrong = false;
    bool anyCorrect = false;
    for (const auto& answer : answers) {
        anyWrong = anyWrong || !answer.correct;
        anyCorrect = anyCorrect || answer.correct;
        // A correct answer holding "->" marks a matching question.
        if (answer.correct && answer.text.contains(QLatin1String("->"))) {
            q.type = "matching";
            q.skip = "matching questions are not multiple choice";
            return q;
        }
    }
    // Answers all written with "=" make a short answer question; none with "=", as with weighted
    // "~" answers only, is taken as multiple-answer.
    if (!anyWrong) {
        q.type = "shortanswer";
        q.skip = "short answer questions are not multiple choice";
        return q;
    }
    if (!anyCorrect) {
        q.skip = "more than one answer may be chosen (multiple-answer)";
        return q;
    }
    bool partial = false;
    bool feedback = false;
    for (const auto& answer : answers) {
        const HtmlText plain = giftText(answer.text, format);
        q.answers.append(plain.text);
        for (const auto& image : plain.images) {
            q.answerFigures.push_back({image, std::nullopt, "the picture " + image.toStdString()});
        }
        // A finite weight gives the fraction; without one, "=" counts 100 and "~" 0.
        const double fraction = answer.weight && std::isfinite(*answer.weight)
                                    ? *answer.weight
                                    : (answer.correct ? 100.0 : 0.0);
        q.fractions.push_back(fraction);
        // Partial credit is any fraction other than 0 or 100 within 1e-6; it and any feedback go
        // to noteDroppedScoring.
        partial = partial || (std::abs(fraction) > 1e-6 && std::abs(fraction - 100) > 1e-6);
        feedback = feedback || !giftText(answer.feedback, format).text.trimmed().isEmpty();
    }
    noteDroppedScoring(q, partial, feedback);
    return q;
}

// ---- Aiken -----------------------------------------------------------------

ImportedQuestion aikenQuestion(const QStringList& lines, int line) {
    // Options look like "A. text" or "B) text", and the key like "ANSWER: B", any case.
    static const QRegularExpression option(QStringLiteral(R"(^([A-Z])[.)]\s*(.*)$)"));
    static const QRegularExpression key(QStringLiteral(R"(^ANSWER\s*:\s*([A-Z])\s*$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    ImportedQuestion q;
    q.line = line;
    q.type = "multichoice";
    QStringList text;
    std::optional<QChar> correct;
    QStringList letters;
    for (const auto& raw : lines) {
        const QString l = raw.trimmed();
        if (const auto m = key.match(l); m.hasMatch()) {
            correct = m.captured(1).toUpper().at(0);
            continue;
        }
        // An option-shaped line counts as an answer only after some question text or an earlier
        // answer, so a text opening with "A." stays question text.
        if (const auto m = option.match(l);
            m.hasMatch() && (!q.answers.isEmpty() || !text.isEmpty())) {
            letters.append(m.captured(1));
            q.answers.append(formattedText(m.captured(2), QStringLiteral("plain_text")).text);
            continue;
        }
        // Lines before the first answer make up the question text.
        if (q.answers.isEmpty()) {
            text.append(l);
        } else {
            // A line that continues the last answer.
            q.answers.back() += "\n" + l;
        }
    }
    q.text = text.join('\n').trimmed();
    q.name = nameFromText(q.text).toStdString();
    if (!correct) {
        q.skip = "it has no ANSWER line";
        return q;
    }
    for (const auto& letter : letters) {
        // One fraction per option letter, in order: 100 for the key's letter and 0 for each other.
        q.fractions.push_back(letter.at(0) == *correct ? 100.0 : 0.0);
    }
    // A key naming no option keeps the question, with its answers, but skips it.
    if (!letters.contains(QString(*correct))) {
        q.skip = "ANSWER: " + QString(*correct).toStdString() + " names no answer";
    }
    return q;
}

} // namespace

ImportedFile readGift(const QByteArray& bytes, const std::string& fileName) {
    ImportedFile file;
    const QStringList lines = fileLines(bytes, fileName);
    QStringList category;
    QString chunk;
    int start = 0;
    // Parses the gathered lines as one question starting at line start; a chunk of only whitespace
    // makes none.
    auto flush = [&] {
        if (!chunk.trimmed().isEmpty()) {
            file.questions.push_back(giftQuestion(chunk, start, category));
        }
        chunk.clear();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString trimmed = line.trimmed();
        // Comment lines are passed over without ending the chunk, so they never split a question.
        if (trimmed.startsWith(QLatin1String("//"))) {
            continue;
        }
        // A blank line ends the question being gathered.
        if (trimmed.isEmpty()) {
            flush();
            continue;
        }
        // A category line counts only between questions and applies to every question after it;
        // the 10 characters cut are the "$CATEGORY:" mark.
        if (chunk.isEmpty() && trimmed.startsWith(QLatin1String("$CATEGORY:"))) {
            category = categoryPathNames(trimmed.mid(10).trimmed());
            continue;
        }
        if (chunk.isEmpty()) {
            // The stored line is 1-based: the question's first line is lines[i] with i + 1.
            start = static_cast<int>(i + 1);
        }
        chunk += line + "\n";
    }
    // Parses a last question that no blank line closed.
    flush();
    return file;
}

ImportedFile readAiken(const QByteArray& bytes, const std::string& fileName) {
    ImportedFile file;
    const QStringList lines = fileLines(bytes, fileName);
    QStringList chunk;
    int start = 0;
    static const QRegularExpression key(QStringLiteral(R"(^ANSWER\s*:)"),
                                        QRegularExpression::CaseInsensitiveOption);
    auto flush = [&] {
        if (!chunk.isEmpty()) {
            file.questions.push_back(aikenQuestion(chunk, start));
        }
        chunk.clear();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        // Blank lines are skipped and never end a question; only an ANSWER line does.
        if (trimmed.isEmpty()) {
            continue;
        }
        if (chunk.isEmpty()) {
            start = static_cast<int>(i + 1);
        }
        chunk.append(lines[i]);
        // The ANSWER line is kept in the chunk so aikenQuestion can read the key from it.
        if (key.match(trimmed).hasMatch()) {
            flush();
        }
    }
    // Lines left after the last ANSWER line become one skipped question named from its first line.
    if (!chunk.isEmpty()) {
        ImportedQuestion q;
        q.line = start;
        q.type = "multichoice";
        q.name = nameFromText(chunk.front()).toStdString();
        q.skip = "the file ends before its ANSWER line";
        file.questions.push_back(std::move(q));
    }
    return file;
}

BankImport importGift(const QByteArray& bytes, const std::string& fileName,
                      const ImportOptions& options) {
    return writeImport(readGift(bytes, fileName), fileName, options);
}

BankImport importAiken(const QByteArray& bytes, const std::string& fileName,
                       const ImportOptions& options) {
    return writeImport(readAiken(bytes, fileName), fileName, options);
}

} // namespace atpl::bank
