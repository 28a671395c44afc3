// atpl-results: the instructors' and maintainers' tool. Reads candidates'
// history files and history exports and writes the cohort's report and the
// questions' statistics.
#include "cohort_report.h"
#include "inputs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <iostream>
#include <sstream>

namespace {

using namespace atpl::cohort;

constexpr const char* kUsage =
    "usage:\n"
    "  atpl-results --help | --version\n"
    "  atpl-results report --out REPORT.html [--stats-csv STATS.csv] [--min-responses N] FILE...\n"
    "      Writes one self-contained HTML page on the candidates of the FILEs: history\n"
    "      files (history.sqlite) and history exports (atpl-practice --export-history),\n"
    "      one candidate per file, named by the file. The files are only read.\n"
    "      --stats-csv also writes the questions' statistics as CSV (for\n"
    "      vadbank check --stats). --min-responses: the first attempts a question\n"
    "      needs before it is flagged (default 10).\n";

bool writeFile(const QString& path, const std::string& text) {
    QSaveFile file(path);
    const auto size = static_cast<qint64>(text.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), size) != size ||
        !file.commit()) {
        std::cerr << "atpl-results report: " << path.toStdString()
                  << ": cannot be written: " << file.errorString().toStdString() << "\n";
        return false;
    }
    return true;
}

int report(const QStringList& args) {
    QString out;
    QString statsCsv;
    int minResponses = kDefaultMinResponses;
    QStringList inputs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--out") && hasValue) {
            out = args[++i];
        } else if (arg == QLatin1String("--stats-csv") && hasValue) {
            statsCsv = args[++i];
        } else if (arg == QLatin1String("--min-responses") && hasValue) {
            bool ok = false;
            minResponses = args[++i].toInt(&ok);
            if (!ok || minResponses < 1) {
                std::cerr << "atpl-results report: --min-responses needs a number of 1 or more\n";
                return 2;
            }
        } else if (arg.startsWith(QLatin1String("--"))) {
            std::cerr << "atpl-results report: unknown option or missing value: "
                      << arg.toStdString() << "\n"
                      << kUsage;
            return 2;
        } else {
            inputs.append(arg);
        }
    }
    if (out.isEmpty() || inputs.isEmpty()) {
        std::cerr << kUsage;
        return 2;
    }
    // Writing the report over an input would change it.
    for (const QString& input : inputs) {
        for (const QString& output : {out, statsCsv}) {
            if (!output.isEmpty() &&
                QFileInfo(input).canonicalFilePath() == QFileInfo(output).absoluteFilePath()) {
                std::cerr << "atpl-results report: " << output.toStdString()
                          << " is one of the input files\n";
                return 2;
            }
        }
    }
    std::vector<Candidate> candidates;
    try {
        candidates = ReadCandidates(inputs);
    } catch (const InputError& e) {
        std::cerr << "atpl-results report: " << e.what() << "\n";
        return 1;
    }
    const auto items = ComputeItemStatistics(candidates, minResponses);
    if (!writeFile(out,
                   WriteReport(candidates, items, minResponses, QDateTime::currentDateTimeUtc()))) {
        return 1;
    }
    if (!statsCsv.isEmpty()) {
        std::ostringstream csv;
        WriteItemStatisticsCsv(items, minResponses, csv);
        if (!writeFile(statsCsv, csv.str())) {
            return 1;
        }
    }
    std::size_t flagged = 0;
    for (const auto& item : items) {
        flagged += item.flags.empty() ? 0 : 1;
    }
    std::cout << "Wrote " << out.toStdString() << ": " << candidates.size() << " candidate(s), "
              << items.size() << " question(s), " << flagged << " flagged.\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        std::cout << kUsage;
        return args.isEmpty() ? 2 : 0;
    }
    if (args[0] == QLatin1String("--version")) {
        std::cout << "atpl-results " ATPL_VERSION "\n";
        return 0;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("report")) {
        return report(args);
    }
    std::cerr << "atpl-results: unknown command " << command.toStdString() << "\n" << kUsage;
    return 2;
}
