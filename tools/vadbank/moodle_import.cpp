#include "moodle_import.h"

#include "html_text.h"
#include "moodle_pictures.h"
#include "question_rules.h"
#include "tree_io.h"

#include "common/numbers.h"
#include "common/records.h"
#include "common/text_codec.h"
#include "preparation/selection.h"
#include "preparation/test_files.h"

#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace atpl::bank {
namespace {

// ---- the file as written ---------------------------------------------------

struct RawFile {
    QString name;
    QString path;
    QByteArray bytes;
    bool readable = true; // the base64 decoded
};

struct RawText {
    QString format = QStringLiteral("html");
    QString text;
    std::vector<RawFile> files;
};

struct RawAnswer {
    QString fraction;
    RawText text;
};

struct RawQuestion {
    QString type;
    int line = 0;
    QString name;
    QString category;
    RawText question;
    RawText feedback;
    QString defaultGrade;
    QString single;
    QString idNumber;
    std::vector<RawAnswer> answers;
    QStringList tags;
    QString imageName;
    QString imageBase64;
};

QString elementText(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

/// The <text> child of an element such as <name> or <tag>.
QString textChild(QXmlStreamReader& xml) {
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("text")) {
            text = elementText(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
    return text;
}

QByteArray decodeBase64(const QString& text, bool& ok) {
    QByteArray compact = text.toLatin1();
    compact.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    ok = static_cast<bool>(decoded);
    return ok ? *decoded : QByteArray();
}

RawFile readFile(QXmlStreamReader& xml) {
    RawFile file;
    file.name = xml.attributes().value(QLatin1String("name")).toString();
    file.path = xml.attributes().value(QLatin1String("path")).toString();
    file.bytes = decodeBase64(elementText(xml), file.readable);
    return file;
}

/// A text with its format and embedded files; <text> and <file> children.
RawText readRichText(QXmlStreamReader& xml, RawText text = {}) {
    if (const auto format = xml.attributes().value(QLatin1String("format")); !format.isEmpty()) {
        text.format = format.toString();
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("text")) {
            text.text = elementText(xml);
        } else if (xml.name() == QLatin1String("file")) {
            text.files.push_back(readFile(xml));
        } else {
            xml.skipCurrentElement();
        }
    }
    return text;
}

RawQuestion readQuestion(QXmlStreamReader& xml, const QString& category) {
    RawQuestion q;
    q.type = xml.attributes().value(QLatin1String("type")).toString();
    q.line = static_cast<int>(xml.lineNumber());
    q.category = category;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            q.name = textChild(xml).trimmed();
        } else if (name == QLatin1String("category")) {
            q.category = elementText(xml).trimmed();
        } else if (name == QLatin1String("questiontext")) {
            q.question = readRichText(xml);
        } else if (name == QLatin1String("generalfeedback")) {
            q.feedback = readRichText(xml);
        } else if (name == QLatin1String("defaultgrade")) {
            q.defaultGrade = elementText(xml).trimmed();
        } else if (name == QLatin1String("single")) {
            q.single = elementText(xml).trimmed();
        } else if (name == QLatin1String("idnumber")) {
            q.idNumber = elementText(xml).trimmed();
        } else if (name == QLatin1String("image")) {
            q.imageName = elementText(xml).trimmed();
        } else if (name == QLatin1String("image_base64")) {
            q.imageBase64 = elementText(xml);
        } else if (name == QLatin1String("answer")) {
            RawAnswer answer;
            answer.fraction = xml.attributes().value(QLatin1String("fraction")).toString();
            answer.text = readRichText(xml);
            q.answers.push_back(std::move(answer));
        } else if (name == QLatin1String("tags")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("tag")) {
                    q.tags.append(textChild(xml).trimmed());
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return q;
}

std::vector<RawQuestion> readQuiz(const QByteArray& bytes, const std::string& fileName) {
    QXmlStreamReader xml(bytes);
    std::vector<RawQuestion> questions;
    auto fault = [&](const std::string& what) {
        throw SourceError(fileName + ":" + std::to_string(xml.lineNumber()) + ": " + what);
    };
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("quiz")) {
        if (xml.hasError()) {
            fault(xml.errorString().toStdString());
        }
        fault("not a Moodle XML question file (it has no <quiz> element)");
    }
    QString category;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("question")) {
            xml.skipCurrentElement();
            continue;
        }
        auto q = readQuestion(xml, category);
        if (q.type == QLatin1String("category")) {
            category = q.category;
            continue;
        }
        questions.push_back(std::move(q));
    }
    if (xml.hasError()) {
        fault(xml.errorString().toStdString());
    }
    return questions;
}

