/*
 * Reads each candidate's practice history, either a CSV export or an SQLite history file, into
 * attempts sorted by finish time. ReadCandidates names each candidate after the file and chooses
 * the reader by the file's first bytes. ReadHistoryCsv checks that the header matches one of three
 * known widths. It then groups rows into attempts by their id and keeps only the highest revision
 * of each uid. ReadHistoryFile reads a copy of the database made in a temporary folder. Every
 * problem is thrown as an InputError that names the file and, for CSV, the line.
 */
#include "inputs.h"

#include "csv.h"
#include "history/sqlite_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace atpl::cohort {
namespace {

// The columns of the export, each added at the end: the stored answer chosen
// and the seconds on screen came later than the first 17, and whether the
// attempt was practice, its uid and its revision later still. An export
// lacks the columns that came after it was written.
constexpr std::array<const char*, 22> kColumns{"attempt",
                                               "finished_at",
                                               "primary_area",
                                               "test_name",
                                               "pass_mark",
                                               "total_points",
                                               "marks",
                                               "percentage",
                                               "verdict",
                                               "minutes_used",
                                               "no",
                                               "bank",
                                               "number",
                                               "level",
                                               "points",
                                               "area_of_knowledge",
                                               "outcome",
                                               "answer_chosen",
                                               "seconds_shown",
                                               "practice",
                                               "uid",
                                               "revision"};
// The widths are 17 for the first columns, 19 once answer_chosen and seconds_shown were added, and
// 22 once practice, uid and revision were added. A header must equal the first that many names of
// kColumns, in order.
constexpr std::array<std::size_t, 3> kKnownWidths{17, 19, 22};

[[noreturn]] void fail(const std::string& fileName, std::size_t line, const std::string& what) {
    throw InputError(fileName + ", line " + std::to_string(line) + ": " + what);
}

// toInt fails on empty text or a fraction such as "7.5", and the error names the column and the
// line.
int wholeNumber(const std::string& text, const std::string& fileName, std::size_t line,
                const char* column) {
    bool ok = false;
    const int value = QString::fromStdString(text).toInt(&ok);
    if (!ok) {
        fail(fileName, line, std::string(column) + " \"" + text + "\" is not a whole number");
    }
    return value;
}

double realNumber(const std::string& text, const std::string& fileName, std::size_t line,
                  const char* column) {
    bool ok = false;
    const double value = QString::fromStdString(text).toDouble(&ok);
    if (!ok) {
        fail(fileName, line, std::string(column) + " \"" + text + "\" is not a number");
    }
    return value;
}

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Each row is one question of an attempt. The attempt's own columns are read only from the first
// row with a given id; later rows with that id only add questions, and their attempt columns are
// not checked.
std::vector<Attempt> ReadHistoryCsv(const std::string& text, const std::string& fileName) {
    std::vector<std::vector<std::string>> records;
    try {
        records = ParseCsv(text);
    } catch (const CsvError& e) {
        throw InputError(fileName + ", " + e.what());
    }
    if (records.empty()) {
        throw InputError(fileName + ": empty, not a history export");
    }
    const auto& header = records[0];
    const std::size_t columns = header.size();
    const bool known =
        std::find(kKnownWidths.begin(), kKnownWidths.end(), columns) != kKnownWidths.end() &&
        std::equal(header.begin(), header.end(), kColumns.begin());
    if (!known) {
        throw InputError(fileName +
                         ": not a history export of atpl-practice (or one of a later version): "
                         "its first line is not the export's header");
    }
    std::vector<Attempt> attempts;
    std::map<std::string, std::size_t> byId;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const auto& r = records[i];
        // This counts records, header included, which matches the text line only while no quoted
        // field spans several lines.
        const std::size_t line = i + 1;
        if (r.size() != columns) {
            fail(fileName, line,
                 std::to_string(r.size()) + " fields where the header has " +
                     std::to_string(columns));
        }
        // The key is the raw id text, so "7" and "07" become separate attempts even though both
        // parse to 7.
        auto [at, added] = byId.emplace(r[0], attempts.size());
        if (added) {
            Attempt a;
            a.id = wholeNumber(r[0], fileName, line, "attempt");
            a.finishedAt = QDateTime::fromString(utf8(r[1]), Qt::ISODate);
            if (!a.finishedAt.isValid()) {
                fail(fileName, line, "finished_at \"" + r[1] + "\" is not a date and time");
            }
            a.finishedAt = a.finishedAt.toUTC();
            a.primaryArea = utf8(r[2]);
            a.testName = utf8(r[3]);
            a.passMark = wholeNumber(r[4], fileName, line, "pass_mark");
            a.totalPoints = wholeNumber(r[5], fileName, line, "total_points");
            a.marks = wholeNumber(r[6], fileName, line, "marks");
            a.percentage = wholeNumber(r[7], fileName, line, "percentage");
            a.verdict = utf8(r[8]);
            a.minutesUsed = realNumber(r[9], fileName, line, "minutes_used");
            // Exports of 17 or 19 columns leave practice, uid and revision at the Attempt
            // defaults. Their uid is then empty, and such attempts are all kept below.
            if (columns >= 22) {
                if (r[19] != "0" && r[19] != "1") {
                    fail(fileName, line, "practice \"" + r[19] + "\" is not 0 or 1");
                }
                a.practice = r[19] == "1";
                a.uid = utf8(r[20]);
                a.revision = wholeNumber(r[21], fileName, line, "revision");
            }
            attempts.push_back(std::move(a));
        }
        QuestionRecord q;
        // no counts from 1 in the file, while position counts from 0.
        q.position = wholeNumber(r[10], fileName, line, "no") - 1;
        q.bank = utf8(r[11]);
        q.number = wholeNumber(r[12], fileName, line, "number");
        q.level = utf8(r[13]);
        q.points = utf8(r[14]);
        q.areaOfKnowledge = utf8(r[15]);
        q.outcome = utf8(r[16]);
        if (q.outcome != QLatin1String("Correct") && q.outcome != QLatin1String("Wrong") &&
            q.outcome != QLatin1String("No Attempt")) {
            fail(fileName, line, "outcome \"" + r[16] + "\" is not Correct, Wrong or No Attempt");
        }
        if (columns >= 19) {
            // An attempt kept before the choice was recorded has neither.
            if (!r[17].empty() || !r[18].empty()) {
                q.chosen = utf8(r[17]);
            }
            if (!r[18].empty()) {
                q.seconds = realNumber(r[18], fileName, line, "seconds_shown");
            }
        }
        attempts[at->second].questions.push_back(std::move(q));
    }
    // An attempt marked again may stand in an export more than once, under
    // the same uid: only its highest revision counts.
    std::map<QString, int> highest;
    for (const Attempt& a : attempts) {
        if (!a.uid.isEmpty()) {
            auto [it, added] = highest.emplace(a.uid, a.revision);
            if (!added) {
                it->second = std::max(it->second, a.revision);
            }
        }
    }
    std::set<QString> taken;
    std::vector<Attempt> counted;
    for (Attempt& a : attempts) {
        if (a.uid.isEmpty() || (a.revision == highest.at(a.uid) && taken.insert(a.uid).second)) {
            counted.push_back(std::move(a));
        }
    }
    attempts = std::move(counted);
    // The stable sort keeps file order for equal finish times. The report's trend and
    // recent-attempt window depend on this oldest-first order.
    std::stable_sort(attempts.begin(), attempts.end(), [](const Attempt& a, const Attempt& b) {
        return a.finishedAt < b.finishedAt;
    });
    return attempts;
}

