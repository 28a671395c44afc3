// Small test trees for preparation: a test folder with its TestData.txt and
// QuestionLink.txt, and the Level and Points file of every listed question.
#pragma once

#include "support/temp_tree.h"

#include <string>
#include <vector>

namespace atpl::test {

struct IndexRow {
    std::string bank;
    int number = 1;
    std::string level;
    std::string points = "1";
};

inline constexpr const char* kArea = "Meteorology";
inline constexpr const char* kTest = "Test 1";

/// The test's folder as the program names it.
inline std::string testFolder(const std::string& area, const std::string& test) {
    return "C:\\VAD\\TestSets\\" + area + "\\" + test + "Set\\";
}

/// Writes the QuestionLink rows and each row's Level and Points file.
inline void writeIndex(const bank::TreeWriter& writer, const std::vector<IndexRow>& rows,
                       const char* test = kTest) {
    std::vector<bank::LinkRow> links;
    for (const auto& row : rows) {
        links.push_back({"1", row.bank, std::to_string(row.number), "0"});
        const std::string base = "C:\\VAD\\QuestionSet\\" + row.bank;
        const std::string k = std::to_string(row.number - 1);
        writer.writeFile(base + "\\Level\\Level" + k + ".txt", bank::field(row.level) + "\r\n");
        writer.writeFile(base + "\\Points\\Points" + k + ".txt", bank::field(row.points) + "\r\n");
    }
    writer.writeQuestionLink(kArea, test, links);
}

/// count questions of one level in bank, numbered from first, each worth points.
inline std::vector<IndexRow> rowsOf(const std::string& bank, const std::string& level, int count,
                                    const std::string& points = "1", int first = 1) {
    std::vector<IndexRow> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({bank, first + i, level, points});
    }
    return rows;
}

inline std::vector<IndexRow> operator+(std::vector<IndexRow> a, const std::vector<IndexRow>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace atpl::test
