// The instructors' and maintainers' side: the questions' statistics against
// hand-worked cases, the cohort's report from a history file and an export,
// and inputs that cannot be read.
#include "cohort_report.h"
#include "inputs.h"
#include "item_statistics.h"
#include "stats_check.h"

#include "history/sqlite_history.h"
#include "support/needs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace atpl::cohort {
namespace {

using namespace std::chrono_literals;

/// One candidate's single attempt at a test of one-point questions of bank
/// Met, numbered from 1. Each answer is the stored answer chosen followed by
/// + (correct) or - (wrong); "-" alone is no answer.
Candidate answering(const char* name, const std::vector<std::string>& answers) {
    // The attempt is dated a fixed day and time, so every candidate built here has the same finish
    // time; ordering by time only matters once a test changes it, as the first-attempt test does.
    Attempt attempt;
    attempt.finishedAt = QDateTime(QDate(2026, 11, 1), QTime(9, 0), Qt::UTC);
    attempt.primaryArea = QStringLiteral("Meteorology");
    attempt.testName = QStringLiteral("Clouds");
    attempt.totalPoints = static_cast<int>(answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        QuestionRecord q;
        q.position = static_cast<int>(i);
        q.bank = QStringLiteral("Met");
        q.number = static_cast<int>(i) + 1;
        q.points = QStringLiteral("1");
        q.areaOfKnowledge = QStringLiteral("Clouds");
        const std::string& a = answers[i];
        // For "-" the last character is '-', so an unanswered question is never counted correct.
        const bool correct = a.back() == '+';
        q.outcome = a == "-" ? QStringLiteral("No Attempt")
                             : (correct ? QStringLiteral("Correct") : QStringLiteral("Wrong"));
        // The choice is the answer's first character; for "-" it is set to an empty string rather
        // than left unset, and the hand-worked cases below still count such a question in
        // withChoice.
        q.chosen = a == "-" ? QString() : QString(QChar::fromLatin1(a[0]));
        // Marks count the correct answers and totalPoints counts the questions, so both are on the
        // same one-point scale.
        attempt.marks += correct ? 1 : 0;
        attempt.questions.push_back(q);
    }
    return {QString::fromLatin1(name), {attempt}};
}

// Expected figures for one question. The chosen array counts choices a, b, c and d in that order:
// in the first case, question 1 is chosen as a by A and B, b by C and c by D, giving {2, 1, 1, 0}.
// The key is the choice marked correct, or empty when nobody was marked correct.
struct Expected {
    double facility;
    double sd;
    std::optional<double> discrimination;
    std::optional<double> efficiency;
    const char* key;
    std::array<int, 4> chosen;
    // Flags are compared as a whole vector, so their order is part of what is expected.
    std::vector<ItemFlag> flags;
};

TEST(ItemStatistics, HandWorkedCases) {
    // Worked for question 1 of the first case: scores 1, 1, 0, 0 against rest-of-test 2, 1, 1, 0.
    // The products of deviations sum to 1, the squared score deviations to 1 and the squared rest
    // deviations to 2, so r = 1 / sqrt(1 * 2).
    const double r = 1 / std::sqrt(2.0); // 0.5 / sqrt(0.5)
    // Sample deviation with n - 1: the scores 1, 1, 0, 0 have squared deviations summing to 1,
    // which divided by 3 gives 1/3. The sqrt(0.3) and sqrt(4/15) below follow the same way over
    // six candidates.
    const double sd = std::sqrt(1 / 3.0);
    struct Case {
        const char* name;
        std::vector<Candidate> cohort;
        // Flags are only expected when at least this many candidates saw the question; four
        // candidates against 5 clears every flag in the second case.
        int minResponses;
        std::vector<Expected> expected;
    };
    const std::vector<Case> cases{
        // Question 1 and 3 go with the rest of the test; question 2's score
        // and rest are uncorrelated.
        {"four candidates",
         {answering("A", {"a+", "b+", "c+"}), answering("B", {"a+", "a-", "c+"}),
          answering("C", {"b-", "b+", "d-"}), answering("D", {"c-", "-", "d-"})},
         4,
         {{0.5, sd, r, 1.0, "a", {2, 1, 1, 0}, {ItemFlag::UnchosenDistractor}},
          {0.5, sd, 0.0, 0.0, "b", {1, 2, 0, 0}, {ItemFlag::UnchosenDistractor}},
          {0.5, sd, r, 1.0, "c", {0, 0, 2, 2}, {ItemFlag::UnchosenDistractor}}}},
        // Seen by fewer than the threshold: the same figures, no flags.
        {"below the threshold",
         {answering("A", {"a+", "b+", "c+"}), answering("B", {"a+", "a-", "c+"}),
          answering("C", {"b-", "b+", "d-"}), answering("D", {"c-", "-", "d-"})},
         5,
         {{0.5, sd, r, 1.0, "a", {2, 1, 1, 0}, {}},
          {0.5, sd, 0.0, 0.0, "b", {1, 2, 0, 0}, {}},
          {0.5, sd, r, 1.0, "c", {0, 0, 2, 2}, {}}}},
        // Question 4's key is planted wrong: the three strongest choose c and
        // are marked wrong, the weakest are marked correct for a. Question 5
        // everybody gets, question 6 nobody.
        {"planted wrong key",
         {answering("S1", {"a+", "b+", "c+", "c-", "d+", "b-"}),
          answering("S2", {"a+", "b+", "c+", "c-", "d+", "b-"}),
          answering("S3", {"a+", "b+", "d-", "c-", "d+", "b-"}),
          answering("S4", {"b-", "b+", "d-", "a+", "d+", "b-"}),
          answering("S5", {"c-", "a-", "c+", "a+", "d+", "b-"}),
          answering("S6", {"b-", "a-", "d-", "a+", "d+", "b-"})},
         6,
         {{0.5, std::sqrt(0.3), 0.0, 0.0, "a", {3, 2, 1, 0}, {ItemFlag::UnchosenDistractor}},
          {2 / 3.0,
           std::sqrt(4 / 15.0),
           0.0,
           0.0,
           "b",
           {2, 4, 0, 0},
           {ItemFlag::UnchosenDistractor}},
          {0.5, std::sqrt(0.3), 0.0, 0.0, "c", {0, 0, 3, 3}, {ItemFlag::UnchosenDistractor}},
          // rest of the test 4, 4, 3, 2, 2, 1 (of 5) against 0, 0, 0, 1, 1, 1
          {0.5,
           std::sqrt(0.3),
           -3 / std::sqrt(11.0),
           -1.0,
           "a",
           {3, 0, 3, 0},
           {ItemFlag::LikelyWrongKey, ItemFlag::NegativeDiscrimination,
            ItemFlag::UnchosenDistractor}},
          {1.0,
           0.0,
           std::nullopt,
           std::nullopt,
           "d",
           {0, 0, 0, 6},
           {ItemFlag::TooEasy, ItemFlag::UnchosenDistractor}},
          {0.0, 0.0, std::nullopt, std::nullopt, "", {0, 6, 0, 0}, {ItemFlag::TooHard}}}},
    };
    // SCOPED_TRACE tags any failure with the case name and question number, because the three
    // cases share their figures.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items = ComputeItemStatistics(c.cohort, c.minResponses);
        ASSERT_EQ(items.size(), c.expected.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE("question " + std::to_string(i + 1));
            const Expected& e = c.expected[i];
            EXPECT_EQ(items[i].number, static_cast<int>(i) + 1);
            EXPECT_NEAR(items[i].facility, e.facility, 1e-9);
            EXPECT_NEAR(items[i].standardDeviation, e.sd, 1e-9);
            // A question everyone or nobody answers correctly has no spread, so its discrimination
            // and efficiency must be absent rather than zero.
            ASSERT_EQ(items[i].discrimination.has_value(), e.discrimination.has_value());
            if (e.discrimination) {
                EXPECT_NEAR(*items[i].discrimination, *e.discrimination, 1e-9);
                // Efficiency is only read when discrimination is present, since the expectations
                // pair the two.
                EXPECT_NEAR(*items[i].discriminativeEfficiency, *e.efficiency, 1e-9);
            }
            EXPECT_EQ(items[i].key, QString::fromLatin1(e.key));
            // Every candidate in these cases records a choice on every question, so withChoice
            // equals the cohort's size even where an answer is "-".
            EXPECT_EQ(items[i].withChoice, static_cast<int>(c.cohort.size()));
            EXPECT_EQ(items[i].chosen, e.chosen);
            EXPECT_EQ(items[i].flags, e.flags);
        }
    }
}

