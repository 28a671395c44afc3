/*
 * Tests the bank tools that turn Moodle XML, GIFT and Aiken files into source banks, and that
 * write banks out as Moodle XML. Small string builders (category, answer, question, tags, filler,
 * quiz, file) put a quiz together piece by piece; each test imports it and inspects the BankImport
 * that comes back: its banks and questions, the tests of primary 1, the figures, the skipped
 * questions and the notes. The htmlToText cases fix how HTML reads as plain text, the rules the
 * imported texts also show. The export tests write a fixture source with exportMoodle and either
 * walk the XML the way Moodle reads it or import it back and compare field by field.
 */
#include "bank_fixture.h"
#include "html_text.h"
#include "moodle_export.h"
#include "moodle_import.h"
#include "moodle_pictures.h"
#include "text_imports.h"

#include "common/text_codec.h"
#include "support/jpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <set>

#include <gtest/gtest.h>

namespace atpl::bank {
namespace {

// ---- fixtures ----------------------------------------------------------------

std::string category(const std::string& path) {
    // A Moodle category pseudo-question: the questions after it fall into its path, whose last
    // part names the bank in the cases below ("Meteorology", "Met", "Case 0").
    return "<question type=\"category\"><category><text>" + path +
           "</text></category></question>\n";
}

// A fraction of 100 marks the key. The HTML goes inside CDATA so its tags reach the importer
// unescaped, and any files are placed inside the answer, which attaches their pictures to that
// answer.
std::string answer(int fraction, const std::string& html, const std::string& files = {}) {
    return "<answer fraction=\"" + std::to_string(fraction) + "\" format=\"html\"><text><![CDATA[" +
           html + "]]></text>" + files + "</answer>\n";
}

// The correct index counts from 0, so the default 1 makes "Answer 2" the key, stored as "b";
// fourAnswers(3) gives the key "d" that the untagged question expects.
std::string fourAnswers(int correct = 1) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += answer(i == correct ? 100 : 0, "Answer " + std::to_string(i + 1));
    }
    return out;
}

// The rest follows the question text inside the question (answers, feedback, grade, tags, shuffle
// and penalty settings); textFiles sit inside questiontext beside its text, where
// "@@PLUGINFILE@@/name" references find them.
std::string question(const std::string& name, const std::string& html,
                     const std::string& rest = fourAnswers(),
                     const std::string& type = "multichoice", const std::string& textFiles = {}) {
    return "<question type=\"" + type + "\"><name><text>" + name +
           "</text></name><questiontext format=\"html\"><text><![CDATA[" + html + "]]></text>" +
           textFiles + "</questiontext>" + rest + "</question>\n";
}

std::string tags(std::initializer_list<const char*> list) {
    std::string out = "<tags>";
    for (const char* t : list) {
        out += std::string("<tag><text>") + t + "</text></tag>";
    }
    return out + "</tags>";
}

/// Enough one-point Medium questions beside the case for the bank to get a test.
std::string filler(int count = 40) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Each filler question has the default four answers and no grade or tags, so it imports as
        // one point and Medium; the SmallBanks test also uses a count as a whole category's
        // contents.
        out += question("Filler " + std::to_string(i), "Filler question?");
    }
    return out;
}

QByteArray quiz(const std::string& body) {
    return QByteArray::fromStdString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + body +
                                     "</quiz>\n");
}

