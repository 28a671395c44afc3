// Many preparations and exams on the largest tree the formats allow and on the
// sample banks, with the program's own clock-seeded generator: every test
// prepares, but for the failed picks its data makes inevitable, named per
// test; every prepared test keeps the rules of drawing, assembly and
// trimming; every exam is marked as its answers say. ATPL_SOAK_SECONDS sets
// how long each soak runs (2 seconds when unset); each prints its seed at the
// start, and SOAK_SEED replays one.
#include "catalogue/catalogue.h"
#include "common/data_root.h"
#include "common/errors.h"
#include "common/field_reader.h"
#include "common/numbers.h"
#include "common/random.h"
#include "content/question_content.h"
#include "exam/exam_session.h"
#include "largest_tree.h"
#include "preparation/preparation.h"
#include "results/results.h"
#include "review/printout.h"
#include "review/review.h"
#include "support/fakes.h"
#include "support/needs.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace atpl {
namespace {

std::chrono::duration<double> soakBudget() {
    const char* text = std::getenv("ATPL_SOAK_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return std::chrono::duration<double>(seconds > 0 ? seconds : 2.0);
}

// One tree for the whole suite: it has some 18,000 files.
class Soak : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree_ = new test::TempTree();
        bank::writeLargestTree(tree_->writer());
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }
    static test::TempTree* tree_;
};
test::TempTree* Soak::tree_ = nullptr;

struct Position {
    std::string level;
    std::string points;
    std::string bank;
    std::int16_t number = 0;
    bool operator==(const Position&) const = default;
};

std::vector<Position> positionsOf(const PreparedTest& test) {
    std::vector<Position> out;
    for (std::size_t p = 0; p < test.level.size() && !test.level[p].empty(); ++p) {
        out.push_back({test.level[p], test.points[p], test.bank[p], test.questionNumber[p]});
    }
    return out;
}

Position poolEntry(const LevelPool& pool, std::int16_t index) {
    const auto i = static_cast<std::size_t>(index);
    return {pool.level[i], pool.points[i], pool.bank[i], pool.questionNumber[i]};
}

double pointsOf(const std::vector<Position>& positions) {
    double sum = 0;
    for (const auto& p : positions) {
        sum += strictNumber(p.points);
    }
    return sum;
}

// Checks one prepared test against the draws it was made from.
void checkPreparedTest(const ProgramState& state, const DataRoot& root) {
    const PreparedTest& test = state.preparedTest;
    const auto positions = positionsOf(test);
    ASSERT_LE(positions.size(), static_cast<std::size_t>(kMaxPositions));
    for (std::size_t p = positions.size(); p < test.level.size(); ++p) {
        ASSERT_TRUE(test.level[p].empty() && test.bank[p].empty() && test.points[p].empty())
            << "a position after the end holds a question: " << p;
    }

    // Draws: distinct per level, never the last pool entry, 0 only as the
    // first pick of Medium and High and never for Low.
    const std::pair<Level, const char*> levels[] = {
        {Level::Low, "Low"}, {Level::Medium, "Medium"}, {Level::High, "High"}};
    std::map<Level, std::vector<Position>> drawn;
    for (const auto& [level, name] : levels) {
        SCOPED_TRACE(name);
        const LevelPool& pool = poolOf(state.pools, level);
        const LevelTotals& totals = totalsOf(state.selection, level);
        const auto picks = static_cast<int>(totals.picks);
        ASSERT_EQ(totals.picks, picks);
        ASSERT_LE(picks, kMaxPositions);
        std::set<std::int16_t> seen;
        double sum = 0;
        for (int i = 0; i < picks; ++i) {
            const std::int16_t d = pool.draws[static_cast<std::size_t>(i)];
            ASSERT_TRUE(seen.insert(d).second) << "pool index drawn twice: " << d;
            ASSERT_GE(d, 0);
            ASSERT_LT(d, pool.count - 1) << "the last pool entry is never drawn";
            if (d == 0) {
                ASSERT_TRUE(level != Level::Low && i == 0) << "pool entry 0 drawn at pick " << i;
            }
            const Position entry = poolEntry(pool, d);
            ASSERT_EQ(entry.level, name);
            drawn[level].push_back(entry);
            sum += strictNumber(entry.points);
        }
        if (totals.target != 0) {
            // Low starts from nothing, Medium from the Low overshoot, High
            // from the Medium overshoot.
            const double start = level == Level::Low      ? 0
                                 : level == Level::Medium ? state.selection.low.overshoot
                                                          : state.selection.medium.overshoot;
            ASSERT_NEAR(totals.runningSum, start + sum, 1e-9);
            // The level drew until its running sum reached its target, and
            // not one pick longer.
            ASSERT_GE(totals.runningSum, totals.target);
            const double lastPoints = strictNumber(drawn[level].back().points);
            ASSERT_LT(totals.runningSum - lastPoints, totals.target);
        } else {
            ASSERT_EQ(picks, 0);
        }
    }

    // The assembly: Medium, the first half of Low, High, the rest of Low.
    std::vector<Position> assembled = drawn[Level::Medium];
    const auto& low = drawn[Level::Low];
    const std::size_t half = low.size() / 2;
    assembled.insert(assembled.end(), low.begin(), low.begin() + static_cast<long>(half));
    assembled.insert(assembled.end(), drawn[Level::High].begin(), drawn[Level::High].end());
    assembled.insert(assembled.end(), low.begin() + static_cast<long>(half), low.end());

    // The trimming removes whole questions of 1 to 5 points, keeps the order
    // of the rest, and removes no more than the High overshoot.
    std::size_t a = 0;
    double removed = 0;
    for (const auto& kept : positions) {
        while (a < assembled.size() && !(assembled[a] == kept)) {
            const double p = strictNumber(assembled[a].points);
            ASSERT_TRUE(p >= 1 && p <= 5 && p == static_cast<int>(p))
                << "a question of " << p << " points was trimmed";
            removed += p;
            ++a;
        }
        ASSERT_LT(a, assembled.size()) << "a position that was never drawn";
        ++a;
    }
    for (; a < assembled.size(); ++a) {
        removed += strictNumber(assembled[a].points);
    }
    const double surplus = state.selection.high.overshoot;
    ASSERT_LE(removed, surplus);
    if (surplus == 0) {
        ASSERT_EQ(positions.size(), assembled.size());
    }
    const SelectionTotals& totals = state.selection;
    if (totals.low.target != 0 && totals.medium.target != 0 && totals.high.target != 0) {
        ASSERT_EQ(pointsOf(assembled), totals.pointsTarget + surplus);
        ASSERT_EQ(pointsOf(positions), totals.pointsTarget + surplus - removed);
    }

    // Every question is the bank's own and none is disabled.
    for (const auto& p : positions) {
        ASSERT_EQ(p.level, openFieldFile(root, levelFilePath(p.bank, p.number)).readField());
        ASSERT_EQ(p.points, openFieldFile(root, pointsFilePath(p.bank, p.number)).readField());
        for (std::size_t k = 0; k <= 500 && state.disabledList.number[k] != 0; ++k) {
            ASSERT_FALSE(state.disabledList.bank[k] == p.bank &&
                         state.disabledList.number[k] == p.number)
                << "disabled question drawn: " << p.bank << " " << p.number;
        }
    }
}