// ---- names -----------------------------------------------------------------

bool holds1252(QChar c) {
    return fromWindows1252(toWindows1252(QString(c))) == QString(c);
}

/// A name that can be a file name in a data tree and a field of its files.
QString safeName(const QString& wanted, const QString& fallback) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString name;
    for (const QChar c : wanted) {
        const bool bad = c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) ||
                         forbidden.contains(c) || !holds1252(c);
        name += bad ? QChar('_') : c;
    }
    name = name.simplified().left(60);
    while (!name.isEmpty() && (name.back() == '.' || name.back() == ' ')) {
        name.chop(1);
    }
    while (!name.isEmpty() && (name.front() == '.' || name.front() == ' ')) {
        name.remove(0, 1);
    }
    return name.isEmpty() ? fallback : name;
}

/// The names of a category path, "//" standing for a slash within a name;
/// the context ("$course$") and "top" are left out.
QStringList categoryNames(const QString& path) {
    QStringList names;
    QString current;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] == '/') {
            if (i + 1 < path.size() && path[i + 1] == '/') {
                current += '/';
                ++i;
                continue;
            }
            names.append(current.trimmed());
            current.clear();
            continue;
        }
        current += path[i];
    }
    names.append(current.trimmed());
    names.removeAll(QString());
    if (!names.isEmpty() && names.front().startsWith('$') && names.front().endsWith('$')) {
        names.removeFirst();
    }
    if (!names.isEmpty() && names.front() == QLatin1String("top")) {
        names.removeFirst();
    }
    return names;
}

// ---- texts -----------------------------------------------------------------

HtmlText plainText(const RawText& raw) {
    if (raw.format == QLatin1String("plain_text") || raw.format == QLatin1String("markdown")) {
        QString text = raw.text;
        text.remove('\r');
        return {text, {}};
    }
    if (raw.format == QLatin1String("moodle_auto_format")) {
        QString html = raw.text;
        html.replace('\n', QLatin1String("<br>"));
        return htmlToText(html);
    }
    return htmlToText(raw.text);
}

std::string percentDecoded(const QString& text) {
    return QUrl::fromPercentEncoding(text.toUtf8()).toStdString();
}

// ---- the importer ----------------------------------------------------------

struct Picture {
    QString wanted; // the name it came with, without extension
    std::string jpeg;
};

struct Accepted {
    QString categoryPath;
    QStringList category;
    std::optional<int> number;
    SourceQuestion question;
};

class Importer {
public:
    explicit Importer(MoodleImport& result) : result_(result) {}