// Candidate A's later attempt gets question 1 right and the earlier one gets it wrong. Only the
// earlier one may count, so question 1 has facility 0 and no key.
TEST(ItemStatistics, OnlyEachCandidatesFirstAttemptAtAQuestionCounts) {
    Candidate candidate = answering("A", {"a-", "b+"});
    Candidate later = answering("A", {"a+", "b+"});
    // The later attempt is listed first; its time decides.
    later.attempts[0].finishedAt = candidate.attempts[0].finishedAt.addDays(1);
    // Inserting at the front puts the later attempt first in the list, so the result must come
    // from the finish times, not from list order.
    candidate.attempts.insert(candidate.attempts.begin(), later.attempts[0]);
    // A threshold of 1 lets any flags apply; the assertions here only look at counts, facility and
    // key.
    const auto items = ComputeItemStatistics({candidate, answering("B", {"b-", "c-"})}, 1);
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].responses, 2);
    EXPECT_DOUBLE_EQ(items[0].facility, 0.0);
    EXPECT_EQ(items[0].key, QString()); // nobody marked correct at a first try
}

TEST(ItemStatistics, CsvRoundTripsTheFlaggedQuestions) {
    std::vector<ItemStatistics> items(2);
    // The comma and the quotes force CSV quoting: the field is wrapped in quotes and each inner
    // quote is doubled, as the expected row shows.
    items[0].bank = QStringLiteral("Met, \"old\"");
    items[0].number = 7;
    items[0].flags = {ItemFlag::LikelyWrongKey, ItemFlag::TooHard};
    items[1].bank = QStringLiteral("Met");
    items[1].number = 8;
    std::ostringstream csv;
    WriteItemStatisticsCsv(items, 10, csv);
    // The expected row for question 7 has empty cells for area, discrimination, efficiency and
    // key, zeros at four decimals, space-separated flag names, and the threshold passed to the
    // writer as the last column.
    EXPECT_NE(csv.str().find("\"Met, \"\"old\"\"\",7,,0,0.0000,0.0000,,,,0,0,0,0,0,"
                             "likely-wrong-key too-hard,10\n"),
              std::string::npos)
        << csv.str();
    // Question 8 has no flags, so only question 7 comes back.
    const auto flagged = ReadFlaggedQuestions(csv.str());
    ASSERT_EQ(flagged.size(), 1U);
    EXPECT_EQ(flagged[0].bank, items[0].bank);
    EXPECT_EQ(flagged[0].number, 7);
    EXPECT_EQ(flagged[0].flags, (std::vector<std::string>{"likely-wrong-key", "too-hard"}));
    // A table without the flags column is rejected with std::runtime_error rather than read as
    // having nothing flagged.
    EXPECT_THROW(ReadFlaggedQuestions("bank,number\nMet,1\n"), std::runtime_error);
}

