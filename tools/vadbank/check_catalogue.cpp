// The catalogue checks: Primary.txt, each area's list of tests, and each
// test's definition and question list.
#include "checker.h"

#include "catalogue/catalogue.h"
#include "common/errors.h"
#include "common/field_reader.h"
#include "common/numbers.h"
#include "preparation/selection.h"
#include "preparation/test_files.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <tuple>

namespace atpl::bank {
namespace {

/// The most entries a list of areas or tests holds.
constexpr std::size_t kListEntries = std::tuple_size_v<decltype(Catalogue::areas)>;
/// The most rows a question list holds.
constexpr std::size_t kIndexRows = std::tuple_size_v<decltype(BankIndex::bank)>;
/// The most questions a test draws from; the index keeps one more entry empty.
constexpr std::size_t kIndexQuestions = std::tuple_size_v<decltype(BankIndex::level)> - 1;

} // namespace

void Checker::readCatalogue() {
    const std::string primary(kPrimaryAreasPath);
    std::vector<std::string> areas;
    // An unreadable Primary list stops the whole catalogue check. No area or test is read, so
    // tests_ stays empty.
    try {
        areas = fields(primary);
    } catch (const DataError&) {
        fault(primary, "missing or unreadable: the program cannot start");
        return;
    }
    // Too many areas is faulted, but every entry is still walked.
    if (areas.size() > kListEntries) {
        fault(primary,
              "more than " + std::to_string(kListEntries) + " entries: the program cannot start");
    }
    checkListEnds(primary, areas, "area");
    for (const auto& area : areas) {
        // The first empty entry ends the walk, as it ends the list.
        if (area.empty()) {
            break;
        }
        // This entry is skipped and never read as an area.
        if (area == kSelectPrimaryArea) {
            continue;
        }
        const std::string file = areaFilePath(area);
        std::vector<std::string> tests;
        try {
            tests = fields(file);
        } catch (const DataError&) {
            fault(file, "missing or unreadable: choosing \"" + area + "\" shows \"" +
                            kNoTestsForPhase + "\"");
            continue;
        }
        // Unlike Primary, an oversized area list skips all of that area's tests.
        if (tests.size() > kListEntries) {
            fault(file, "more than " + std::to_string(kListEntries) +
                            " entries: the area shows \"" + kNoTestsForPhase + "\"");
            continue;
        }
        checkListEnds(file, tests, "test");
        for (const auto& test : tests) {
            if (test.empty()) {
                break;
            }
            readTest(area, test);
        }
    }
}

// Only an empty entry that something follows is faulted. {"A", "", "B"} gives "field 2". {"A", ""}
// passes, while {"A", "", ""} does not.
void Checker::checkListEnds(const std::string& file, const std::vector<std::string>& entries,
                            const std::string& what) {
    const auto empty = std::find(entries.begin(), entries.end(), std::string());
    if (empty != entries.end() && empty + 1 != entries.end()) {
        fault(file, "an empty " + what + " entry (field " +
                        std::to_string(empty - entries.begin() + 1) +
                        ") ends the list: the entries after it are never shown");
    }
}

// picked carries the consequence text, so each unreadable file reports what picking the test
// shows.
std::optional<std::vector<std::string>> Checker::testFields(const std::string& path,
                                                            const std::string& picked) {
    try {
        return fields(path);
    } catch (const DataError&) {
        fault(path, "missing or unreadable: " + picked);
        return std::nullopt;
    }
}

/// False when the definition keeps the test from being prepared.
bool Checker::checkTestData(const TestFiles& t, const std::vector<std::string>& data,
                            const std::string& picked) {
    // Returning here keeps data[1] to data[5] from being indexed past the end.
    if (data.size() < 6) {
        fault(t.testData, "fewer than six fields: " + picked);
        return false;
    }
    bool ok = true;
    // Fields 1 to 3 are the High, Medium and Low percentages. A non-number makes the test
    // unpreparable. A number out of range, such as "120", is faulted but leaves ok true.
    static const std::array<const char*, 3> names = {"High", "Medium", "Low"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& text = data[i + 1];
        const auto value = parseNumber(text);
        if (!value) {
            fault(t.testData, std::string(names[i]) + " percentage \"" + text +
                                  "\" is not a number: " + picked);
            ok = false;
        } else if (*value < 0 || *value > 100) {
            fault(t.testData,
                  std::string(names[i]) + " percentage " + text + " lies outside 0 to 100");
        }
    }
    // The code is compared as text, so "01" or " 3" is noted, though only as a note.
    static const std::set<std::string> codes = {"1", "2", "3", "4", "5", "6"};
    if (!codes.contains(data[4])) {
        note(t.testData, "length code \"" + data[4] + "\" is not 1 to 6: the test runs 40 minutes");
    }
    // Two separate checks apply. A value beyond 16 bits blocks preparation. Any value outside 0 to
    // 100 is noted. "40000" gets both.
    try {
        (void)readInt16Field(data[5]);
    } catch (const DataError&) {
        fault(t.testData, "pass mark \"" + data[5] + "\" does not fit 16 bits: " + picked);
        ok = false;
    }
    const auto pass = parseNumber(data[5]);
    if (!pass || *pass < 0 || *pass > 100) {
        note(t.testData, "pass mark \"" + data[5] + "\" is not a percentage from 0 to 100");
    }
    return ok;
}

void Checker::readTest(const std::string& area, const std::string& test) {
    TestFiles t;
    t.analysis.area = area;
    t.analysis.test = test;
    const std::string folder = testFolderPath(area, test);
    t.testData = folder + "TestData.txt";
    t.questionLink = folder + "QuestionLink.txt";
    const std::string picked =
        "picking \"" + test + "\" shows \"" + std::string(kTestSetNotPrepared) + "\"";
    const auto data = testFields(t.testData, picked);
    // The question list is read only when the definition could be read at all.
    bool ok = data && checkTestData(t, *data, picked);
    const auto link = data ? testFields(t.questionLink, picked) : std::nullopt;
    // A test with an unread file is still kept with readable false. analyseTests then reports it
    // without analysing it.
    if (!link) {
        tests_.push_back(std::move(t));
        return;
    }
    // Integer division drops a partial row: 10 fields give 2 rows, and 2 fields are left over.
    if (link->size() % 4 != 0) {
        fault(t.questionLink, "the last row has fewer than four fields: " + picked);
        ok = false;
    }
    const std::size_t rowCount = link->size() / 4;
    if (rowCount > kIndexRows) {
        fault(t.questionLink, "more than " + std::to_string(kIndexRows) + " rows: " + picked);
        ok = false;
    }
    std::set<QuestionKey> seen;
    // Rows past kIndexRows are already faulted and are never examined.
    for (std::size_t r = 0; r < rowCount && r < kIndexRows; ++r) {
        const std::string row = "row " + std::to_string(r + 1) + ": ";
        QuestionKey key;
        // Field 1 is the bank. Fields 0, 2 and 3 must fit 16 bits, and field 2 becomes the
        // question number.
        key.bank = (*link)[r * 4 + 1];
        bool numbersOk = true;
        for (const std::size_t f : {std::size_t{0}, std::size_t{2}, std::size_t{3}}) {
            try {
                const auto v = readInt16Field((*link)[r * 4 + f]);
                if (f == 2) {
                    key.number = v;
                }
            } catch (const DataError&) {
                fault(t.questionLink,
                      row + "\"" + (*link)[r * 4 + f] + "\" does not fit 16 bits: " + picked);
                ok = numbersOk = false;
            }
        }
        // The number checks run first, so a bad number in the ending row is still faulted. With
        // rowCount 5 and r 2, 2 rows are reported unused. An empty bank in the last row ends the
        // list silently.
        if (key.bank.empty()) {
            if (r + 1 < rowCount) {
                fault(t.questionLink, row + "an empty bank ends the question list: the " +
                                          std::to_string(rowCount - r - 1) +
                                          " rows after it are never used");
            }
            break;
        }
        // A row with a bad number is neither recorded nor tested for duplicates.
        if (!numbersOk) {
            continue;
        }
        // A duplicate is faulted but still added to rows, so it counts toward the limits below.
        // listed_ being a set keeps it once.
        if (!seen.insert(key).second) {
            fault(t.questionLink, row + describe(key) + " is listed twice");
        }
        t.rows.push_back(key);
        listed_.insert(key);
    }
    // Too many questions blocks preparation. Beyond kPooledRows, the extra rows are only noted as
    // never drawn.
    if (t.rows.size() > kIndexQuestions) {
        fault(t.questionLink,
              "more than " + std::to_string(kIndexQuestions) + " questions: " + picked);
        ok = false;
    } else if (t.rows.size() > kPooledRows) {
        note(t.questionLink,
             "rows after the " + std::to_string(kPooledRows) + "st are never drawn");
    }
    t.readable = ok;
    t.analysis.rows = static_cast<int>(t.rows.size());
    tests_.push_back(std::move(t));
}

} // namespace atpl::bank