    void take(const RawQuestion& raw) {
        if (const auto reason = unsupported(raw)) {
            skip(raw, *reason);
            return;
        }
        Accepted a;
        a.categoryPath = raw.category;
        a.category = categoryNames(raw.category);
        const std::string where = describe(raw);
        auto& q = a.question;
        auto& c = q.content;

        // Tags first: a bad level or points tag skips the question.
        std::optional<std::string> level;
        std::optional<std::string> points;
        std::optional<QString> area;
        for (const auto& tag : raw.tags) {
            const auto colon = tag.indexOf(':');
            if (colon < 0) {
                continue;
            }
            const QString key = tag.left(colon).trimmed().toLower();
            const QString value = tag.mid(colon + 1).trimmed();
            if (key == QLatin1String("level")) {
                level = value.toStdString();
                for (const char* word : {"High", "Medium", "Low"}) {
                    if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
                        level = word;
                    }
                }
            } else if (key == QLatin1String("points")) {
                points = value.toStdString();
            } else if (key == QLatin1String("area")) {
                area = value;
            }
        }
        c.level = level.value_or("Medium");
        if (const auto fault = levelFault(c.level)) {
            skip(raw, "its tag says: " + *fault);
            return;
        }
        if (points) {
            c.points = *points;
        } else {
            const auto grade = parseNumber(raw.defaultGrade.toStdString());
            const double rounded = grade && std::isfinite(*grade) ? std::round(*grade) : 1.0;
            c.points = std::to_string(static_cast<int>(std::clamp(rounded, 1.0, 5.0)));
        }
        if (const auto fault = pointsFault(c.points)) {
            skip(raw, "its tag says: " + *fault);
            return;
        }

        // Texts and pictures.
        std::vector<Picture> figures;
        std::vector<Picture> answerFigures;
        const HtmlText text = plainText(raw.question);
        pictures(raw, raw.question, text.images, figures);
        if (!raw.imageName.isEmpty() || !raw.imageBase64.isEmpty()) {
            oldStylePicture(raw, figures);
        }
        std::array<QString, 4> answers;
        for (std::size_t i = 0; i < raw.answers.size(); ++i) {
            const HtmlText answer = plainText(raw.answers[i].text);
            answers[i] = answer.text;
            pictures(raw, raw.answers[i].text, answer.images, answerFigures);
        }
        const HtmlText background = plainText(raw.feedback);
        pictures(raw, raw.feedback, background.images, answerFigures);

        if (text.text.trimmed().isEmpty()) {
            skip(raw, "the question has no text");
            return;
        }
        for (std::size_t i = 0; i < raw.answers.size(); ++i) {
            if (answers[i].trimmed().isEmpty()) {
                skip(raw, std::string("answer ") + static_cast<char>('a' + i) + " has no text");
                return;
            }
        }
        auto stored = [&](const QString& t) { return treeText(t.toStdString(), false, where); };
        c.text = stored(text.text);
        c.answerA = stored(answers[0]);
        c.answerB = stored(answers[1]);
        c.answerC = stored(answers[2]);
        c.answerD = stored(answers[3]);
        c.correct = std::string(1, static_cast<char>('a' + correctIndex(raw)));
        q.reference.area =
            fieldText(stored(area.value_or(a.category.isEmpty() ? QStringLiteral("Questions")
                                                                : a.category.back())),
                      raw, "area");
        q.reference.comments = fieldText(stored(background.text), raw, "background");
        if (const auto fault = correctFault(c)) {
            skip(raw, *fault);
            return;
        }
        placeFigures(raw, figures, q.reference.figures, "question");
        placeFigures(raw, answerFigures, q.reference.answerFigures, "answer");
        bool whole = false;
        const int requested = raw.idNumber.toInt(&whole);
        if (whole && requested >= 1 && requested <= 32767) {
            a.number = requested;
        }
        accepted_.push_back(std::move(a));
    }

    void finish(const std::string& fileName);