// --- Inputs and the report ---

Attempt kept(const char* test, int day, int percentage, const char* area, const char* outcome) {
    // A one-question attempt against a pass mark of 75: marks are 1 only at 100 percent, and the
    // verdict is Passed from 75 up.
    Attempt a;
    a.finishedAt = QDateTime(QDate(2026, 10, day), QTime(8, 0), Qt::UTC);
    a.primaryArea = QStringLiteral("Meteorology");
    a.testName = QString::fromUtf8(test);
    a.passMark = 75;
    a.totalPoints = 1;
    a.marks = percentage == 100 ? 1 : 0;
    a.percentage = percentage;
    a.verdict = percentage >= 75 ? QStringLiteral("Passed") : QStringLiteral("Failed");
    a.minutesUsed = 2;
    // The question's fields are given in the export's column order: position, bank, number, level,
    // points, area, outcome, choice and seconds shown.
    a.questions.push_back({0, "Met", 1, "Low", "1", QString::fromUtf8(area), outcome, "a", 12.5});
    return a;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so a before-and-after comparison also covers a
    // file that should not come into being.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // An ASSERT inside a void helper only returns from the helper; the calling test carries on
    // after a failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// bob's export, as atpl-practice writes it, one attempt kept before the
// stored answer was recorded.
const char* const kBobCsv =
    "attempt,finished_at,primary_area,test_name,pass_mark,total_points,marks,percentage,"
    "verdict,minutes_used,no,bank,number,level,points,area_of_knowledge,outcome,"
    "answer_chosen,seconds_shown\n"
    "1,2026-10-02T08:00:00Z,Meteorology,Fog,75,1,0,0,Failed,2,1,Met,1,Low,1,"
    "\"Fronts <warm> & cold\",Wrong,,\n"
    "2,2026-10-03T08:00:00Z,Meteorology,Fog,75,1,0,0,Failed,2,1,Met,1,Low,1,"
    "\"Fronts <warm> & cold\",Wrong,b,30\n";

// Each test gets a fresh temporary folder holding alice's history, written through SqliteHistory,
// and bob's export.
class Cohort : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // These initialisers use dir, so dir must stay declared before them; members are built in
    // declaration order.
    QString alice = dir.filePath(QStringLiteral("alice/history.sqlite"));
    // The angle brackets in the file name reach the candidate's name, so the report must escape
    // them.
    QString bob = dir.filePath(QStringLiteral("<b>bob.csv"));

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("alice"))));
        SqliteHistory history(alice, 200ms);
        // Fog: 80, 100, 100, 100 (the last three pass); Ice: 100, 100.
        for (const Attempt& a :
             {kept("Fog", 1, 0, "Fog", "Wrong"), kept("Fog", 2, 100, "Fog", "Correct"),
              kept("Ice", 3, 100, "Icing", "Correct"), kept("Fog", 4, 100, "Fog", "Correct"),
              kept("Ice", 5, 100, "Icing", "Correct"), kept("Fog", 6, 100, "Fog", "Correct")}) {
            // keep must report an id for each stored attempt, or the fixture stops before bob's
            // file is written.
            ASSERT_TRUE(history.keep(a, std::nullopt).id);
        }
        writeBytes(bob, kBobCsv);
    }
};

