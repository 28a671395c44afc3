/*
 * Reads a Moodle XML question file into ImportedFile records. readMoodleXml first rejects a file
 * whose declared or default UTF-8 encoding its bytes break. MoodleReader then streams the XML into
 * RawQuestion records, carrying the latest category record's path into each later question.
 * imported turns each record into an ImportedQuestion: other types or multiple-answer questions
 * are marked skip, texts become plain text with their pictures resolved against the embedded
 * files, tags fill level, points and area, and Moodle settings the program does not keep are
 * listed in dropped. Structural errors throw SourceError prefixed with the file name and line;
 * importMoodle hands the result to writeImport.
 */
#include "moodle_import.h"

#include "html_text.h"

#include "common/numbers.h"

#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <optional>

namespace atpl::bank {
namespace {

/// How deep elements may nest inside a text; real files nest a few levels.
constexpr int kDeepestText = 200;

// ---- the file as written ---------------------------------------------------

struct RawFile {
    QString name;
    QString path;
    QByteArray bytes; // empty when the base64 is broken
};

struct RawText {
    // The html default holds whenever the element has no format attribute or an empty one.
    QString format = QStringLiteral("html");
    QString text;
    std::vector<RawFile> files;
    QString feedback; // of an answer
};

struct RawAnswer {
    QString fraction;
    RawText text;
};

struct RawQuestion {
    QString type;
    // The line of the question's start tag, used in error and skip messages.
    int line = 0;
    QString name;
    // Starts as the category inherited from the last category record; a category record's own
    // category child replaces it.
    QString category;
    RawText question;
    RawText feedback;
    QString defaultGrade;
    QString single;
    QString idNumber;
    QString shuffle;
    QString penalty;
    std::vector<RawAnswer> answers;
    QStringList tags;
    // The image and image_base64 elements are kept apart from the text's files and become one
    // extra picture after the question text's pictures.
    QString imageName;
    QString imageBase64;
    QStringList unresolved; // entities the reader could not resolve
};

// Spaces, line breaks and tabs are stripped first because the strict decode mode fails on any
// character outside the base64 alphabet. For example, "QUJD\nRA==" decodes to "ABCD". On failure,
// ok is false and the result is empty.
QByteArray decodeBase64(const QString& text, bool& ok) {
    QByteArray compact = text.toLatin1();
    compact.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    ok = static_cast<bool>(decoded);
    return ok ? *decoded : QByteArray();
}

/// True when the file says it is UTF-8 or says nothing (XML's default).
bool declaredUtf8(const QByteArray& bytes) {
    // A UTF-16 byte-order mark means the file is not UTF-8.
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")) {
        return false;
    }
    // Only the first 200 bytes are searched, lowercased so that "UTF-8" and "utf-8" match alike.
    const QByteArray head = bytes.left(200).toLower();
    const qsizetype at = head.indexOf("encoding");
    // Without an XML declaration, with or without a UTF-8 byte-order mark, XML's default of UTF-8
    // applies.
    if (!head.startsWith("<?xml") && !head.startsWith("\xEF\xBB\xBF<?xml")) {
        return true;
    }
    // An "encoding" found after the declaration's "?>" belongs to the content and not to the
    // declaration, so the default applies.
    if (at < 0 || at > head.indexOf("?>")) {
        return true;
    }
    // UTF-8 is declared only when "utf-8" begins right after the first quote that follows
    // "encoding". For example, encoding="UTF-8" matches, while encoding="windows-1252" or
    // encoding="utf8" does not.
    return head.indexOf("utf-8", at) == head.indexOf('"', at) + 1 ||
           head.indexOf("utf-8", at) == head.indexOf('\'', at) + 1;
}

class MoodleReader {
public:
    MoodleReader(const QByteArray& bytes, std::string fileName)
        : xml_(bytes), fileName_(std::move(fileName)) {}

    std::vector<RawQuestion> read() {
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("quiz")) {
            // A parser error is reported first; because fault never returns, the generic message
            // is reached only for a well-formed file whose root is not quiz.
            if (xml_.hasError()) {
                fault(xml_.errorString().toStdString());
            }
            fault("not a Moodle XML question file (it has no <quiz> element)");
        }
        std::vector<RawQuestion> questions;
        QString category;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("question")) {
                xml_.skipCurrentElement();
                continue;
            }
            // Each question gets the category in force at its position; a category record only
            // updates that category and is not returned.
            auto q = readQuestion(category);
            if (q.type == QLatin1String("category")) {
                category = q.category;
                continue;
            }
            questions.push_back(std::move(q));
        }
        // readNextStartElement also stops on a parse error, so the loop's end alone does not mean
        // the file was read whole.
        if (xml_.hasError()) {
            fault(xml_.errorString().toStdString());
        }
        return questions;
    }