private:
    static std::string describe(const RawQuestion& raw) {
        return "question \"" + raw.name.toStdString() + "\" (line " + std::to_string(raw.line) +
               ")";
    }

    void skip(const RawQuestion& raw, const std::string& reason) {
        result_.skipped.push_back(
            {raw.name.toStdString(), raw.type.toStdString(), reason, raw.line});
    }

    void note(const RawQuestion& raw, const std::string& what) {
        result_.notes.push_back(describe(raw) + ": " + what);
    }

    static std::optional<std::string> unsupported(const RawQuestion& raw) {
        if (raw.type != QLatin1String("multichoice")) {
            static const std::map<QString, std::string> kinds = {
                {"truefalse", "true/false"},     {"essay", "essay"},
                {"multianswer", "cloze"},        {"matching", "matching"},
                {"shortanswer", "short answer"}, {"numerical", "numerical"},
                {"description", "description"}};
            const auto kind = kinds.find(raw.type);
            return (kind == kinds.end() ? "\"" + raw.type.toStdString() + "\"" : kind->second) +
                   " questions are not multiple choice";
        }
        if (raw.single.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
            raw.single == QLatin1String("0")) {
            return "more than one answer may be chosen (multiple-answer)";
        }
        if (raw.answers.size() < 3 || raw.answers.size() > 4) {
            return std::to_string(raw.answers.size()) + " answers; a question has 3 or 4";
        }
        int full = 0;
        for (const auto& answer : raw.answers) {
            full += isFullMarks(answer) ? 1 : 0;
        }
        if (full != 1) {
            return full == 0 ? "no answer has fraction 100"
                             : std::to_string(full) + " answers have fraction 100; one must";
        }
        return std::nullopt;
    }

    static bool isFullMarks(const RawAnswer& answer) {
        const auto value = parseNumber(answer.fraction.toStdString());
        return value && std::abs(*value - 100) < 1e-6;
    }

    static int correctIndex(const RawQuestion& raw) {
        for (std::size_t i = 0; i < raw.answers.size(); ++i) {
            if (isFullMarks(raw.answers[i])) {
                return static_cast<int>(i);
            }
        }
        return 0;
    }

    /// An area or background is read back as a field of a data file, where a
    /// double quote may not stand beside a comma; such quotes become curly ones.
    std::string fieldText(std::string stored, const RawQuestion& raw, const char* what) {
        if (fieldKeepsText(stored)) {
            return stored;
        }
        bool open = true;
        for (char& ch : stored) {
            if (ch == '"') {
                ch = open ? '\x93' : '\x94';
                open = !open;
            }
        }
        note(raw, std::string("double quotes in the ") + what + " became curly quotes");
        return stored;
    }

    /// The figures a text shows: its <img> pictures in order, then embedded
    /// pictures it does not show. Files that are no pictures are noted.
    void pictures(const RawQuestion& raw, const RawText& text, const QStringList& images,
                  std::vector<Picture>& out) {
        std::vector<bool> used(text.files.size(), false);
        for (const auto& src : images) {
            if (src.startsWith(QLatin1String("data:"))) {
                const auto comma = src.indexOf(',');
                bool ok = false;
                const QByteArray bytes =
                    comma > 0 && src.left(comma).endsWith(QLatin1String(";base64"))
                        ? decodeBase64(src.mid(comma + 1), ok)
                        : QByteArray();
                addPicture(raw, ok ? bytes : QByteArray(), QStringLiteral("picture"),
                           "an inline picture", out);
                continue;
            }
            const QString plugin = QStringLiteral("@@PLUGINFILE@@");
            if (!src.startsWith(plugin)) {
                note(raw, "the picture " + src.toStdString() + " is not in the file; left out");
                continue;
            }
            const std::string wanted = percentDecoded(src.mid(plugin.size()));
            bool found = false;
            for (std::size_t i = 0; i < text.files.size() && !found; ++i) {
                const auto& f = text.files[i];
                const QString path = f.path.isEmpty() ? QStringLiteral("/") : f.path;
                if ((path + f.name).toStdString() == wanted) {
                    found = true;
                    used[i] = true;
                    addFile(raw, f, out);
                }
            }
            if (!found) {
                note(raw, "the picture " + wanted + " is not in the file; left out");
            }
        }
        for (std::size_t i = 0; i < text.files.size(); ++i) {
            if (!used[i]) {
                addFile(raw, text.files[i], out);
            }
        }
    }

    void addFile(const RawQuestion& raw, const RawFile& file, std::vector<Picture>& out) {
        addPicture(raw, file.readable ? file.bytes : QByteArray(),
                   QFileInfo(file.name).completeBaseName(), "the file " + file.name.toStdString(),
                   out);
    }

    void addPicture(const RawQuestion& raw, const QByteArray& bytes, const QString& name,
                    const std::string& what, std::vector<Picture>& out) {
        auto jpeg = pictureAsJpeg(bytes);
        if (!jpeg) {
            note(raw, what + " is not a PNG, GIF or JPEG picture; left out");
            return;
        }
        out.push_back({name, std::move(*jpeg)});
    }

    void oldStylePicture(const RawQuestion& raw, std::vector<Picture>& out) {
        if (raw.imageBase64.trimmed().isEmpty()) {
            note(raw,
                 "the picture " + raw.imageName.toStdString() + " is not in the file; left out");
            return;
        }
        bool ok = false;
        const QByteArray bytes = decodeBase64(raw.imageBase64, ok);
        const QString name = raw.imageName.section('/', -1);
        addPicture(raw, ok ? bytes : QByteArray(),
                   QFileInfo(name.isEmpty() ? QStringLiteral("picture") : name).completeBaseName(),
                   "the picture " + raw.imageName.toStdString(), out);
    }

    /// One figure per distinct picture; a name taken by another picture gets a number.
    std::string figureName(const QString& wanted, const std::string& jpeg) {
        const QString base = safeName(wanted, QStringLiteral("figure"));
        for (int n = 1;; ++n) {
            const QString name = n == 1 ? base : base + "-" + QString::number(n);
            const std::string stored = toWindows1252(name);
            const auto key = name.toLower();
            const auto taken = figureKeys_.find(key);
            if (taken == figureKeys_.end()) {
                figureKeys_.emplace(key, stored);
                result_.source.figures.emplace(stored, jpeg);
                return stored;
            }
            if (result_.source.figures.at(taken->second) == jpeg) {
                return taken->second;
            }
        }
    }

    void placeFigures(const RawQuestion& raw, const std::vector<Picture>& pictures,
                      std::array<std::string, 11>& list, const char* what) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (i >= list.size()) {
                note(raw, std::to_string(pictures.size() - list.size()) + " " + what +
                              " figure(s) beyond 11 left out");
                return;
            }
            list[i] = figureName(pictures[i].wanted, pictures[i].jpeg);
        }
    }

    MoodleImport& result_;
    std::vector<Accepted> accepted_;
    std::map<QString, std::string> figureKeys_; // lower-case name -> figure
};

