// The small seams through which the logic reaches the outside world: message
// boxes, ending the program, the busy pointer, the random generator with the
// monotonic clock it is seeded from, and the wall clock. Windows get the real
// ones; tests record messages, script draws and set the time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace atpl {

class DataRoot;

/// A modal message box with one OK button and the program's title.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void show(std::string_view text) = 0;
};

/// Ends the whole program: every window closes and the process exits once
/// control returns to the event loop. Callers return right after asking.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void endProgram() = 0;
    [[nodiscard]] virtual bool ending() const = 0;
};

/// The hourglass pointer shown while a test is prepared.
class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    virtual void setBusy(bool busy) = 0;
};

/// Monotonic time in nanoseconds, used to seed the random generator.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::uint64_t nowNanoseconds() const = 0;
};

/// The time of day: seconds since 1970-01-01 00:00 UTC. The time an attempt
/// was finished comes from it.
class WallClock {
public:
    virtual ~WallClock() = default;
    [[nodiscard]] virtual std::int64_t secondsSinceEpoch() const = 0;
};

/// A uniform generator of single-precision numbers in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// Mixes the clock into the generator's state.
    virtual void reseed() = 0;
    /// The next number r, 0 <= r < 1.
    virtual float next() = 0;
};

/// The seams one procedure may need, bundled so they travel together.
struct Services {
    Messages& messages;
    ProgramEnd& programEnd;
    BusyPointer& busy;
    RandomSource& random;
    const DataRoot& dataRoot;
};

} // namespace atpl
