/*
 * These tests cover checkTree, which inspects a built bank tree and returns a CheckReport of
 * findings, each flagged as a fault or a note and tied to a file. Each test builds a fresh tree
 * from a fixture source into a TempTree with buildTree, then spoils or reshapes it and runs
 * checkTree with some number of simulated preparation runs. The fault table expects each spoiled
 * file to yield a fault naming that file. The Disabled.txt table expects notes only. The last
 * tests compare the checker's run statistics with the program's own PrepareTest run directly on
 * the same tree. Paths use the program's Windows form and are mapped into the temporary root
 * through DataRoot.
 */
#include "bank_fixture.h"
#include "tree_build.h"
#include "tree_check.h"

#include "common/data_root.h"
#include "common/random.h"
#include "preparation/preparation.h"
#include "support/fakes.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <functional>

namespace atpl::bank {
namespace {

namespace fs = std::filesystem;

const std::string kQ2 = "C:\\VAD\\QuestionSet\\Met\\";
const std::string kRef2 = "C:\\VAD\\Refs\\MetRef\\Q2\\";
const std::string kTestFolder = "C:\\VAD\\TestSets\\Meteorology\\Quick CheckSet\\";

// Maps the program-side Windows path onto the file under the temporary root and deletes it; the
// result of mapExact is dereferenced, so the path must name a file the built tree already holds.
void remove(const test::TempTree& tree, const std::string& path) {
    fs::remove(*DataRoot(tree.root()).mapExact(path));
}

// Lists every finding on its own line as FAULT or note, with file and message, so a failed
// expectation prints the whole report rather than just true or false.
std::string describe(const CheckReport& report) {
    std::string out;
    for (const auto& f : report.findings) {
        out += (f.fault ? "FAULT " : "note ") + f.file + ": " + f.message + "\n";
    }
    return out;
}

// Each case spoils one file of a freshly built four-question tree and passes when at least one
// fault has exactly the expected file and contains the expected message fragment; other findings
// may appear alongside it.
TEST(TreeCheck, EachFaultIsReportedWithItsFile) {
    struct Case {
        const char* name;
        std::function<void(const test::TempTree&)> spoil;
        std::string file;
        std::string message;
    };
    // Builds one QuestionLink.txt row with a trailing zero and CRLF; for example, linkRow(13, 2)
    // gives "13,Met,2,0\r\n".
    const auto& linkRow = [](int key, int number) {
        return std::to_string(key) + ",Met," + std::to_string(number) + ",0\r\n";
    };
    const Case cases[] = {
        {"answer_file_missing", [](auto& t) { remove(t, kQ2 + "Ansb\\Answerb1.txt"); },
         kQ2 + "Ansb\\Answerb1.txt", "missing"},
        {"level_unknown",
         [](auto& t) { t.writer().writeFile(kQ2 + "Level\\Level1.txt", "high\r\n"); },
         kQ2 + "Level\\Level1.txt", "\"high\" is not High, Medium or Low"},
        {"points_not_a_number",
         [](auto& t) { t.writer().writeFile(kQ2 + "Points\\Points1.txt", "two\r\n"); },
         kQ2 + "Points\\Points1.txt", "\"two\" are not a number"},
        {"correct_letter_with_line_break",
         [](auto& t) { t.writer().writeFile(kQ2 + "Correct\\Correct1.txt", scrambled("b\r\n")); },
         kQ2 + "Correct\\Correct1.txt", "exactly one of a, b, c, d"},
        {"correct_letter_names_empty_answer",
         [](auto& t) {
             // Letter d is valid by itself, so the fault comes only from emptying answer d's file,
             // which the check ties back to Correct1.txt.
             t.writer().writeFile(kQ2 + "Correct\\Correct1.txt", scrambled("d"));
             t.writer().writeFile(kQ2 + "Ansd\\Answerd1.txt", "");
         },
         kQ2 + "Correct\\Correct1.txt", "names answer d, which is empty"},
        {"background_missing", [](auto& t) { remove(t, kRef2 + "Comments.txt"); },
         kRef2 + "Comments.txt", "There is no refference for this question."},
        {"figure_list_names_missing_figure",
         [](auto& t) { t.writer().writeFile(kRef2 + "FigArray.txt", "ghost,,,,,,,,,,\r\n"); },
         kRef2 + "FigArray.txt", "C:\\VAD\\FigFiles\\ghost.jpg is missing"},
        {"figure_list_with_a_gap",
         [](auto& t) { t.writer().writeFile(kRef2 + "FigArray.txt", ",chart,,,,,,,,,\r\n"); },
         kRef2 + "FigArray.txt", "follows an empty field"},
        {"figure_list_short",
         [](auto& t) { t.writer().writeFile(kRef2 + "AnsFigArray.txt", "chart\r\n"); },
         kRef2 + "AnsFigArray.txt", "fewer than 11 fields"},
        {"figure_not_disguised",
         [](auto& t) {
             // A plain JPEG written straight into FigFiles, bypassing writeFigure, is reported as
             // not disguised.
             t.writer().writeFile("C:\\VAD\\FigFiles\\chart.jpg", test::makeJpeg(8, 8));
         },
         "C:\\VAD\\FigFiles\\chart.jpg", "not disguised"},
        {"figure_not_a_jpeg",
         [](auto& t) {
             // Arbitrary bytes and the two-byte "aa" in the next case both produce "not a JPEG",
             // so a too-short file is reported the same way as wrong content.
             t.writer().writeFile("C:\\VAD\\FigFiles\\chart.jpg", "aaaa not a picture");
         },
         "C:\\VAD\\FigFiles\\chart.jpg", "not a JPEG"},
        {"figure_too_short",
         [](auto& t) { t.writer().writeFile("C:\\VAD\\FigFiles\\chart.jpg", "aa"); },
         "C:\\VAD\\FigFiles\\chart.jpg", "not a JPEG"},
        {"figure_unused", [](auto& t) { t.writer().writeFigure("spare", test::makeJpeg(8, 8)); },
         "C:\\VAD\\FigFiles\\spare.jpg", "no question uses this figure"},
        {"question_listed_twice",
         [&](auto& t) {
             // Keys 1 to 12 each list their own question, and then row 13 repeats question 2, so
             // the duplicate is reported against row 13 and not row 2.
             std::string rows;
             for (int n = 1; n <= 12; ++n) {
                 rows += linkRow(n, n);
             }
             t.writer().writeFile(kTestFolder + "QuestionLink.txt", rows + linkRow(13, 2));
         },
         kTestFolder + "QuestionLink.txt", "row 13: bank Met question 2 is listed twice"},
        {"question_does_not_exist",
         [&](auto& t) {
             // The fixture has four questions, so question 40 is absent; the fault is filed
             // against Question39.txt, the file question 40 would occupy, because question files
             // are numbered from zero.
             t.writer().writeFile(kTestFolder + "QuestionLink.txt", linkRow(1, 1) + linkRow(2, 40));
         },
         kQ2 + "Ques\\Question39.txt", "bank Met question 40 does not exist"},
        {"empty_bank_ends_the_list",
         [&](auto& t) {
             // Row 2 has an empty bank field, which is reported as ending the list even though row
             // 3 follows it.
             t.writer().writeFile(kTestFolder + "QuestionLink.txt",
                                  linkRow(1, 1) + "2,,2,0\r\n" + linkRow(3, 3));
         },
         kTestFolder + "QuestionLink.txt", "row 2: an empty bank ends the question list"},
        {"test_definition_short",
         [](auto& t) { t.writer().writeFile(kTestFolder + "TestData.txt", "Q,30,40\r\n"); },
         kTestFolder + "TestData.txt", "fewer than six fields"},
        {"percent_not_a_number",
         [](auto& t) {
             t.writer().writeFile(kTestFolder + "TestData.txt", "Q,30,forty,30,4,75\r\n");
         },
         kTestFolder + "TestData.txt", "Medium percentage \"forty\" is not a number"},
        {"area_file_missing",
         [](auto& t) { remove(t, "C:\\VAD\\TestSets\\Categories\\Meteorology.txt"); },
         "C:\\VAD\\TestSets\\Categories\\Meteorology.txt", "There are no Tests entered"},
        {"primary_missing",
         [](auto& t) { remove(t, "C:\\VAD\\TestSets\\Categories\\Primary.txt"); },
         "C:\\VAD\\TestSets\\Categories\\Primary.txt", "cannot start"},
    };
    // Every case gets its own TempTree, so one spoil never leaks into the next; buildTree runs
    // with force off into the empty root.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree tree;
        buildTree(test::fixtureSource(4), tree.root(), false);
        c.spoil(tree);

        // Twenty simulated preparations also let shortage faults surface alongside the file
        // checks.
        const auto report = checkTree(tree.root(), {.runs = 20, .progress = {}});

        EXPECT_FALSE(report.sound());
        const bool found =
            std::any_of(report.findings.begin(), report.findings.end(), [&](const Finding& f) {
                return f.fault && f.file == c.file &&
                       f.message.find(c.message) != std::string::npos;
            });
        EXPECT_TRUE(found) << describe(report);
    }
}

// Each case writes its own History\Disabled.txt and expects a note, never a fault, whose message
// equals the given text exactly; runs is 0 because only the list is examined.
TEST(TreeCheck, SaysWhichDisabledPairsTheProgramIgnores) {
    struct Case {
        const char* name;
        std::string list;
        std::string note;
    };
    // Writing 503 pairs goes past the 501-pair limit, and the first pair beyond it, number 502,
    // draws the note.
    std::string longList;
    for (int pair = 1; pair <= 503; ++pair) {
        longList += "12,Met\r\n";
    }
    // "4" without a bank is cut short; 99999 exceeds the 16-bit maximum of 65535; a 0 ends the
    // list; and question 40 does not exist in a four-question bank.
    const Case cases[] = {
        {"pair_cut_short", "12,Met\r\n4", "the last pair is cut short and is ignored"},
        {"number_too_large", "12,Met\r\n99999,Met\r\n5,Met\r\n",
         "pair 2: \"99999\" does not fit 16 bits: this pair and all after it are ignored"},
        {"zero_ends_the_list", "12,Met\r\n0,Met\r\n5,Met\r\n",
         "pair 2: number 0 ends the list: the pairs after it are ignored"},
        {"past_the_501st", longList, "pair 502: pairs after the 501st are never consulted"},
        {"question_missing", "40,Met\r\n", "bank Met question 40 is disabled but does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree tree;
        buildTree(test::fixtureSource(4), tree.root(), false);
        tree.writer().writeFile("C:\\VAD\\History\\Disabled.txt", c.list);

        const auto report = checkTree(tree.root(), {.runs = 0, .progress = {}});

        const bool found =
            std::any_of(report.findings.begin(), report.findings.end(), [&](const Finding& f) {
                return !f.fault && f.file == "C:\\VAD\\History\\Disabled.txt" &&
                       f.message == c.note;
            });
        EXPECT_TRUE(found) << describe(report);
    }
}

// In a ten-question bank, index 10 becomes the Medium question and numbers 12 to 20 are disabled,
// leaving a Medium pool of one that must still let all 20 runs prepare without a fault.
TEST(TreeCheck, AOneQuestionPoolServesTheFirstMediumPick) {
    auto source = test::fixtureSource(10);
    source.banks[0].questions[10].content.points = "6"; // the Medium target
    for (int n = 12; n <= 20; ++n) {
        source.disabled->emplace_back(std::to_string(n), "Met");
    }
    test::TempTree tree;
    buildTree(source, tree.root(), false);

    const auto report = checkTree(tree.root(), {.runs = 20, .progress = {}});

    ASSERT_EQ(report.tests.size(), 1u);
    EXPECT_EQ(report.tests[0].levels[1].poolCount, 1);
    EXPECT_EQ(report.tests[0].prepared, 20);
    EXPECT_TRUE(report.sound()) << describe(report);
}

/// How the program's own preparation fares on a test, picked runs times.
std::map<std::string, int> prepareDirectly(const fs::path& root, int runs, int& prepared) {
    // The fakes, rooted at the tree, record shown messages; the random source is seeded from a
    // steady clock, so each run may pick differently.
    test::FakeServices fakes(root);
    SteadyClock clock;
    ClockSeededRandom random(clock);
    Services services{fakes.messages, fakes.programEnd, fakes.busy, random, fakes.dataRoot};
    // One ProgramState is reused for every run, so the area is set again before each PrepareTest
    // call.
    auto state = std::make_unique<ProgramState>();
    prepared = 0;
    for (int i = 0; i < runs; ++i) {
        state->preparedTest.area = test::kFixtureArea;
        if (PrepareTest(*state, services, test::kFixtureTest) == PrepareOutcome::Prepared) {
            ++prepared;
        }
    }
    // Tallies each message text by count, in the same form as the report's per-test messages map.
    std::map<std::string, int> shown;
    for (const auto& m : fakes.messages.shown) {
        ++shown[m];
    }
    return shown;
}

// For each source shape, checkTree and the program's own preparation each run 60 times on the same
// tree. Their prepared counts and message tallies must be identical. Shapes with no expected
// message must prepare every run with at least 15 questions; the others must show their one
// message on all 60 runs.
TEST(TreeCheck, AgreesWithPreparation) {
    struct Case {
        const char* name;
        std::function<void(BankSource&)> shape;
        std::string message; // shown by every preparation; empty: none
    };
    const Case cases[] = {
        {"ample_pools", [](BankSource&) {}, ""},
        {"low_total_below_its_target",
         [](BankSource& s) {
             auto& qs = s.banks[0].questions;
             qs.erase(qs.end() - 5, qs.end()); // Low keeps 5 points for a target of 5
             auto& links = s.primary[1].tests[0].links;
             // The last five link rows are dropped as well, so the test list matches the shortened
             // bank.
             links.erase(links.end() - 5, links.end());
             s.disabled.reset();
         },
         "There is a shortage of test questions for this test at its current percentage spread. "
         "As a result, this test preparation will be terminated."},
        {"medium_pool_mostly_disabled",
         [](BankSource& s) {
             // Disabling numbers 11 to 17 shrinks the Medium pool below what a test needs, so
             // every run fails with the Medium shortage.
             for (int n = 11; n <= 17; ++n) {
                 s.disabled->emplace_back(std::to_string(n), "Met");
             }
         },
         "There is a shortage of Medium Level Questions in this set. As a result a test could "
         "not be set."},
    };
    constexpr int runs = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = test::fixtureSource(10);
        c.shape(source);
        test::TempTree tree;
        buildTree(source, tree.root(), false);

        const auto report = checkTree(tree.root(), {.runs = runs, .progress = {}});
        int prepared = 0;
        const auto shown = prepareDirectly(tree.root(), runs, prepared);

        ASSERT_EQ(report.tests.size(), 1u);
        const auto& t = report.tests[0];
        EXPECT_EQ(t.runs, runs);
        // Exact equality holds only if the checker's simulation reaches the same outcomes as
        // PrepareTest on this tree.
        EXPECT_EQ(t.prepared, prepared);
        EXPECT_EQ(t.messages, shown);
        if (c.message.empty()) {
            EXPECT_TRUE(report.sound()) << describe(report);
            EXPECT_EQ(prepared, runs);
            EXPECT_GE(t.minQuestions, 15);
        } else {
            EXPECT_FALSE(report.sound());
            EXPECT_EQ(shown, (std::map<std::string, int>{{c.message, runs}}));
        }
    }
}

} // namespace
} // namespace atpl::bank
