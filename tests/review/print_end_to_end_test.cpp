// The printout on a real print queue: needs a default printer that writes PDF
// files (the PDF queue that scripts/setup-print-queue.sh adds). Without one, or
// when the default printer prints on paper, it fails under CI and is skipped
// elsewhere.
#include "common/ui/layout.h"
#include "results/ui/result_window.h"
#include "review/ui/qt_result_printer.h"
#include "support/needs.h"
#include "support/prepared_test.h"
#include "support/recording_flow.h"
#include "support/temp_tree.h"
#include "support/widgets.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace atpl {
namespace {

struct Word {
    int page;
    double x;
    double y;
    QString text;
};

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool queueEmpty() {
    return run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty();
}

/// Whether the default printer writes PDF files; a test must never send its
/// page to a printer that prints on paper.
bool defaultPrinterWritesPdf() {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return !printer.isNull() &&
           run(QStringLiteral("lpstat"), {QStringLiteral("-v"), printer.printerName()})
               .contains(QStringLiteral(": cups-pdf:"));
}

/// Where the PDF printer writes the files of this user.
QString pdfFolder() {
    const passwd* user = ::getpwuid(::getuid());
    const QString home = user != nullptr ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath();
    return home + QStringLiteral("/PDF");
}

std::vector<Word> wordsOf(const QString& pdf) {
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("words.html"));
    run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, html});
    QFile file(html);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "pdftotext gave nothing";
    const QString content = QString::fromUtf8(file.readAll());
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    std::vector<Word> words;
    int page = -1;
    for (auto it = tag.globalMatch(content); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.push_back(
            {page, match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3)});
    }
    return words;
}

/// The word printed at (x, y) twips on page in a font of size points; numbers
/// follow their sign blank, and the box of a word starts a little below the
/// top of its line.
void expectWordAt(const std::vector<Word>& words, int page, const QString& text, int x, int y,
                  int size = 10) {
    SCOPED_TRACE(text.toStdString());
    const auto found = std::find_if(words.begin(), words.end(), [&](const Word& w) {
        return w.page == page && w.text == text && w.y >= y / 20.0 - 1.0 &&
               w.y < y / 20.0 + 0.25 * size && w.x >= x / 20.0 - 1.5 && w.x < x / 20.0 + 5.0;
    });
    EXPECT_NE(found, words.end()) << "not at " << x / 20.0 << ", " << y / 20.0 << " pt";
}

TEST(PrintEndToEnd, ThePrintoutReachesThePrinterAtItsPlaces) {
    ATPL_NEEDS(defaultPrinterWritesPdf(),
               "a default printer that is a cups-pdf queue (scripts/setup-print-queue.sh "
               "adds one, as root)");
    ATPL_NEEDS(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
               "pdftotext (package poppler-utils) to read the printed PDF");
    const QString job = QStringLiteral("atpl-print-test-%1").arg(::getpid());
    test::TempTree tree;
    test::WindowFixture fx(tree.root());
    // 60 questions: 47 rows over two pages, the last two on page 2.
    std::string pattern(60, 'W');
    for (const int correct : {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 50, 55, 59}) {
        pattern[static_cast<std::size_t>(correct)] = 'C';
    }
    pattern[1] = 'N';
    test::answeredTest(fx.state, 60, pattern);
    tree.writer().writeFile("C:\\VAD\\Refs\\MetRef\\Q2\\Area.txt", "Meteorology\r\n");
    ui::QtResultPrinter printer(job);
    ui::Form2 form2(fx.context, printer, QStringLiteral("PPL"));
    form2.markExam();

    test::click(test::child<QPushButton>(&form2, "Command1"));
    ASSERT_TRUE(fx.fakes.messages.shown.empty());

    QDeadlineTimer deadline(90000);
    QString pdf;
    while (!deadline.hasExpired()) {
        const auto files =
            QDir(pdfFolder())
                .entryInfoList({QStringLiteral("*%1*.pdf").arg(job)}, QDir::Files, QDir::Time);
        if (!files.isEmpty() && queueEmpty()) {
            pdf = files.first().absoluteFilePath();
            break;
        }
        QThread::msleep(200);
    }
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF of the job in " << pdfFolder().toStdString();

    const std::vector<Word> words = wordsOf(pdf);
    QFile::remove(pdf);
    expectWordAt(words, 0, QStringLiteral("Result"), 3500, 1000, 20);
    expectWordAt(words, 0, QStringLiteral("PPL"), 700, 2000, 12);
    expectWordAt(words, 0, QStringLiteral("No."), 700, 2500);
    expectWordAt(words, 0, QStringLiteral("Description"), 1200, 2500);
    expectWordAt(words, 0, QStringLiteral("Topic"), 6500, 2500);
    expectWordAt(words, 0, QStringLiteral("Reason"), 9200, 2500);
    expectWordAt(words, 0, QStringLiteral("Q\\Bank"), 10000, 2500);
    // Question 2, not answered, in slot 0; question 3 in slot 1.
    expectWordAt(words, 0, QStringLiteral("2"), 700, 2900);
    expectWordAt(words, 0, QStringLiteral("Meteorology"), 1200, 2900);
    expectWordAt(words, 0, QStringLiteral("Met"), 6500, 2900);
    expectWordAt(words, 0, QStringLiteral("No"), 9200, 2900);
    expectWordAt(words, 0, QStringLiteral("2"), 10300, 2900);
    expectWordAt(words, 0, QStringLiteral("3"), 700, 3150);
    expectWordAt(words, 0, QStringLiteral("Wrong"), 9200, 3150);
    expectWordAt(words, 0, QStringLiteral("57"), 700, 2900 + 250 * 44);
    expectWordAt(words, 1, QStringLiteral("Result"), 4000, 1000, 20);
    expectWordAt(words, 1, QStringLiteral("Topic"), 6500, 2500);
    expectWordAt(words, 1, QStringLiteral("58"), 700, 2900);
    expectWordAt(words, 1, QStringLiteral("59"), 700, 3150);
    const auto summary = std::count_if(words.begin(), words.end(), [](const Word& w) {
        return w.text == QStringLiteral("Percentage");
    });
    EXPECT_EQ(summary, 1);
}

} // namespace
} // namespace atpl