// ---- tests -------------------------------------------------------------------

struct LevelSupply {
    SelectionTotals totals;           // the level totals as preparation sums them
    std::array<double, 3> capacity{}; // High, Medium, Low: the most a level may be asked for
};

/// What each level of the listed questions can give without a preparation
/// running short: at most two thirds of the points its draws can reach, and
/// never closer than 3 points to its whole total.
LevelSupply supply(const std::vector<const SourceQuestion*>& rows) {
    auto index = std::make_unique<BankIndex>();
    auto disabled = std::make_unique<DisabledList>();
    auto pools = std::make_unique<LevelPools>();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        index->bank[k] = "bank";
        index->number[k] = static_cast<std::int16_t>(k + 1);
        index->level[k] = rows[k]->content.level;
        index->points[k] = rows[k]->content.points;
    }
    LevelSupply s;
    TotalLevelPoints(*index, s.totals);
    BuildLevelPools(*index, *disabled, *pools);
    constexpr std::array<Level, 3> levels = {Level::High, Level::Medium, Level::Low};
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const LevelPool& pool = poolOf(*pools, levels[l]);
        double drawable = 0;
        // Entry 0 is left out: only a level's first pick may take it.
        for (int e = 1; e <= highestDrawableEntry(pool.count); ++e) {
            drawable += strictNumber(pool.points[static_cast<std::size_t>(e)]);
        }
        s.capacity[l] = std::max(
            0.0, std::min(std::floor(drawable * 2 / 3), totalsOf(s.totals, levels[l]).total - 3.0));
    }
    return s;
}