private:
    [[noreturn]] void fault(const std::string& what) {
        // The line is the reader's current position, so it points at where the problem was met.
        throw SourceError(fileName_ + ":" + std::to_string(xml_.lineNumber()) + ": " + what);
    }

    /// All the text inside the current element, read without recursion;
    /// elements nested past kDeepestText stop the import.
    QString elementText(RawQuestion* q = nullptr) {
        QString text;
        // Depth 1 stands for the current element, so the loop ends right after its matching end
        // tag and leaves the reader where the caller's readNextStartElement loop expects it.
        int depth = 1;
        while (depth > 0 && !xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++depth > kDeepestText) {
                    const std::string who = q == nullptr ? std::string("a text")
                                            : q->name.isEmpty()
                                                ? "the question at line " + std::to_string(q->line)
                                                : "question \"" + q->name.toStdString() +
                                                      "\" (line " + std::to_string(q->line) + ")";
                    fault(who + ": its text nests elements more than " +
                          std::to_string(kDeepestText) + " deep");
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            // Character data from every nesting level is concatenated and the tags are dropped, so
            // <text>a<b>c</b>d</text> gives "acd". CDATA sections arrive as Characters too, so
            // text the exporter writes as CDATA comes back whole.
            case QXmlStreamReader::Characters:
                text += xml_.text();
                break;
            case QXmlStreamReader::EntityReference:
                // Entity references the reader cannot resolve are recorded on the question so
                // imported can report them; without a question they vanish silently.
                if (q != nullptr) {
                    q->unresolved.append(xml_.name().toString());
                }
                break;
            default:
                break;
            }
        }
        return text;
    }

    /// The <text> child of an element such as <name>, <category> or <tag>.
    QString textChild(RawQuestion* q = nullptr) {
        QString text;
        // If several text children appear, the last one wins; with none, the result is empty.
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("text")) {
                text = elementText(q);
            } else {
                xml_.skipCurrentElement();
            }
        }
        return text;
    }

    RawFile readFile(RawQuestion& q) {
        RawFile file;
        file.name = xml_.attributes().value(QLatin1String("name")).toString();
        file.path = xml_.attributes().value(QLatin1String("path")).toString();
        bool ok = false;
        // The file's content is read like any text, so its unresolved entities are recorded on q
        // as well.
        file.bytes = decodeBase64(elementText(&q), ok);
        return file;
    }

    /// A text with its format and embedded files; <text>, <file> and <feedback> children.
    RawText readRichText(RawQuestion& q) {
        RawText text;
        // A non-empty format attribute replaces the html default.
        if (const auto format = xml_.attributes().value(QLatin1String("format"));
            !format.isEmpty()) {
            text.format = format.toString();
        }
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("text")) {
                text.text = elementText(&q);
            } else if (xml_.name() == QLatin1String("file")) {
                text.files.push_back(readFile(q));
            } else if (xml_.name() == QLatin1String("feedback")) {
                // An answer's feedback is read as its own rich text, but only its text is kept;
                // any files inside it are not added to this text's files.
                text.feedback = readRichText(q).text;
            } else {
                xml_.skipCurrentElement();
            }
        }
        return text;
    }

    RawQuestion readQuestion(const QString& category) {
        RawQuestion q;
        q.type = xml_.attributes().value(QLatin1String("type")).toString();
        // The line is taken at the start tag, before the children move the reader on.
        q.line = static_cast<int>(xml_.lineNumber());
        q.category = category;
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (name == QLatin1String("name")) {
                q.name = textChild(&q).trimmed();
            } else if (name == QLatin1String("category")) {
                // Only its <text> names the category, as Moodle reads it.
                q.category = textChild(&q).trimmed();
            } else if (name == QLatin1String("questiontext")) {
                q.question = readRichText(q);
            } else if (name == QLatin1String("generalfeedback")) {
                q.feedback = readRichText(q);
            } else if (name == QLatin1String("defaultgrade")) {
                q.defaultGrade = elementText(&q).trimmed();
            } else if (name == QLatin1String("single")) {
                q.single = elementText(&q).trimmed();
            } else if (name == QLatin1String("idnumber")) {
                q.idNumber = elementText(&q).trimmed();
            } else if (name == QLatin1String("shuffleanswers")) {
                q.shuffle = elementText(&q).trimmed();
            } else if (name == QLatin1String("penalty")) {
                q.penalty = elementText(&q).trimmed();
            } else if (name == QLatin1String("image")) {
                q.imageName = elementText(&q).trimmed();
            } else if (name == QLatin1String("image_base64")) {
                // Not trimmed, since decodeBase64 strips whitespace itself.
                q.imageBase64 = elementText(&q);
            } else if (name == QLatin1String("answer")) {
                RawAnswer answer;
                // The fraction stays a string here and is parsed in imported, where bad values
                // become 0.
                answer.fraction = xml_.attributes().value(QLatin1String("fraction")).toString();
                answer.text = readRichText(q);
                q.answers.push_back(std::move(answer));
            } else if (name == QLatin1String("tags")) {
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("tag")) {
                        q.tags.append(textChild(&q).trimmed());
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
            } else {
                xml_.skipCurrentElement();
            }
        }
        return q;
    }

    QXmlStreamReader xml_;
    std::string fileName_;
};

