/*
 * Builds the largest test tree through a TreeWriter: one area whose full and short tests share the
 * same link rows, then three banks of bankSize questions, each with a reference folder, optional
 * figures and entries in a disabled list. largestRow, largestLevel and largestPoints derive a
 * question's bank, level and points from its number alone, so callers can recompute what was
 * stored without reading the tree back.
 */
#include "largest_tree.h"

#include <array>
#include <utility>
#include <vector>

namespace atpl::bank {
namespace {

// Mostly one-point questions with some worth nothing and some worth two, so
// that a 75-point test lands near the 101 positions a test can hold and the
// trimming has whole points to remove.
constexpr std::array<std::string_view, 10> kPointsCycle = {"1", "0", "1", "1", "2",
                                                           "0", "1", "1", "0", "1"};
constexpr std::array<std::string_view, 3> kLevels = {"High", "Medium", "Low"};
// Every 37th question of each bank is disabled; with 500 per bank that is 37 to 481, 13 per bank
// and 39 in all.
constexpr int kDisabledEvery = 37;
// With figures, every 7th question lists both figures and its answer lists the Table figure.
constexpr int kFigureEvery = 7;

} // namespace

LargestRow largestRow(int k, int bankSize) {
    // k / bankSize picks the bank and k % bankSize + 1 the 1-based number: with 500 per bank, k 0
    // is Met 1, k 500 is Nav 1 and k 1499 is Law 500. k must stay below 3 x bankSize, or the bank
    // index runs past kLargestBanks.
    return {std::string(kLargestBanks[static_cast<std::size_t>(k / bankSize)]), k % bankSize + 1};
}

std::string largestLevel(int n) {
    // Cycles by n: 1 is Medium, 2 is Low, 3 is High.
    return std::string(kLevels[static_cast<std::size_t>(n % 3)]);
}

std::string largestPoints(int n) {
    return std::string(kPointsCycle[static_cast<std::size_t>(n % 10)]);
}

void writeLargestTree(const TreeWriter& writer, std::string_view jpegBytes, int bankSize) {
    writer.writePrimary({std::string(kLargestArea)});
    writer.writeArea(kLargestArea, {std::string(kLargestFullTest), std::string(kLargestShortTest)});
    writer.writeTestData(kLargestArea, kLargestFullTest,
                         {"Largest full test", "30", "40", "30", "5", "75"});
    writer.writeTestData(kLargestArea, kLargestShortTest,
                         {"Largest short test", "33", "33", "33", "6", "75"});

    std::vector<LinkRow> rows;
    const int questions = 3 * bankSize;
    // The full size pads to 2001 rows: 1500 question rows, then 501 rows with an empty bank. Any
    // other bankSize gets its question rows plus one empty row.
    const int indexRows = bankSize == kLargestBankSize ? kLargestIndexRows : questions + 1;
    rows.reserve(static_cast<std::size_t>(indexRows));
    for (int k = 0; k < indexRows; ++k) {
        if (k < questions) {
            const LargestRow row = largestRow(k, bankSize);
            rows.push_back({std::to_string(k + 1), row.bank, std::to_string(row.number), "0"});
        } else {
            rows.push_back({std::to_string(k + 1), "", "0", "0"});
        }
    }
    writer.writeQuestionLink(kLargestArea, kLargestFullTest, rows);
    writer.writeQuestionLink(kLargestArea, kLargestShortTest, rows);

    std::vector<std::pair<int, std::string>> disabled;
    const bool withFigures = !jpegBytes.empty();
    if (withFigures) {
        writer.writeFigure("Chart", jpegBytes);
        writer.writeFigure("Table", jpegBytes);
    }
    for (const std::string_view bankName : kLargestBanks) {
        for (int n = 1; n <= bankSize; ++n) {
            Question q;
            q.level = largestLevel(n);
            q.points = largestPoints(n);
            q.text = "Question " + std::to_string(n) + " of the " + std::string(bankName) +
                     " bank: which answer is right?";
            q.answerA = "The first answer of question " + std::to_string(n);
            q.answerB = "The second answer of question " + std::to_string(n);
            q.answerC = "The third answer of question " + std::to_string(n);
            // Every fifth question has three answers, and the right letter is then drawn from a to
            // c: n 5 gives c, n 6 gives c and n 7 gives d.
            q.answerD = n % 5 == 0 ? "" : "The fourth answer of question " + std::to_string(n);
            q.correct = std::string(1, static_cast<char>('a' + n % (q.answerD.empty() ? 3 : 4)));
            writer.writeQuestion(bankName, n, q);

            Reference ref;
            // Areas cycle through 1 to 12 within each bank.
            ref.area = std::string(bankName) + " area " + std::to_string(n % 12 + 1);
            ref.comments = "Background to question " + std::to_string(n) + ".";
            if (withFigures && n % kFigureEvery == 0) {
                ref.figures[0] = "Chart";
                ref.figures[1] = "Table";
                ref.answerFigures[0] = "Table";
            }
            writer.writeReference(bankName, n, ref);
            if (n % kDisabledEvery == 0) {
                disabled.emplace_back(n, std::string(bankName));
            }
        }
    }
    writer.writeDisabled(disabled);
}

} // namespace atpl::bank
