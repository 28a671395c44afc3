/*
 * Turns questions read from an exchange file into banks, one area and tests. writeImport feeds
 * each question to a Writer, whose take either records a skip with its reason or keeps the
 * question. A kept question has its texts stored in Windows-1252 and its pictures turned into
 * named JPEG figures. finish then groups the accepted questions by category into banks, numbers
 * them, names the area and calls addTests. addTests builds a test per bank and pools the banks too
 * small for one of their own. Notes that several questions share are written last, once each, with
 * the names they concern.
 */
#include "import_writer.h"

#include "html_text.h"
#include "moodle_pictures.h"
#include "question_rules.h"
#include "test_fitting.h"
#include "tree_io.h"

#include "common/numbers.h"
#include "common/text_codec.h"
#include "preparation/selection.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace atpl::bank {
namespace {

/// The most questions a bank holds: its numbers are 16-bit.
constexpr int kMostQuestionsInABank = 32767;

// A character fits when encoding it to Windows-1252 and decoding it back gives it unchanged.
bool holds1252(char32_t c) {
    const QString one = codePointText(c);
    return fromWindows1252(toWindows1252(one)) == one;
}

/// Well-known plain replacements of characters Windows-1252 lacks.
const QHash<char32_t, QString>& replacements() {
    // Consulted only for characters that holds1252 rejects; an empty replacement drops the
    // character.
    static const QHash<char32_t, QString> table = {
        {0x0391, "Alpha"},  {0x0392, "Beta"},   {0x0393, "Gamma"},  {0x0394, "delta"},
        {0x0398, "Theta"},  {0x039B, "Lambda"}, {0x03A0, "Pi"},     {0x03A3, "Sigma"},
        {0x03A6, "Phi"},    {0x03A8, "Psi"},    {0x03A9, "Omega"},  {0x03B1, "alpha"},
        {0x03B2, "beta"},   {0x03B3, "gamma"},  {0x03B4, "delta"},  {0x03B5, "epsilon"},
        {0x03B6, "zeta"},   {0x03B7, "eta"},    {0x03B8, "theta"},  {0x03BB, "lambda"},
        {0x03BC, "\u00B5"}, {0x03BD, "nu"},     {0x03BE, "xi"},     {0x03C0, "pi"},
        {0x03C1, "rho"},    {0x03C3, "sigma"},  {0x03C4, "tau"},    {0x03C6, "phi"},
        {0x03C7, "chi"},    {0x03C8, "psi"},    {0x03C9, "omega"},  {0x2206, "delta"},
        {0x2264, "<="},     {0x2265, ">="},     {0x2260, "!="},     {0x2248, "~"},
        {0x2243, "~"},      {0x2212, "-"},      {0x2010, "-"},      {0x2011, "-"},
        {0x2032, "'"},      {0x2033, "''"},     {0x2070, "^0"},     {0x2074, "^4"},
        {0x2075, "^5"},     {0x2076, "^6"},     {0x2077, "^7"},     {0x2078, "^8"},
        {0x2079, "^9"},     {0x207B, "^-"},     {0x2080, "_0"},     {0x2081, "_1"},
        {0x2082, "_2"},     {0x2083, "_3"},     {0x2084, "_4"},     {0x2085, "_5"},
        {0x2086, "_6"},     {0x2087, "_7"},     {0x2088, "_8"},     {0x2089, "_9"},
        {0x2190, "<-"},     {0x2192, "->"},     {0x2194, "<->"},    {0x21D2, "=>"},
        {0x2191, "(up)"},   {0x2193, "(down)"}, {0x221A, "sqrt"},   {0x221E, "infinity"},
        {0x2211, "sum"},    {0x2219, "\u00B7"}, {0x22C5, "\u00B7"}, {0x2009, " "},
        {0x200A, " "},      {0x202F, " "},      {0x2007, " "},      {0x200B, ""},
        {0x2060, ""},       {0xFEFF, ""},       {0x2044, "/"},      {0x2215, "/"},
    };
    return table;
}

/// A name that can be a file name in a data tree and a field of its files.
QString safeName(const QString& wanted, const QString& fallback) {
    // Forbidden file name characters, controls and characters Windows-1252 lacks each become '_'.
    // Blanks then collapse, the name is cut to 60 characters, and dots and blanks are trimmed from
    // both ends: " ..a/b.. " gives "a_b".
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString name;
    for (const char32_t c : wanted.toUcs4()) {
        const bool bad = c < 0x20 || (c >= 0x7F && c <= 0x9F) ||
                         (c < 0x10000 && forbidden.contains(QChar(static_cast<char16_t>(c)))) ||
                         !holds1252(c);
        name += bad ? QString('_') : codePointText(c);
    }
    name = name.simplified().left(60);
    while (!name.isEmpty() && (name.back() == '.' || name.back() == ' ')) {
        name.chop(1);
    }
    while (!name.isEmpty() && (name.front() == '.' || name.front() == ' ')) {
        name.remove(0, 1);
    }
    // A name left empty takes the fallback, which is not checked itself.
    return name.isEmpty() ? fallback : name;
}

// Up to six ASCII letters or digits of the name in upper case, then the minutes. "Air law" with
// "60" gives "AIRLAW-60", and a name with none of them gives "Q-60".
std::string shortLabel(const std::string& name, const std::string& minutes) {
    std::string code;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) && code.size() < 6) {
            code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return (code.empty() ? "Q" : code) + "-" + minutes;
}