/// The longest test the rows can supply at every run, with level shares
/// close to what each level offers; nothing when not even the shortest fits.
std::optional<TestData> fittingTest(const std::vector<const SourceQuestion*>& rows) {
    const LevelSupply s = supply(rows);
    const double offered = s.capacity[0] + s.capacity[1] + s.capacity[2];
    // Length codes from the longest test to the shortest.
    for (const char* code : {"5", "3", "2", "1", "6", "4"}) {
        TestDefinition definition;
        definition.lengthCode = code;
        DeriveTestLength(definition);
        const double target = definition.minutes / 2.0;
        if (offered < target) {
            continue;
        }
        std::optional<TestData> best;
        double bestDistance = 0;
        for (int high = 0; high <= 100; ++high) {
            for (int medium = 0; high + medium <= 100; ++medium) {
                definition.highPercent = std::to_string(high);
                definition.mediumPercent = std::to_string(medium);
                definition.lowPercent = std::to_string(100 - high - medium);
                SelectionTotals totals = s.totals;
                if (ComputeTargets(definition, totals)) {
                    continue;
                }
                const std::array<double, 3> targets = {totals.high.target, totals.medium.target,
                                                       totals.low.target};
                double distance = 0;
                bool fits = true;
                for (std::size_t l = 0; l < 3; ++l) {
                    fits = fits && targets[l] <= s.capacity[l];
                    distance += std::abs(targets[l] - target * s.capacity[l] / offered);
                }
                if (fits && (!best || distance < bestDistance)) {
                    bestDistance = distance;
                    best = TestData{"",
                                    definition.highPercent,
                                    definition.mediumPercent,
                                    definition.lowPercent,
                                    code,
                                    "75"};
                }
            }
        }
        if (best) {
            best->label = std::to_string(definition.minutes);
            return best;
        }
    }
    return std::nullopt;
}

std::string shortLabel(const std::string& name, const std::string& minutes) {
    std::string code;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) && code.size() < 6) {
            code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return (code.empty() ? "Q" : code) + "-" + minutes;
}

