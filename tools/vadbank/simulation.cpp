/*
 * Runs the program's own test preparation again and again on one data root and tallies the
 * outcome: how many runs prepared a test, how many threw a DataError, which messages were shown
 * and how often, and the smallest and largest question counts and point sums. Stub services record
 * messages and the program's end instead of acting on them, and a counting clock feeds the seeded
 * generator, so a repeated check gives the same figures. One program state is made before the loop
 * and reused by every run.
 */
#include "simulation.h"

#include "common/data_root.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/random.h"
#include "common/services.h"
#include "preparation/preparation.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace atpl::bank {
namespace {

class RecordedMessages final : public Messages {
public:
    void show(std::string_view text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

class RecordedEnd final : public ProgramEnd {
public:
    void endProgram() override { ended = true; }
    [[nodiscard]] bool ending() const override { return ended; }
    bool ended = false;
};

class NoPointer final : public BusyPointer {
public:
    void setBusy(bool) override {}
};

/// A clock that moves on by a little over a millisecond whenever it is read,
/// so that every re-seed differs and a check gives the same figures each time.
class CountingClock final : public Clock {
public:
    // Reads return 1000003, 2000006 and so on, so no two reads give the same value.
    [[nodiscard]] std::uint64_t nowNanoseconds() const override { return now_ += 1'000'003; }

private:
    mutable std::uint64_t now_ = 0;
};

} // namespace

SimulationResult simulatePreparations(const DataRoot& root, const std::string& area,
                                      const std::string& test, int runs,
                                      const std::function<void(int)>& progress) {
    SimulationResult result;
    CountingClock clock;
    ClockSeededRandom random(clock);
    NoPointer busy;
    // One state for all runs, as the program keeps one for a whole session.
    auto state = std::make_unique<ProgramState>();
    for (int run = 0; run < runs; ++run) {
        // Messages and the end flag are made anew each run, so the tally below counts only this
        // run's messages.
        RecordedMessages messages;
        RecordedEnd end;
        Services services{messages, end, busy, random, root};
        // The state carries over from the previous run, so the area is set again before each one.
        state->preparedTest.area = area;
        ++result.runs;
        try {
            if (PrepareTest(*state, services, test) == PrepareOutcome::Prepared) {
                ++result.prepared;
                int questions = 0;
                double points = 0;
                // A prepared test fills positions from 0; the first empty level ends it, and
                // kMaxPositions caps the count.
                while (questions < kMaxPositions &&
                       !state->preparedTest.level[static_cast<std::size_t>(questions)].empty()) {
                    points += lenientNumber(
                        state->preparedTest.points[static_cast<std::size_t>(questions)]);
                    ++questions;
                }
                // The first prepared run sets the minima and maxima outright; otherwise the zero
                // defaults would stay as the minima.
                const bool first = result.prepared == 1;
                result.minQuestions = first ? questions : std::min(result.minQuestions, questions);
                result.maxQuestions = first ? questions : std::max(result.maxQuestions, questions);
                result.minPoints = first ? points : std::min(result.minPoints, points);
                result.maxPoints = first ? points : std::max(result.maxPoints, points);
            }
        } catch (const DataError& e) {
            // Only the first failure's text is kept; later failures are only counted.
            if (result.failures++ == 0) {
                result.firstFailure = e.what();
            }
        }
        for (const auto& message : messages.shown) {
            ++result.messages[message];
        }
        // Progress is reported after runs 25, 50, 75 and so on, and after the last run whatever
        // its number.
        if (progress && (run % 25 == 24 || run + 1 == runs)) {
            progress(run + 1);
        }
    }
    return result;
}

} // namespace atpl::bank