// Hex padded to at least four digits, then the character itself, so 0x3B1 gives "U+03B1" followed
// by that letter.
std::string codePoint(char32_t c) {
    return "U+" + QString::number(c, 16).toUpper().rightJustified(4, '0').toStdString() + " " +
           codePointText(c).toStdString();
}

/// Answers that name other answers by their letter ("both a and b"): the
/// program shuffles answers, so the letters would point at others.
bool namesAnswersByLetter(const QString& answer) {
    // Matches whole answers made only of letters a to d joined by commas, "and", "&", "or" or "+",
    // with optional lead-ins and endings, such as "both a and b" or "(a), (c) are correct". At
    // least two letters are needed, so "a" alone does not match.
    static const QRegularExpression letters(
        QStringLiteral(R"(^(both |only |answers? |options? )?\(?[a-d]\)?)"
                       R"(((, ?| and | & | or | ?\+ ?)\(?[a-d]\)?)+)"
                       R"(( only| are (correct|true|right))?\.?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return letters.match(answer.trimmed()).hasMatch();
}

/// Answers that speak of all the others ("all of the above").
bool speaksOfTheOthers(const QString& answer) {
    // Searched anywhere in the answer, on word boundaries: "All of the above" matches, and so does
    // "none the following".
    static const QRegularExpression others(
        QStringLiteral(
            R"(\b(all|none|neither|both) (of )?the (above|below|preceding|following|others)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return others.match(answer).hasMatch();
}

// A question kept until finish: its category path, the number the file gave when usable, and the
// question as the tree stores it.
struct Accepted {
    QStringList category;
    std::optional<int> number;
    SourceQuestion question;
};

class Writer {
public:
    Writer(BankImport& result, const ImportOptions& options) : result_(result), options_(options) {}

    // The order of the checks decides which reason a skipped question reports, and each skip
    // returns before anything is kept.
    void take(const ImportedQuestion& raw) {
        if (raw.skip) {
            skip(raw, *raw.skip);
            return;
        }
        if (const auto reason = answerFault(raw)) {
            skip(raw, *reason);
            return;
        }
        Accepted a;
        a.category = raw.category;
        auto& q = a.question;
        auto& c = q.content;

        // Tags first: a bad level or points tag skips the question.
        c.level = "Medium";
        // A level equal to High, Medium or Low in any case takes that spelling. Any other text
        // stays as written for levelFault to judge.
        if (raw.level) {
            c.level = raw.level->trimmed().toStdString();
            for (const char* word : {"High", "Medium", "Low"}) {
                if (raw.level->trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
                    c.level = word;
                }
            }
        }
        if (const auto fault = levelFault(c.level)) {
            skip(raw, "its tag says: " + *fault);
            return;
        }
        if (raw.points) {
            c.points = raw.points->trimmed().toStdString();
        } else {
            // Without a points tag, the default grade is rounded and held to 1 to 5: 2.6 gives
            // "3", 7 gives "5", and a missing or non-finite grade gives "1".
            const double grade = raw.defaultGrade && std::isfinite(*raw.defaultGrade)
                                     ? std::round(*raw.defaultGrade)
                                     : 1.0;
            c.points = std::to_string(static_cast<int>(std::clamp(grade, 1.0, 5.0)));
        }
        if (const auto fault = pointsFault(c.points)) {
            skip(raw, "its tag says: " + *fault);
            return;
        }

        if (raw.text.trimmed().isEmpty()) {
            skip(raw, "the question has no text");
            return;
        }
        for (qsizetype i = 0; i < raw.answers.size(); ++i) {
            if (raw.answers[i].trimmed().isEmpty()) {
                // 'a' + i names the answer by position, so an empty third answer reports "answer
                // c".
                skip(raw, std::string("answer ") + static_cast<char>('a' + i) + " has no text");
                return;
            }
            if (namesAnswersByLetter(raw.answers[i])) {
                skip(raw, std::string("answer ") + static_cast<char>('a' + i) + " (\"" +
                              raw.answers[i].trimmed().toStdString() +
                              "\") names other answers by their letters, which shuffling moves");
                return;
            }
        }

        // Texts as the tree stores them; characters Windows-1252 lacks skip
        // the question unless they have a well-known replacement to take.
        std::vector<std::string> changes;
        // Only the first unstorable character is reported. Every text is still converted before
        // the skip, so the whole question is scanned.
        std::optional<std::string> fault;
        auto stored = [&](const QString& text) {
            QString out;
            for (const char32_t ch : text.toUcs4()) {
                // These invisible characters are dropped silently, so they never cause a skip or a
                // note.
                if (ch == 0xFEFF || ch == 0x200B || ch == 0x2060) {
                    continue; // invisible: a byte order mark or a zero-width break
                }
                if (holds1252(ch)) {
                    out += codePointText(ch);
                    continue;
                }
                const auto replacement = replacements().constFind(ch);
                // A replacement is used only with the transliterate option. Each use is recorded
                // in changes and becomes a note only if the question is kept.
                if (options_.transliterate && replacement != replacements().constEnd()) {
                    out += *replacement;
                    changes.push_back(codePoint(ch) + " -> \"" + replacement->toStdString() + "\"");
                    continue;
                }
                if (!fault) {
                    fault = "the character " + codePoint(ch) +
                            " cannot be stored (the banks hold Windows-1252 text)" +
                            (replacement != replacements().constEnd()
                                 ? "; --transliterate writes \"" + replacement->toStdString() + "\""
                                 : std::string());
                }
            }
            return treeText(out.toStdString(), false, describe(raw));
        };
        c.text = stored(raw.text);
        // A question with three answers stores an empty fourth.
        std::array<std::string*, 4> answers = {&c.answerA, &c.answerB, &c.answerC, &c.answerD};
        for (std::size_t i = 0; i < answers.size(); ++i) {
            const auto at = static_cast<qsizetype>(i);
            *answers[i] = at < raw.answers.size() ? stored(raw.answers[at]) : std::string();
        }
        // answerFault has already required exactly one fraction of 100, and its position gives the
        // letter, 2 giving "c".
        const int correct = correctIndex(raw);
        c.correct = std::string(1, static_cast<char>('a' + correct));
        // The area falls back to the last category name, then to "Questions", and a blank area
        // text also becomes "Questions".
        const QString areaText = raw.area.value_or(
            raw.category.isEmpty() ? QStringLiteral("Questions") : raw.category.back());
        std::string area =
            stored(areaText.trimmed().isEmpty() ? QStringLiteral("Questions") : areaText);
        std::string background = stored(raw.background);
        if (fault) {
            skip(raw, *fault);
            return;
        }
        for (const auto& change : changes) {
            note(raw, "written as a replacement: " + change);
        }
        // A background of blanks only counts as missing. Its replacement quotes the correct
        // answer's stored text, and finish reports the count in one note.
        if (background.find_first_not_of(" \r\n\t") == std::string::npos) {
            background = missingBackground(*answers[static_cast<std::size_t>(correct)]);
            ++withoutBackground_;
        }
        // Converted after the background fallback, so the fallback text passes the field check
        // too.
        q.reference.area = fieldText(area, raw, "area");
        q.reference.comments = fieldText(background, raw, "background");
        // Checked on the stored content, once all texts have been converted.
        if (const auto wrong = correctFault(c)) {
            skip(raw, *wrong);
            return;
        }
        // group is called once per matching answer, and consecutive calls for one question record
        // its name once.
        for (qsizetype i = 0; i < raw.answers.size(); ++i) {
            if (speaksOfTheOthers(raw.answers[i])) {
                group("an answer speaks of the others (\"all of the above\"); kept, and it may "
                      "stand anywhere once the answers are shuffled",
                      raw);
            }
        }
        for (const auto& what : raw.dropped) {
            group(what, raw);
        }
        placeFigures(raw, raw.figures, q.reference.figures, "question");
        placeFigures(raw, raw.answerFigures, q.reference.answerFigures, "answer");
        // A number outside 1 to 32767 is discarded, and finish numbers the question instead.
        if (raw.number && *raw.number >= 1 && *raw.number <= kMostQuestionsInABank) {
            a.number = raw.number;
        }
        accepted_.push_back(std::move(a));
    }

    void finish(const std::string& fileName);

private:
    static std::string describe(const ImportedQuestion& raw) {
        return "question \"" + raw.name + "\" (line " + std::to_string(raw.line) + ")";
    }

    void skip(const ImportedQuestion& raw, const std::string& reason) {
        result_.skipped.push_back({raw.name, raw.type, reason, raw.line});
    }

    void note(const ImportedQuestion& raw, const std::string& what) {
        result_.notes.push_back(describe(raw) + ": " + what);
    }

    /// A note that many questions may share, said once with their names.
    void group(const std::string& what, const ImportedQuestion& raw) {
        // Names are compared only with the last one added, which is enough because one question's
        // calls come together. groupOrder_ keeps each note's first appearance.
        auto& names = grouped_[what];
        if (names.empty() || names.back() != raw.name) {
            names.push_back(raw.name);
        }
        if (std::find(groupOrder_.begin(), groupOrder_.end(), what) == groupOrder_.end()) {
            groupOrder_.push_back(what);
        }
    }

    static std::optional<std::string> answerFault(const ImportedQuestion& raw) {
        // The question needs three or four answers and exactly one fraction within 1e-6 of 100;
        // the other fractions are not checked.
        if (raw.answers.size() < 3 || raw.answers.size() > 4) {
            return std::to_string(raw.answers.size()) + " answers; a question has 3 or 4";
        }
        int full = 0;
        for (const double fraction : raw.fractions) {
            full += std::abs(fraction - 100) < 1e-6 ? 1 : 0;
        }
        if (full != 1) {
            return full == 0 ? "no answer has fraction 100"
                             : std::to_string(full) + " answers have fraction 100; one must";
        }
        return std::nullopt;
    }

    static int correctIndex(const ImportedQuestion& raw) {
        for (std::size_t i = 0; i < raw.fractions.size(); ++i) {
            if (std::abs(raw.fractions[i] - 100) < 1e-6) {
                return static_cast<int>(i);
            }
        }
        return 0;
    }

    /// An area or background is read back as a field of a data file, where a
    /// double quote may not stand beside a comma; such quotes become curly ones.
    std::string fieldText(std::string stored, const ImportedQuestion& raw, const char* what) {
        // When fieldKeepsText says the field would not read back unchanged, every double quote is
        // replaced, alternately opening and closing, not only those beside a comma.
        if (fieldKeepsText(stored)) {
            return stored;
        }
        bool open = true;
        for (char& ch : stored) {
            if (ch == '"') {
                // In Windows-1252, the encoding of the stored text, bytes 0x93 and 0x94 are the
                // opening and closing curly double quotes.
                ch = open ? '\x93' : '\x94';
                open = !open;
            }
        }
        note(raw, std::string("double quotes in the ") + what + " became curly quotes");
        return stored;
    }

    /// One figure per distinct picture; a name taken by another picture gets a number.
    std::string figureName(const QString& wanted, const std::string& jpeg) {
        // Keys are in lower case, so names differing only in case collide. A taken name holding
        // the same JPEG is reused; otherwise the next number is tried, so "map" taken by other
        // bytes gives "map-2", then "map-3".
        const QString base = safeName(wanted, QStringLiteral("figure"));
        for (int n = 1;; ++n) {
            const QString name = n == 1 ? base : base + "-" + QString::number(n);
            std::string stored = toWindows1252(name);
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

    void placeFigures(const ImportedQuestion& raw, const std::vector<ImportedPicture>& pictures,
                      std::array<std::string, 11>& list, const char* what) {
        std::size_t placed = 0;
        std::size_t beyond = 0;
        for (const auto& picture : pictures) {
            // A picture missing from the file, or one whose conversion fails, is noted and takes
            // no slot.
            if (!picture.bytes) {
                note(raw, picture.what + " is not in the file; left out");
                continue;
            }
            const auto jpeg = pictureAsJpeg(*picture.bytes);
            if (!jpeg.jpeg) {
                note(raw, picture.what + " " + jpeg.fault + "; left out");
                continue;
            }
            if (!jpeg.scaled.empty()) {
                note(raw, picture.what + " " + jpeg.scaled);
            }
            // Pictures past the 11 slots are still converted, so their scaling notes appear, and
            // they are then only counted.
            if (placed >= list.size()) {
                ++beyond;
                continue;
            }
            // Named after the picture's file name without its last extension, and identical
            // pictures share one figure.
            list[placed++] = figureName(QFileInfo(picture.name).completeBaseName(), *jpeg.jpeg);
        }
        if (beyond > 0) {
            note(raw, std::to_string(beyond) + " " + what + " figure(s) beyond 11 left out");
        }
    }

    void addTests(SourceArea& area);

    BankImport& result_;
    const ImportOptions& options_;
    std::vector<Accepted> accepted_;
    // Maps a lower-case name to the stored name, which result_.source.figures maps to the JPEG
    // bytes.
    std::map<QString, std::string> figureKeys_; // lower-case name -> figure
    // Maps a note's text to the names of the questions it concerns; finish writes them in
    // groupOrder_.
    std::map<std::string, std::vector<std::string>> grouped_;
    std::vector<std::string> groupOrder_;
    int withoutBackground_ = 0;
};

void Writer::finish(const std::string& fileName) {
    // When nothing was accepted the import throws, listing every skip or saying the file held no
    // question.
    if (accepted_.empty()) {
        throw SourceError(fileName + ": no question can be imported" +
                          (result_.skipped.empty() ? std::string(" (the file holds none)")
                                                   : ":\n" + describeSkipped(result_.skipped)));
    }
    // Categories in the order they first appear; a category too large for
    // one bank's numbers is split into banks that fit.
    std::vector<QStringList> categories;
    // Maps a category path to its index, so members[k] holds the accepted rows of categories[k] in
    // file order.
    std::map<QStringList, std::size_t> categoryIndex;
    std::vector<std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < accepted_.size(); ++i) {
        const auto& key = accepted_[i].category;
        auto found = categoryIndex.find(key);
        if (found == categoryIndex.end()) {
            found = categoryIndex.emplace(key, categories.size()).first;
            categories.push_back(key);
            members.emplace_back();
        }
        members[found->second].push_back(i);
    }

    // The primary area: the category names every bank shares, short of the last.
    QStringList common = categories.front();
    // same + 1 < names.size() keeps at least one name of every path out of the common part. Paths
    // A/B and A/C give A, a lone A/B gives A, and a lone one-name path gives nothing, which leaves
    // the fallback name.
    for (const auto& names : categories) {
        qsizetype same = 0;
        while (same < common.size() && same + 1 < names.size() && names[same] == common[same]) {
            ++same;
        }
        common = common.mid(0, same);
    }
    const QString areaName =
        safeName(common.join(QStringLiteral(" - ")), QStringLiteral("Imported questions"));

    std::set<QString> taken;
    auto& banks = result_.source.banks;
    // Names are compared case-insensitively, and a clash adds " (2)", " (3)" and so on after the
    // first 55 characters.
    auto uniqueName = [&](QString name) {
        for (int n = 2; taken.contains(name.toLower()); ++n) {
            name = safeName(name.left(55) + " (" + QString::number(n) + ")", name);
        }
        taken.insert(name.toLower());
        return name;
    };
    for (std::size_t k = 0; k < categories.size(); ++k) {
        const QStringList& names = categories[k];
        QString name;
        // Tries the last name alone, then longer tails of the path: with A/X already named "X",
        // B/X becomes "B - X". The whole path is used even when it is taken, leaving the clash to
        // uniqueName, and an empty path gives "Questions".
        for (qsizetype from = names.size() - 1;; --from) {
            const QString joined =
                from < 0 ? QString() : names.mid(from).join(QStringLiteral(" - "));
            name = safeName(joined, QStringLiteral("Questions"));
            if (!taken.contains(name.toLower()) || from <= 0) {
                break;
            }
        }
        const auto& rows = members[k];
        // Ceiling division: 40000 questions give 2 banks, holding 32767 and 7233.
        const std::size_t parts = (rows.size() + kMostQuestionsInABank - 1) / kMostQuestionsInABank;
        if (parts > 1) {
            result_.notes.push_back("category \"" + names.join('/').toStdString() +
                                    "\": " + std::to_string(rows.size()) +
                                    " questions, more than a bank "
                                    "numbers; split into " +
                                    std::to_string(parts) + " banks");
        }
        for (std::size_t part = 0; part < parts; ++part) {
            // Later parts append their number after the first 50 characters, giving "Name 2",
            // "Name 3" and so on.
            const QString bankName = uniqueName(
                part == 0 ? name : safeName(name.left(50) + " " + QString::number(part + 1), name));
            SourceBank bank{toWindows1252(bankName), {}};
            const std::size_t from = part * kMostQuestionsInABank;
            const std::size_t to = std::min(rows.size(), from + kMostQuestionsInABank);
            // A usable number given by the file is kept; the others take the lowest free ones.
            std::set<int> used;
            std::vector<bool> keeps(to - from, false);
            for (std::size_t r = from; r < to; ++r) {
                const auto& a = accepted_[rows[r]];
                // The first question of the part to claim a number keeps it; a duplicate or
                // missing number is given one below.
                keeps[r - from] = a.number && used.insert(*a.number).second;
            }
            int next = 1;
            // Other questions take, in file order, the lowest numbers that no kept question holds.
            // Given 5, none, 5 and 1, the kept 5 and 1 stay, and the others get 2 and 3.
            for (std::size_t r = from; r < to; ++r) {
                auto& a = accepted_[rows[r]];
                if (keeps[r - from]) {
                    a.question.number = *a.number;
                } else {
                    while (used.contains(next)) {
                        ++next;
                    }
                    a.question.number = next;
                    used.insert(next);
                }
                bank.questions.push_back(std::move(a.question));
            }
            // Sorted so that the bank lists its questions by number rather than in file order.
            std::sort(bank.questions.begin(), bank.questions.end(),
                      [](const auto& x, const auto& y) { return x.number < y.number; });
            banks.push_back(std::move(bank));
        }
    }

    SourceArea prompt;
    prompt.name = "Select primary area";
    SourceArea area;
    area.name = toWindows1252(areaName);
    area.hasCategoryFile = true;
    addTests(area);
    // The primary areas are the fixed prompt followed by the one imported area, and the disabled
    // list is set up empty.
    result_.source.primary = {prompt, area};
    result_.source.disabled.emplace();

    if (withoutBackground_ > 0) {
        result_.notes.push_back(std::to_string(withoutBackground_) +
                                " question(s) came without an explanation; their background "
                                "says so and names the correct answer");
    }
    for (const auto& what : groupOrder_) {
        const auto& names = grouped_.at(what);
        std::string line = what + " (" + std::to_string(names.size()) + " question(s): ";
        // At most five names are quoted, then ", ..." follows.
        for (std::size_t i = 0; i < names.size() && i < 5; ++i) {
            line += (i > 0 ? ", \"" : "\"") + names[i] + "\"";
        }
        result_.notes.push_back(line + (names.size() > 5 ? ", ...)" : ")"));
    }
}

void Writer::addTests(SourceArea& area) {
    auto& banks = result_.source.banks;
    auto describeTest = [](const SourceTest& test, const std::string& minutes,
                           const std::string& from) {
        return "test \"" + test.name + "\" (" + test.data.label + "): " + minutes + " minutes, " +
               test.data.highPercent + "/" + test.data.mediumPercent + "/" + test.data.lowPercent +
               " % High/Medium/Low, pass mark " + test.data.passMark + " %, from " + from;
    };
    // A test per bank that can supply one; preparation draws from the first rows only.
    std::vector<const SourceBank*> small;
    for (const auto& bank : banks) {
        std::vector<const SourceQuestion*> rows;
        for (const auto& q : bank.questions) {
            // Only the first kPooledRows questions of a bank can be drawn, so only they are
            // offered to fittingTest and linked.
            if (rows.size() < kPooledRows) {
                rows.push_back(&q);
            }
        }
        // Without a fitting test, the bank's rows alone are too few, and the bank joins the shared
        // test below.
        const auto data = fittingTest(rows);
        if (!data) {
            small.push_back(&bank);
            continue;
        }
        SourceTest test;
        test.name = bank.name;
        test.data = *data;
        // fittingTest returns the minutes in label. They are kept for the description before the
        // label becomes the short code.
        const std::string minutes = test.data.label;
        test.data.label = shortLabel(bank.name, minutes);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // Each link holds its position from 1, the bank's name, the question's number and "0".
            test.links.push_back(
                {std::to_string(k + 1), bank.name, std::to_string(rows[k]->number), "0"});
        }
        result_.tests.push_back(
            describeTest(test, minutes,
                         std::to_string(bank.questions.size()) + " question(s)" +
                             (rows.size() < bank.questions.size()
                                  ? " (the first " + std::to_string(kPooledRows) + " drawn)"
                                  : "")));
        area.tests.push_back(std::move(test));
    }
    if (small.empty()) {
        return;
    }
    // The banks too small for a test of their own, together in one test.
    std::vector<const SourceQuestion*> rows;
    std::vector<const std::string*> bankOfRow;
    std::string names;
    std::size_t questions = 0;
    // The shared test draws from the small banks in order, again capped at kPooledRows rows in
    // all, while questions counts every question.
    for (const auto* bank : small) {
        names += (names.empty() ? "\"" : ", \"") + bank->name + "\"";
        questions += bank->questions.size();
        for (const auto& q : bank->questions) {
            if (rows.size() < kPooledRows) {
                rows.push_back(&q);
                bankOfRow.push_back(&bank->name);
            }
        }
    }
    const std::string counted = std::to_string(questions) + " question(s) of " +
                                std::to_string(small.size()) + " bank(s) (" + names + ")";
    const auto data = fittingTest(rows);
    if (!data) {
        result_.tests.push_back(counted +
                                ": too few for even a 30-minute test, which needs about " +
                                std::to_string(questionsShortOfATest(rows)) +
                                " more one-point question(s); in no test");
        return;
    }
    SourceTest test;
    // Called "All questions" when no bank got a test of its own. A name already used by a bank's
    // test gets 2, 3 and so on appended.
    std::string name = small.size() == banks.size() ? "All questions" : "Smaller banks";
    std::set<std::string> testNames;
    for (const auto& t : area.tests) {
        testNames.insert(t.name);
    }
    for (int n = 2; testNames.contains(name); ++n) {
        name = (small.size() == banks.size() ? "All questions " : "Smaller banks ") +
               std::to_string(n);
    }
    test.name = name;
    test.data = *data;
    const std::string minutes = test.data.label;
    test.data.label = shortLabel(name, minutes);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        test.links.push_back(
            {std::to_string(k + 1), *bankOfRow[k], std::to_string(rows[k]->number), "0"});
    }
    result_.tests.push_back(describeTest(test, minutes, counted));
    area.tests.push_back(std::move(test));
}

} // namespace

/// The names of a category path, "//" standing for a slash within a name;
/// the context ("$course$") and "top" are left out.
/// The line of the first byte that is not UTF-8, or nothing when all are.
std::optional<int> firstBadUtf8Line(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    int line = 1;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        // Lines are counted by LF as the bytes go by, so the result is the 1-based line of the
        // offending lead byte.
        if (c == '\n') {
            ++line;
        }
        int extra = 0;
        char32_t least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the sequence length and the smallest code point that length may
        // encode, which rejects overlong forms: C0 80 decodes to 0, below 0x80.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            least = 0x10000;
        } else {
            // A stray continuation byte (10xxxxxx) or a byte from F8 up starts no sequence.
            return line;
        }
        // The last continuation byte would sit at i + extra, which must lie inside the data.
        if (i + extra >= n) {
            return line;
        }
        // The lead byte keeps 5, 4 or 3 payload bits for sequences of 2, 3 or 4 bytes.
        char32_t code = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return line;
            }
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Values past U+10FFFF and UTF-16 surrogate codes are invalid in UTF-8 too.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return line;
        }
        i += extra + 1;
    }
    return std::nullopt;
}