TEST_F(Cohort, ReportFromAHistoryFileAndAnExport) {
    // Reading the history must not change a byte of it; the copy taken here is compared right
    // after the read.
    const QByteArray aliceBefore = bytesOf(alice);
    const auto candidates = ReadCandidates({alice, bob});
    EXPECT_EQ(bytesOf(alice), aliceBefore);
    ASSERT_EQ(candidates.size(), 2U);
    // A lone file is named by its base name without extension: "history" for alice's database and
    // "<b>bob" for the export.
    EXPECT_EQ(candidates[0].name, QStringLiteral("history"));
    EXPECT_EQ(candidates[1].name, QStringLiteral("<b>bob"));
    ASSERT_EQ(candidates[1].attempts.size(), 2U);
    // bob's first row has an empty answer_chosen field, which must read as no recorded choice
    // rather than an empty one.
    EXPECT_EQ(candidates[1].attempts[0].questions[0].chosen, std::nullopt);
    EXPECT_EQ(candidates[1].attempts[1].questions[0].chosen, QStringLiteral("b"));
    EXPECT_EQ(candidates[1].attempts[1].questions[0].seconds, 30.0);

    const auto summaries = SummariseCohort(candidates);
    // alice has the last three of Fog passed but only two of Ice; bob has not passed.
    ASSERT_EQ(summaries[0].areas.size(), 1U);
    EXPECT_FALSE(summaries[0].areas[0].ready);
    // The report prints this figure as "+33.3".
    EXPECT_NEAR(*summaries[0].trend, (300 - 200) / 3.0, 1e-9);
    EXPECT_EQ(summaries[1].trend, std::nullopt);

    // With two candidates and a threshold of 10, nothing is flagged, which leaves the last cell of
    // the question's row empty.
    const std::string html = WriteReport(candidates, ComputeItemStatistics(candidates, 10), 10,
                                         QDateTime(QDate(2026, 11, 1), QTime(7, 0), Qt::UTC));
    for (const char* cell :
         {"<tr><td>history</td><td>6</td><td>Fog: 100% (Passed)<br>Ice: 100% (Passed)<br></td>"
          "<td>+33.3</td><td><span class=\"notready\">Meteorology: not yet</span><br></td></tr>",
          "<tr><td>&lt;b&gt;bob</td><td>2</td><td>Fog: 0% (Failed)<br></td><td>&ndash;</td>",
          // The cohort's worst area first: bob's two wrong answers.
          "<tr><td>Fronts &lt;warm&gt; &amp; cold</td><td>0</td><td>2</td><td>0%</td>",
          // Met 1 at first attempts: alice wrong choosing a, bob wrong choosing nothing recorded.
          "<tr><td>Met</td><td>1</td><td>Fronts &lt;warm&gt; &amp; cold</td><td>2</td>"
          "<td>0.00</td><td>0.00</td><td>&ndash;</td><td>&ndash;</td><td></td>"
          "<td>100%</td><td>0%</td><td>0%</td><td>0%</td><td></td></tr>"}) {
        EXPECT_NE(html.find(cell), std::string::npos) << cell << "\n" << html;
    }
    // Only the escaped forms of the name and the area may appear in the page.
    EXPECT_EQ(html.find("<b>bob"), std::string::npos);
    EXPECT_EQ(html.find("Fronts <warm>"), std::string::npos);
    // Self-contained: nothing fetched from anywhere.
    EXPECT_EQ(html.find("http"), html.find("http-equiv"));
    EXPECT_EQ(html.find("src="), std::string::npos);

    // A third pass of Ice makes alice ready.
    {
        // The braces end this SqliteHistory before alice is read again below.
        SqliteHistory history(alice, 200ms);
        ASSERT_TRUE(history.keep(kept("Ice", 7, 100, "Icing", "Correct"), std::nullopt).id);
    }
    EXPECT_TRUE(SummariseCohort(ReadCandidates({alice}))[0].areas[0].ready);
}