// Every outcome follows from the answer given and the button the correct
// answer was shown under, and the marks are the points of the right ones.
void checkMarking(const ProgramState& state, int count) {
    const TestResult& result = state.result;
    ASSERT_EQ(result.questionCount, count);
    double marks = 0;
    for (int p = 0; p < count; ++p) {
        const auto i = static_cast<std::size_t>(p);
        const std::string& given = state.exam.answerGiven[i];
        const std::string& shown = state.exam.shownCorrectLetter[i];
        ASSERT_TRUE(shown == "a" || shown == "b" || shown == "c" || shown == "d") << p;
        if (state.content.answerD[i].empty()) {
            ASSERT_NE(shown, "d") << "a three-answer question shows its answer under d";
        }
        const char* expected = given == shown ? "Correct" : given.empty() ? "No Attempt" : "Wrong";
        ASSERT_EQ(result.outcome[i], expected) << p;
        if (result.outcome[i] == "Correct") {
            marks += strictNumber(state.preparedTest.points[i]);
        }
    }
    for (std::size_t i = static_cast<std::size_t>(count); i < result.outcome.size(); ++i) {
        ASSERT_TRUE(result.outcome[i].empty()) << i;
    }
    ASSERT_EQ(result.marks, marks);
}

std::string nameOf(std::string_view area, std::string_view test) {
    return std::string(area) + " / " + std::string(test);
}

// A soak's tally of one test: how often it prepared, failed its pick (by the
// reason given) or ended the program with a shortage.
struct Tally {
    int prepared = 0;
    int failed = 0;
    int ended = 0;
    int longest = 0;
    std::map<std::string, int> failures;
};

struct PickedTest {
    std::string area;
    std::string test;
};