std::string base64(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

std::string png(int width, int height) {
    // Alpha 128 gives the picture a transparent channel, which a JPEG figure cannot hold, so the
    // import has to convert it rather than copy it.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A 1 x 1 GIF: header, screen, two-colour table, one image.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                       "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                       35);

// Files sit at path "/", so a reference "@@PLUGINFILE@@/gone.png" to a file not given is reported
// as "/gone.png".
std::string file(const std::string& name, const std::string& bytes) {
    return "<file name=\"" + name + "\" path=\"/\" encoding=\"base64\">" + base64(bytes) +
           "</file>";
}

// Searches every bank for the stored question text and throws when none matches, so a missing
// question fails the test instead of handing back an invalid reference.
const SourceQuestion& only(const BankImport& imported, const std::string& text) {
    for (const auto& bank : imported.source.banks) {
        for (const auto& q : bank.questions) {
            if (q.content.text == text) {
                return q;
            }
        }
    }
    throw std::runtime_error("no question \"" + text + "\"");
}

// Decodes the bytes as JPEG only, so a figure stored in another format does not come back with its
// expected size.
QSize jpegSize(const std::string& bytes) {
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                       "JPG");
    return image.size();
}

// ---- HTML ----------------------------------------------------------------------

TEST(HtmlText, ReadsWhatAReaderSees) {
    struct Case {
        const char* name;
        QString html;
        QString text;
    };
    // Unknown entities and a lone "<" stay as written; runs of blanks collapse unless they come
    // from character references such as &#32; or &nbsp;; paragraphs, divs, breaks, list items and
    // table rows end lines while cells are joined by a blank. Digit superscripts become Unicode
    // superscripts, and other ones a caret: "-5" stays bare while "n+1" takes parentheses, as the
    // subscript "NE" does. A superscript after a blank ("10 <sup>4</sup>") takes the caret too.
    const Case cases[] = {
        {"entities", "5 &lt; 6 &amp;&amp; 7 &gt; 6, &quot;q&quot; &deg;C &euro;&#8364;&#x20AC;",
         "5 < 6 && 7 > 6, \"q\" \u00B0C \u20AC\u20AC\u20AC"},
        {"unknown_entity_stands", "a &bogus; b & c", "a &bogus; b & c"},
        {"blanks_collapse", "  one \n\t two   ", "one two"},
        {"paragraphs_are_lines", "<p>one</p>\n<p>two</p><div>three</div>", "one\ntwo\nthree"},
        {"breaks", "one<br>two<br/>\n<br />three", "one\ntwo\n\nthree"},
        {"empty_paragraph_line", "<p>one</p><p><br></p><p>two</p>", "one\n\ntwo"},
        {"inline_tags_vanish", "<b>bold</b> and <span style=\"x\">span</span>", "bold and span"},
        {"references_keep_blanks", "a&#32;&#32;b&nbsp;c", "a  b\u00A0c"},
        {"comments_scripts_styles", "a<!-- <p>x</p> --><script>b<p></script><style>c</style>d",
         "ad"},
        {"preformatted", "<pre>x  y\n z</pre>after", "x  y\n z\nafter"},
        {"table_cells", "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>",
         "1 2\n3"},
        {"lone_angle_bracket", "a < b and c<=d", "a < b and c<=d"},
        {"bullets", "<ul><li>one</li><li>two</li></ul>", "\u2022 one\n\u2022 two"},
        {"numbered_lists",
         "<p>Which?</p><ol><li>ice</li><li> rain</li></ol><ol start=\"3\">"
         "<li>fog</li></ol><ol type=\"a\"><li>x</li><li>y</li></ol>",
         "Which?\n1. ice\n2. rain\n3. fog\na. x\nb. y"},
        {"superscripts", "10<sup>3</sup> hPa, 10<sup>-5</sup>, m<sup>12</sup>, x<sup>n+1</sup>",
         "10\u00B3 hPa, 10^-5, m\u00B9\u00B2, x^(n+1)"},
        {"subscripts", "H<sub>2</sub>O and V<sub>NE</sub>, 10 <sup>4</sup>",
         "H_2O and V_(NE), 10 ^4"},
        {"every_html4_entity", "&alpha;&Delta;&le;&spades;&thetasym;&apos;",
         "\u03B1\u0394\u2264\u2660\u03D1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(htmlToText(c.html).text, c.text);
    }
    // Pictures leave the text but keep their sources in order; tag and attribute names match in
    // any case, single quotes work, the entity in "c&amp;d.gif" is decoded and the percent escape
    // "%20" is kept.
    const auto pictures = htmlToText(
        "<p>See <img src=\"@@PLUGINFILE@@/a%20b.png\" alt=\"x\"> and <IMG SRC='c&amp;d.gif'></p>");
    // With the picture gone, the blanks on its two sides collapse to one.
    EXPECT_EQ(pictures.text, "See and");
    EXPECT_EQ(pictures.images, (QStringList{"@@PLUGINFILE@@/a%20b.png", "c&d.gif"}));
}

TEST(HtmlText, WrittenHtmlReadsBackExactly) {
    // Each text holds something the reading rules above would alter (double blanks, tabs, leading
    // and trailing blanks, line breaks, markup characters, control characters, a byte order mark),
    // so textToHtml has to write them in a form that htmlToText returns exactly.
    const QStringList texts = {
        "",
        "plain",
        "two  blanks, a\ttab and\u00A0more",
        " leading and trailing ",
        "line\nbreaks\n\nand a blank line\n",
        "\nstarts with a break",
        "<tags> & &amp; entities",
        QString("control \x01 and \u0081 characters"),
        "blank \n at line ends \n",
        "\uFEFFa byte order mark is a character too",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(htmlToText(textToHtml(text)).text, text);
    }
}

// ---- import ----------------------------------------------------------------------

TEST(MoodleImport, MultipleChoiceQuestionsBecomeBankQuestions) {
    // The doubled slash in "ATPL//EASA" is one slash inside a part, so that part becomes the
    // primary's name "ATPL_EASA" and "Meteorology" the bank's. The tagged question also sets a
    // level and an area by tags, carries general feedback with a break, and has a default grade of
    // 2.6.
    const auto imported = importMoodle(
        quiz(category("$course$/top/ATPL//EASA/Meteorology") +
             question("Tagged",
                      "<p>What is the <b>ISA</b> temperature at MSL?</p><p>Choose&nbsp;one.</p>",
                      answer(0, "+10 &deg;C") + answer(100, "+15 &deg;C") + answer(0, "0 &deg;C") +
                          "<generalfeedback format=\"html\"><text><![CDATA[ISA: +15 "
                          "&deg;C,<br>1013.25 hPa"
                          "]]></text></generalfeedback><defaultgrade>2.6</defaultgrade>" +
                          tags({"level: high", "area:Standard atmosphere", "other"})) +
             question("Untagged", "Plain?", fourAnswers(3) + "<defaultgrade>9</defaultgrade>") +
             filler()),
        "in.xml");

    ASSERT_EQ(imported.source.banks.size(), 1u);
    const auto& bank = imported.source.banks[0];
    EXPECT_EQ(bank.name, "Meteorology");
    EXPECT_EQ(imported.source.primary.at(1).name, "ATPL_EASA"); // "//" is a slash in a name
    const auto& tagged = bank.questions.at(0);
    EXPECT_EQ(tagged.number, 1);
    // Paragraphs become CRLF line breaks, and the no-break space is stored as the Windows-1252
    // byte A0, the encoding the banks hold.
    EXPECT_EQ(tagged.content.text, "What is the ISA temperature at MSL?\r\nChoose\xA0one.");
    EXPECT_EQ(tagged.content.answerB, "+15 \xB0"
                                      "C");
    // Three answers leave answer D empty.
    EXPECT_EQ(tagged.content.answerD, "");
    EXPECT_EQ(tagged.content.correct, "b");
    // The tag "level: high" is taken with its blank and lower case and stored as "High".
    EXPECT_EQ(tagged.content.level, "High");
    // The grade 2.6 is stored as 3 points; the untagged question's grade 9 comes out as 5.
    EXPECT_EQ(tagged.content.points, "3");
    // An area tag sets the area; without one the area is the bank's name, as the untagged question
    // shows.
    EXPECT_EQ(tagged.reference.area, "Standard atmosphere");
    // The general feedback becomes the background, its break a CRLF.
    EXPECT_EQ(tagged.reference.comments, "ISA: +15 \xB0"
                                         "C,\r\n1013.25 hPa");
    const auto& untagged = bank.questions.at(1);
    EXPECT_EQ(untagged.content.level, "Medium");
    EXPECT_EQ(untagged.content.points, "5");
    EXPECT_EQ(untagged.content.correct, "d");
    EXPECT_EQ(untagged.reference.area, "Meteorology");
    EXPECT_TRUE(imported.skipped.empty());

    // The bank gets a test of its own, named after it, with one link for each of its questions.
    const auto& test = imported.source.primary.at(1).tests.at(0);
    EXPECT_EQ(test.name, "Meteorology");
    EXPECT_EQ(test.links.size(), bank.questions.size());
}

TEST(MoodleImport, SkipsWhatIsNotSingleAnswerMultipleChoice) {
    struct Case {
        const char* name;
        std::string question;
        std::string reason;
    };
    // Three answers with the key first, so each case below has the one fault it names.
    const std::string three = answer(100, "a") + answer(0, "b") + answer(0, "c");
    const Case cases[] = {
        {"true_false",
         question("Q", "Sky blue?", answer(100, "true") + answer(0, "false"), "truefalse"),
         "true/false questions are not multiple choice"},
        {"essay", question("Q", "Discuss.", "", "essay"), "essay questions are not"},
        {"cloze", question("Q", "{1:MC:=a~b}", "", "multianswer"), "cloze questions are not"},
        {"matching", question("Q", "Match.", "", "matching"), "matching questions are not"},
        {"short_answer", question("Q", "Name it.", answer(100, "x"), "shortanswer"),
         "short answer questions are not"},
        {"multiple_answer", question("Q", "Pick two.", "<single>false</single>" + fourAnswers()),
         "more than one answer may be chosen"},
        {"two_answers", question("Q", "?", answer(100, "a") + answer(0, "b")),
         "2 answers; a question has 3 or 4"},
        {"five_answers", question("Q", "?", fourAnswers() + answer(0, "e")),
         "5 answers; a question has 3 or 4"},
        {"no_correct_answer",
         question("Q", "?", answer(50, "a") + answer(50, "b") + answer(0, "c")),
         "no answer has fraction 100"},
        {"two_correct_answers",
         question("Q", "?", answer(100, "a") + answer(100, "b") + answer(0, "c")),
         "2 answers have fraction 100"},
        {"unknown_level", question("Q", "?", three + tags({"level:Expert"})),
         "level \"Expert\" is not exactly High, Medium or Low"},
        {"bad_points_tag", question("Q", "?", three + tags({"points:99999999999999999999"})),
         "not a whole number from 1 to 32767"},
        {"answer_only_a_picture",
         question("Q", "?",
                  answer(100, "<img src=\"@@PLUGINFILE@@/x.png\">") + answer(0, "b") +
                      answer(0, "c")),
         "answer a has no text"},
        {"no_question_text", question("Q", "<p>&#32;</p>", three), "the question has no text"},
        {"answer_names_others_by_letter",
         question("Q", "?", answer(100, "a") + answer(0, "b") + answer(0, "Both a and b")),
         "answer c (\"Both a and b\") names other answers by their letters"},
        {"character_outside_windows_1252", question("Q", "About \u2248 5 NM?", three),
         "U+2248 \u2248 cannot be stored (the banks hold Windows-1252 text); --transliterate "
         "writes \"~\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The filler is imported beside each case so the file still has questions to take; a file
        // with none is refused outright, as the next test shows. The reason is matched as a
        // substring of the full one.
        const auto imported = importMoodle(quiz(filler() + c.question), "in.xml");
        ASSERT_EQ(imported.skipped.size(), 1u);
        EXPECT_EQ(imported.skipped[0].name, "Q");
        EXPECT_NE(imported.skipped[0].reason.find(c.reason), std::string::npos)
            << imported.skipped[0].reason;
        // A skipped question leaves no figure behind.
        EXPECT_TRUE(imported.source.figures.empty());
    }
}

TEST(MoodleImport, RefusesFilesItCannotTakeWholly) {
    struct Case {
        const char* name;
        QByteArray xml;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing_importable",
         quiz(question("Essay one", "Discuss.", "", "essay") +
              question("Pair", "?", answer(100, "a") + answer(0, "b"))),
         {"no question can be imported", "\"Essay one\" (essay)", "\"Pair\" (multichoice)"}},
        {"empty_quiz", quiz(""), {"no question can be imported (the file holds none)"}},
        {"not_xml", "<quiz><question>", {"in.xml:1:"}},
        {"invalid_utf8_at_its_line",
         "<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"essay\"><name><text>\xFF</text>",
         {"in.xml:3: not UTF-8 text"}},
        {"deeply_nested_text",
         quiz("<question type=\"multichoice\"><name><text>Nested</text></name><questiontext>"
              "<text>" +
              [] {
                  // 100000 opening tags, none closed, far past the 200-level limit the message
                  // names.
                  std::string deep;
                  for (int i = 0; i < 100000; ++i) {
                      deep += "<b>";
                  }
                  return deep;
              }()),
         {"question \"Nested\" (line", "nests elements more than 200 deep"}},
        {"not_a_quiz", "<html><body/></html>", {"not a Moodle XML question file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)importMoodle(c.xml, "in.xml");
            // Reached only when the import did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            for (const auto& part : c.expected) {
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
            }
        }
    }
}

/// The notes of an import, one a line.
std::string notesOf(const BankImport& imported) {
    // Joined with line ends so a note can be searched for as a substring.
    std::string notes;
    for (const auto& n : imported.notes) {
        notes += n + "\n";
    }
    return notes;
}

TEST(MoodleImport, EachRuleOnItsOwnFixture) {
    struct Case {
        const char* name;
        std::string question; // the one question of the category "Case"
        bool transliterate = false;
        std::string text;       // its text as stored, when checked
        std::string background; // its background as stored, when checked
        std::string note;       // a note the import gives, when checked
    };
    const std::string three = answer(0, "a") + answer(100, "b") + answer(0, "c");
    // In each case the question is alone in the category "Case", so bank 0, question 0 is the one
    // checked.
    const Case cases[] = {
        {"no_explanation_restates_the_answer", question("Q", "Q?", three), false, "Q?",
         "The source of this question gave no explanation. The correct answer is: b",
         "1 question(s) came without an explanation"},
        {"superscript_keeps_its_value", question("Q", "10<sup>3</sup> hPa?", three), false,
         "10\xB3 hPa?", "", ""},
        {"numbered_statements_keep_their_numbers",
         question("Q", "<p>Which?</p><ol><li>ice</li><li>fog</li></ol>",
                  answer(100, "1 and 2") + answer(0, "1 only") + answer(0, "2 only")),
         false, "Which?\r\n1. ice\r\n2. fog", "", ""},
        {"transliterated", question("Q", "\u0394ISA \u2264 10 \u03B1?", three), true,
         "deltaISA <= 10 alpha?", "", "U+0394 \u0394 -> \"delta\""},
        {"answer_order_fixed_in_the_file",
         question("Q", "Q?", three + "<shuffleanswers>0</shuffleanswers>"), false, "", "",
         "the file keeps the answers in their order (shuffleanswers 0); the program always "
         "shuffles them (1 question(s): \"Q\")"},
        {"partial_credit",
         question("Q", "Q?", answer(50, "a") + answer(100, "b") + answer(-50, "c")), false, "", "",
         "partial or negative credit of other answers dropped"},
        {"answer_feedback",
         question("Q", "Q?",
                  "<answer fraction=\"100\"><text>a</text><feedback><text>Yes!</text></feedback>"
                  "</answer>" +
                      answer(0, "b") + answer(0, "c")),
         false, "", "", "feedback on single answers dropped"},
        {"penalty", question("Q", "Q?", three + "<penalty>0.3333333</penalty>"), false, "", "",
         "the penalty for each wrong try dropped"},
        {"all_of_the_above_kept",
         question("Q", "Q?", answer(0, "a") + answer(0, "b") + answer(100, "All of the above")),
         false, "Q?", "", "an answer speaks of the others"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportOptions options;
        options.transliterate = c.transliterate;
        // Only this call sets the transliterate option; the transliterated case maps symbols
        // outside Windows-1252 to ASCII words and notes each mapping.
        const auto imported =
            importMoodle(quiz(category("$course$/top/Case") + c.question), "in.xml", options);
        // On failure, describeSkipped prints why each question was skipped.
        ASSERT_TRUE(imported.skipped.empty()) << describeSkipped(imported.skipped);
        const auto& q = imported.source.banks.at(0).questions.at(0);
        // An empty expected text or background leaves that field unchecked. An empty note is
        // always found, since find("") returns 0, so cases without a note pass that check.
        if (!c.text.empty()) {
            EXPECT_EQ(q.content.text, c.text);
        }
        if (!c.background.empty()) {
            EXPECT_EQ(q.reference.comments, c.background);
        }
        EXPECT_NE(notesOf(imported).find(c.note), std::string::npos) << notesOf(imported);
    }
}

// The DOCTYPE declares an external entity naming a file on the system. Either outcome is accepted,
// a finished import or a SourceError, as long as neither a stored text nor the message holds the
// marker from that file searched for below.
TEST(MoodleImport, EntitiesStayInsideTheFile) {
    // An external entity is never read: its question keeps no text of it.
    const std::string external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [<!ENTITY secret SYSTEM "
        "\"file:///etc/passwd\">]>\n<quiz>"
        "<question type=\"multichoice\"><name><text>Q</text></name><questiontext><text>Leak "
        "&secret; here?</text></questiontext>" +
        answer(100, "a") + answer(0, "b") + answer(0, "c") + "</question></quiz>";
    try {
        const auto imported = importMoodle(QByteArray::fromStdString(external), "in.xml");
        for (const auto& bank : imported.source.banks) {
            for (const auto& q : bank.questions) {
                EXPECT_EQ(q.content.text.find("root:"), std::string::npos);
            }
        }
    } catch (const SourceError& e) {
        EXPECT_EQ(std::string(e.what()).find("root:"), std::string::npos);
    }

    // Entities that expand beyond reason stop the import.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [<!ENTITY a0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) {
            laughs += "&a" + std::to_string(i - 1) + ";";
        }
        laughs += "\">";
    }
    laughs += "]>\n<quiz><question type=\"multichoice\"><name><text>Q</text></name>"
              "<questiontext><text>&a9;?</text></questiontext>" +
              answer(100, "a") + answer(0, "b") + answer(0, "c") + "</question></quiz>";
    EXPECT_THROW((void)importMoodle(QByteArray::fromStdString(laughs), "in.xml"), SourceError);
}

TEST(MoodleImport, CategoryIsNamedByItsTextAlone) {
    // The info element's text must not take part in the bank's name.
    const auto imported =
        importMoodle(quiz("<question type=\"category\"><category><text>$course$/top/Met</text>"
                          "<info><text>Correct!</text></info></category></question>" +
                          question("Q", "Q?")),
                     "in.xml");
    EXPECT_EQ(imported.source.banks.at(0).name, "Met");
}

TEST(MoodleImport, SmallBanksShareATestAndNoFileIsTooSmall) {
    struct Case {
        const char* name;
        std::vector<int> categories; // questions per category
        std::vector<std::string> tests;
        std::string lacking; // said of the banks in no test
    };
    // Two categories of 40 get a test each; three of 12 share "All questions"; beside a 40, the
    // two 20s share "Smaller banks"; 3 questions are too few for any test, and the import's test
    // lines say so.
    const Case cases[] = {
        {"each_bank_its_own_test", {40, 40}, {"Case 0", "Case 1"}, ""},
        {"small_banks_together", {12, 12, 12}, {"All questions"}, ""},
        {"big_and_small", {40, 20, 20}, {"Case 0", "Smaller banks"}, ""},
        {"too_few_for_any_test", {3}, {}, "too few for even a 30-minute test, which needs about"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body;
        for (std::size_t k = 0; k < c.categories.size(); ++k) {
            // filler(count) makes each category count one-point Medium questions.
            body += category("$course$/top/Case " + std::to_string(k)) + filler(c.categories[k]);
        }
        const auto imported = importMoodle(quiz(body), "in.xml");
        EXPECT_EQ(imported.source.banks.size(), c.categories.size());
        std::vector<std::string> names;
        std::set<std::string> banksDrawn;
        for (const auto& test : imported.source.primary.at(1).tests) {
            names.push_back(test.name);
            for (const auto& link : test.links) {
                banksDrawn.insert(link.bank);
            }
        }
        EXPECT_EQ(names, c.tests);
        if (!c.tests.empty()) {
            EXPECT_EQ(banksDrawn.size(), c.categories.size()); // every bank in some test
        }
        std::string said;
        // imported.tests holds lines describing the tests made; an empty lacking is always found.
        for (const auto& line : imported.tests) {
            said += line + "\n";
        }
        EXPECT_NE(said.find(c.lacking), std::string::npos) << said;
    }
}

TEST(MoodleImport, ACategoryTooLargeForOneBankIsSplit) {
    std::string body = category("$course$/top/Huge");
    // Reserves about 200 bytes a question so building the large text does not keep growing the
    // string.
    body.reserve(std::size_t{32770} * 200);
    // 32770 questions, three more than the 32767 a bank takes: the first bank is numbered 1 to
    // 32767 and keeps the category's name, the other three go to "Huge 2".
    for (int i = 0; i < 32770; ++i) {
        body += "<question type=\"multichoice\"><name><text>H</text></name><questiontext>"
                "<text>H?</text></questiontext><generalfeedback><text>Why.</text>"
                "</generalfeedback>" +
                answer(100, "a") + answer(0, "b") + answer(0, "c") + "</question>\n";
    }
    const auto imported = importMoodle(quiz(body), "in.xml");
    ASSERT_EQ(imported.source.banks.size(), 2u);
    EXPECT_EQ(imported.source.banks[0].name, "Huge");
    EXPECT_EQ(imported.source.banks[0].questions.size(), 32767u);
    EXPECT_EQ(imported.source.banks[0].questions.back().number, 32767);
    EXPECT_EQ(imported.source.banks[1].name, "Huge 2");
    EXPECT_EQ(imported.source.banks[1].questions.size(), 3u);
    EXPECT_NE(notesOf(imported).find("split into 2 banks"), std::string::npos);
}

TEST(MoodleImport, CategoriesGiveStableDistinctBankNames) {
    // Both "General" categories end in the same part: the first keeps "General", the second is
    // prefixed with its parent ("RadNav - General"). In "Nav: \"charts\"?" the colon, the quotes
    // and the question mark each become "_" while the blank stays, giving "Nav_ _charts__".
    const auto imported = importMoodle(quiz(category("$course$/top/Met/General") + filler() +
                                            category("$course$/top/RadNav/General") + filler() +
                                            category("$course$/top/Nav: \"charts\"?") + filler()),
                                       "in.xml");
    std::vector<std::string> names;
    for (const auto& bank : imported.source.banks) {
        names.push_back(bank.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"General", "RadNav - General", "Nav_ _charts__"}));
    // Here the categories share no part below top, and the primary is named "Imported questions";
    // the ATPL case above took its name from the shared part.
    EXPECT_EQ(imported.source.primary.at(1).name, "Imported questions");
    EXPECT_EQ(imported.source.primary[1].tests.size(), 3u);
}

TEST(MoodleImport, PicturesBecomeJpegFigures) {
    const std::string jpeg = test::makeJpeg(12, 8);
    const std::string otherChart = png(5, 5);
    // Figures are named after their files without extension. "Embedded" refers to one file, misses
    // another, points outside the file and links a PDF; its answer b carries a JPEG and its
    // feedback a data URI. "Old style" uses the old image elements. "Same name" reuses a file name
    // with other bytes, and "Same picture" repeats exactly those bytes.
    const auto imported = importMoodle(
        quiz(filler() +
             question("Embedded",
                      "<p>See <img src=\"@@PLUGINFILE@@/wind%20chart.png\"> and "
                      "<img src=\"@@PLUGINFILE@@/gone.png\"></p>"
                      "<img src=\"http://example.invalid/x.png\">"
                      "<p><a href=\"@@PLUGINFILE@@/notes.pdf\">notes</a></p>",
                      answer(100, "a") + answer(0, "b", file("b.jpg", jpeg)) + answer(0, "c") +
                          "<generalfeedback format=\"html\"><text><![CDATA[Why: "
                          "<img src=\"data:image/gif;base64," +
                          base64(kGif) + "\">]]></text></generalfeedback>",
                      "multichoice",
                      file("wind chart.png", png(20, 10)) + file("notes.pdf", "%PDF-1.4 notes") +
                          file("unshown.gif", kGif)) +
             question("Old style", "Old?",
                      fourAnswers() + "<image>pics/wind chart.gif</image><image_base64>" +
                          base64(kGif) + "</image_base64>") +
             question("Same name", "Same?", fourAnswers(), "multichoice",
                      file("wind chart.png", otherChart) + file("again.png", otherChart)) +
             question("Same picture", "Again?", fourAnswers(), "multichoice",
                      file("wind chart.png", otherChart))),
        "in.xml");

    // Pictures drop out of the text while the link's text stays as a line of its own.
    const auto& embedded = only(imported, "See and\r\nnotes");
    EXPECT_EQ(embedded.reference.figures[0], "wind chart");
    // An attached file no text refers to still becomes a figure of the question.
    EXPECT_EQ(embedded.reference.figures[1], "unshown");
    EXPECT_EQ(embedded.reference.figures[2], "");
    // The answer's file fills the first answer figure and the feedback's data URI, named
    // "picture", the second.
    EXPECT_EQ(embedded.reference.answerFigures[0], "b");
    EXPECT_EQ(embedded.reference.answerFigures[1], "picture");
    // The old image element's "pics/wind chart.gif" clashes with the first "wind chart" and is
    // numbered "-2"; the next different picture of that name takes "-3".
    EXPECT_EQ(only(imported, "Old?").reference.figures[0], "wind chart-2");
    const auto& same = only(imported, "Same?");
    EXPECT_EQ(same.reference.figures[0], "wind chart-3");
    EXPECT_EQ(same.reference.figures[1], "again");

    // The same bytes under the same name map to the figure already made, not to a fourth one.
    EXPECT_EQ(only(imported, "Again?").reference.figures[0], "wind chart-3");

    // Seven figures in all; each must start with the JPEG start and JFIF markers and decode at its
    // source size, so the PNGs and GIFs were converted.
    const std::map<std::string, QSize> sizes = {
        {"wind chart", {20, 10}}, {"unshown", {1, 1}},      {"b", {12, 8}},   {"picture", {1, 1}},
        {"wind chart-2", {1, 1}}, {"wind chart-3", {5, 5}}, {"again", {5, 5}}};
    ASSERT_EQ(imported.source.figures.size(), sizes.size());
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        const auto& bytes = imported.source.figures.at(name);
        EXPECT_EQ(bytes.substr(0, 4), "\xFF\xD8\xFF\xE0");
        EXPECT_EQ(jpegSize(bytes), size);
    }
    EXPECT_EQ(imported.source.figures.at("b"), jpeg); // a JFIF JPEG is kept as it is

    std::string notes;
    for (const auto& n : imported.notes) {
        notes += n + "\n";
    }
    // Each picture that cannot be taken leaves a note rather than failing the question.
    for (const char* expected : {"the picture /gone.png is not in the file",
                                 "http://example.invalid/x.png is not in the file",
                                 "the file notes.pdf is not a PNG, GIF or JPEG picture"}) {
        EXPECT_NE(notes.find(expected), std::string::npos) << notes;
    }
}

// Most significant byte first, as PNG stores lengths and CRCs: 0x01020304 becomes the bytes 01 02
// 03 04.
std::string bigEndian(std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
}

/// A PNG chunk: length, type and data, and their CRC.
std::string pngChunk(const std::string& typeAndData) {
    // The CRC-32 that PNG uses over a chunk's type and data: start at all ones, per bit shift
    // right and XOR with 0xEDB88320 when the low bit was set, then complement. The mask 0U - (crc
    // & 1U) is all ones or zero, so no branch is needed.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : typeAndData) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    // The length counts the data alone, so the four-byte type is taken off.
    return bigEndian(static_cast<std::uint32_t>(typeAndData.size() - 4)) + typeAndData +
           bigEndian(~crc);
}

/// A PNG file that claims the given size and holds no pixels.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    // Only the header carries the size; the empty data chunk holds no pixels, so refusing this
    // file has to rest on the claimed width and height.
    return std::string("\x89PNG\r\n\x1A\n", 8) +
           pngChunk("IHDR" + bigEndian(width) + bigEndian(height) +
                    std::string("\x08\x02\0\0\0", 5)) +
           pngChunk("IDAT") + pngChunk("IEND");
}