// Splits on single slashes, while a doubled slash stays as one slash in the name:
// "$course$/top/Air//Law/Met" gives "Air/Law" and "Met". Names are trimmed and empty ones dropped
// first. A leading "$...$" name is then removed, and after it a leading "top".
QStringList categoryPathNames(const QString& path) {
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

// The file's own notes come first. Questions are taken in file order, and finish throws when none
// was accepted.
BankImport writeImport(const ImportedFile& file, const std::string& fileName,
                       const ImportOptions& options) {
    BankImport result;
    result.notes = file.notes;
    Writer writer(result, options);
    for (const auto& question : file.questions) {
        writer.take(question);
    }
    writer.finish(fileName);
    return result;
}

std::string describeSkipped(const std::vector<SkippedQuestion>& skipped) {
    std::string out;
    // One indented line per skip, each ending in a newline, as finish appends them to its error.
    for (const auto& s : skipped) {
        out += "  line " + std::to_string(s.line) + " \"" + s.name + "\" (" + s.type +
               "): " + s.reason + "\n";
    }
    return out;
}

// Also used by take for a blank background, given the correct answer's stored text.
std::string missingBackground(const std::string& correctAnswer) {
    return "The source of this question gave no explanation. The correct answer is: " +
           correctAnswer;
}

} // namespace atpl::bank