TEST_F(Cohort, FilesOfTheSameNameAreNamedByTheirFolder) {
    const QString other = dir.filePath(QStringLiteral("carol/history.sqlite"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("carol"))));
    // Both copies end in history.sqlite, so the base name alone would not tell them apart and each
    // is named with its folder.
    ASSERT_TRUE(QFile::copy(alice, other));
    const auto candidates = ReadCandidates({alice, other});
    EXPECT_EQ(candidates[0].name, QStringLiteral("alice/history.sqlite"));
    EXPECT_EQ(candidates[1].name, QStringLiteral("carol/history.sqlite"));
}

// Each unreadable file is read after bob's good one; the read as a whole must fail with InputError
// naming the file and the reason, and must leave the file unchanged.
TEST_F(Cohort, InputsThatCannotBeReadAreNamedAndLeftAsTheyAre) {
    const QString later = dir.filePath(QStringLiteral("later.sqlite"));
    ASSERT_TRUE(QFile::copy(alice, later));
    {
        // The connection gets its own name so it does not clash with any default connection; the
        // braces end db before removeDatabase, which Qt needs the connection's handles gone for.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "later");
        db.setDatabaseName(later);
        ASSERT_TRUE(db.open());
        // A user_version above the one the reader knows is expected to give "written by a later
        // version".
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99")));
        db.close();
    }
    QSqlDatabase::removeDatabase("later");
    QByteArray damaged = bytesOf(alice);
    // Replacing 3000 bytes from offset 100 keeps the file's start and size but spoils what
    // follows, which is expected to give "cannot be read whole".
    damaged.replace(100, 3000, QByteArray(3000, '\x5a'));

    const std::string header = std::string(kBobCsv).substr(0, std::string(kBobCsv).find('\n') + 1);
    struct Case {
        const char* file;
        // Because empty bytes mean "already made", the empty export case writes a single space
        // instead.
        QByteArray bytes; // empty: the file made above
        const char* says;
    };
    const std::vector<Case> cases{
        {"later.sqlite", {}, "written by a later version"},
        {"damaged.sqlite", damaged, "cannot be read whole"},
        {"quote.csv", QByteArray::fromStdString(header + "1,\"2026-10-02T08:00:00Z,x\n"),
         "line 2: a quoted field is never closed"},
        {"fields.csv", QByteArray::fromStdString(header + "1,2026-10-02T08:00:00Z\n"),
         "line 2: 2 fields where the header has 19"},
        {"number.csv",
         QByteArray::fromStdString(header + "1,2026-10-02T08:00:00Z,M,F,seventy,1,0,0,Failed,2,1,"
                                            "Met,1,Low,1,A,Wrong,,\n"),
         "line 2: pass_mark \"seventy\" is not a whole number"},
        {"other.csv", "name,score\nx,1\n", "not a history export"},
        {"empty.csv", " ", "not a history export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        if (!c.bytes.isEmpty()) {
            writeBytes(path, c.bytes);
        }
        const QByteArray before = bytesOf(path);
        try {
            (void)ReadCandidates({bob, path});
            ADD_FAILURE() << "read";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
        EXPECT_EQ(bytesOf(path), before);
        // No "-journal" file may be left beside the input, so reading must not leave a journal
        // behind.
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    }
}

TEST_F(Cohort, TheProgramWritesTheReportAndSaysWhyItCannot) {
    // Runs the program with leak detection off and output and errors merged, waiting at most 60
    // seconds. A timeout or a crash gives status -1, so neither is mistaken for an exit code.
    auto run = [](const QStringList& args) {
        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(ATPL_RESULTS), args);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(5000);
            return std::make_pair(-1, std::string("did not finish in time"));
        }
        return std::make_pair(process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                           : -1,
                              process.readAll().toStdString());
    };
    const QString out = dir.filePath(QStringLiteral("report.html"));
    const QString stats = dir.filePath(QStringLiteral("stats.csv"));
    const QByteArray aliceBefore = bytesOf(alice);
    // With two good inputs the run exits 0, prints a single summary line, writes both the page and
    // the statistics table, and leaves alice untouched.
    auto [status, output] = run({"report", "--out", out, "--stats-csv", stats, alice, bob});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output,
              "Wrote " + out.toStdString() + ": 2 candidate(s), 1 question(s), 0 flagged.\n");
    EXPECT_NE(bytesOf(out).indexOf("<h1>Results of 2 candidate(s)</h1>"), -1);
    EXPECT_TRUE(bytesOf(stats).startsWith("bank,number,"));
    EXPECT_EQ(bytesOf(alice), aliceBefore);

    const QString bad = dir.filePath(QStringLiteral("bad.sqlite"));
    // The file starts with SQLite's header string and nothing readable follows, so reading is
    // expected to fail with status 1.
    writeBytes(bad, QByteArray("SQLite format 3\0", 16) + QByteArray(600, '\x01'));
    std::tie(status, output) = run({"report", "--out", out, bad});
    EXPECT_EQ(status, 1);
    // rfind at position 0 only matches at the start, so the message must begin with this text.
    EXPECT_EQ(output.rfind("atpl-results report: The history file " + bad.toStdString(), 0), 0U)
        << output;
    // An output path that is also an input gives status 2, and bob's export must keep its exact
    // bytes.
    std::tie(status, output) = run({"report", "--out", bob, alice, bob});
    EXPECT_EQ(status, 2) << output;
    EXPECT_EQ(bytesOf(bob), QByteArray(kBobCsv));
    // Without --out the run also gives status 2.
    std::tie(status, output) = run({"report", alice});
    EXPECT_EQ(status, 2);
}