TEST(MoodleImport, LargePicturesAreScaledAndHugeOnesRefused) {
    QImage large(6000, 6000, QImage::Format_RGB32);
    large.fill(QColor(30, 90, 160));
    QByteArray largePng;
    QBuffer buffer(&largePng);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(large.save(&buffer, "PNG"));
    // Frees the large picture's pixels before the import runs; only its PNG bytes are kept.
    large = QImage();

    const auto imported =
        importMoodle(quiz(question("Large", "Large?", fourAnswers(), "multichoice",
                                   file("chart.png", largePng.toStdString())) +
                          question("Huge", "Huge?", fourAnswers(), "multichoice",
                                   file("huge.png", pngClaiming(20000, 20000)))),
                     "in.xml");

    // 6000 x 6000 is scaled down to 1000 x 1000, and the 20000 x 20000 claim gives no figure at
    // all, so one figure remains.
    EXPECT_EQ(jpegSize(imported.source.figures.at("chart")), QSize(1000, 1000));
    EXPECT_EQ(imported.source.figures.size(), 1u);
    const std::string notes = notesOf(imported);
    EXPECT_NE(notes.find("the file chart.png was scaled from 6000 x 6000 to 1000 x 1000 pixels"),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find("the file huge.png is too large (20000 x 20000 pixels"), std::string::npos)
        << notes;
}

