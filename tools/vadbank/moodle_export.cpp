/*
 * Builds a Moodle XML quiz document in memory from a BankSource. exportMoodle walks the banks in
 * order and writes a category record before each bank's questions, so Moodle files those questions
 * under that bank. Writer keeps references to the one XML stream and the source for the whole run.
 * Its question method writes the name, the texts, the grading fields, the answers and the tags.
 * Each text passes through textAndFiles, which appends img tags for figures found in the source's
 * figure map and embeds each distinct figure file once as base64.
 */
#include "moodle_export.h"

#include "html_text.h"

#include "common/numbers.h"
#include "common/text_codec.h"

#include <QBuffer>
#include <QUrl>
#include <QXmlStreamWriter>

#include <cmath>

namespace atpl::bank {
namespace {

// Runs the stored text through sourceText with the question's raw-line-break flag, then decodes
// the result from Windows-1252.
QString plain(const std::string& stored, bool raw) {
    return fromWindows1252(sourceText(stored, raw));
}

class Writer {
public:
    Writer(QXmlStreamWriter& xml, const BankSource& source) : xml_(xml), source_(source) {}

    void category(const SourceBank& bank) {
        xml_.writeStartElement(QStringLiteral("question"));
        xml_.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
        xml_.writeStartElement(QStringLiteral("category"));
        // Slashes in the bank name are doubled because Moodle reads a single slash in a category
        // path as a level separator. For example, bank "A/B" becomes "$course$/top/A//B", which is
        // one category and not two nested ones.
        xml_.writeTextElement(QStringLiteral("text"),
                              QStringLiteral("$course$/top/") +
                                  fromWindows1252(bank.name).replace('/', QLatin1String("//")));
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    void question(const SourceBank& bank, const SourceQuestion& q) {
        const auto& c = q.content;
        const bool raw = q.rawLineBreaks;
        xml_.writeStartElement(QStringLiteral("question"));
        xml_.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        xml_.writeStartElement(QStringLiteral("name"));
        xml_.writeTextElement(QStringLiteral("text"),
                              fromWindows1252(bank.name) + " " + QString::number(q.number));
        xml_.writeEndElement();
        richText(QStringLiteral("questiontext"), plain(c.text, raw), q.reference.figures);
        // Answer figures follow the explanation, which Moodle shows only once
        // the question is answered, as the program shows them only in review.
        richText(QStringLiteral("generalfeedback"), plain(q.reference.comments, raw),
                 q.reference.answerFigures);
        // Unparsable or non-finite points fall back to a grade of "1". The 'g' format with 15
        // digits writes 2.5 as "2.5" and 3 as "3".
        const auto points = parseNumber(c.points);
        xml_.writeTextElement(QStringLiteral("defaultgrade"),
                              points && std::isfinite(*points) ? QString::number(*points, 'g', 15)
                                                               : QStringLiteral("1"));
        xml_.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0"));
        xml_.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        // The question number doubles as idnumber, which the importer reads back into the question
        // number when it is a whole integer.
        xml_.writeTextElement(QStringLiteral("idnumber"), QString::number(q.number));
        xml_.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
        xml_.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        xml_.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        const std::array<const std::string*, 4> answers = {&c.answerA, &c.answerB, &c.answerC,
                                                           &c.answerD};
        // Only a fourth answer that is empty is left out. Empty first, second or third answers are
        // still written as answers.
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (i == 3 && answers[i]->empty()) {
                break;
            }
            // An answer is correct only when c.correct is exactly the lowercase letter for its
            // slot; for example, i = 2 needs "c". Any other value, including "C", marks no answer
            // correct.
            const bool correct = c.correct == std::string(1, static_cast<char>('a' + i));
            xml_.writeStartElement(QStringLiteral("answer"));
            xml_.writeAttribute(QStringLiteral("fraction"),
                                correct ? QStringLiteral("100") : QStringLiteral("0"));
            xml_.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
            // Answers never carry figures, so they get an empty figure array.
            textAndFiles(plain(*answers[i], raw), {});
            xml_.writeEndElement();
        }
        xml_.writeStartElement(QStringLiteral("tags"));
        // Level and points go into the tags decoded as stored, while area goes through plain so
        // the line-break flag applies. The importer splits each tag at its first colon.
        for (const QString& tag :
             {"level:" + fromWindows1252(c.level), "points:" + fromWindows1252(c.points),
              "area:" + plain(q.reference.area, raw)}) {
            xml_.writeStartElement(QStringLiteral("tag"));
            xml_.writeTextElement(QStringLiteral("text"), tag);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

private:
    void richText(const QString& element, const QString& text,
                  const std::array<std::string, 11>& figures) {
        xml_.writeStartElement(element);
        xml_.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        textAndFiles(text, figures);
        xml_.writeEndElement();
    }

    /// The text as HTML showing the figures after it, and the figures' files.
    void textAndFiles(const QString& text, const std::array<std::string, 11>& figures) {
        QString html = textToHtml(text);
        std::vector<std::pair<QString, const std::string*>> files;
        // Figure names that are empty or missing from the source's figure map are skipped without
        // a trace in the output.
        for (const auto& name : figures) {
            const auto found = source_.figures.find(name);
            if (name.empty() || found == source_.figures.end()) {
                continue;
            }
            const QString file = fromWindows1252(name) + QStringLiteral(".jpg");
            // The file name is percent-encoded for the URL and then HTML-escaped for the
            // attribute. For example, figure "fig 1" gives src "@@PLUGINFILE@@/fig%201.jpg" with
            // alt "fig 1".
            html += QStringLiteral("<p><img src=\"@@PLUGINFILE@@/") +
                    QString::fromUtf8(QUrl::toPercentEncoding(file)).toHtmlEscaped() +
                    QStringLiteral("\" alt=\"") + fromWindows1252(name).toHtmlEscaped() +
                    QStringLiteral("\"></p>");
            // A name repeated in the figure array gets one img per occurrence but only one
            // embedded file.
            bool listed = false;
            for (const auto& f : files) {
                listed = listed || f.first == file;
            }
            if (!listed) {
                files.emplace_back(file, &found->second);
            }
        }
        xml_.writeStartElement(QStringLiteral("text"));
        // Written as CDATA so the HTML markup reaches the file as literal text rather than escaped
        // characters.
        xml_.writeCDATA(html);
        xml_.writeEndElement();
        // Each file sits beside the text element with path "/", which is the path the
        // "@@PLUGINFILE@@/" prefix in the img sources refers to.
        for (const auto& [file, bytes] : files) {
            xml_.writeStartElement(QStringLiteral("file"));
            xml_.writeAttribute(QStringLiteral("name"), file);
            xml_.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
            xml_.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
            xml_.writeCharacters(QString::fromLatin1(QByteArray::fromStdString(*bytes).toBase64()));
            xml_.writeEndElement();
        }
    }

    QXmlStreamWriter& xml_;
    const BankSource& source_;
};

} // namespace

// The QBuffer writes straight into out, which holds the whole document once the end of the
// document is written.
QByteArray exportMoodle(const BankSource& source) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("quiz"));
    Writer writer(xml, source);
    // Each category record must come before its bank's questions, since Moodle assigns questions
    // to the category read most recently.
    for (const auto& bank : source.banks) {
        writer.category(bank);
        for (const auto& q : bank.questions) {
            writer.question(bank, q);
        }
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace atpl::bank