void Importer::finish(const std::string& fileName) {
    if (accepted_.empty()) {
        throw SourceError(fileName + ": no question can be imported" +
                          (result_.skipped.empty() ? std::string(" (the file holds none)")
                                                   : ":\n" + describeSkipped(result_.skipped)));
    }
    // Banks in the order their categories first appear.
    std::vector<QString> paths;
    std::map<QString, QStringList> namesOf;
    for (const auto& a : accepted_) {
        if (!namesOf.contains(a.categoryPath)) {
            paths.push_back(a.categoryPath);
            namesOf.emplace(a.categoryPath, a.category);
        }
    }
    // The primary area: the category names every bank shares, short of the last.
    QStringList common = namesOf.at(paths.front());
    for (const auto& [path, names] : namesOf) {
        qsizetype same = 0;
        while (same < common.size() && same + 1 < names.size() && names[same] == common[same]) {
            ++same;
        }
        common = common.mid(0, same);
    }
    const QString areaName =
        safeName(common.join(QStringLiteral(" - ")), QStringLiteral("Imported questions"));

    std::map<QString, std::size_t> bankOf;
    std::set<QString> taken;
    auto& banks = result_.source.banks;
    for (const auto& path : paths) {
        const QStringList& names = namesOf.at(path);
        QString name;
        for (qsizetype from = names.size() - 1;; --from) {
            const QString joined =
                from < 0 ? QString() : names.mid(from).join(QStringLiteral(" - "));
            name = safeName(joined, QStringLiteral("Questions"));
            if (!taken.contains(name.toLower()) || from <= 0) {
                break;
            }
        }
        for (int n = 2; taken.contains(name.toLower()); ++n) {
            name = safeName(name.left(55) + " (" + QString::number(n) + ")", name);
        }
        taken.insert(name.toLower());
        bankOf.emplace(path, banks.size());
        banks.push_back(SourceBank{toWindows1252(name), {}});
    }

    // Numbers: a usable idnumber keeps its number, the others take the lowest free ones.
    std::vector<std::set<int>> used(banks.size());
    std::vector<bool> keeps(accepted_.size(), false);
    for (std::size_t i = 0; i < accepted_.size(); ++i) {
        const auto& a = accepted_[i];
        if (a.number && used[bankOf.at(a.categoryPath)].insert(*a.number).second) {
            keeps[i] = true;
        }
    }
    std::vector<int> next(banks.size(), 1);
    for (std::size_t i = 0; i < accepted_.size(); ++i) {
        auto& a = accepted_[i];
        const std::size_t b = bankOf.at(a.categoryPath);
        if (keeps[i]) {
            a.question.number = *a.number;
        } else {
            while (used[b].contains(next[b])) {
                ++next[b];
            }
            a.question.number = next[b];
            used[b].insert(next[b]);
        }
        banks[b].questions.push_back(std::move(a.question));
    }
    for (auto& bank : banks) {
        std::sort(bank.questions.begin(), bank.questions.end(),
                  [](const auto& x, const auto& y) { return x.number < y.number; });
    }

    // One area, a test per bank that can supply one.
    SourceArea prompt;
    prompt.name = "Select primary area";
    SourceArea area;
    area.name = toWindows1252(areaName);
    area.hasCategoryFile = true;
    for (const auto& bank : banks) {
        // Preparation draws from the first rows only.
        std::vector<const SourceQuestion*> rows;
        for (const auto& q : bank.questions) {
            if (rows.size() < kPooledRows) {
                rows.push_back(&q);
            }
        }
        const auto data = fittingTest(rows);
        const std::string counted = std::to_string(bank.questions.size()) + " question(s)";
        if (!data) {
            result_.tests.push_back("bank \"" + bank.name + "\" (" + counted +
                                    "): too few for even a 30-minute test; in no test");
            continue;
        }
        SourceTest test;
        test.name = bank.name;
        test.data = *data;
        const std::string minutes = test.data.label;
        test.data.label = shortLabel(bank.name, minutes);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            test.links.push_back(
                {std::to_string(k + 1), bank.name, std::to_string(rows[k]->number), "0"});
        }
        result_.tests.push_back(
            "test \"" + test.name + "\" (" + test.data.label + "): " + minutes + " minutes, " +
            test.data.highPercent + "/" + test.data.mediumPercent + "/" + test.data.lowPercent +
            " % High/Medium/Low, pass mark " + test.data.passMark + " %, from " + counted +
            (rows.size() < bank.questions.size()
                 ? " (the first " + std::to_string(kPooledRows) + " drawn)"
                 : ""));
        area.tests.push_back(std::move(test));
    }
    if (area.tests.empty()) {
        std::string why;
        for (const auto& line : result_.tests) {
            why += "\n  " + line;
        }
        throw SourceError(fileName + ": no bank holds enough questions for a test:" + why);
    }
    result_.source.primary = {prompt, area};
    result_.source.disabled.emplace();
}

} // namespace

MoodleImport importMoodle(const QByteArray& xml, const std::string& fileName) {
    MoodleImport result;
    Importer importer(result);
    for (const auto& raw : readQuiz(xml, fileName)) {
        importer.take(raw);
    }
    importer.finish(fileName);
    return result;
}

std::string describeSkipped(const std::vector<SkippedQuestion>& skipped) {
    std::string out;
    for (const auto& s : skipped) {
        out += "  line " + std::to_string(s.line) + " \"" + s.name + "\" (" + s.type +
               "): " + s.reason + "\n";
    }
    return out;
}

} // namespace atpl::bank