std::optional<std::string> unsupported(const RawQuestion& raw) {
    if (raw.type != QLatin1String("multichoice")) {
        // Known types get a readable name; any other type is quoted as written. For example, type
        // "foo" gives "\"foo\" questions are not multiple choice".
        static const std::map<QString, std::string> kinds = {
            {"truefalse", "true/false"}, {"essay", "essay"},
            {"multianswer", "cloze"},    {"cloze", "cloze"},
            {"matching", "matching"},    {"shortanswer", "short answer"},
            {"numerical", "numerical"},  {"description", "description"}};
        const auto kind = kinds.find(raw.type);
        return (kind == kinds.end() ? "\"" + raw.type.toStdString() + "\"" : kind->second) +
               " questions are not multiple choice";
    }
    // Only "false", in any letter case, or "0" marks a question as multiple-answer; a missing
    // single element counts as single-answer.
    if (raw.single.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        raw.single == QLatin1String("0")) {
        return "more than one answer may be chosen (multiple-answer)";
    }
    return std::nullopt;
}

/// The pictures a text shows: its <img> pictures in order, then embedded
/// files it does not show.
void pictures(const RawText& text, const QStringList& images, std::vector<ImportedPicture>& out) {
    // Marks which embedded files an img referred to, so the rest can be appended after the shown
    // pictures.
    std::vector<bool> used(text.files.size(), false);
    for (const auto& src : images) {
        // Data URIs are decoded only when the part before the first comma ends in ";base64". In
        // any other case, or when decoding fails, the bytes are an empty array, which differs from
        // the nullopt given to pictures with no content in the file.
        if (src.startsWith(QLatin1String("data:"))) {
            const auto comma = src.indexOf(',');
            bool ok = false;
            const QByteArray bytes = comma > 0 && src.left(comma).endsWith(QLatin1String(";base64"))
                                         ? decodeBase64(src.mid(comma + 1), ok)
                                         : QByteArray();
            out.push_back(
                {QStringLiteral("picture"), ok ? bytes : QByteArray(), "an inline picture"});
            continue;
        }
        const QString plugin = QStringLiteral("@@PLUGINFILE@@");
        // Any other source, such as an outside URL, keeps only its last path component as the name
        // and has no bytes.
        if (!src.startsWith(plugin)) {
            out.push_back(
                {QFileInfo(src).fileName(), std::nullopt, "the picture " + src.toStdString()});
            continue;
        }
        // The marker is removed and the rest is percent-decoded. For example,
        // "@@PLUGINFILE@@/fig%201.jpg" becomes "/fig 1.jpg", which matches a file with path "/"
        // and name "fig 1.jpg", the form the exporter writes.
        const QString wanted = QUrl::fromPercentEncoding(src.mid(plugin.size()).toUtf8());
        bool found = false;
        // The first matching file wins; an img repeated in the text adds the same file again.
        for (std::size_t i = 0; i < text.files.size() && !found; ++i) {
            const auto& f = text.files[i];
            const QString path = f.path.isEmpty() ? QStringLiteral("/") : f.path;
            if (path + f.name == wanted) {
                found = true;
                used[i] = true;
                out.push_back({f.name, f.bytes, "the file " + f.name.toStdString()});
            }
        }
        if (!found) {
            out.push_back({QFileInfo(wanted).fileName(), std::nullopt,
                           "the picture " + wanted.toStdString()});
        }
    }
    // Embedded files that no img refers to still come through, in file order, after the shown
    // pictures.
    for (std::size_t i = 0; i < text.files.size(); ++i) {
        if (!used[i]) {
            const auto& f = text.files[i];
            out.push_back({f.name, f.bytes, "the file " + f.name.toStdString()});
        }
    }
}