TEST(MoodleImport, TheExportIsWhatMoodleReads) {
    auto source = test::fixtureSource(3);
    auto& q = source.banks[0].questions[1];
    q.reference.figures[0] = "chart";
    q.reference.answerFigures[0] = "key";
    source.figures["key"] = test::makeJpeg(4, 4);
    // Question 1 of bank 0 shows the figure "chart" in its text and the new "key" picture as its
    // first answer figure.
    const QByteArray xml = exportMoodle(source);

    // Moodle's reading: each question in the category before it, <single>
    // for one answer, the answer at fraction 100 the key, and every file of
    // a text shown from that text.
    QXmlStreamReader reader(xml);
    QString currentCategory;
    int questions = 0;
    while (reader.readNextStartElement()) {
        // The quiz element holds the questions, so the reader steps into it instead of skipping
        // it.
        if (reader.name() == QLatin1String("quiz")) {
            continue;
        }
        ASSERT_EQ(reader.name(), QLatin1String("question"));
        const QString type = reader.attributes().value("type").toString();
        std::map<QString, QString> fields;
        std::vector<QString> fractions;
        std::map<QString, std::pair<QString, QStringList>> texts; // element -> text, files
        // Each child of one question: category and name as text, the three text-bearing elements
        // with their files, and any other element as plain text.
        while (reader.readNextStartElement()) {
            const QString element = reader.name().toString();
            if (element == "category" || element == "name") {
                // Category and name hold a text child: step into it, read it, then skip to the
                // wrapper's end so the next loop starts at its sibling.
                reader.readNextStartElement();
                fields[element] = reader.readElementText(QXmlStreamReader::SkipChildElements);
                reader.skipCurrentElement();
            } else if (element == "questiontext" || element == "generalfeedback" ||
                       element == "answer") {
                // Answers are keyed answer0, answer1 and so on by how many fractions have been
                // read, so each keeps its own text and files.
                const QString key =
                    element == "answer" ? element + QString::number(fractions.size()) : element;
                if (element == "answer") {
                    fractions.push_back(reader.attributes().value("fraction").toString());
                }
                while (reader.readNextStartElement()) {
                    if (reader.name() == QLatin1String("text")) {
                        texts[key].first = reader.readElementText();
                    } else if (reader.name() == QLatin1String("file")) {
                        EXPECT_EQ(reader.attributes().value("encoding"), QLatin1String("base64"));
                        texts[key].second.append(reader.attributes().value("name").toString());
                        reader.skipCurrentElement();
                    } else {
                        reader.skipCurrentElement();
                    }
                }
            } else {
                // Any other element is read as plain text, its child elements skipped.
                fields[element] = reader.readElementText(QXmlStreamReader::SkipChildElements);
            }
        }
        // A category pseudo-question only sets the category for the questions after it.
        if (type == "category") {
            currentCategory = fields.at("category");
            continue;
        }
        SCOPED_TRACE(fields["name"].toStdString());
        ++questions;
        EXPECT_EQ(type, "multichoice");
        EXPECT_EQ(currentCategory, "$course$/top/" + QString::fromStdString(source.banks[0].name));
        EXPECT_EQ(fields["single"], "true");
        EXPECT_EQ(std::count(fractions.begin(), fractions.end(), "100"), 1);
        for (const auto& [element, content] : texts) {
            for (const auto& name : content.second) {
                EXPECT_TRUE(content.first.contains("@@PLUGINFILE@@/" + name))
                    << element.toStdString();
            }
            if (element.startsWith("answer")) {
                EXPECT_TRUE(content.second.isEmpty()); // the key is never shown by its picture
            }
        }
        // Only the modified question's name ends with a blank and its number; its answer figure is
        // shown from the general feedback, not from the answer.
        if (fields["name"].endsWith(" " + QString::number(q.number))) {
            EXPECT_EQ(texts["questiontext"].second, QStringList{"chart.jpg"});
            EXPECT_EQ(texts["generalfeedback"].second, QStringList{"key.jpg"});
        }
    }
    // The walk must meet exactly 9 questions and end without an XML error.
    EXPECT_EQ(questions, 9);
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

TEST(MoodleImport, ExportedBanksComeBackUnchanged) {
    // Each edit below tries a field the round trip might lose: three answers with the key c,
    // double blanks, markup characters and Windows-1252 quotes, a level and points, the same
    // figure twice, an area with Windows-1252 bytes, and a number out of sequence.
    auto source = test::fixtureSource(14);
    auto& qs = source.banks[0].questions;
    qs[1].content.answerD.clear();
    qs[1].content.correct = "c";
    qs[2].content.text = "Two  blanks,\r\n a line break, <b>not bold</b> & \x93quotes\x94\r\n";
    qs[2].reference.comments = "Background, with a comma\r\n\r\nand a blank line";
    qs[3].content.points = "2";
    qs[3].content.level = "High";
    qs[3].reference.answerFigures[0] = "chart";
    qs[3].reference.figures = {"chart", "chart"};
    qs[4].reference.area = "Caf\xE9 \x80";
    qs[5].number = 77; // numbers need not follow on
    source.figures["unused"] = test::makeJpeg(3, 3);

    const auto imported = importMoodle(exportMoodle(source), "out.xml");

    ASSERT_EQ(imported.source.banks.size(), 1u);
    const auto& back = imported.source.banks[0];
    EXPECT_EQ(back.name, source.banks[0].name);
    std::vector<SourceQuestion> expected = qs;
    // The import returns questions ordered by number, so question 77 comes last and the expected
    // list is sorted to match.
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    ASSERT_EQ(back.questions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].number);
        const auto& a = expected[i];
        const auto& b = back.questions[i];
        EXPECT_EQ(b.number, a.number);
        EXPECT_EQ(b.content.text, a.content.text);
        EXPECT_EQ(b.content.answerA, a.content.answerA);
        EXPECT_EQ(b.content.answerB, a.content.answerB);
        EXPECT_EQ(b.content.answerC, a.content.answerC);
        EXPECT_EQ(b.content.answerD, a.content.answerD);
        EXPECT_EQ(b.content.correct, a.content.correct);
        EXPECT_EQ(b.content.level, a.content.level);
        EXPECT_EQ(b.content.points, a.content.points);
        EXPECT_EQ(b.reference.area, a.reference.area);
        EXPECT_EQ(b.reference.comments, a.reference.comments);
        EXPECT_EQ(b.reference.figures, a.reference.figures);
        EXPECT_EQ(b.reference.answerFigures, a.reference.answerFigures);
    }
    EXPECT_EQ(imported.source.figures.at("chart"), source.figures.at("chart"));
    EXPECT_EQ(imported.source.figures.size(), 1u); // only figures that questions show
}

