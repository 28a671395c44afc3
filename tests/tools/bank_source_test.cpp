/*
 * Tests the bank source format: a catalogue.yaml of areas and tests, a YAML file per bank under
 * banks, and figure files. Each case builds its files in its own TempTree. The tests read a full
 * source, refuse faulty banks by file and line, map texts between UTF-8 and Windows-1252 with CR
 * LF, and write a source and read it back.
 */
#include "bank_fixture.h"
#include "bank_source.h"
#include "common/text_codec.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <fstream>

namespace atpl::bank {
namespace {

namespace fs = std::filesystem;

// Binary mode writes each \n as given, which the line-break and line-number checks rely on.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// "primary:\n" is nine characters, which is what substr(9) cuts off to put another entry before
// the area.
const std::string kCatalogue = R"(primary:
  - area: Met
    tests:
      - test: Quick
        label: Q
        high: 30
        medium: 40
        low: 30
        length: 4
        passMark: 75
        questions:
          - {bank: Met, numbers: 1-2}
)";

const std::string kBankHead = "bank: Met\nquestions:\n";

std::string question(const std::string& extra = {}) {
    return "  - level: Low\n    points: 1\n    question: Why?\n    a: x\n    b: y\n    c: z\n"
           "    correct: a\n    area: A\n    background: B\n" +
           extra;
}

// The string entry makes the first of two primary entries, without a category file. The range 1-2
// yields links whose key equals their number, followed by the explicit key 9. Question 7's literal
// block keeps its inner colon and gets CR LF, and its absent d reads as empty.
TEST(BankSource, ReadsTestsBanksAndDisabledList) {
    test::TempTree dir;
    writeText(dir.root() / "catalogue.yaml",
              "primary:\n  - Select primary area\n" + kCatalogue.substr(9) +
                  "          - {key: 9, bank: Met, number: 7, extra: 2}\n"
                  "disabled:\n  - {number: 2, bank: Met}\n");
    writeText(dir.root() / "banks" / "Met.yaml",
              kBankHead + question() + question("    figures: [chart]\n") +
                  "  - number: 7\n    level: High\n    points: 2\n    question: |\n"
                  "      Two lines,\n      the second: here\n    a: x\n    b: y\n    c: z\n"
                  "    correct: c\n");
    writeText(dir.root() / "figures" / "chart.jpg", "JPEG");

    const auto source = readSourceDir(dir.root());

    ASSERT_EQ(source.primary.size(), 2u);
    EXPECT_FALSE(source.primary[0].hasCategoryFile);
    const auto& test = source.primary[1].tests.at(0);
    EXPECT_EQ(test.data.lengthCode, "4");
    ASSERT_EQ(test.links.size(), 3u);
    EXPECT_EQ(test.links[1].key, "2");
    EXPECT_EQ(test.links[1].number, "2");
    EXPECT_EQ(test.links[2].key, "9");
    EXPECT_EQ(test.links[2].extra, "2");
    ASSERT_TRUE(source.disabled);
    EXPECT_EQ(source.disabled->at(0), (std::pair<std::string, std::string>{"2", "Met"}));
    const auto& questions = source.banks.at(0).questions;
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[1].number, 2); // numbered on from the one before
    EXPECT_EQ(questions[1].reference.figures[0], "chart");
    EXPECT_EQ(questions[2].number, 7);
    EXPECT_EQ(questions[2].content.text, "Two lines,\r\nthe second: here\r\n");
    EXPECT_EQ(questions[2].content.answerD, "");
    EXPECT_EQ(source.figures.at("chart"), "JPEG");
}

/// The question with one part of it replaced.
std::string with(const std::string& part, const std::string& replacement) {
    std::string q = question();
    q.replace(q.find(part), part.size(), replacement);
    return q;
}

