// Whether each test can be prepared: its level totals, targets and pools as
// preparation computes them, then many preparations with the program's code.
#include "checker.h"

#include "simulation.h"

#include "catalogue/catalogue.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "preparation/preparation.h"

#include <array>
#include <memory>
#include <optional>

namespace atpl::bank {

void Checker::analyseTests() {
    // The progress fraction is reported before each test: with 4 tests it is 0, 0.25, 0.5 and
    // 0.75, then 1.0 at the end. With no tests only 1.0 is sent, so nothing is divided by zero.
    int index = 0;
    for (auto& t : tests_) {
        if (options_.progress) {
            options_.progress(static_cast<double>(index) / static_cast<double>(tests_.size()),
                              t.analysis.test);
        }
        analyseTest(t, index, static_cast<int>(tests_.size()));
        // Each analysis moves into the report, including those of unreadable tests.
        report_.tests.push_back(std::move(t.analysis));
        ++index;
    }
    if (options_.progress) {
        options_.progress(1.0, "");
    }
}

void Checker::analyseTest(TestFiles& t, int index, int count) {
    auto& a = t.analysis;
    if (!t.readable) {
        return; // its faults are reported already
    }
    const std::string name = "test \"" + a.test + "\" of " + a.area + ": ";
    // The totals, pools and targets exactly as preparation computes them.
    auto state = std::make_unique<ProgramState>();
    std::optional<std::string> spreadShortage;
    // The calls follow preparation's order. Pools need the bank index and the disabled list, and
    // targets need the definition and the level totals. Any DataError gives one fault and leaves
    // the test unanalysed.
    try {
        ReadBankIndex(state->bankIndex, root_, a.area, a.test);
        TotalLevelPoints(state->bankIndex, state->selection);
        LoadDisabledList(state->disabledList, root_);
        BuildLevelPools(state->bankIndex, state->disabledList, state->pools);
        ReadTestDefinition(state->testDefinition, root_, a.area, a.test);
        spreadShortage = ComputeTargets(state->testDefinition, state->selection);
    } catch (const DataError& e) {
        fault(t.questionLink, name + "cannot be prepared (" + e.what() + ")");
        return;
    }
    a.analysed = true;
    a.pointsTarget = state->selection.pointsTarget;
    if (spreadShortage) {
        // Example: a Low total of 20 is compared against 17.
        fault(t.testData, name + "the Low target " + num(state->selection.low.target) +
                              " is above the Low total less 3 (" +
                              std::to_string(state->selection.low.total - 3) +
                              "): every preparation ends with the shortage message");
    }
    constexpr std::array<Level, 3> levels = {Level::High, Level::Medium, Level::Low};
    constexpr std::array<const char*, 3> words = {"High", "Medium", "Low"};
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const LevelPool& pool = poolOf(state->pools, levels[l]);
        const LevelTotals& totals = totalsOf(state->selection, levels[l]);
        auto& level = a.levels[l];
        level.total = totals.total;
        level.target = totals.target;
        level.poolCount = pool.count;
        // Entries 1 up to the highest the draw reaches can be taken by any
        // pick; entry 0 only where the level's first pick may take it.
        const int highest = highestDrawableEntry(pool.count);
        double drawable = 0;
        for (int e = 1; e <= highest; ++e) {
            drawable += parseNumber(pool.points[static_cast<std::size_t>(e)]).value_or(0);
        }
        level.drawablePoints = drawable;
        // The per-level checks are skipped under a spread shortage or a zero target. The
        // simulation below still runs.
        if (spreadShortage || totals.target == 0) {
            continue;
        }
        const std::string lw = words[l];
        // Entry 0 adds its points only when the level's first pick may take it and the draw
        // reaches any entry.
        const double first = mayDrawEntryZero(levels[l], 0) && highest >= 0
                                 ? parseNumber(pool.points[0]).value_or(0)
                                 : 0;
        // Reachability is judged with entry 0 included. The note compares the target with drawable
        // alone: target 20 with 25 drawable points gives 25 < 30, so a note.
        if (pool.count < 3 && drawable + first < totals.target) {
            fault(t.questionLink, name + "the " + lw + " pool holds " + std::to_string(pool.count) +
                                      " question(s); entry 0 and the last entry are not drawn, "
                                      "so the " +
                                      lw + " target of " + num(totals.target) +
                                      " cannot be reached");
        } else if (drawable + first < totals.target) {
            fault(t.questionLink, name + "the " + lw + " questions that can be drawn are worth " +
                                      num(drawable + first) + " points, below the " + lw +
                                      " target of " + num(totals.target));
        } else if (drawable < 1.5 * totals.target) {
            note(t.questionLink, name + "the " + lw + " pool offers " + num(drawable) +
                                     " points for a target of " + num(totals.target) +
                                     ": little choice between tests");
        }
    }
    // Only tests that got through the computation above are simulated.
    if (options_.runs > 0) {
        simulate(a, index, count);
    }
}

void Checker::simulate(TestAnalysis& a, int index, int count) {
    SimulationResult result =
        simulatePreparations(root_, a.area, a.test, options_.runs, [&](int done) {
            if (options_.progress) {
                options_.progress((index + static_cast<double>(done) / options_.runs) / count,
                                  a.area + " / " + a.test);
            }
        });
    a.simulated = true;
    a.runs = result.runs;
    a.prepared = result.prepared;
    a.failures = result.failures;
    a.messages = result.messages;
    a.minQuestions = result.minQuestions;
    a.maxQuestions = result.maxQuestions;
    a.minPoints = result.minPoints;
    a.maxPoints = result.maxPoints;
    // A test is sound only if every run prepared and none showed a message.
    a.sound = result.prepared == result.runs && result.messages.empty();
    const std::string questionLink = testFolderPath(a.area, a.test) + "QuestionLink.txt";
    // One fault is raised per distinct message, with the number of runs that showed it.
    for (const auto& [message, times] : result.messages) {
        fault(questionLink, std::to_string(times) + " of " + std::to_string(result.runs) +
                                " preparations of \"" + a.test + "\" showed \"" + message + "\"");
    }
    if (result.failures > 0) {
        fault(questionLink, std::to_string(result.failures) + " of " + std::to_string(result.runs) +
                                " preparations of \"" + a.test + "\" failed: \"" +
                                kTestSetNotPrepared + "\" (" + result.firstFailure + ")");
    }
    if (result.maxQuestions > kMaxPositions) {
        fault(questionLink,
              "a prepared test holds more than " + std::to_string(kMaxPositions) + " questions");
    }
}

} // namespace atpl::bank