QByteArray realFile(const char* name) {
    // The directory comes from the ATPL_MOODLE_FIXTURES macro. When the file will not open, the
    // failure names it and readAll yields empty data, which the import then refuses.
    QFile file(QStringLiteral(ATPL_MOODLE_FIXTURES "/real/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(MoodleImport, RealExportsGiveTheseQuestions) {
    const auto tools = importMoodle(realFile("moodle-tools-single-selection.xml"), "tools.xml");
    ASSERT_EQ(tools.source.banks.size(), 1u);
    EXPECT_EQ(tools.source.banks[0].name, "Questions");
    const auto& simple = tools.source.banks[0].questions.at(0);
    EXPECT_EQ(simple.number, 1);
    EXPECT_EQ(simple.content.text, "Simple format");
    EXPECT_EQ(simple.content.answerA, "Correct answer 1");
    EXPECT_EQ(simple.content.answerB, "Wrong answer 1");
    EXPECT_EQ(simple.content.answerC, "Wrong answer 2");
    EXPECT_EQ(simple.content.answerD, "");
    EXPECT_EQ(simple.content.correct, "a");
    EXPECT_EQ(simple.content.level, "Medium");
    EXPECT_EQ(simple.content.points, "1");
    EXPECT_EQ(simple.reference.area, "Questions");
    // Without general feedback, the background names the key's text.
    EXPECT_EQ(simple.reference.comments,
              "The source of this question gave no explanation. The correct answer is: Correct "
              "answer 1");
    const auto& extended = tools.source.banks[0].questions.at(1);
    EXPECT_EQ(extended.content.text, "Extended format");
    // The extended question's partial answer is kept as a plain wrong answer, with the key still
    // a.
    EXPECT_EQ(extended.content.answerB, "Partial answer");
    EXPECT_EQ(extended.content.correct, "a");
    EXPECT_EQ(extended.reference.comments, "General feedback");

    const auto old = importMoodle(realFile("moodle-old-image-tag.xml"), "old.xml");
    ASSERT_EQ(old.source.banks.size(), 1u);
    EXPECT_EQ(old.source.banks[0].name, "Default for Test images in backup");
    const auto& mcq = old.source.banks[0].questions.at(0);
    EXPECT_EQ(mcq.content.text, "This is a multichoice question with an image in the old "
                                "\"image\" field that was used in Moodle 1.9");
    EXPECT_EQ(mcq.content.answerA, "wrong answer");
    EXPECT_EQ(mcq.content.answerC, "right answer");
    EXPECT_EQ(mcq.content.correct, "c");
    // The old image element's picture becomes the figure "moodle", stored as a 16 x 16 JPEG.
    EXPECT_EQ(mcq.reference.figures[0], "moodle");
    EXPECT_EQ(jpegSize(old.source.figures.at("moodle")), QSize(16, 16));
    ASSERT_EQ(old.skipped.size(), 1u);
    // The cloze question of the same file is the only one skipped.
    EXPECT_EQ(old.skipped[0].name, "cloze question with image");
}

// ---- GIFT and Aiken ------------------------------------------------------------

TEST(TextImports, GiftQuestionsAsTeachersWriteThem) {
    struct Case {
        const char* name;
        std::string gift;
        std::string text;    // of the one question
        std::string answers; // a|b|c|d as stored
        std::string correct;
        std::string background;
    };
    // After "#" comes an answer's feedback and after "####" the general feedback; backslash
    // escapes keep "=", ":", "{", "}", "#", "~" and "\" literal; "\n" becomes a CRLF; an [html]
    // text is read like Moodle HTML while [plain] keeps "<a>" literally; [markdown] is stored as
    // written; answers in mid-sentence leave a "_____" blank in the text.
    const Case cases[] = {
        {"answers_and_general_feedback",
         "::ISA:: ISA temperature at MSL? {\n=15 \u00B0C # right\n~10 \u00B0C\n~0 "
         "\u00B0C\n####At MSL: 15 \u00B0C.}",
         "ISA temperature at MSL?",
         "15 \xB0"
         "C|10 \xB0"
         "C|0 \xB0"
         "C|",
         "a",
         "At MSL: 15 \xB0"
         "C."},
        {"escapes", "::E:: 2 \\= 2\\: true, \\{x\\} \\# \\~ \\\\?{~no =yes ~maybe}",
         "2 = 2: true, {x} # ~ \\?", "no|yes|maybe|", "b", ""},
        {"line_break_escape", "Line\\none{=a ~b ~c ~d}", "Line\r\none", "a|b|c|d", "a", ""},
        {"html_format", "::H::[html]<p>10<sup>3</sup> hPa</p>{=[plain]<a> ~b ~c}", "10\xB3 hPa",
         "<a>|b|c|", "a", ""},
        {"markdown_taken_as_written", "[markdown]**Bold** text{=a ~b ~c}", "**Bold** text",
         "a|b|c|", "a", ""},
        {"missing_word", "The capital of France is {~Lyon =Paris ~Nice} by far.",
         "The capital of France is _____ by far.", "Lyon|Paris|Nice|", "b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A comment line and a $CATEGORY line come before each case, so the bank is named "Met",
        // the last part of the path.
        const auto imported =
            importGift(QByteArray::fromStdString(
                           "// a comment\n$CATEGORY: $course$/top/ATPL/Met\n\n" + c.gift + "\n"),
                       "in.gift");
        ASSERT_TRUE(imported.skipped.empty()) << describeSkipped(imported.skipped);
        ASSERT_EQ(imported.source.banks.size(), 1u);
        EXPECT_EQ(imported.source.banks[0].name, "Met");
        const auto& q = imported.source.banks[0].questions.at(0);
        EXPECT_EQ(q.content.text, c.text);
        EXPECT_EQ(q.content.answerA + "|" + q.content.answerB + "|" + q.content.answerC + "|" +
                      q.content.answerD,
                  c.answers);
        EXPECT_EQ(q.content.correct, c.correct);
        if (!c.background.empty()) {
            EXPECT_EQ(q.reference.comments, c.background);
        }
    }

    const auto skipped = importGift("::T:: Sky blue?{T}\n\n::S:: Name it.{=x =y}\n\n"
                                    "::M:: Pick.{~%50%a ~%50%b ~%-100%c}\n\n::D:: Just text.\n\n"
                                    "::Ok:: Fine?{=a ~b ~c}\n",
                                    "in.gift");
    EXPECT_EQ(describeSkipped(skipped.skipped),
              "  line 1 \"T\" (truefalse): true/false questions are not multiple choice\n"
              "  line 3 \"S\" (shortanswer): short answer questions are not multiple choice\n"
              "  line 5 \"M\" (multichoice): more than one answer may be chosen "
              "(multiple-answer)\n"
              "  line 7 \"D\" (description): a description (it has no answers)\n");
}

TEST(TextImports, AikenQuestions) {
    const auto imported = importAiken("What is the ISA lapse rate?\nA) 2 \u00B0C per 1000 ft\n"
                                      "B) 3 \u00B0C per 1000 ft\nC. 1.5 \u00B0C per 1000 ft\n"
                                      "ANSWER: A\n\nPick one:\nA) x\nB) y\nC) z\nD) w\n"
                                      "ANSWER: d\n\nUnfinished?\nA) 1\nB) 2\nC) 3\n",
                                      "in.txt");
    ASSERT_EQ(imported.source.banks.size(), 1u);
    const auto& questions = imported.source.banks[0].questions;
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].content.text, "What is the ISA lapse rate?");
    EXPECT_EQ(questions[0].content.answerC, "1.5 \xB0"
                                            "C per 1000 ft");
    EXPECT_EQ(questions[0].content.answerD, "");
    EXPECT_EQ(questions[0].content.correct, "a");
    EXPECT_EQ(questions[1].content.correct, "d");
    EXPECT_EQ(questions[1].reference.comments,
              "The source of this question gave no explanation. The correct answer is: w");
    EXPECT_EQ(describeSkipped(imported.skipped),
              "  line 14 \"Unfinished?\" (multichoice): the file ends before its ANSWER line\n");
}

} // namespace
} // namespace atpl::bank