std::vector<Attempt> ReadHistoryFile(const QString& path) {
    // The temporary folder, with the copy and any copied journal, is removed when copyDir leaves
    // scope. The file the user named is only ever read, never opened by SQLite.
    const QTemporaryDir copyDir;
    if (!copyDir.isValid()) {
        throw InputError("no temporary folder to read " + path.toStdString() + " in");
    }
    const QString copy = copyDir.filePath(QStringLiteral("history.sqlite"));
    if (!QFile::copy(path, copy)) {
        throw InputError(path.toStdString() + ": cannot be read");
    }
    // A journal beside the file is a write cut short: SQLite rolls it back in the copy.
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::copy(journal, copy + QStringLiteral("-journal"))) {
        throw InputError(journal.toStdString() + ": cannot be read");
    }
    std::string error;
    std::vector<Attempt> attempts =
        SqliteHistory(copy, std::chrono::milliseconds(0)).everything(&error);
    if (!error.empty()) {
        // The message names the copy; the reader knows the file by its own name.
        QString message = QString::fromStdString(error);
        message.replace(copy, path);
        throw InputError(message.toStdString());
    }
    return attempts;
}

std::vector<Candidate> ReadCandidates(const QStringList& paths) {
    std::map<QString, int> nameCount;
    for (const QString& path : paths) {
        ++nameCount[QFileInfo(path).completeBaseName()];
    }
    std::vector<Candidate> candidates;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        Candidate candidate;
        candidate.name = info.completeBaseName();
        if (nameCount[candidate.name] > 1) {
            // Only the parent folder's name is added, so two files with the same folder name and
            // file name still share a name.
            candidate.name = info.absoluteDir().dirName() + QLatin1Char('/') + info.fileName();
        }
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            throw InputError(path.toStdString() + ": cannot be read");
        }
        // peek leaves the read position unchanged. An SQLite database begins with the text "SQLite
        // format 3"; anything else is read as CSV.
        const QByteArray start = file.peek(16);
        if (start.startsWith("SQLite format 3")) {
            // The file is closed before ReadHistoryFile copies it by path.
            file.close();
            candidate.attempts = ReadHistoryFile(path);
        } else {
            candidate.attempts = ReadHistoryCsv(file.readAll().toStdString(), path.toStdString());
        }
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

} // namespace atpl::cohort
