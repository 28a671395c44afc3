/*
 * Lays out the result statistics printout as a flat list of printer operations, and replays such a
 * list to see which text lands where. The local Layout builds the operations: at() always emits a
 * CurrentX and then a CurrentY, font changes are separate operations, and take() hands the list
 * over. PrintResultStatistics drives Layout through the title, the summary, the headings and one
 * row per listed position, and ends with EndDoc. printedTexts follows the same operations with a
 * pen that keeps place, size, boldness and page from one Print to the next.
 */
#include "review/printout.h"

#include <array>

namespace atpl {
namespace {

using Kind = PrintOperation::Kind;

// Positions 0 to 44 belong to the first page, and the second loop starts at position 45.
constexpr int kRowsPerPage = 45;
constexpr int kFirstRowY = 2900;
// Row slot n is drawn at y = 2900 + 250·n twips. Slot 0 sits just under the heading rule at 2800,
// and slot 44 sits at 13900.
constexpr int kRowHeight = 250;

class Layout {
public:
    // Only value carries data here; the text stays empty and the line ends stay zero.
    void set(Kind kind, int value) { operations_.push_back({kind, value, {}, 0, 0, 0}); }
    void at(int x, int y) {
        set(Kind::CurrentX, x);
        set(Kind::CurrentY, y);
    }
    void print(std::string text) {
        operations_.push_back({Kind::Print, 0, std::move(text), 0, 0, 0});
    }
    void line(int x1, int y1, int x2, int y2) {
        operations_.push_back({Kind::Line, x1, {}, y1, x2, y2});
    }

    void title(int x, std::string text) {
        // Both titles use y = 1000; only their x differs between the two pages.
        at(x, 1000);
        set(Kind::FontBold, 1);
        set(Kind::FontSize, 20);
        print(std::move(text));
    }

    void headings() {
        static constexpr std::array<std::pair<int, const char*>, 5> kHeadings{
            {{700, "No."},
             {1200, "Description"},
             {6500, "Topic"},
             {9200, "Reason"},
             {10000, "Q\\Bank"}}};
        at(kHeadings[0].first, 2500);
        set(Kind::FontSize, 10);
        set(Kind::FontBold, 1);
        // Size and boldness are set once, before the first heading, and stay in force for the
        // other four because Print does not change them.
        print(kHeadings[0].second);
        for (std::size_t i = 1; i < kHeadings.size(); ++i) {
            at(kHeadings[i].first, 2500);
            print(kHeadings[i].second);
        }
        set(Kind::DrawWidth, 5);
        // The rule under the headings runs from the No. column to x 10500, past the start of the
        // last column.
        line(700, 2800, 10500, 2800);
        set(Kind::FontBold, 0);
    }

    void row(const MarkedQuestion& question, const std::string& area, std::size_t position,
             int slot) {
        // position is the 0-based test position and is printed 1-based; slot is the row on the
        // current page. For slot 3, y = 2900 + 750 = 3650, and position 0 prints as " 1".
        const int y = kFirstRowY + kRowHeight * slot;
        at(700, y);
        print(number(static_cast<int>(position) + 1));
        at(1200, y);
        print(area);
        at(6500, y);
        print(question.topic);
        at(9200, y);
        print(std::string(outcomeText(question.outcome)));
        at(10300, y);
        print(number(question.bankNumber));
    }

    std::vector<PrintOperation> take() { return std::move(operations_); }

private:
    // A number is printed with a blank in its sign position.
    static std::string number(int value) {
        // The blank is inserted rather than prepended with " " + ...: GCC 12 at
        // -O3 warns falsely (-Wrestrict) about the inlined copy of a literal.
        std::string text = std::to_string(value);
        // A negative value already has '-' in that position, so only non-negative values get the
        // blank: 7 becomes " 7" and -7 stays "-7".
        if (value >= 0) {
            text.insert(text.begin(), ' ');
        }
        return text;
    }

    std::vector<PrintOperation> operations_;
};

} // namespace

std::vector<PrintOperation> PrintResultStatistics(const Marking& marking, const TestResult& result,
                                                  std::string_view testName) {
    Layout page;
    page.title(3500, "Result Statistics");
    page.at(700, 2000);
    page.set(Kind::FontBold, 0);
    page.set(Kind::FontSize, 12);
    std::string summary(testName);
    summary.append("  Test Percentage =  ")
        .append(std::to_string(marking.percentage))
        .append(" %    ")
        .append(verdictText(marking.verdict));
    page.print(std::move(summary));
    page.headings();

    // listed counts the non-correct positions and slot counts the rows on the page. On the first
    // page both also advance for positions whose outcome is None; such a position takes a row but
    // prints nothing.
    int listed = 0;
    int slot = 0;
    for (std::size_t p = 0; p < kRowsPerPage; ++p) {
        const MarkedQuestion& question = marking.at(p);
        if (question.outcome == Outcome::Correct) {
            continue;
        }
        ++listed;
        page.set(Kind::FontBold, 0);
        if (question.outcome != Outcome::None) {
            page.row(question, result.areaOfKnowledge[p], p, slot);
        }
        ++slot;
    }

    // The second half is walked only when position 45 holds a question, that is, when the test
    // runs past the first page.
    if (marking.at(kRowsPerPage).outcome != Outcome::None) {
        bool secondPage = false;
        for (std::size_t p = kRowsPerPage; p < 2 * kRowsPerPage; ++p) {
            const MarkedQuestion& marked = marking.at(p);
            if (marked.outcome == Outcome::Correct) {
                continue;
            }
            const bool question = marked.outcome != Outcome::None;
            // Positions past the end of the test print nothing, so they never
            // begin a page of headings alone.
            if (listed == kRowsPerPage && !secondPage && question) {
                // The break happens at most once: after 45 positions have been listed, when
                // another real question follows. Slot then restarts at 0 under the new headings.
                secondPage = true;
                page.set(Kind::NewPage, 0);
                page.title(4000, "Result Statistics Page 2");
                page.headings();
                slot = 0;
            }
            if (question) {
                ++listed;
                page.row(marked, result.areaOfKnowledge[p], p, slot);
            }
            ++slot;
        }
    }

    // EndDoc closes the list; printedTexts passes over it.
    page.set(Kind::EndDoc, 0);
    return page.take();
}

std::vector<PrintedText> printedTexts(const std::vector<PrintOperation>& operations) {
    std::vector<PrintedText> texts;
    PrintedText pen;
    for (const PrintOperation& operation : operations) {
        switch (operation.kind) {
        case Kind::CurrentX:
            pen.x = operation.value;
            break;
        case Kind::CurrentY:
            pen.y = operation.value;
            break;
        case Kind::FontSize:
            pen.size = operation.value;
            break;
        case Kind::FontBold:
            // Any non-zero value counts as bold, which matches the 1 and 0 that Layout writes.
            pen.bold = operation.value != 0;
            break;
        case Kind::Print:
            pen.text = operation.text;
            // Each Print records a copy of the pen, so a text keeps the place and font that were
            // in force when it was printed, even if later operations change them.
            texts.push_back(pen);
            break;
        case Kind::NewPage:
            // Pages count from 0, and each NewPage moves the texts that follow onto the next page.
            ++pen.page;
            break;
        case Kind::DrawWidth:
        case Kind::Line:
        case Kind::EndDoc:
            break;
        }
    }
    return texts;
}

} // namespace atpl
