/*
 * These tests cover the round trip between a tree and its source form: dumpTree reads a tree into
 * a source, writeSourceAtomically stores it as files, readSourceDir loads them back, and buildTree
 * writes a tree again. Built trees must rebuild byte for byte. A hand-written tree only needs to
 * dump identically after a rebuild and give the same ReadBankIndex results. The buildTree tests
 * check the force flag, and check that a refused target or a faulty source leaves the folder
 * unchanged with nothing left beside it.
 */
#include "bank_fixture.h"
#include "tree_io.h"

#include "common/data_root.h"
#include "preparation/test_files.h"
#include "support/file_snapshot.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace atpl::bank {
namespace {

namespace fs = std::filesystem;

// Requiring a non-empty left side stops two empty folders from passing as equal; gtest evaluates
// the streamed message only on failure, so front() is never called on an empty list.
void expectSameFiles(const fs::path& a, const fs::path& b) {
    const auto left = test::snapshotFiles(a);
    ASSERT_FALSE(left.empty());
    const auto differing = test::differences(left, test::snapshotFiles(b), test::Compare::Content);
    EXPECT_TRUE(differing.empty())
        << differing.size() << " file(s) differ, first " << differing.front();
}

/// source -> tree -> dump -> source files -> tree
void roundTrip(const fs::path& tree, const fs::path& work) {
    // The dump and the rebuild both go under work, so the tree being checked is only read.
    writeSourceAtomically(dumpTree(tree), work / "dumped");
    buildTree(readSourceDir(work / "dumped"), work / "rebuilt", false);
    expectSameFiles(tree, work / "rebuilt");
}

// The fixture is reshaped to cover a question with three answers, commas, quotes and CRLF inside
// fields, bare LF breaks, an omitted file, non-ASCII bytes and an extra link row with a nonzero
// last field.
TEST(TreeRoundTrip, RebuildOfADumpIsByteIdentical) {
    auto source = test::fixtureSource(4);
    auto& q = source.banks[0].questions;
    q[1].content.answerD.clear(); // three answers
    q[1].content.correct = "c";
    q[2].content.text = "Line one,\r\n\"quoted\" line two\r\n";
    q[2].reference.comments = "Background, with a comma\r\nand a second line";
    // With rawLineBreaks set, the bare "\n" below must survive as written instead of becoming
    // CRLF.
    q[3].rawLineBreaks = true;
    q[3].content.text = "bare\nbreaks";
    q[4].omitted = {"AnsFigArray.txt"};
    // The literal is split because a hex escape takes every following hex digit, and "C" is one,
    // so "\xB0C" would not give the intended two characters.
    q[5].reference.area = "Caf\xE9 \x80 and \xB0"
                          "C";
    // Question 2 is linked a second time under key 40 with a last field of 7.
    source.primary[1].tests[0].links.push_back({"40", "Met", "2", "7"});
    test::TempTree work;
    buildTree(source, work.root() / "tree", false);

    roundTrip(work.root() / "tree", work.root());
}

TEST(TreeRoundTrip, SampleTreeRebuildsByteIdentical) {
    test::TempTree work;
    roundTrip(ATPL_SAMPLE_TREE_DIR, work.root());
}

TEST(TreeRoundTrip, ForeignTreeReadsTheSameAfterRebuild) {
    // Written by hand, as older tools did: no final line breaks, blanks after
    // commas, needless quotes, one figure name per line, bare LF in texts.
    test::TempTree original;
    const auto& w = original.writer();
    w.writeFile("C:\\VAD\\TestSets\\Categories\\Primary.txt", "\"Select primary area\"\r\nMet");
    w.writeFile("C:\\VAD\\TestSets\\Categories\\Met.txt", "Quick, \"Long, hard\"\n");
    w.writeFile("C:\\VAD\\TestSets\\Met\\QuickSet\\TestData.txt", "Q, 30, 40, 30, 4, 75");
    w.writeFile("C:\\VAD\\TestSets\\Met\\QuickSet\\QuestionLink.txt", "1, Met, 1, 0\n5,Met,2,3");
    w.writeFile("C:\\VAD\\TestSets\\Met\\Long, hardSet\\TestData.txt", "L,30,40,30,1,75\r\n");
    w.writeFile("C:\\VAD\\TestSets\\Met\\Long, hardSet\\QuestionLink.txt", "1,Met,2,0\r\n");
    w.writeFile("C:\\VAD\\History\\Disabled.txt", "2 , Met  \n");
    for (int n : {1, 2}) {
        Question q;
        q.text = "Question\nwith a bare break";
        // Each question is written under its number, while its Level file uses n - 1, because
        // those files are numbered from zero.
        w.writeQuestion("Met", n, q);
        w.writeFile("C:\\VAD\\QuestionSet\\Met\\Level\\Level" + std::to_string(n - 1) + ".txt",
                    "\"High\"");
    }
    w.writeFile("C:\\VAD\\Refs\\MetRef\\Q1\\Area.txt", "  Winds   \r\n");
    w.writeFile("C:\\VAD\\Refs\\MetRef\\Q1\\Comments.txt", "Only this, not this");
    w.writeFile("C:\\VAD\\Refs\\MetRef\\Q1\\FigArray.txt", "chart, , ,\n,,,,,,,\n");
    w.writeFigure("chart", test::makeJpeg(20, 10));

    test::TempTree work;
    // A hand-written tree cannot rebuild byte for byte, so the two dumps a and b are compared
    // instead.
    writeSourceAtomically(dumpTree(original.root()), work.root() / "a");
    buildTree(readSourceDir(work.root() / "a"), work.root() / "tree", false);
    writeSourceAtomically(dumpTree(work.root() / "tree"), work.root() / "b");

    expectSameFiles(work.root() / "a", work.root() / "b");
    for (const char* test : {"Quick", "Long, hard"}) {
        SCOPED_TRACE(test);
        BankIndex before;
        BankIndex after;
        // Both tests are compared, including the one whose name contains a comma, on every index
        // field preparation reads.
        ReadBankIndex(before, DataRoot(original.root()), "Met", test);
        ReadBankIndex(after, DataRoot(work.root() / "tree"), "Met", test);
        EXPECT_EQ(before.key, after.key);
        EXPECT_EQ(before.bank, after.bank);
        EXPECT_EQ(before.number, after.number);
        EXPECT_EQ(before.extra, after.extra);
        EXPECT_EQ(before.level, after.level);
        EXPECT_EQ(before.points, after.points);
    }
}

// An empty folder is built into; an existing tree needs force; and force is still refused when
// files outside a tree, such as notes.txt, are present. Refusal shows up as SourceError. When a
// build replaces the folder, the old files are gone; when it is refused, they remain.
TEST(TreeBuild, RefusesToOverwriteAnythingButATree) {
    struct Case {
        const char* name;
        std::vector<std::string> existing; // files below the target, relative
        bool force;
        bool replaced;
    };
    const Case cases[] = {
        {"empty_folder", {}, false, true},
        {"tree_without_force", {"TestSets/old.txt"}, false, false},
        {"tree_with_force", {"TestSets/old.txt", "FigFiles/x.jpg"}, true, true},
        {"other_files_with_force", {"TestSets/old.txt", "notes.txt"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree dir;
        const auto target = dir.root() / "tree";
        fs::create_directories(target);
        for (const auto& file : c.existing) {
            fs::create_directories((target / file).parent_path());
            std::ofstream(target / file) << "old";
        }
        bool built = true;
        try {
            buildTree(test::fixtureSource(4), target, c.force);
        } catch (const SourceError&) {
            built = false;
        }
        EXPECT_EQ(built, c.replaced);
        EXPECT_EQ(fs::exists(target / "TestSets/Categories/Primary.txt"), c.replaced);
        for (const auto& file : c.existing) {
            EXPECT_EQ(fs::exists(target / file), !c.replaced) << file;
        }
        // Nothing is left beside the target.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1);
    }
}

// Force is on, so each SourceError comes from the spoiled source itself. The message must contain
// the expected fragment, and the earlier tree must match its snapshot file for file.
TEST(TreeBuild, FaultySourceLeavesTheOldTreeAlone) {
    struct Case {
        const char* name;
        void (*spoil)(BankSource&);
        const char* expected;
    };
    const Case cases[] = {
        {"figure_missing",
         [](BankSource& s) { s.banks[0].questions[2].reference.figures[0] = "nowhere"; },
         "figure \"nowhere\""},
        {"bank_leaves_the_root", [](BankSource& s) { s.banks[0].name = ".."; }, "file name"},
        {"comment_with_quote_and_comma",
         [](BankSource& s) { s.banks[0].questions[0].reference.comments = "a \"b\", c"; },
         "cannot be stored as a field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree dir;
        const auto target = dir.root() / "tree";
        buildTree(test::fixtureSource(4), target, false);
        const auto before = test::snapshotFiles(target);
        auto source = test::fixtureSource(4);
        c.spoil(source);
        try {
            buildTree(source, target, true);
            ADD_FAILURE() << "built";
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(test::differences(before, test::snapshotFiles(target), test::Compare::Content),
                  std::vector<std::string>{});
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1);
    }
}

} // namespace
} // namespace atpl::bank