// Prepares the tests in turn until the budget is spent (and at least twenty
// times), runs an exam on each prepared one, marks, reviews and prints it.
void soak(const DataRoot& root, const std::vector<PickedTest>& tests,
          std::map<std::string, Tally>& tallies) {
    test::LiveRandomSeams seams(test::runSeed());
    Services services = seams.over(root);
    ClockSeededRandom& random = seams.random;
    test::RecordingMessages& messages = seams.messages;
    auto state = std::make_unique<ProgramState>();

    const auto deadline = std::chrono::steady_clock::now() + soakBudget();
    for (int round = 0; std::chrono::steady_clock::now() < deadline || round < 20; ++round) {
        const PickedTest& picked = tests[static_cast<std::size_t>(round) % tests.size()];
        const std::string& testName = picked.test;
        SCOPED_TRACE(nameOf(picked.area, testName) + " round " + std::to_string(round));
        Tally& tally = tallies[nameOf(picked.area, testName)];
        *state = ProgramState{};
        state->preparedTest.area = picked.area;
        PrepareOutcome outcome{};
        try {
            outcome = PrepareTest(*state, services, testName);
        } catch (const DataError& error) {
            ++tally.failed;
            ++tally.failures[error.what()];
            continue;
        }
        if (outcome == PrepareOutcome::Ended) {
            ++tally.ended;
            continue;
        }
        ++tally.prepared;
        checkPreparedTest(*state, root);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        const auto count = static_cast<int>(positionsOf(state->preparedTest).size());
        tally.longest = std::max(tally.longest, count);

        // The exam: load, answer every question with a drawn button or leave it.
        TotalPoints(*state);
        LoadQuestionContent(*state, root);
        ShuffleAnswers(*state, random);
        ASSERT_TRUE(StartExam(state->exam, state->content).has_value());
        std::vector<std::string> given(static_cast<std::size_t>(count));
        for (int p = 0; p < count; ++p) {
            ASSERT_EQ(state->exam.current, p);
            const int choice = static_cast<int>(random.next() * 5.0F);
            if (choice < 4) {
                const char letter = static_cast<char>('a' + choice);
                AnswerButton(state->exam, state->content, letter);
                given[static_cast<std::size_t>(p)] =
                    state->exam.answerGiven[static_cast<std::size_t>(p)];
            }
            NextQuestion(state->exam, state->content);
        }
        for (int p = 0; p < count; ++p) {
            ASSERT_EQ(state->exam.answerGiven[static_cast<std::size_t>(p)],
                      given[static_cast<std::size_t>(p)]);
        }

        // Marking agrees with the answers given and shown.
        ResultView view;
        const Marking marking = MarkExam(*state, root);
        ShowMarking(marking, view);
        checkMarking(*state, count);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        // Review the first and the last row of the first page, and print.
        for (const int row : {0, std::min(count, kResultRows) - 1}) {
            const ReviewDisplay review = ReviewQuestion(*state, root, row,
                                                        {view.number[static_cast<std::size_t>(row)],
                                                         view.topic[row], view.bankNumber[row]});
            ASSERT_EQ(review.question, state->content.questionText[static_cast<std::size_t>(row)]);
        }
        const auto printout = PrintResultStatistics(marking, state->result, testName);
        ASSERT_FALSE(printout.empty());
        EXPECT_TRUE(messages.shown.empty());
    }
}

void report(const std::map<std::string, Tally>& tallies) {
    for (const auto& [name, tally] : tallies) {
        std::printf("soak %s: %d prepared, %d failed picks, %d shortages, longest %d\n",
                    name.c_str(), tally.prepared, tally.failed, tally.ended, tally.longest);
        for (const auto& [what, times] : tally.failures) {
            std::printf("  failed pick x%d: %s\n", times, what.c_str());
        }
    }
}

// Every test prepared, and failed only its pick for a reason allowed to it by
// name ("area / test"); no test ended the program with a shortage.
void expectOnlyInevitableFailures(const std::map<std::string, Tally>& tallies,
                                  const std::map<std::string, std::set<std::string>>& allowed) {
    for (const auto& [name, tally] : tallies) {
        SCOPED_TRACE(name);
        EXPECT_GT(tally.prepared, 0);
        EXPECT_EQ(tally.ended, 0) << "shortages";
        const auto may = allowed.find(name);
        for (const auto& [what, times] : tally.failures) {
            EXPECT_TRUE(may != allowed.end() && may->second.contains(what))
                << "failed pick x" << times << ": " << what;
        }
    }
}

TEST_F(Soak, PreparationsAndExamsKeepTheirRulesOnTheLargestTree) {
    std::map<std::string, Tally> tallies;
    soak(DataRoot(tree_->root()),
         {{std::string(bank::kLargestArea), std::string(bank::kLargestFullTest)},
          {std::string(bank::kLargestArea), std::string(bank::kLargestShortTest)}},
         tallies);
    report(tallies);
    // The full test draws about 101 positions, so some of its draws assemble
    // more than a test holds; the short test always prepares.
    expectOnlyInevitableFailures(tallies, {{nameOf(bank::kLargestArea, bank::kLargestFullTest),
                                            {"more questions than a test holds"}}});
}

// The bank tools build the sample tree beside the program; every test of its
// catalogue must prepare.
TEST(SoakSamples, EveryTestOfTheSampleBanks) {
    const std::filesystem::path sample(ATPL_SAMPLE_TREE_DIR);
    ATPL_NEEDS(std::filesystem::exists(sample), "the sample tree the build makes at " << sample);
    const DataRoot root(sample);
    Catalogue catalogue;
    ReadPrimaryAreas(catalogue, root);
    std::vector<PickedTest> tests;
    for (const auto& area : shownEntries(catalogue.areas)) {
        if (area == kSelectPrimaryArea) {
            continue;
        }
        ReadAreaTests(catalogue, root, area);
        for (const auto& test : shownEntries(catalogue.tests)) {
            tests.push_back({area, test});
        }
    }
    ASSERT_FALSE(tests.empty());
    std::map<std::string, Tally> tallies;
    soak(root, tests, tallies);
    report(tallies);
    expectOnlyInevitableFailures(tallies, {});
}

} // namespace
} // namespace atpl