TEST(BankSource, RefusesFaultySourcesNamingFileAndLine) {
    struct Case {
        const char* name;
        std::string bank;
        std::string expected;
    };
    const Case cases[] = {
        {"unknown_key", kBankHead + question("    answr: x\n"),
         "Met.yaml:12: unknown key \"answr\""},
        {"text_outside_windows_1252", kBankHead + question("    d: about \xE2\x89\x88 5\n"),
         "U+2248 cannot be stored"},
        {"number_twice",
         kBankHead + "  - number: 3\n    " + question().substr(4) + "  - number: 3\n    " +
             question().substr(4),
         "question number 3 appears twice"},
        {"number_not_whole", kBankHead + "  - number: 2.5\n    " + question().substr(4),
         "number must be a whole number"},
        {"too_many_figures",
         kBankHead + question("    figures: [a, b, c, d, e, f, g, h, i, j, k, l]\n"),
         "at most 11 figures"},
        {"omits_unknown_file", kBankHead + question("    omit: [Question.txt]\n"),
         "\"Question.txt\" is not a file that can be left out"},
        {"not_yaml", kBankHead + "  - level: [Low\n", "Met.yaml"},
        {"correct_letter_beyond_d", kBankHead + with("correct: a", "correct: e"),
         "Met.yaml:9: correct \"e\" is not one of a, b, c, d"},
        {"correct_names_missing_answer", kBankHead + with("correct: a", "correct: d"),
         "Met.yaml:9: correct names answer d, which is empty"},
        {"level_in_another_case", kBankHead + with("level: Low", "level: low"),
         "Met.yaml:3: level \"low\" is not exactly High, Medium or Low"},
        {"points_beyond_16_bits", kBankHead + with("points: 1", "points: 99999999999999999999"),
         "Met.yaml:4: points \"99999999999999999999\" are not a whole number from 1 to 32767"},
        {"points_not_whole", kBankHead + with("points: 1", "points: 1.5"),
         "Met.yaml:4: points \"1.5\""},
        {"points_missing", kBankHead + with("    points: 1\n", ""), "Met.yaml:3: points \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree dir;
        writeText(dir.root() / "catalogue.yaml", kCatalogue);
        writeText(dir.root() / "banks" / "Met.yaml", c.bank);
        try {
            (void)readSourceDir(dir.root());
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// treeText turns UTF-8 source text into stored bytes, each LF becoming CR LF unless raw is set.
// sourceText of those bytes must match toWindows1252 of the source text. Source text that already
// holds CR LF is refused.
TEST(BankSource, TextsMapToWindows1252AndCrLf) {
    struct Case {
        const char* name;
        std::string utf8;
        bool raw;
        std::string stored;
    };
    const Case cases[] = {
        {"line_breaks_become_cr_lf", "a\nb\n", false, "a\r\nb\r\n"},
        {"raw_keeps_bare_breaks", "a\nb\rc", true, "a\nb\rc"},
        {"latin_letters",
         "caf\xC3\xA9 \xC2\xB0"
         "C",
         false,
         "caf\xE9 \xB0"
         "C"},
        {"euro_and_dashes", "\xE2\x82\xAC \xE2\x80\x93", false, "\x80 \x96"},
        {"undefined_bytes_as_controls", "\xC2\x81", false, "\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(treeText(c.utf8, c.raw, "here"), c.stored);
        EXPECT_EQ(sourceText(c.stored, c.raw), toWindows1252(QString::fromUtf8(c.utf8.c_str())));
    }
    EXPECT_THROW((void)treeText("a\r\nb", false, "here"), SourceError);
}

// Most texts would read as something else in YAML if written bare: yes, a colon followed by a
// blank, a blank then a hash, a leading quote, dash or bracket, and edge blanks.
TEST(BankSource, WrittenSourcesReadBackUnchanged) {
    // Texts that need every form the writer knows: plain, quoted with escapes,
    // literal blocks with and without final line breaks and with indented lines.
    const std::vector<std::string> texts = {
        "",
        "plain text",
        "yes",
        "Note: a colon",
        "a # hash",
        "\"quoted\" start",
        " leading blank",
        "trailing blank ",
        "tab\there",
        "first line\r\nsecond line",
        "ends with break\r\n",
        "ends with two\r\n\r\n",
        "\r\nstarts with a break",
        "  indented first\r\nline",
        "blank line\r\n\r\nbetween",
        "only blanks on a line\r\n   \r\nhere",
        std::string("control \x01 and \x81 bytes"),
        "\xE9t\xE9 \x80 5",
        "- dash start",
        "[brackets], {braces}",
    };
    // The first fixture question serves as a template, and the bank is refilled with one question
    // per text.
    auto source = test::fixtureSource(1);
    auto& questions = source.banks[0].questions;
    const auto base = questions[0];
    questions.clear();
    int number = 0;
    for (const auto& text : texts) {
        auto q = base;
        q.number = ++number;
        q.content.text = text;
        q.content.answerA = text;
        q.reference.comments = text;
        // This leaves chart used only through the answer figures of the raw question below.
        q.reference.figures = {};
        questions.push_back(q);
    }
    // Answer figures sit in slots 0 and 2 with nothing in slot 1, so a gap must survive the round
    // trip, as must bare LF and CR.
    auto raw = base;
    raw.number = ++number;
    raw.rawLineBreaks = true;
    raw.content.text = "bare\nline\rbreaks";
    raw.omitted = {"FigArray.txt", "Area.txt"};
    raw.reference.figures = {};
    raw.reference.answerFigures[0] = "chart";
    raw.reference.answerFigures[2] = "chart";
    questions.push_back(raw);
    // Index 1 is used because entry 0 is the prompt area.
    source.primary[1].tests[0].links.push_back({"77", "Met", "1", "5"});
    source.primary[1].tests[0].omitted = {"TestData.txt"};

    test::TempTree dir;
    const auto out = dir.root() / "src";
    writeSourceDir(source, out);
    const auto back = readSourceDir(out);

    ASSERT_EQ(back.banks.at(0).questions.size(), questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& a = questions[i];
        const auto& b = back.banks[0].questions[i];
        EXPECT_EQ(b.number, a.number);
        EXPECT_EQ(b.content.text, a.content.text);
        EXPECT_EQ(b.content.answerA, a.content.answerA);
        EXPECT_EQ(b.content.answerD, a.content.answerD);
        EXPECT_EQ(b.reference.comments, a.reference.comments);
        EXPECT_EQ(b.reference.figures, a.reference.figures);
        EXPECT_EQ(b.reference.answerFigures, a.reference.answerFigures);
        EXPECT_EQ(b.omitted, a.omitted);
        EXPECT_EQ(b.rawLineBreaks, a.rawLineBreaks);
    }
    const auto& links = back.primary.at(1).tests.at(0).links;
    ASSERT_EQ(links.size(), source.primary[1].tests[0].links.size());
    EXPECT_EQ(links.back().key, "77");
    EXPECT_EQ(links.back().extra, "5");
    EXPECT_EQ(back.primary[1].tests[0].omitted, source.primary[1].tests[0].omitted);
    EXPECT_EQ(back.disabled, source.disabled);
    EXPECT_EQ(back.figures, source.figures);
}

} // namespace
} // namespace atpl::bank