// The page as a browser draws it: a screenshot from headless Chromium, kept
// in the build folder and named in the test's output for a person to look at.
TEST_F(Cohort, TheReportRendersInAHeadlessBrowser) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    // The check states chromium and where it comes from when chromium cannot be found on the path.
    ATPL_NEEDS(!chromium.isEmpty(), "chromium (scripts/install-deps.sh installs it)");
    const QString page = dir.filePath(QStringLiteral("report.html"));
    const auto candidates = ReadCandidates({alice, bob});
    // A threshold of 1 lets the two candidates' question carry flags, so the page is drawn with
    // them.
    const std::string html = WriteReport(candidates, ComputeItemStatistics(candidates, 1), 1,
                                         QDateTime(QDate(2026, 11, 1), QTime(7, 0), Qt::UTC));
    writeBytes(page, QByteArray::fromStdString(html));
    const QString shot = QStringLiteral(ATPL_SCREENSHOT_DIR "/report.png");
    QDir().mkpath(QStringLiteral(ATPL_SCREENSHOT_DIR));
    // Removing the old screenshot keeps an image from an earlier run from passing this test.
    QFile::remove(shot);
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    // The browser profile lives in the temporary folder, so the run neither reads nor changes a
    // profile outside it.
    browser.start(chromium, {"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                             "--user-data-dir=" + dir.filePath(QStringLiteral("profile")),
                             "--window-size=1000,900", "--screenshot=" + shot,
                             QUrl::fromLocalFile(page).toString()});
    ASSERT_TRUE(browser.waitForFinished(90000)) << "chromium did not finish in time";
    const QImage image(shot);
    // If no image came out, the browser's merged output is shown.
    ASSERT_FALSE(image.isNull()) << browser.readAll().toStdString();
    std::cout << "Screenshot of the report: " << shot.toStdString() << "\n";
    EXPECT_EQ(image.size(), QSize(1000, 900));
    // The table headings' background and a share bar above three quarters are drawn.
    bool heading = false;
    bool bar = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is masked off so only the colour is compared.
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            heading = heading || pixel == 0xEEEEFF;
            bar = bar || pixel == 0x4F9A4F;
        }
    }
    EXPECT_TRUE(heading);
    EXPECT_TRUE(bar);
}

} // namespace
} // namespace atpl::cohort