ImportedQuestion imported(const RawQuestion& raw) {
    ImportedQuestion q;
    q.name = raw.name.toStdString();
    q.type = raw.type.toStdString();
    q.line = raw.line;
    q.category = categoryPathNames(raw.category);
    // A skipped question keeps only its name, type, line and category, and its texts are never
    // read.
    q.skip = unsupported(raw);
    if (q.skip) {
        return q;
    }
    const HtmlText text = formattedText(raw.question.text, raw.question.format);
    q.text = text.text;
    pictures(raw.question, text.images, q.figures);
    if (!raw.imageName.isEmpty() || !raw.imageBase64.isEmpty()) {
        // The legacy image's name is the part after the last slash, or "picture" when that is
        // empty.
        const QString name = raw.imageName.section('/', -1);
        ImportedPicture old{name.isEmpty() ? QStringLiteral("picture") : name, std::nullopt,
                            "the picture " + raw.imageName.toStdString()};
        // With blank base64 the bytes stay nullopt, meaning no content; with broken base64 they
        // become an empty array.
        if (!raw.imageBase64.trimmed().isEmpty()) {
            bool ok = false;
            const QByteArray bytes = decodeBase64(raw.imageBase64, ok);
            old.bytes = ok ? bytes : QByteArray();
        }
        q.figures.push_back(std::move(old));
    }
    bool partial = false;
    bool answerFeedback = false;
    for (const auto& answer : raw.answers) {
        const HtmlText plain = formattedText(answer.text.text, answer.text.format);
        q.answers.append(plain.text);
        pictures(answer.text, plain.images, q.answerFigures);
        const auto fraction = parseNumber(answer.fraction.toStdString());
        // A missing, unparsable or non-finite fraction counts as 0.
        const double value = fraction && std::isfinite(*fraction) ? *fraction : 0.0;
        q.fractions.push_back(value);
        // Partial credit is any fraction that is neither 0 nor 100 within 1e-6; for example, 50 or
        // -25 sets it.
        partial = partial || (std::abs(value) > 1e-6 && std::abs(value - 100) > 1e-6);
        answerFeedback =
            answerFeedback || !htmlToText(answer.text.feedback).text.trimmed().isEmpty();
    }
    const HtmlText background = formattedText(raw.feedback.text, raw.feedback.format);
    q.background = background.text;
    // General-feedback pictures join the answer figures after those of the answers, matching the
    // exporter's placement of answer figures in the general feedback.
    pictures(raw.feedback, background.images, q.answerFigures);

    for (const auto& tag : raw.tags) {
        // The key is the part before the first colon, lowercased, and the value is the rest,
        // trimmed. For example, "Area: Met:Winds" gives key "area" and value "Met:Winds". A later
        // tag with the same key overwrites an earlier one, and tags without a colon are ignored.
        const auto colon = tag.indexOf(':');
        if (colon < 0) {
            continue;
        }
        const QString key = tag.left(colon).trimmed().toLower();
        const QString value = tag.mid(colon + 1).trimmed();
        if (key == QLatin1String("level")) {
            q.level = value;
        } else if (key == QLatin1String("points")) {
            q.points = value;
        } else if (key == QLatin1String("area")) {
            q.area = value;
        }
    }
    // The default grade is set only when the text parses as a number.
    if (const auto grade = parseNumber(raw.defaultGrade.toStdString())) {
        q.defaultGrade = *grade;
    }
    bool whole = false;
    // Only a whole integer idnumber sets the number; "12" does, while "12a" or an empty idnumber
    // leave it unset.
    const int number = raw.idNumber.toInt(&whole);
    if (whole) {
        q.number = number;
    }

    if (raw.shuffle == QLatin1String("0") ||
        raw.shuffle.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        q.dropped.emplace_back("the file keeps the answers in their order (shuffleanswers 0); "
                               "the program always shuffles them");
    }
    noteDroppedScoring(q, partial, answerFeedback);
    // The exporter writes a penalty of 0, so its own files never get this note.
    if (const auto penalty = parseNumber(raw.penalty.toStdString()); penalty && *penalty > 0) {
        q.dropped.emplace_back("the penalty for each wrong try dropped; the program asks once");
    }
    // Each recorded entity gives its own note, so an entity that occurs twice is reported twice.
    for (const auto& entity : raw.unresolved) {
        q.dropped.push_back("the entity &" + entity.toStdString() +
                            "; was not resolved and is left out");
    }
    return q;
}

} // namespace

ImportedFile readMoodleXml(const QByteArray& xml, const std::string& fileName) {
    // Checked before parsing, so the error names the line holding the bad bytes rather than
    // wherever the XML reader would fail.
    if (declaredUtf8(xml)) {
        if (const auto line = firstBadUtf8Line(xml)) {
            throw SourceError(fileName + ":" + std::to_string(*line) +
                              ": not UTF-8 text, as the file says it is");
        }
    }
    ImportedFile file;
    for (const auto& raw : MoodleReader(xml, fileName).read()) {
        file.questions.push_back(imported(raw));
    }
    return file;
}

BankImport importMoodle(const QByteArray& xml, const std::string& fileName,
                        const ImportOptions& options) {
    return writeImport(readMoodleXml(xml, fileName), fileName, options);
}

} // namespace atpl::bank
