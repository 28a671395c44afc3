/*
 * Tests the readers that load one test's files from a temporary data tree. DeriveTestLength turns
 * a length code into minutes, and ReadTestDefinition reads the six fields of TestData.txt.
 * ReadBankIndex reads QuestionLink.txt and then the Level and Points file of each row, and
 * LoadDisabledList reads the disabled pairs from the History list. The first three throw DataError
 * on missing or bad data, while LoadDisabledList keeps what it read and returns the count. The
 * tree writer places the Windows-style paths under the tree's root, as the removals by
 * root-relative path show.
 */
#include "common/data_root.h"
#include "common/errors.h"
#include "preparation/test_files.h"
#include "preparation_tree.h"

#include <gtest/gtest.h>

#include <functional>

namespace atpl {
namespace {

using test::IndexRow;
using test::kArea;
using test::kTest;

// The code is matched as text: "01" is not "1", and anything other than "1" to "5", the empty text
// included, gets index 6 and 40 minutes.
TEST(DeriveTestLength, MapsEachCodeAndAnyOtherTextToFortyMinutes) {
    struct Case {
        const char* code;
        int lengthIndex;
        int minutes;
    };
    const Case cases[] = {{"1", 1, 60}, {"2", 2, 90}, {"3", 3, 120}, {"4", 4, 30}, {"5", 5, 150},
                          {"6", 6, 40}, {"7", 6, 40}, {"", 6, 40},   {"01", 6, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TestDefinition definition;
        definition.lengthCode = c.code;
        DeriveTestLength(definition);
        EXPECT_EQ(definition.lengthIndex, c.lengthIndex);
        EXPECT_EQ(definition.minutes, c.minutes);
    }
}

// The quoted first field keeps its comma and loses its quotes, and length code 1 gives 60 minutes.
TEST(ReadTestDefinition, ReadsTheSixFieldsAndDerivesTheLength) {
    test::TempTree tree;
    tree.writer().writeFile(test::testFolder(kArea, kTest) + "TestData.txt",
                            "\"Met, paper 1\",50,30,20,1,75\r\n");
    TestDefinition definition;
    ReadTestDefinition(definition, DataRoot(tree.root()), kArea, kTest);
    EXPECT_EQ(definition.label, "Met, paper 1");
    EXPECT_EQ(definition.highPercent, "50");
    EXPECT_EQ(definition.mediumPercent, "30");
    EXPECT_EQ(definition.lowPercent, "20");
    EXPECT_EQ(definition.lengthCode, "1");
    EXPECT_EQ(definition.passMark, 75);
    EXPECT_EQ(definition.minutes, 60);
}

TEST(ReadTestDefinition, FailsOnAMissingFileAFieldShortOrAPassMarkOutOfRange) {
    struct Case {
        const char* name;
        const char* bytes; // nullptr: no file
    };
    // Each case throws: no file, an empty one, a row without its sixth field, or a pass mark of
    // 40000.
    const Case cases[] = {{"missing", nullptr},
                          {"empty", ""},
                          {"five_fields", "T,50,30,20,1\r\n"},
                          {"pass_mark_too_large", "T,50,30,20,1,40000\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree tree;
        if (c.bytes != nullptr) {
            tree.writer().writeFile(test::testFolder(kArea, kTest) + "TestData.txt", c.bytes);
        }
        TestDefinition definition;
        EXPECT_THROW(ReadTestDefinition(definition, DataRoot(tree.root()), kArea, kTest),
                     DataError);
    }
}

TEST(ReadBankIndex, ReadsRowsAndTheLevelAndPointsFilesNumberedNMinusOne) {
    test::TempTree tree;
    // writeIndex puts Met 1's files at Level0 and Points0 and Nav 12's at Level11 and Points11.
    // The QuestionLink.txt written next replaces the index with four rows of key, bank, number and
    // extra.
    test::writeIndex(tree.writer(), {{"Met", 1, "High", "2"}, {"Nav", 12, "Low", "1"}});
    // A row with an empty bank ends the index: the row after it is never looked up.
    tree.writer().writeFile(test::testFolder(kArea, kTest) + "QuestionLink.txt",
                            "7,Met,1,3\r\n8,Nav,12,0\r\n9,\"\",0,0\r\n10,Gone,5,0\r\n");
    BankIndex index;
    // Stale values in slots 2 and 3 must come back empty. The empty-bank row and the row after it
    // are still stored, but their level and points are cleared rather than read.
    index.level[2] = "High"; // left by an earlier, longer index
    index.points[3] = "3";
    ReadBankIndex(index, DataRoot(tree.root()), kArea, kTest);

    EXPECT_EQ(index.key[0], 7);
    EXPECT_EQ(index.bank[0], "Met");
    EXPECT_EQ(index.number[0], 1);
    EXPECT_EQ(index.extra[0], 3);
    EXPECT_EQ(index.level[0], "High");
    EXPECT_EQ(index.points[0], "2");
    EXPECT_EQ(index.bank[1], "Nav");
    EXPECT_EQ(index.level[1], "Low");
    EXPECT_EQ(index.bank[2], "");
    EXPECT_EQ(index.bank[3], "Gone");
    EXPECT_EQ(index.level[2], "");
    EXPECT_EQ(index.level[3], "");
    EXPECT_EQ(index.points[3], "");
}

TEST(ReadBankIndex, FailsOnEveryBrokenFileAndOnTheListLimits) {
    const auto link = [](const test::TempTree& tree, const std::string& bytes) {
        tree.writer().writeFile(test::testFolder(kArea, kTest) + "QuestionLink.txt", bytes);
    };
    const auto rows = [](int count) {
        std::string bytes;
        for (int i = 1; i <= count; ++i) {
            bytes += "1,B," + std::to_string(i) + ",0\r\n";
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::function<void(const test::TempTree&)> breakTree;
    };
    const Case cases[] = {
        {"no_question_link",
         [](const test::TempTree& tree) {
             std::filesystem::remove(tree.root() / "TestSets" / kArea / "Test 1Set" /
                                     "QuestionLink.txt");
         }},
        {"last_row_cut_short",
         [&](const test::TempTree& tree) { link(tree, "1,Met,1,0\r\n2,Met"); }},
        {"number_out_of_range",
         [&](const test::TempTree& tree) { link(tree, "1,Met,40000,0\r\n"); }},
        {"number_not_a_number_names_no_file",
         [&](const test::TempTree& tree) { link(tree, "1,Met,one,0\r\n"); }},
        {"binary_bytes",
         [&](const test::TempTree& tree) { link(tree, std::string("\x00\xff,\x01\x02\x03", 6)); }},
        {"no_level_file",
         [](const test::TempTree& tree) {
             // Level1.txt belongs to question 2, since the files are numbered n − 1.
             std::filesystem::remove(tree.root() / "QuestionSet/Met/Level/Level1.txt");
         }},
        {"empty_points_file",
         [](const test::TempTree& tree) {
             tree.writer().writeFile("C:\\VAD\\QuestionSet\\Met\\Points\\Points0.txt", "");
         }},
        {"2002_rows", [&](const test::TempTree& tree) { link(tree, rows(2002)); }},
        {"1502_questions",
         [&](const test::TempTree& tree) {
             // Every Level and Points file is present, so only the count of 1502 questions is left
             // to fail.
             link(tree, rows(1502));
             for (int i = 0; i < 1502; ++i) {
                 const std::string k = std::to_string(i);
                 tree.writer().writeFile("C:\\VAD\\QuestionSet\\B\\Level\\Level" + k + ".txt",
                                         "Low");
                 tree.writer().writeFile("C:\\VAD\\QuestionSet\\B\\Points\\Points" + k + ".txt",
                                         "1");
             }
         }},
    };
    // Each case starts from a good two-row Met index and breaks one thing in it, and every case
    // must throw.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree tree;
        test::writeIndex(tree.writer(), test::rowsOf("Met", "Low", 2));
        c.breakTree(tree);
        BankIndex index;
        EXPECT_THROW(ReadBankIndex(index, DataRoot(tree.root()), kArea, kTest), DataError);
    }
}

TEST(LoadDisabledList, KeepsThePairsReadBeforeAnyFailureAndNeverThrows) {
    struct Case {
        const char* name;
        const char* bytes;                                 // nullptr: no History folder
        std::vector<std::pair<int, std::string>> expected; // the first pairs of the list
    };
    // The return is the number of pairs read before the first failure, and later slots keep a
    // fresh list's number 0 and empty bank. A quoted bank keeps its comma, and 99999 stops the
    // read, so "5,Gen" is never reached.
    const Case cases[] = {
        {"no_history_folder", nullptr, {{0, ""}}},
        {"number_then_bank",
         "12,Met\r\n3,\"Nav, Gen\"\r\n",
         {{12, "Met"}, {3, "Nav, Gen"}, {0, ""}}},
        {"pair_cut_short", "12,Met\r\n4", {{12, "Met"}, {0, ""}}},
        {"number_out_of_range", "12,Met\r\n99999,Nav\r\n5,Gen\r\n", {{12, "Met"}, {0, ""}}},
        {"empty_file", "", {{0, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree tree;
        if (c.bytes != nullptr) {
            tree.writer().writeFile(std::string(kDisabledListPath), c.bytes);
        }
        DisabledList list;
        EXPECT_EQ(LoadDisabledList(list, DataRoot(tree.root())), c.expected.size() - 1);
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_EQ(list.number[k], c.expected[k].first) << k;
            EXPECT_EQ(list.bank[k], c.expected[k].second) << k;
        }
    }
}

// A short file overwrites only the slots it reaches, so slot 1 keeps 9 and "Old". With 1600 pairs
// the read stops after 1501, filling slots 0 to 1500, and the last of them holds 1501.
TEST(LoadDisabledList, ReadsAtMost1501PairsOverWhatTheListHeld) {
    test::TempTree tree;
    std::string bytes;
    for (int i = 1; i <= 1600; ++i) {
        bytes += std::to_string(i) + ",B\r\n";
    }
    tree.writer().writeFile(std::string(kDisabledListPath), "5,Met\r\n");
    DisabledList list;
    list.number[1] = 9;
    list.bank[1] = "Old";
    EXPECT_EQ(LoadDisabledList(list, DataRoot(tree.root())), 1u);
    EXPECT_EQ(list.number[0], 5);
    EXPECT_EQ(list.number[1], 9); // the list is not cleared first
    EXPECT_EQ(list.bank[1], "Old");

    tree.writer().writeFile(std::string(kDisabledListPath), bytes);
    EXPECT_EQ(LoadDisabledList(list, DataRoot(tree.root())), 1501u);
    EXPECT_EQ(list.number[1500], 1501);
    EXPECT_EQ(list.bank[1500], "B");
}

} // namespace
} // namespace atpl