namespace atpl::bank {
namespace {

// Builds a question tree with one file and a YAML bank source, then lists the flagged rows of a
// statistics table against each.
TEST(StatsCheck, FlaggedQuestionsAreListedWhereTheyAreMended) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.filePath(QStringLiteral("tree")).toStdString();
    const std::filesystem::path sources = dir.filePath(QStringLiteral("src")).toStdString();
    std::filesystem::create_directories(root / "QuestionSet" / "Met" / "Correct");
    std::ofstream(root / "QuestionSet" / "Met" / "Correct" / "Correct1.txt") << "a";
    std::filesystem::create_directories(sources / "banks");
    std::ofstream(sources / "banks" / "Met.yaml") << "bank: Met\nquestions:\n"
                                                     "  - question: one\n"
                                                     "  - number: 5\n    question: five\n"
                                                     "  - question: six\n";
    // Met 7 has no flags, so two of the three rows are listed.
    const std::string csv =
        "bank,number,area_of_knowledge,responses,facility,standard_deviation,discrimination,"
        "discriminative_efficiency,key,with_choice,chose_a,chose_b,chose_c,chose_d,flags,"
        "min_responses\n"
        "Met,2,,12,0.5,0.5,,,a,12,6,0,6,0,likely-wrong-key,10\n"
        "Met,6,,12,1,0,,,a,12,12,0,0,0,too-easy,10\n"
        "Met,7,,12,1,0,,,a,12,12,0,0,0,,10\n";
    const StatsListing inTree = ListFlaggedQuestions(csv, root, std::nullopt);
    EXPECT_EQ(inTree.flagged, 2);
    // Question 2 is placed at Correct1.txt, which exists. Question 6 is placed at Question5.txt,
    // which was never made, so it is marked "(missing)". Each line ends with the flag's name in
    // brackets.
    EXPECT_EQ(inTree.text,
              (root / "QuestionSet" / "Met" / "Correct" / "Correct1.txt").string() +
                  ": bank Met, question 2: the stronger half chose a distractor more often than "
                  "the key: is the key wrong? [likely-wrong-key]\n" +
                  (root / "QuestionSet" / "Met" / "Ques" / "Question5.txt").string() +
                  " (missing): bank Met, question 6: almost everybody answers it correctly "
                  "[too-easy]\n");
    const StatsListing inSources = ListFlaggedQuestions(csv, root, sources);
    EXPECT_EQ(inSources.text,
              inTree.text.substr(0, inTree.text.find('\n') + 1) +
                  (sources / "banks" / "Met.yaml").string() +
                  ":6: bank Met, question 6: almost everybody answers it correctly [too-easy]\n");
    // Question 2 is not in the sources: its place in the tree instead.
    EXPECT_NE(inSources.text.find("Correct1.txt: bank Met, question 2"), std::string::npos);
}

} // namespace
} // namespace atpl::bank
