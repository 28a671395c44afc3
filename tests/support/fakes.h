// Fakes of the seams: recorded messages, a recorded end of the program,
// scripted random draws and a recording printer.
#pragma once

#include "common/data_root.h"
#include "common/random.h"
#include "common/services.h"
#include "review/printout.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace atpl::test {

/// Records every message. While a message is "open" it runs whileOpen, when
/// set, as a modal box lets the event loop run the program's timers; messages
/// that whileOpen brings up are recorded only.
class RecordingMessages final : public Messages {
public:
    void show(std::string_view text) override {
        shown.emplace_back(text);
        if (whileOpen && !open_) {
            open_ = true;
            whileOpen();
            open_ = false;
        }
    }
    std::vector<std::string> shown;
    std::function<void()> whileOpen;

private:
    bool open_ = false;
};

class RecordingProgramEnd final : public ProgramEnd {
public:
    void endProgram() override { ++calls; }
    [[nodiscard]] bool ending() const override { return calls > 0; }
    int calls = 0;
};

class RecordingBusy final : public BusyPointer {
public:
    void setBusy(bool value) override { busy = value; }
    bool busy = false;
};

/// Hands out the scripted numbers in order; when they run out, a fallback
/// sequence that cycles through the whole range keeps loops finite.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::vector<float> draws) : draws_(draws.begin(), draws.end()) {}
    void script(std::vector<float> draws) {
        draws_.insert(draws_.end(), draws.begin(), draws.end());
    }
    void reseed() override { ++reseeds; }
    float next() override;
    int reseeds = 0;
    int drawn = 0;

private:
    std::deque<float> draws_;
    unsigned fallback_ = 0;
};

/// Keeps every printout it is given, and fails as a printer that cannot be
/// set up does when works is false.
class RecordingPrinter final : public ResultPrinter {
public:
    bool print(const std::vector<PrintOperation>& operations) override {
        printed.push_back(operations);
        return works;
    }
    bool works = true;
    std::vector<std::vector<PrintOperation>> printed;
};

/// All seams at once, over a data root.
struct FakeServices {
    explicit FakeServices(std::filesystem::path root) : dataRoot(std::move(root)) {}
    RecordingMessages messages;
    RecordingProgramEnd programEnd;
    RecordingBusy busy;
    ScriptedRandom random;
    DataRoot dataRoot;
    Services services{messages, programEnd, busy, random, dataRoot};
};

/// A clock that reads seed, seed + 1, seed + 2, ...: the program's own
/// generator over it draws the same numbers on every run with the same seed.
class CountingClock final : public Clock {
public:
    explicit CountingClock(std::uint64_t seed) : next_(seed) {}
    [[nodiscard]] std::uint64_t nowNanoseconds() const override { return next_++; }

private:
    mutable std::uint64_t next_;
};

/// A wall clock that reads what the test set.
class SetWallClock final : public WallClock {
public:
    [[nodiscard]] std::int64_t secondsSinceEpoch() const override { return seconds; }
    std::int64_t seconds = 0;
};

/// Recorded messages and end of the program around the program's own
/// clock-seeded random generator, for runs that draw as a candidate's would;
/// the seed makes a run replayable.
struct LiveRandomSeams {
    explicit LiveRandomSeams(std::uint64_t seed) : clock(seed) {}
    [[nodiscard]] Services over(const DataRoot& root) {
        return {messages, programEnd, busy, random, root};
    }
    RecordingMessages messages;
    RecordingProgramEnd programEnd;
    RecordingBusy busy;
    CountingClock clock;
    ClockSeededRandom random{clock};
};

/// The seed of a randomised run: SOAK_SEED when set, else a fresh one from
/// the machine. It is printed, so that a failure can be replayed with
/// SOAK_SEED; a SOAK_SEED that is no number is a test failure.
std::uint64_t runSeed();

} // namespace atpl::test
